#pragma once

#include "UIKit/Navigation/UINavigationBar.h"

namespace quillhammer {

// A bar without background or hairline, its buttons tinted with the secondary text colour.
class LightNavigationBar : public UINavigationBar {
public:
    static std::shared_ptr<LightNavigationBar> make(const CGRect& frame = {}) { return std::make_shared<LightNavigationBar>(frame); }
    explicit LightNavigationBar(const CGRect& frame = {});
};

}
