#pragma once

#include "QuillhammerComponents/UI/Styles/LayerStyle.h"

#include "UIKit/UIView.h"

class CAGradientLayer;

#include <functional>

namespace quillhammer {

// Paints `view`'s layer with `style`. Only the bottom gradient layer fades in or out when
// animated (0.1 s); colour, shadow, border and corners change at once. Not animated, `completion`
// runs before this returns.
void setLayerStyle(UIView& view, const LayerStyle& style, bool animated, std::function<void()> completion = {});

// The gradient layer a style keeps at the bottom of `view`'s layer, if any.
std::shared_ptr<CAGradientLayer> currentGradientLayer(const UIView& view);

}
