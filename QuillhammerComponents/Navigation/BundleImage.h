#pragma once

#include "UIKit/UIImage.h"

#include <string>

namespace quillhammer {

// An image shipped inside the framework. A name the framework does not hold is a programming
// error and stops the program.
struct BundleImage {
    explicit BundleImage(const std::string& imageLiteralResourceName);
    UIImageRef image;
};

UIImageRef fromCurrentBundle(const std::string& name);

}
