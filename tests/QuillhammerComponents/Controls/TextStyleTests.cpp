/*
 * Checks the text style values: each standard style's point size, its primary text colour and its
 * left alignment. It checks that the variant methods (alignment, colour tone, size, bold, italic,
 * traits) return changed styles and leave the receiver alone. It checks that an attributed string
 * built from a style carries only font and foreground colour over the whole text. Last, it checks
 * what setTextStyle and setStyledPlaceholder give labels, text fields, text views and buttons,
 * including that a button's title keeps its own alignment.
 */
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIFontExtensions.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UITextField.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UILabel.h"

#include <gtest/gtest.h>

using namespace quillhammer;

TEST(TextStyles, StandardStylesAndTheirVariants)
{
    // Each case pairs a trace name with a standard style and the point size its font must report.
    struct Case {
        const char* name;
        TextStyle style;
        CGFloat pointSize;
    };
    const Case cases[] = {
        { "largeTitle", TextStyles::largeTitle(), 34 },
        { "title1", TextStyles::title1(), 28 },
        { "title2", TextStyles::title2(), 22 },
        { "title3", TextStyles::title3(), 20 },
        { "headline", TextStyles::headline(), 17 },
        { "subheadline", TextStyles::subheadline(), 15 },
        { "body", TextStyles::body(), 17 },
        { "caption1", TextStyles::caption1(), 12 },
    };
    // SCOPED_TRACE adds the style's name to any failure inside the loop, so a wrong size points at
    // one style.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.style.font()->pointSize(), c.pointSize);
        // Colours are compared through UIColorEqual, not by comparing the refs, so equal colours
        // held in different objects still match.
        EXPECT_TRUE(UIColorEqual(c.style.color(), Colors::textPrimary()));
        EXPECT_EQ(c.style.alignment(), NSTextAlignment::Left);
    }

    auto body = TextStyles::body();
    EXPECT_EQ(body.center().alignment(), NSTextAlignment::Center);
    // right() then left() gives Left, so the last alignment call in a chain wins.
    EXPECT_EQ(body.right().left().alignment(), NSTextAlignment::Left);
    // body is still Left after center() and right() were called on it, so the variants return new
    // styles and leave the receiver unchanged.
    EXPECT_EQ(body.alignment(), NSTextAlignment::Left);

    auto secondary = TextStyles::headline().secondary();
    EXPECT_TRUE(UIColorEqual(secondary.color(), Colors::textSecondary()));
    // secondary() swaps only the colour: the font compares equal by value to a fresh headline
    // font.
    EXPECT_EQ(*secondary.font(), *TextStyles::headline().font());
    EXPECT_TRUE(UIColorEqual(body.tertiary().color(), Colors::textTertiary()));

    // withSize changes only the size: body's 17 points become 30 and the family stays the same.
    auto large = body.withSize(30);
    EXPECT_EQ(large.font()->pointSize(), 30);
    EXPECT_EQ(large.font()->familyName(), body.font()->familyName());

    auto bold = body.bold();
    // bold() keeps body's 17 points and only adds the trait, while body itself stays regular.
    EXPECT_EQ(bold.font()->pointSize(), 17);
    EXPECT_TRUE(bold.font()->isBold());
    EXPECT_FALSE(body.font()->isBold());
    EXPECT_TRUE(body.italic().font()->isItalic());
    // Adding bold and italic to an already bold style must give the same font name as adding both
    // traits to a 12-point system font. Only names are compared, so the 17 against 12 points does
    // not matter.
    EXPECT_EQ(withTraits(*UIFont::systemFontOfSize(12), UIFontDescriptor::TraitBold | UIFontDescriptor::TraitItalic)->fontName(),
        body.bold().withTrait(UIFontDescriptor::TraitBold | UIFontDescriptor::TraitItalic).font()->fontName());
}

TEST(TextStyles, AttributesCarryFontAndColourOnly)
{
    auto style = TextStyles::title2().center();
    // "abc" is three units long, so one run should cover indexes 0 to 2.
    auto text = style.getAttributedString("abc");
    EXPECT_EQ(text.length(), 3u);
    NSRange run;
    // attributesAt fills run with the extent of equal attributes around index 0, and {0, 3} means
    // the whole string is one run.
    auto attributes = text.attributesAt(0, &run);
    EXPECT_EQ(run, (NSRange { 0, 3 }));
    // Exactly two keys are present, so the center alignment of this style is not written into the
    // string as a paragraph attribute.
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(*std::get<UIFontRef>(attributes.at(NSAttributedStringKey::font)), *style.font());
    EXPECT_TRUE(UIColorEqual(std::get<UIColorRef>(attributes.at(NSAttributedStringKey::foregroundColor)), style.color()));
}

TEST(TextStyles, LabelTakesFontColourAndAlignment)
{
    auto label = UILabel::make();
    // The chain stacks three changes, caption1's 12 points, the secondary colour and right
    // alignment, and all three must reach the label.
    setTextStyle(*label, TextStyles::caption1().secondary().right());
    EXPECT_EQ(label->font()->pointSize(), 12);
    EXPECT_TRUE(UIColorEqual(label->textColor(), Colors::textSecondary()));
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Right);
}

TEST(TextStyles, FieldsViewsAndButtonsTakeTheStyle)
{
    auto field = std::make_shared<UITextField>();
    setTextStyle(*field, TextStyles::headline().center());
    EXPECT_EQ(*field->font(), *TextStyles::headline().font());
    EXPECT_EQ(field->textAlignment(), NSTextAlignment::Center);
    // setStyledPlaceholder builds the field's attributed placeholder from the text and the style,
    // and the check reads the colour at index 0.
    setStyledPlaceholder(*field, "Name", TextStyles::body().secondary());
    ASSERT_TRUE(field->attributedPlaceholder());
    EXPECT_EQ(field->attributedPlaceholder()->string(), "Name");
    EXPECT_TRUE(UIColorEqual(std::get<UIColorRef>(field->attributedPlaceholder()->attributesAt(0).at(NSAttributedStringKey::foregroundColor)),
        Colors::textSecondary()));

    auto view = std::make_shared<UITextView>();
    setTextStyle(*view, TextStyles::caption1().right());
    EXPECT_EQ(view->font()->pointSize(), 12);
    EXPECT_EQ(view->textAlignment(), NSTextAlignment::Right);

    auto button = UIButton::make();
    // The title and a left alignment are set before styling, so the last check can show that
    // setTextStyle leaves a button's title alignment alone even though the style asks for right.
    button->setTitle("Go", UIControlStateNormal);
    button->titleLabel()->setTextAlignment(NSTextAlignment::Left);
    setTextStyle(*button, TextStyles::title1().right());
    EXPECT_EQ(button->titleLabel()->font()->pointSize(), 28);
    // The style's colour lands on the title colour for the normal state.
    EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal), Colors::textPrimary()));
    EXPECT_EQ(button->titleLabel()->textAlignment(), NSTextAlignment::Left) << "a button's title keeps its alignment";
}
