#pragma once

#include "QuillhammerComponents/EditView/EditViewProperty.h"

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

// Labels: the font's face at the label's size, the size over 8…35 points, and the kern and stroke
// width attributes taken as they are.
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

class LetterSpacingLabelProperty : public TypedEditViewProperty {
public:
    LetterSpacingLabelProperty();
};

class FontStrokeLabelProperty : public TypedEditViewProperty {
public:
    FontStrokeLabelProperty();
};

// Text views: the same, with the size, kern and stroke width mapped onto their ranges.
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

class LetterSpacingTextViewProperty : public TypedEditViewProperty {
public:
    LetterSpacingTextViewProperty();
    static constexpr CGFloat min = 0;
    static constexpr CGFloat max = 20;
};

class FontStrokeTextViewProperty : public TypedEditViewProperty {
public:
    FontStrokeTextViewProperty();
    static constexpr CGFloat min = 0;
    static constexpr CGFloat max = 10;
};

}
