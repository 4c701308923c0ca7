/*
 * Defines the text properties of labels and text views as closures over the view. Each closure
 * downcasts the view and does nothing, or reads 0 or null, when the view is of another class.
 * Numeric properties pass through a Range that maps the slider's 0…1 onto points or attribute
 * values. Fonts are re-made by name at the view's current size, so picking a face never changes
 * the size. viewProperties puts the colour, opacity, saturation and brightness properties first
 * and then adds the text properties that fit the view's class.
 */
#include "QuillhammerComponents/EditView/EditViewProperties.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/NSAttributedStringExtensions.h"
#include "QuillhammerComponents/FontPicker/FontName.h"

#include "UIKit/Text/UITextView.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

namespace {

using NumberSetter = std::function<void(UIView&, CGFloat)>;
using NumberGetter = std::function<CGFloat(UIView&)>;
using FontSetter = std::function<void(UIView&, UIFontRef)>;
using FontGetter = std::function<UIFontRef(UIView&)>;

// A linear map of a slider's 0…1 onto [min, max] and back.
struct Range {
    CGFloat min;
    CGFloat max;
    // With min 8 and max 35, a 17-point font reads as (17 - 8) / 27 ≈ 0.33, and a fraction of 0.5
    // writes 8 + 27 × 0.5 = 21.5 points. Values outside [min, max] give fractions outside 0…1.
    CGFloat fraction(CGFloat value) const { return (value - min) / (max - min); }
    CGFloat value(CGFloat fraction) const { return min + (max - min) * fraction; }
};

// The same face at another size; the font itself when its name no longer resolves.
UIFontRef named(const UIFont& font, CGFloat size)
{
    // Resolving by name keeps the chosen face; fontWithSize is used only when the name gives no
    // font.
    auto made = UIFont::make(font.fontName(), size);
    return made ? made : font.fontWithSize(size);
}

CGFloat attributeAtStart(const NSAttributedString& text, const std::string& key)
{
    // A missing attribute reads as 0, which with a range starting at 0 is a fraction of 0.
    return attributeValue<double>(text, key).value_or(0);
}

template<typename View>
void setAttribute(View& view, const std::string& key, CGFloat value)
{
    // The value is stored as a double, matching the double that attributeAtStart reads back.
    view.setAttributedText(withAttributeComponent(view.attributedText(), key, double(value)));
}

// A text view's font, or the system font at the standard size when it has none.
UIFontRef fontOf(const UITextView& textView)
{
    return textView.font() ? textView.font() : UIFont::systemFontOfSize(systemFontSize);
}

const std::string& keyOf(TextAttribute attribute)
{
    return attribute == TextAttribute::kern ? NSAttributedStringKey::kern : NSAttributedStringKey::strokeWidth;
}

}

FontLabelProperty::FontLabelProperty()
    : TypedEditViewProperty(EditIconType::EditFont, ControlType::Font, EditValueType::Font,
        FontSetter([](UIView& view, UIFontRef font) {
            auto* label = dynamic_cast<UILabel*>(&view);
            // A null font leaves the label unchanged, and the label's own point size is kept.
            if (label && font)
                label->setFont(named(*font, label->font()->pointSize()));
        }),
        FontGetter([](UIView& view) {
            auto* label = dynamic_cast<UILabel*>(&view);
            return label ? label->font() : UIFontRef();
        }))
{
}

FontSizeLabelProperty::FontSizeLabelProperty()
    : TypedEditViewProperty(EditIconType::EditFontSize, ControlType::FontSize, EditValueType::Number,
        NumberSetter([](UIView& view, CGFloat fraction) {
            if (auto* label = dynamic_cast<UILabel*>(&view))
                label->setFont(named(*label->font(), Range { min, max }.value(fraction)));
        }),
        NumberGetter([](UIView& view) -> CGFloat {
            auto* label = dynamic_cast<UILabel*>(&view);
            return label ? Range { min, max }.fraction(label->font()->pointSize()) : 0;
        }))
{
}

FontTextViewProperty::FontTextViewProperty()
    : TypedEditViewProperty(EditIconType::EditFont, ControlType::Font, EditValueType::Font,
        FontSetter([](UIView& view, UIFontRef font) {
            auto* textView = dynamic_cast<UITextView*>(&view);
            if (textView && font)
                textView->setFont(named(*font, fontOf(*textView)->pointSize()));
        }),
        FontGetter([](UIView& view) {
            auto* textView = dynamic_cast<UITextView*>(&view);
            return textView ? fontOf(*textView) : UIFontRef();
        }))
{
}

FontSizeTextViewProperty::FontSizeTextViewProperty()
    : TypedEditViewProperty(EditIconType::EditFontSize, ControlType::FontSize, EditValueType::Number,
        NumberSetter([](UIView& view, CGFloat fraction) {
            auto* textView = dynamic_cast<UITextView*>(&view);
            if (!textView)
                return;
            CGFloat size = Range { min, max }.value(fraction);
            // A text view with no font gets the system font at the new size instead of a re-made
            // face.
            textView->setFont(textView->font() ? named(*textView->font(), size) : UIFont::systemFontOfSize(size));
        }),
        NumberGetter([](UIView& view) -> CGFloat {
            auto* textView = dynamic_cast<UITextView*>(&view);
            // This reads through fontOf, so a text view without a font reports the fraction for
            // the system size.
            return textView ? Range { min, max }.fraction(fontOf(*textView)->pointSize()) : 0;
        }))
{
}

template<typename View, TextAttribute Attribute, int Min, int Max>
TextAttributeProperty<View, Attribute, Min, Max>::TextAttributeProperty()
    : TypedEditViewProperty(Attribute == TextAttribute::kern ? EditIconType::EditLetterSpacing : EditIconType::EditFontStroke,
        ControlType::LetterSpacing, EditValueType::Number,
        NumberSetter([](UIView& view, CGFloat fraction) {
            if (auto* typed = dynamic_cast<View*>(&view))
                setAttribute(*typed, keyOf(Attribute), Range { min, max }.value(fraction));
        }),
        NumberGetter([](UIView& view) -> CGFloat {
            auto* typed = dynamic_cast<View*>(&view);
            // For a text view's kern (0…20), a kern of 5 at the text's start reads as 0.25.
            return typed ? Range { min, max }.fraction(attributeAtStart(typed->attributedText(), keyOf(Attribute))) : 0;
        }))
{
}

// The constructor is defined only in this file, so these explicit instantiations provide it for
// the four aliases declared in the header.
template class TextAttributeProperty<UILabel, TextAttribute::kern, 0, 1>;
template class TextAttributeProperty<UILabel, TextAttribute::strokeWidth, 0, 1>;
template class TextAttributeProperty<UITextView, TextAttribute::kern, 0, 20>;
template class TextAttributeProperty<UITextView, TextAttribute::strokeWidth, 0, 10>;

std::vector<EditViewPropertyRef> viewProperties(UIView& view)
{
    std::vector<EditViewPropertyRef> properties { colorProperty(view), std::make_shared<OpacityViewProperty>(),
        std::make_shared<SaturationViewProperty>(), std::make_shared<BrightnessViewProperty>() };
    // Labels and text views get the same four text properties, but a text view lists the font
    // picker last.
    if (dynamic_cast<UILabel*>(&view)) {
        properties.push_back(std::make_shared<FontLabelProperty>());
        properties.push_back(std::make_shared<FontSizeLabelProperty>());
        properties.push_back(std::make_shared<LetterSpacingLabelProperty>());
        properties.push_back(std::make_shared<FontStrokeLabelProperty>());
    } else if (dynamic_cast<UITextView*>(&view)) {
        properties.push_back(std::make_shared<FontSizeTextViewProperty>());
        properties.push_back(std::make_shared<LetterSpacingTextViewProperty>());
        properties.push_back(std::make_shared<FontStrokeTextViewProperty>());
        properties.push_back(std::make_shared<FontTextViewProperty>());
    }
    return properties;
}

}
