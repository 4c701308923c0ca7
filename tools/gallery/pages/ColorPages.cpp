/*
 * Builds the gallery's colour page and registers it ahead of the colour-picker pages. The page has
 * three sections of named colour tokens, four nine-step ramps of the colour helpers applied to one
 * base colour, and a grid of the theme's colour list. swatch makes a bordered, rounded square.
 * named captions a swatch with its name and hex code. ramp samples a colour function at evenly
 * spaced points from 0 to 1.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

using namespace quillhammer;

namespace {

std::shared_ptr<UIView> swatch(const UIColorRef& color, CGFloat side)
{
    auto view = GalleryPageBuilder::sized(UIView::make(), { side, side });
    view->setBackgroundColor(color);
    // The radius is a fifth of the side: 8.8 points for a 44-point swatch and 5.6 for a 28-point
    // one.
    view->layer()->setCornerRadius(side / 5);
    view->layer()->setBorderWidth(0.5);
    // A hairline border at 15% black gives every swatch an edge, even one close to the page's
    // colour.
    view->layer()->setBorderColor(CGColor::makeGray(0, 0.15));
    return view;
}

std::shared_ptr<UIView> named(const UIColorRef& color, const std::string& name)
{
    // The caption has two lines: the name, then the colour's hex code.
    return GalleryPageBuilder::captioned(swatch(color, 44), name + "\n" + hexCode(*color));
}

std::vector<std::shared_ptr<UIView>> ramp(const std::function<UIColorRef(CGFloat)>& colorAt, int steps)
{
    std::vector<std::shared_ptr<UIView>> views;
    for (int i = 0; i < steps; ++i)
        views.push_back(swatch(colorAt(CGFloat(i) / (steps - 1)), 28));
    return views;
}

std::shared_ptr<UIView> colorsPage()
{
    GalleryPageBuilder page("Colours");
    page.section("Colors: action", { named(Colors::actionPrimary(), "primary"), named(Colors::actionSecondary(), "secondary"),
                                       named(Colors::actionTertiary(), "tertiary") });
    page.section("Colors: background", { named(Colors::backgroundPrimary(), "primary"), named(Colors::backgroundSecondary(), "secondary"),
                                           named(Colors::backgroundTertiary(), "tertiary") });
    page.section("Colors: text", { named(Colors::textPrimary(), "primary"), named(Colors::textSecondary(), "secondary"),
                                     named(Colors::textTertiary(), "tertiary") });
    auto base = ColorPalette::DeepSkyBlue();
    // base is captured by reference, which holds because ramp calls each lambda before colorsPage
    // returns.
    page.section("darkerColor 0 → 1", ramp([&](CGFloat a) { return darkerColor(base, a); }, 9), 4);
    page.section("lighterColor 0 → 1", ramp([&](CGFloat a) { return lighterColor(base, a); }, 9), 4);
    page.section("blendColors SafetyOrange → Navy", ramp([](CGFloat a) { return blendColors(ColorPalette::SafetyOrange(), ColorPalette::Navy(), a); }, 9), 4);
    // Scaling by 0.999 ends the ramp just short of hue 1, which in HSB is the same red as hue 0.
    page.section("withHueComponent 0 → 1", ramp([&](CGFloat h) { return withHueComponent(*base, h * 0.999); }, 9), 4);
    const auto& swatches = Theme::AdobeColors();
    std::vector<std::shared_ptr<UIView>> rows;
    // Rows hold 11 swatches each. With 43 colours, rows start at 0, 11, 22 and 33, and the last
    // row holds 10.
    for (std::size_t row = 0; row < swatches.size(); row += 11) {
        std::vector<std::shared_ptr<UIView>> views;
        // std::min stops the last row at the end of the list.
        for (std::size_t i = row; i < std::min(row + 11, swatches.size()); ++i)
            views.push_back(swatch(swatches[i], 26));
        auto line = UIStackView::make(views);
        line->setSpacing(4);
        rows.push_back(line);
    }
    auto grid = UIStackView::make(rows);
    grid->setAxis(UILayoutConstraintAxis::Vertical);
    grid->setAlignment(UIStackViewAlignment::Leading);
    grid->setSpacing(4);
    page.section("Theme.AdobeColors (43)", { grid });
    return page.build();
}

}

// The colour pickers' pages (ColorPickerPages.cpp).
std::vector<GalleryPage> colorPickerPages();

std::vector<GalleryPage> colorPages()
{
    // This page comes first, and the picker pages follow in the order colorPickerPages gives them.
    std::vector<GalleryPage> pages { { "colors", "Colours", colorsPage } };
    auto pickers = colorPickerPages();
    pages.insert(pages.end(), pickers.begin(), pickers.end());
    return pages;
}
