#include "QuillhammerComponents/media/Loadable.h"

namespace quillhammer {

void Loadable::startLoading()
{
    auto indicator = loadingView();
    auto container = loadingContainerView();
    if (!indicator || !container)
        return;
    container->addSubview(indicator);
    // The middle of the container's own bounds: its centre in its superview is elsewhere as soon
    // as the container is not at the origin.
    CGRect bounds = container->bounds();
    indicator->setCenter(CGPoint { bounds.midX(), bounds.midY() });
    indicator->startAnimating();
    indicator->setHidden(false);
}

void Loadable::endLoading()
{
    auto indicator = loadingView();
    if (!indicator)
        return;
    indicator->stopAnimating();
    indicator->setHidden(true);
    indicator->removeFromSuperview();
}

}
