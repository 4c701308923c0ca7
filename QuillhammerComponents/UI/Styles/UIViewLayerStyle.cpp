/*
 * Applies a LayerStyle to a view's layer. Background colour, shadow, border and corners are set
 * directly on the layer. A background gradient lives as a CAGradientLayer at the bottom of the
 * sublayers and is created, updated or faded out. setLayerStyle finds the current gradient with
 * currentGradientLayer and hands it to showGradient or removeGradient, which alone decide when the
 * completion runs.
 */
#include "QuillhammerComponents/UI/Styles/UIViewLayerStyle.h"

#include "QuartzCore/CAGradientLayer.h"

namespace quillhammer {

namespace {

constexpr double fadeDuration = 0.1;

// A null gradient still runs the completion, at once or after the fade.
void removeGradient(const std::shared_ptr<CAGradientLayer>& gradient, bool animated, std::function<void()> completion)
{
    if (!animated) {
        if (gradient)
            gradient->removeFromSuperlayer();
        if (completion)
            completion();
        return;
    }
    UIView::animate(
        fadeDuration,
        [&] {
            if (gradient)
                gradient->setOpacity(0);
        },
        [gradient, completion = std::move(completion)](bool) {
            if (gradient)
                gradient->removeFromSuperlayer();
            if (completion)
                completion();
        });
}

void showGradient(UIView& view, std::shared_ptr<CAGradientLayer> existing, const Gradient& gradient, CGFloat radius, bool animated,
    std::function<void()> completion)
{
    // An existing gradient layer is reused and reconfigured in place, so restyling does not add
    // another gradient.
    auto layer = existing ? existing : CAGradientLayer::make();
    layer->setFrame(view.bounds());
    std::vector<CGColorRef> colors;
    for (const auto& color : gradient.colors)
        colors.push_back(color ? color->cgColor() : nullptr);
    layer->setColors(std::move(colors));
    layer->setLocations(gradient.locations);
    layer->setStartPoint(gradient.startPoint);
    layer->setEndPoint(gradient.endPoint);
    layer->setCornerRadius(radius);
    // An updated layer is already on screen, so it changes without a fade, and the completion runs
    // at once even when animated.
    if (existing) {
        if (completion)
            completion();
        return;
    }
    if (!animated) {
        view.layer()->insertSublayer(layer, 0);
        if (completion)
            completion();
        return;
    }
    layer->setOpacity(0);
    // Held weakly: if the view's layer is gone when the fade ends, the gradient is not inserted,
    // but the completion still runs.
    std::weak_ptr<CALayer> host = view.layer();
    UIView::animate(
        fadeDuration, [&] { layer->setOpacity(1); },
        [layer, host, completion = std::move(completion)](bool) {
            if (auto parent = host.lock())
                parent->insertSublayer(layer, 0);
            if (completion)
                completion();
        });
}

}

std::shared_ptr<CAGradientLayer> currentGradientLayer(const UIView& view)
{
    for (const auto& sublayer : view.layer()->sublayers()) {
        if (auto gradient = std::dynamic_pointer_cast<CAGradientLayer>(sublayer))
            return gradient;
    }
    return nullptr;
}

void setLayerStyle(UIView& view, const LayerStyle& style, bool animated, std::function<void()> completion)
{
    view.setBackgroundColor(style.backgroundColor());
    auto gradient = currentGradientLayer(view);
    if (style.backgroundGradient())
        showGradient(view, gradient, *style.backgroundGradient(), style.cornerRadius().radius, animated, std::move(completion));
    else
        removeGradient(gradient, animated, std::move(completion));

    const auto& layer = view.layer();
    layer->setShadowOpacity(style.shadowOpacity());
    layer->setShadowOffset(style.shadowOffset());
    layer->setShadowRadius(style.shadowRadius());
    layer->setShadowColor(style.shadowColor() ? style.shadowColor()->cgColor() : nullptr);
    layer->setBorderWidth(style.borderWidth());
    layer->setBorderColor(style.borderColor() ? style.borderColor()->cgColor() : nullptr);
    layer->setCornerRadius(style.cornerRadius().radius);
    layer->setMaskedCorners(style.cornerRadius().corners);
}

}
