/*
 * Builds the standard layer styles from fill and backgroundShadow, adding button corners or the
 * background shadow to them. LayerStyles reads and replaces the shared provider through
 * ProviderInForce, with DefaultLayerStyles as the default.
 */
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Utils/ProviderInForce.h"

namespace quillhammer {

namespace {

// One rounding is shared by all three buttons: four corners at radius 14.
const CornerRadius buttonCorners { kCALayerAllCorners, 14 };

}

LayerStyle LayerStyleProvider::fill(UIColorRef color)
{
    // The shadow opacity is 0, so the offset (0, −3), radius 3 and black colour stay unseen until
    // a style replaces the opacity. The border width is 0.
    return LayerStyle(std::move(color), std::nullopt, 0, { 0, -3 }, 3, UIColor::black(), CornerRadius(kCALayerAllCorners, 0), 0,
        UIColor::white());
}

LayerStyle LayerStyleProvider::backgroundShadow()
{
    // Only these shadow fields matter to callers: opacity 0.06, zero offset, radius 10, black.
    return LayerStyle(UIColor::clear(), std::nullopt, 0.06f, { 0, 0 }, 10, UIColor::black(), CornerRadius(kCALayerAllCorners, 0), 0,
        UIColor::white());
}

LayerStyle LayerStyleProvider::primaryFill() { return fill(Colors::actionPrimary()); }
LayerStyle LayerStyleProvider::secondaryFill() { return fill(Colors::actionSecondary()); }
LayerStyle LayerStyleProvider::disabledFill() { return fill(Colors::backgroundTertiary()); }
LayerStyle LayerStyleProvider::primaryBackgroundFill() { return fill(Colors::backgroundPrimary()); }

// For example, this gives the actionPrimary fill with all four corners rounded to 14 and no
// shadow.
LayerStyle LayerStyleProvider::primaryButton() const { return primaryFill().with(buttonCorners); }
LayerStyle LayerStyleProvider::secondaryButton() const { return secondaryFill().with(buttonCorners); }
LayerStyle LayerStyleProvider::disabledButton() const { return disabledFill().with(buttonCorners); }
// Keeps the primary background colour and square corners, and takes the shadow from
// backgroundShadow: opacity 0.06, zero offset, radius 10.
LayerStyle LayerStyleProvider::primaryBackground() const { return primaryBackgroundFill().withShadowStyle(backgroundShadow()); }
LayerStyle LayerStyleProvider::secondaryBackground() const { return fill(Colors::backgroundSecondary()).withShadowStyle(backgroundShadow()); }

std::shared_ptr<const LayerStyleProvider> LayerStyles::provider() { return ProviderInForce<LayerStyleProvider, DefaultLayerStyles>::get(); }

void LayerStyles::setProvider(std::shared_ptr<const LayerStyleProvider> provider)
{
    ProviderInForce<LayerStyleProvider, DefaultLayerStyles>::set(std::move(provider));
}

}
