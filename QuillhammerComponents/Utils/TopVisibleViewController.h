#pragma once

#include <memory>

class UIViewController;

namespace quillhammer {

// The controller on top, starting from `controller`: down the chain of presented controllers.
// (The platform here has no tab bar controller, whose selected controller would come first.)
std::shared_ptr<UIViewController> topVisibleViewController(const std::shared_ptr<UIViewController>& controller);

}
