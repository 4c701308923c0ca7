#pragma once

#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIView.h"

#include <memory>

namespace quillhammer {

// Something that shows a loading indicator over a container view while its content is not ready.
class Loadable {
public:
    virtual ~Loadable() = default;

    virtual std::shared_ptr<UIActivityIndicatorView> loadingView() const = 0;
    virtual std::shared_ptr<UIView> loadingContainerView() = 0;

    // Adds the indicator to the container, centred in it, animating and shown.
    void startLoading();
    // Stops, hides and removes the indicator.
    void endLoading();
};

}
