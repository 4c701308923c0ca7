#pragma once

#include "QuartzCore/CAAnimation.h"
#include "UIKit/UIView.h"

#include <optional>

// The view animation being declared on this thread (inside UIView::animate), if any.
struct UIViewAnimationContext {
    double duration { 0.2 };
    double delay { 0 };
    UIViewAnimationOptions options { UIViewAnimationOptionNone };
    bool disabled { false }; // inside performWithoutAnimation
};

const UIViewAnimationContext* currentViewAnimation();
// The animation a view's layer runs for a change of `key` in the current context; null for none.
std::shared_ptr<CAAnimation> viewAnimationForKey(const std::string& key);
