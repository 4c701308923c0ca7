#pragma once

#include "QuillhammerComponents/EditView/EditViewProperty.h"

class UILabel;
class UITextView;

namespace quillhammer {

// Background colour by default; the label, text view and image view variants replace the closures.
class ColorViewProperty : public TypedEditViewProperty {
public:
    ColorViewProperty(std::function<void(UIView&, UIColorRef)> set = {}, std::function<UIColorRef(UIView&)> get = {});
};

// Text colour; white for another kind of view, which it leaves unchanged.
class ColorLabelProperty : public ColorViewProperty {
public:
    ColorLabelProperty();
};

// Text colour (black when none); white for another kind of view.
class ColorTextViewProperty : public ColorViewProperty {
public:
    ColorTextViewProperty();
};

// Tint colour, the image turned into a template so that the tint shows; white for another view.
class ColorImageViewProperty : public ColorViewProperty {
public:
    ColorImageViewProperty();
};

// The colour property that fits the view's class.
std::shared_ptr<ColorViewProperty> colorProperty(UIView& view);

class OpacityViewProperty : public TypedEditViewProperty {
public:
    OpacityViewProperty();
};

// Saturation and brightness of the view's colour property, never written below 0.01 so that a
// colour keeps its hue.
class SaturationViewProperty : public TypedEditViewProperty {
public:
    SaturationViewProperty();
};

class BrightnessViewProperty : public TypedEditViewProperty {
public:
    BrightnessViewProperty();
};

// Labels: the font's face at the label's size and the size over 8…35 points; text views: the
// same, with the size mapped onto its range.
class FontLabelProperty : public TypedEditViewProperty {
public:
    FontLabelProperty();
};

class FontSizeLabelProperty : public TypedEditViewProperty {
public:
    FontSizeLabelProperty();
    static constexpr CGFloat min = 8;
    static constexpr CGFloat max = 35;
};

class FontTextViewProperty : public TypedEditViewProperty {
public:
    FontTextViewProperty();
};

class FontSizeTextViewProperty : public TypedEditViewProperty {
public:
    FontSizeTextViewProperty();
    static constexpr CGFloat min = 8;
    static constexpr CGFloat max = 48;
};

enum class TextAttribute { kern, strokeWidth };

// A number attribute of the text of a `View` (a label or a text view), read at the text's start and
// written over the whole text, with the slider's 0…1 mapped onto [Min, Max]; 0 for another view.
template<typename View, TextAttribute Attribute, int Min, int Max>
class TextAttributeProperty : public TypedEditViewProperty {
public:
    TextAttributeProperty();
    static constexpr CGFloat min = Min;
    static constexpr CGFloat max = Max;
};

// Labels take the kern and stroke width as they are; text views map them onto their ranges.
using LetterSpacingLabelProperty = TextAttributeProperty<UILabel, TextAttribute::kern, 0, 1>;
using FontStrokeLabelProperty = TextAttributeProperty<UILabel, TextAttribute::strokeWidth, 0, 1>;
using LetterSpacingTextViewProperty = TextAttributeProperty<UITextView, TextAttribute::kern, 0, 20>;
using FontStrokeTextViewProperty = TextAttributeProperty<UITextView, TextAttribute::strokeWidth, 0, 10>;

}
