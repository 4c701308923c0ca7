/*
 * Walks from the given controller along presentedViewController links until one presents nothing,
 * and returns that last one; a null start returns null.
 */
#include "QuillhammerComponents/Utils/TopVisibleViewController.h"

#include "UIKit/ViewControllers/UIViewController.h"

namespace quillhammer {

std::shared_ptr<UIViewController> topVisibleViewController(const std::shared_ptr<UIViewController>& controller)
{
    auto top = controller;
    while (top) {
        auto presented = top->presentedViewController();
        if (!presented)
            break;
        top = presented;
    }
    return top;
}

}
