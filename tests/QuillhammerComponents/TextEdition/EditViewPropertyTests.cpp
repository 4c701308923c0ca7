/*
 * Tests the list of edit properties that viewProperties builds for each kind of view, and how each
 * property maps a slider position, colour or font onto a view and back. The label and textView
 * helpers build fresh views with a known font, size and colour, so expected numbers can be traced
 * from those starting values. Slider properties are checked at both ends and in between, and
 * saturation and brightness have a floor of 0.01. Label and text-view variants write attributed
 * text, so later writes are checked to keep earlier attributes and the string.
 */
#include "QuillhammerComponents/EditView/EditViewProperties.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/NSAttributedStringExtensions.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "UIKit/Text/UITextView.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <gtest/gtest.h>

using namespace quillhammer;

namespace {

// Slider values come back as the CGFloat alternative of ControlValue; std::get throws
// bad_variant_access if a property returned a colour or font instead.
CGFloat number(const ControlValue& value) { return std::get<CGFloat>(value); }

// The default size 17 reads on the font-size slider as (17 - 8) / 27 = 1/3.
std::shared_ptr<UILabel> label(CGFloat size = 17)
{
    auto view = UILabel::make();
    view->setText("Hello");
    view->setFont(UIFont::systemFontOfSize(size));
    view->setTextColor(UIColor::make(0.8, 0.2, 0.2, 1));
    return view;
}

std::shared_ptr<UITextView> textView()
{
    auto view = UITextView::make({ 0, 0, 200, 100 });
    view->setText("Some text");
    view->setFont(UIFont::systemFontOfSize(20));
    view->setTextColor(UIColor::make(0.2, 0.3, 0.8, 1));
    return view;
}

double attributeAtStart(const NSAttributedString& text, const std::string& key)
{
    // Gives -1 when the attribute is absent, a value no expectation below uses, so a missing
    // attribute fails the comparison.
    return attributeValue<double>(text, key).value_or(-1);
}

std::vector<EditIconType> iconTypes(UIView& view)
{
    std::vector<EditIconType> types;
    // Keeps viewProperties' order, so tests compare sequences rather than sets.
    for (const auto& property : viewProperties(view))
        types.push_back(property->iconType());
    return types;
}

}

TEST(EditViewProperties, EachKindOfViewOffersItsPropertiesInOrder)
{
    using enum EditIconType;
    // Every view starts with these four; labels and text views then add the same four font
    // properties in different orders, with font first for labels and last for text views.
    const std::vector<EditIconType> common { EditColor, EditOpacity, EditSaturation, EditBrightness };
    auto plain = UIView::make();
    EXPECT_EQ(iconTypes(*plain), common);
    EXPECT_EQ(iconTypes(*UIImageView::make()), common);
    auto labelTypes = common;
    labelTypes.insert(labelTypes.end(), { EditFont, EditFontSize, EditLetterSpacing, EditFontStroke });
    EXPECT_EQ(iconTypes(*label()), labelTypes);
    auto textTypes = common;
    textTypes.insert(textTypes.end(), { EditFontSize, EditLetterSpacing, EditFontStroke, EditFont });
    EXPECT_EQ(iconTypes(*textView()), textTypes);

    // Both stroke properties are edited with the spacing slider; size has its own control type.
    auto properties = viewProperties(*label());
    // Indices follow labelTypes: 0 is colour, 4 font, 5 font size and 7 font stroke.
    EXPECT_EQ(properties[5]->controlType(), ControlType::FontSize);
    EXPECT_EQ(properties[7]->controlType(), ControlType::LetterSpacing);
    EXPECT_EQ(properties[0]->controlType(), ControlType::Color);
    EXPECT_EQ(properties[4]->controlType(), ControlType::Font);
    // A plain view's colour property is the background ColorViewProperty, not one of the label,
    // text or image variants.
    EXPECT_EQ(dynamic_cast<ColorViewProperty*>(viewProperties(*plain)[0].get()) != nullptr, true);
}

TEST(EditViewProperties, SliderPropertiesRoundTripAtTheEndsAndBetween)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<UIView>()> view;
        std::function<EditViewPropertyRef()> property;
        // The number written at 0, 0.4 and 1 when different from the slider's (saturation's floor).
        CGFloat floor;
    };
    // Gives the plain view a known opaque colour, so opacity and saturation start from set values
    // rather than an unset background.
    auto plainWithColor = [] {
        auto view = UIView::make();
        view->setBackgroundColor(UIColor::make(0.2, 0.6, 0.4, 1));
        return std::static_pointer_cast<UIView>(view);
    };
    const Case cases[] = {
        { "opacity", plainWithColor, [] { return std::make_shared<OpacityViewProperty>(); }, 0 },
        { "saturation of a background", plainWithColor, [] { return std::make_shared<SaturationViewProperty>(); }, 0.01 },
        { "brightness of a text colour", [] { return label(); }, [] { return std::make_shared<BrightnessViewProperty>(); }, 0.01 },
        { "label size", [] { return label(); }, [] { return std::make_shared<FontSizeLabelProperty>(); }, 0 },
        { "label spacing", [] { return label(); }, [] { return std::make_shared<LetterSpacingLabelProperty>(); }, 0 },
        { "label stroke", [] { return label(); }, [] { return std::make_shared<FontStrokeLabelProperty>(); }, 0 },
        { "text view size", [] { return textView(); }, [] { return std::make_shared<FontSizeTextViewProperty>(); }, 0 },
        { "text view spacing", [] { return textView(); }, [] { return std::make_shared<LetterSpacingTextViewProperty>(); }, 0 },
        { "text view stroke", [] { return textView(); }, [] { return std::make_shared<FontStrokeTextViewProperty>(); }, 0 },
    };
    for (const auto& test : cases) {
        for (CGFloat value : { 0.0, 0.4, 1.0 }) {
            // Labels any failure with its case and slider value.
            SCOPED_TRACE(std::string(test.name) + " at " + std::to_string(value));
            // View and property are rebuilt for each value, so one write cannot affect the next
            // check.
            auto view = test.view();
            auto property = test.property();
            property->setValue(*view, value);
            // The expected value is the larger of the written value and the floor: saturation
            // written at 0 reads back 0.01, and at 0.4 reads 0.4.
            EXPECT_NEAR(number(property->getValue(*view)), std::max(value, test.floor), 1e-6);
        }
    }
}

TEST(EditViewProperties, SlidersMapOntoTheirRanges)
{
    auto small = label(17);
    FontSizeLabelProperty labelSize;
    // 17 points reads as (17 - 8) / 27, so the label slider spans 8 to 35 points.
    EXPECT_NEAR(number(labelSize.getValue(*small)), 9.0 / 27, 1e-9);
    labelSize.setValue(*small, CGFloat(0));
    EXPECT_EQ(small->font()->pointSize(), 8);
    labelSize.setValue(*small, CGFloat(1));
    // Slider 1 gives 8 + 27 = 35 points.
    EXPECT_EQ(small->font()->pointSize(), 35);
    // Only the size changes; the face stays the system font.
    EXPECT_EQ(small->font()->fontName(), UIFont::systemFontOfSize(17)->fontName());

    auto text = textView();
    FontSizeTextViewProperty().setValue(*text, CGFloat(0.5));
    // The text view's range differs from the label's: 0.5 gives 28 points here, where the label
    // mapping would give 8 + 13.5 = 21.5.
    EXPECT_EQ(text->font()->pointSize(), 28);
    LetterSpacingTextViewProperty().setValue(*text, CGFloat(0.5));
    // Text view spacing at 0.5 writes a kern of 10, while label spacing at 1 writes a kern of 1
    // below, so the two variants scale differently.
    EXPECT_EQ(attributeAtStart(text->attributedText(), NSAttributedStringKey::kern), 10);
    FontStrokeTextViewProperty().setValue(*text, CGFloat(1));
    // Stroke at slider 1 writes a stroke width of 10.
    EXPECT_EQ(attributeAtStart(text->attributedText(), NSAttributedStringKey::strokeWidth), 10);
    // Writing one attribute keeps the others and the text.
    EXPECT_EQ(attributeAtStart(text->attributedText(), NSAttributedStringKey::kern), 10);
    // The plain string is unchanged by the attribute writes.
    EXPECT_EQ(text->text(), "Some text");

    auto spaced = label();
    LetterSpacingLabelProperty().setValue(*spaced, CGFloat(1));
    // A label's spacing is written as attributed text over its original string.
    NSAttributedString written = spaced->attributedText();
    EXPECT_EQ(written.string(), "Hello");
    EXPECT_EQ(attributeValue<double>(written, NSAttributedStringKey::kern), 1.0);
    // Over the whole text, not only its start.
    auto last = written.attributesAt(written.length() - 1);
    EXPECT_EQ(std::get<double>(last.at(NSAttributedStringKey::kern)), 1.0);
    // A label's font and colour still change once it holds attributed text.
    FontSizeLabelProperty().setValue(*spaced, CGFloat(1));
    // Font and colour are written after attributed text exists, so they are checked in the
    // attributes, not only in the label's plain font and colour.
    ColorLabelProperty().setValue(*spaced, UIColor::blue());
    auto font = std::get<UIFontRef>(spaced->attributedText().attributesAt(0).at(NSAttributedStringKey::font));
    // Slider 1 is 35 points, as for a label without attributes.
    EXPECT_EQ(font->pointSize(), 35);
    EXPECT_TRUE(std::get<UIColorRef>(spaced->attributedText().attributesAt(0).at(NSAttributedStringKey::foregroundColor))->isEqual(*UIColor::blue()));
}

TEST(EditViewProperties, SaturationAndBrightnessKeepTheHue)
{
    auto view = UIView::make();
    // HSB (0.6, 0.8, 0.9) is read straight back as saturation 0.8 and brightness 0.9, with no
    // range mapping.
    view->setBackgroundColor(UIColor::makeHSBA(0.6, 0.8, 0.9, 1));
    SaturationViewProperty saturation;
    BrightnessViewProperty brightness;
    EXPECT_NEAR(number(saturation.getValue(*view)), 0.8, 1e-6);
    EXPECT_NEAR(number(brightness.getValue(*view)), 0.9, 1e-6);
    // Writing 0 to both lands on the 0.01 floor; a colour with zero saturation or brightness
    // carries no hue, and the final check shows the 0.6 hue survives.
    saturation.setValue(*view, CGFloat(0));
    brightness.setValue(*view, CGFloat(0));
    CGFloat hue = 0, s = 0, b = 0, a = 0;
    ASSERT_TRUE(view->backgroundColor()->getHue(&hue, &s, &b, &a));
    EXPECT_NEAR(s, 0.01, 1e-6);
    EXPECT_NEAR(b, 0.01, 1e-6);
    saturation.setValue(*view, CGFloat(1));
    brightness.setValue(*view, CGFloat(1));
    ASSERT_TRUE(view->backgroundColor()->getHue(&hue, &s, &b, &a));
    EXPECT_NEAR(hue, 0.6, 1e-3);
}

TEST(EditViewProperties, ColourAndFontPropertiesReadAndWriteTheirViews)
{
    auto red = UIColor::red();
    auto plain = UIView::make();
    // An unset background reads as clear.
    EXPECT_TRUE(std::get<UIColorRef>(ColorViewProperty().getValue(*plain))->isEqual(*UIColor::clear()));
    ColorViewProperty().setValue(*plain, red);
    EXPECT_EQ(plain->backgroundColor(), red);
    // Variants read white from a view of another kind and leave it alone.
    ColorLabelProperty().setValue(*plain, UIColor::blue());
    EXPECT_EQ(plain->backgroundColor(), red);
    EXPECT_TRUE(std::get<UIColorRef>(ColorLabelProperty().getValue(*plain))->isEqual(*UIColor::white()));
    EXPECT_TRUE(std::get<UIColorRef>(ColorTextViewProperty().getValue(*plain))->isEqual(*UIColor::white()));
    EXPECT_TRUE(std::get<UIColorRef>(ColorImageViewProperty().getValue(*plain))->isEqual(*UIColor::white()));

    auto text = textView();
    ColorTextViewProperty().setValue(*text, red);
    EXPECT_EQ(text->textColor(), red);

    auto image = UIImageView::make();
    // The image is loaded from the components bundle, so there is an image whose rendering mode
    // can be checked.
    image->setImage(UIImage::imageNamed("back", componentsBundle()));
    // Colouring an image view sets its tint and switches its image to template rendering, so the
    // tint is what gets drawn.
    ColorImageViewProperty().setValue(*image, red);
    EXPECT_TRUE(image->tintColor()->isEqual(*red));
    ASSERT_NE(image->image(), nullptr);
    EXPECT_EQ(image->image()->renderingMode(), UIImageRenderingMode::AlwaysTemplate);

    // A font comes back at the view's own size; a number is ignored.
    auto serif = UIFont::make("Liberation Serif", 40);
    ASSERT_NE(serif, nullptr);
    auto titled = label(22);
    // The font is made at 40 points, but the label keeps its own 22.
    FontLabelProperty().setValue(*titled, serif);
    EXPECT_EQ(titled->font()->fontName(), serif->fontName());
    EXPECT_EQ(titled->font()->pointSize(), 22);
    FontLabelProperty().setValue(*titled, CGFloat(0.5));
    // The font from the earlier write is kept.
    EXPECT_EQ(titled->font()->fontName(), serif->fontName());
    FontTextViewProperty().setValue(*text, serif);
    EXPECT_EQ(text->font()->fontName(), serif->fontName());
    // The text view keeps its own 20 points, as the label kept 22.
    EXPECT_EQ(text->font()->pointSize(), 20);
    // Reading gives back the same font object the view holds.
    EXPECT_EQ(std::get<UIFontRef>(FontTextViewProperty().getValue(*text)), text->font());
}
