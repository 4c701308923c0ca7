/*
 * Builds the two style gallery pages. Small helpers wrap each sample: styled gives a fixed-size
 * view a LayerStyle and a caption, and text gives a label a TextStyle. The page functions group
 * these samples into named sections through GalleryPageBuilder and return the built view.
 * stylePages is the only function outside the anonymous namespace, and it lists both pages with
 * their builder functions.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/UIViewLayerStyle.h"

using namespace quillhammer;

namespace {

// Makes a view of the given size, applies the style to it and returns it wrapped with its name as
// a caption, so the caption and not the bare view goes into a section. The button samples use the
// default 100 by 56, and the other sections pass their own size.
std::shared_ptr<UIView> styled(const LayerStyle& style, const std::string& name, CGSize size = { 100, 56 })
{
    auto view = GalleryPageBuilder::sized(UIView::make({ { 0, 0 }, size }), size);
    setLayerStyle(*view, style, false);
    return GalleryPageBuilder::captioned(view, name);
}

// Builds a three-stop gradient style with stops at 0, 0.5 and 1 and points from (0, 0) to (1, 1).
// It takes the corners as a parameter, so the same colours can be compared under different corner
// masks and radii.
LayerStyle sunset(CornerRadius corners)
{
    return LayerStyle(UIColor::clear(), Gradient({ ColorPalette::SafetyOrange(), ColorPalette::Razzmatazz(), ColorPalette::HanPurple() }, { 0, 0.5, 1 }, { 0, 0 }, { 1, 1 }),
        0.25f, { 0, 4 }, 8, UIColor::black(), corners, 0, UIColor::white());
}

std::shared_ptr<UIView> layerStylesPage()
{
    GalleryPageBuilder page("Layer styles");
    page.section("LayerStyles: buttons", { styled(LayerStyles::primaryButton(), "primaryButton"), styled(LayerStyles::secondaryButton(), "secondaryButton"),
                                             styled(LayerStyles::disabledButton(), "disabledButton") });
    page.section("LayerStyles: fills", { styled(LayerStyles::primaryFill(), "primaryFill", { 70, 44 }), styled(LayerStyles::secondaryFill(), "secondaryFill", { 70, 44 }),
                                           styled(LayerStyles::disabledFill(), "disabledFill", { 70, 44 }),
                                           styled(LayerStyles::primaryBackgroundFill(), "backgroundFill", { 70, 44 }) });
    page.section("LayerStyles: backgrounds (soft shadow)", { styled(LayerStyles::primaryBackground(), "primaryBackground", { 150, 80 }),
                                                               styled(LayerStyles::secondaryBackground(), "secondaryBackground", { 150, 80 }) },
        20);
    page.section("Gradients and corners", { styled(sunset({ kCALayerAllCorners, 16 }), "all corners 16"),
                                              styled(sunset({ kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner, 16 }), "top corners (gradient: all)"),
                                              styled(sunset({ kCALayerMinXMaxYCorner, 28 }), "one corner 28 (gradient: all)") });
    // Each with call starts from a preset and changes one thing. The last sample chains two calls:
    // first it sets the corner radius to 28 on all corners, then it adds a 3-point border.
    page.section("with(borderWidth:borderColor:), with(backgroundColor:)",
        { styled(LayerStyles::primaryButton().with(2, Colors::actionSecondary()), "border 2"),
            styled(LayerStyles::secondaryButton().with(ColorPalette::PigmentGreen()), "green secondary"),
            styled(LayerStyles::primaryBackground().with(CornerRadius(kCALayerAllCorners, 28)).with(3, ColorPalette::DeepSkyBlue()), "capsule") });
    return page.build();
}

std::shared_ptr<UIView> text(const std::string& string, const TextStyle& style)
{
    auto label = UILabel::make();
    label->setText(string);
    setTextStyle(*label, style);
    return label;
}

std::shared_ptr<UIView> textStylesPage()
{
    GalleryPageBuilder page("Text styles");
    page.section("largeTitle", { text("Large title", TextStyles::largeTitle()) });
    page.section("title1 · title2 · title3", { text("Title 1", TextStyles::title1()), text("Title 2", TextStyles::title2()), text("Title 3", TextStyles::title3()) });
    page.section("headline · subheadline · body · caption1",
        { text("Headline", TextStyles::headline()), text("Subheadline", TextStyles::subheadline()), text("Body", TextStyles::body()),
            text("Caption", TextStyles::caption1()) });
    page.section("body: secondary · bold · italic · with(size: 24)",
        { text("Secondary", TextStyles::body().secondary()), text("Bold", TextStyles::body().bold()), text("Italic", TextStyles::body().italic()),
            text("Big", TextStyles::body().withSize(24)) });
    // The tertiary, centred sample needs a dark backing to be readable, so it sits in a 350 by 44
    // rounded box. It is given that box's full frame by hand, so the centring is measured against
    // the whole box.
    auto dark = GalleryPageBuilder::sized(UIView::make(), { 350, 44 });
    dark->setBackgroundColor(Colors::actionSecondary());
    dark->layer()->setCornerRadius(10);
    auto onDark = text("tertiary, centred, on actionSecondary", TextStyles::headline().tertiary().center());
    onDark->setFrame({ 0, 0, 350, 44 });
    dark->addSubview(onDark);
    page.section("tertiary · center", { dark });
    // Each alignment label is widened to 350 by 24 with a white background, because left, center
    // and right alignment only differ when the label is wider than its text.
    std::vector<std::pair<std::string, TextStyle>> alignments = { { "left", TextStyles::body().left() }, { "center", TextStyles::body().center() },
        { "right", TextStyles::body().right() } };
    for (const auto& [name, style] : alignments) {
        auto box = GalleryPageBuilder::sized(text(name, style), { 350, 24 });
        box->setBackgroundColor(UIColor::white());
        page.section("alignment " + name, { box });
    }
    return page.build();
}

}

std::vector<GalleryPage> stylePages()
{
    // Each entry pairs an identifier and a title with a page function. The functions are passed
    // uncalled, so no page view is built here.
    return { { "layer-styles", "Layer styles", layerStylesPage }, { "text-styles", "Text styles", textStylesPage } };
}
