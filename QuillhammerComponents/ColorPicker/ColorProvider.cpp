/*
 * Defines the default colour for each requirement and the application-wide switch that `Colors`
 * reads through. Every method builds a new colour on each call. `Colors::provider` and
 * `setProvider` defer to `ProviderInForce`, with `DefaultColorProvider` as the fallback.
 */
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/Utils/ProviderInForce.h"

namespace quillhammer {

UIColorRef ColorProvider::actionPrimary() const { return colorFromHex(0xFFA07F); }
// The default gradient is a single-stop list holding the primary action colour, so overriding
// `actionPrimary` alone also changes the gradient.
std::vector<UIColorRef> ColorProvider::actionPrimaryGradients() const { return { actionPrimary() }; }
UIColorRef ColorProvider::actionSecondary() const { return colorFromHex(0x181920); }
UIColorRef ColorProvider::actionTertiary() const { return UIColor::make(0.953, 0.953, 0.953, 1); }
UIColorRef ColorProvider::backgroundPrimary() const { return UIColor::make(1, 1, 1, 1); }
UIColorRef ColorProvider::backgroundSecondary() const { return UIColor::make(0.976, 0.976, 0.976, 1); }
UIColorRef ColorProvider::backgroundTertiary() const { return UIColor::make(0.847, 0.847, 0.847, 1); }
UIColorRef ColorProvider::textPrimary() const { return UIColor::make(0.149, 0.157, 0.208, 1); }
// 160/255 is about 0.627 for each of red, green and blue, so this grey matches the others written
// as fractions.
UIColorRef ColorProvider::textSecondary() const { return UIColor::make(160.0 / 255, 160.0 / 255, 160.0 / 255, 1); }
UIColorRef ColorProvider::textTertiary() const { return UIColor::make(1, 1, 1, 1); }

// Fetched anew on every call, so a provider set later takes effect on the next read.
std::shared_ptr<const ColorProvider> Colors::provider() { return ProviderInForce<ColorProvider, DefaultColorProvider>::get(); }

void Colors::setProvider(std::shared_ptr<const ColorProvider> provider)
{
    ProviderInForce<ColorProvider, DefaultColorProvider>::set(std::move(provider));
}

}
