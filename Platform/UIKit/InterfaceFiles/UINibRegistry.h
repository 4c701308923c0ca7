#pragma once

#include "UIKit/InterfaceFiles/UINib.h"

#include <map>
#include <string>

// The classes interface files may name, with their properties and action kinds.
struct UINibClass {
    std::string parent;
    UINib::Factory factory;
    std::map<std::string, UINib::Setter> properties;
    UINib::ActionBinder actionBinder;
    // For containers that arrange their views (stack views): "arrangedSubviews".
    std::function<void(UIView& container, const UIViewRef& child)> arranger;
};

// Main thread only, like the views it makes. The built-in classes are there from the first use.
std::map<std::string, UINibClass>& nibClasses();
void registerBuiltInNibClasses(std::map<std::string, UINibClass>& classes);
