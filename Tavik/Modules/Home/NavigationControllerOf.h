#pragma once

#include "UIKit/Navigation/UINavigationController.h"

namespace tavik {

// The navigation controller `controller` is on the stack of, if any.
inline UINavigationController* navigationControllerOf(UIViewController& controller)
{
    for (auto* parent = controller.parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto* navigation = dynamic_cast<UINavigationController*>(parent))
            return navigation;
    }
    return nullptr;
}

}
