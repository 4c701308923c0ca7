#pragma once

#include "QuillhammerComponents/Utils/FatalError.h"

#include "UIKit/UIView.h"

#include <typeinfo>

#include <memory>
#include <string>

namespace quillhammer {

// The plain name of a view class, without namespaces: "ProfileCard" for quillhammer::ProfileCard.
std::string plainTypeName(const std::type_info& type);

// Loads the interface file of the main bundle named like the view class and returns its first
// top-level view. A missing file, a file that does not load or a first view of another class is a
// programming error and stops the program.
std::shared_ptr<UIView> loadFirstNibView(const std::string& name);

template<typename View>
std::shared_ptr<View> fromNib()
{
    std::string name = plainTypeName(typeid(View));
    auto view = std::dynamic_pointer_cast<View>(loadFirstNibView(name));
    if (!view)
        fatalError("fromNib: the first view of " + name + " is of another class");
    return view;
}

}
