/*
 * Checks the named-colour layer. Colors answers each requirement from a provider that can be
 * replaced, and the layer and text styles read their colours through Colors. Swapping the provider
 * therefore recolours styles until setProvider(nullptr) brings the defaults back. The file also
 * checks the swatch palette's order, a few named palette colours, and that palette colours are
 * made once while Colors builds a new object on each call.
 */
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include <gtest/gtest.h>

using namespace quillhammer;

namespace {

// Overrides only two requirements; all others fall back to the base provider's defaults.
class BrandColors : public ColorProvider {
public:
    UIColorRef actionPrimary() const override { return colorFromHex(0x2E3BD7); }
    UIColorRef textPrimary() const override { return UIColor::red(); }
};

}

TEST(Colors, DefaultProviderGivesTheNamedColours)
{
    struct Case {
        const char* name;
        UIColorRef color;
        const char* hexCode;
    };
    const Case cases[] = {
        { "actionPrimary", Colors::actionPrimary(), "FFA07F" },
        { "actionSecondary", Colors::actionSecondary(), "181920" },
        { "actionTertiary", Colors::actionTertiary(), "F3F3F3" },
        { "backgroundPrimary", Colors::backgroundPrimary(), "FFFFFF" },
        { "backgroundSecondary", Colors::backgroundSecondary(), "F8F8F8" },
        { "backgroundTertiary", Colors::backgroundTertiary(), "D7D7D7" },
        { "textPrimary", Colors::textPrimary(), "252835" },
        { "textSecondary", Colors::textSecondary(), "A0A0A0" },
        { "textTertiary", Colors::textTertiary(), "FFFFFF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hexCode(*c.color), c.hexCode);
        EXPECT_EQ(c.color->alpha(), 1);
    }
    // 160 / 255 is the exact component behind A0, not a rounded one.
    EXPECT_EQ(components(*Colors::textSecondary()).green, 160.0 / 255);
    auto gradients = Colors::actionPrimaryGradients();
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_TRUE(UIColorEqual(gradients[0], Colors::actionPrimary()));
    // Colours from Colors must be compared with UIColorEqual, never by reference.
    EXPECT_NE(Colors::actionPrimary(), Colors::actionPrimary()) << "each access builds a new colour";
}

TEST(Colors, AnotherProviderChangesWhatComponentsAndStylesReadUntilReset)
{
    // The provider is shared global state. The checks below use EXPECT, not ASSERT, so the reset
    // further down always runs and later tests see the defaults.
    Colors::setProvider(std::make_shared<BrandColors>());
    EXPECT_EQ(hexCode(*Colors::actionPrimary()), "2E3BD7");
    EXPECT_EQ(hexCode(*Colors::actionSecondary()), "181920") << "requirements it leaves alone keep their defaults";
    EXPECT_EQ(hexCode(*Colors::actionPrimaryGradients()[0]), "2E3BD7");
    // The primary button style takes its fill from actionPrimary, and body text takes its colour
    // from textPrimary.
    EXPECT_EQ(hexCode(*LayerStyles::primaryButton().backgroundColor()), "2E3BD7");
    EXPECT_TRUE(UIColorEqual(TextStyles::body().color(), UIColor::red()));

    Colors::setProvider(nullptr);
    EXPECT_EQ(hexCode(*Colors::actionPrimary()), "FFA07F");
    EXPECT_EQ(hexCode(*LayerStyles::primaryButton().backgroundColor()), "FFA07F");
}

TEST(ColorPalette, SwatchListOrderAndNamedColours)
{
    const auto& swatches = Theme::AdobeColors();
    ASSERT_EQ(swatches.size(), 43u);
    EXPECT_EQ(hexCode(*swatches[0]), "80191E");
    EXPECT_TRUE(UIColorEqual(swatches[1], UIColor::black()));
    EXPECT_TRUE(UIColorEqual(swatches[2], UIColor::white()));
    EXPECT_EQ(hexCode(*swatches[9]), "A45701");
    EXPECT_EQ(hexCode(*swatches.back()), "BE0005");
    // The dark background of the wheel screen never appears among the swatches.
    for (const auto& swatch : swatches)
        EXPECT_FALSE(UIColorEqual(swatch, ColorPalette::Dark()));
    EXPECT_EQ(hexCode(*ColorPalette::Razzmatazz()), "F4195C");
    // A second, differently spelled name gives a different colour.
    EXPECT_EQ(hexCode(*ColorPalette::Razzmataz()), "D8084D");
    // Unlike Colors, palette accessors hand back the same object on every call.
    EXPECT_EQ(ColorPalette::SafetyOrange(), ColorPalette::SafetyOrange()) << "made once";
}
