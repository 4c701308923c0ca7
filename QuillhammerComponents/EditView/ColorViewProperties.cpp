/*
 * Defines the view properties the edition panel edits. `colorProperty` picks how a view's colour
 * is read and written by the view's type: text colour for labels and text views, tint for image
 * views, background otherwise. Opacity maps straight to alpha. Saturation and brightness build no
 * colour access of their own. On each read or write they ask `colorProperty` for the view's
 * colour, take one hue-saturation-brightness component from it or replace it, and write the result
 * back through the same property.
 */
#include "QuillhammerComponents/EditView/EditViewProperties.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "UIKit/Text/UITextView.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

using ColorSetter = std::function<void(UIView&, UIColorRef)>;
using ColorGetter = std::function<UIColorRef(UIView&)>;
using NumberSetter = std::function<void(UIView&, CGFloat)>;
using NumberGetter = std::function<CGFloat(UIView&)>;

// An empty setter or getter falls back to the background colour. A view with no background reads
// as clear.
ColorViewProperty::ColorViewProperty(ColorSetter set, ColorGetter get)
    : TypedEditViewProperty(EditIconType::EditColor, ControlType::Color, EditValueType::Color,
        set ? std::move(set) : ColorSetter([](UIView& view, UIColorRef color) { view.setBackgroundColor(std::move(color)); }),
        get ? std::move(get) : ColorGetter([](UIView& view) { return view.backgroundColor() ? view.backgroundColor() : UIColor::clear(); }))
{
}

ColorLabelProperty::ColorLabelProperty()
    : ColorViewProperty(
        [](UIView& view, UIColorRef color) {
            // A view that is not a label is left unchanged.
            if (auto* label = dynamic_cast<UILabel*>(&view))
                label->setTextColor(std::move(color));
        },
        [](UIView& view) {
            auto* label = dynamic_cast<UILabel*>(&view);
            // A view that is not a label reads as white.
            return label ? label->textColor() : UIColor::white();
        })
{
}

ColorTextViewProperty::ColorTextViewProperty()
    : ColorViewProperty(
        [](UIView& view, UIColorRef color) {
            if (auto* textView = dynamic_cast<UITextView*>(&view))
                textView->setTextColor(std::move(color));
        },
        [](UIView& view) {
            auto* textView = dynamic_cast<UITextView*>(&view);
            if (!textView)
                return UIColor::white();
            // A text view with no text colour reads as black. A view that is not a text view reads
            // as white.
            return textView->textColor() ? textView->textColor() : UIColor::black();
        })
{
}

ColorImageViewProperty::ColorImageViewProperty()
    : ColorViewProperty(
        [](UIView& view, UIColorRef color) {
            auto* imageView = dynamic_cast<UIImageView*>(&view);
            if (!imageView)
                return;
            // The image is switched to template rendering, so the tint recolours it. Without an
            // image, only the tint is stored.
            if (imageView->image())
                imageView->setImage(imageView->image()->withRenderingMode(UIImageRenderingMode::AlwaysTemplate));
            imageView->setTintColor(std::move(color));
        },
        [](UIView& view) {
            auto* imageView = dynamic_cast<UIImageView*>(&view);
            return imageView ? imageView->tintColor() : UIColor::white();
        })
{
}

// Label, text view and image view are tested in that order. Any other view edits its background.
std::shared_ptr<ColorViewProperty> colorProperty(UIView& view)
{
    if (dynamic_cast<UILabel*>(&view))
        return std::make_shared<ColorLabelProperty>();
    if (dynamic_cast<UITextView*>(&view))
        return std::make_shared<ColorTextViewProperty>();
    if (dynamic_cast<UIImageView*>(&view))
        return std::make_shared<ColorImageViewProperty>();
    return std::make_shared<ColorViewProperty>();
}

// Opacity passes the slider's value to `alpha` and back unchanged.
OpacityViewProperty::OpacityViewProperty()
    : TypedEditViewProperty(EditIconType::EditOpacity, ControlType::Slider, EditValueType::Number,
        NumberSetter([](UIView& view, CGFloat value) { view.setAlpha(value); }),
        NumberGetter([](UIView& view) { return view.alpha(); }))
{
}

namespace {

// Saturation and brightness go through the view's colour property, both ways.
struct HSBComponent {
    CGFloat (*read)(const UIColor&);
    UIColorRef (*write)(const UIColor&, CGFloat);
};

CGFloat readSaturation(const UIColor& color)
{
    // When the colour cannot be split into hue, saturation and brightness, the reader returns 1,
    // so the slider shows full.
    CGFloat hue = 0, saturation = 1, brightness = 0, alpha = 0;
    return color.getHue(&hue, &saturation, &brightness, &alpha) ? saturation : 1;
}

CGFloat readBrightness(const UIColor& color)
{
    CGFloat hue = 0, saturation = 0, brightness = 1, alpha = 0;
    return color.getHue(&hue, &saturation, &brightness, &alpha) ? brightness : 1;
}

// Each call builds a fresh colour property for the view and reads its current colour. It then
// writes back that colour with one component replaced. The fraction is kept at 0.01 or above, so a
// slider at 0 writes 0.01.
NumberSetter componentSetter(HSBComponent component)
{
    return [component](UIView& view, CGFloat fraction) {
        auto property = colorProperty(view);
        auto value = property->getValue(view);
        auto current = std::get_if<UIColorRef>(&value);
        // A view with no colour, or whose value is not a colour, is left unchanged.
        if (!current || !*current)
            return;
        property->setValue(view, component.write(**current, std::max<CGFloat>(fraction, 0.01)));
    };
}

NumberGetter componentGetter(HSBComponent component)
{
    return [component](UIView& view) -> CGFloat {
        auto value = colorProperty(view)->getValue(view);
        auto color = std::get_if<UIColorRef>(&value);
        // With no colour to read, the slider reads 1.
        return color && *color ? component.read(**color) : 1;
    };
}

// Each pair couples a component's reader with the utility that writes it.
constexpr HSBComponent saturation { readSaturation, withSaturationComponent };
constexpr HSBComponent brightness { readBrightness, withBrightnessComponent };

}

SaturationViewProperty::SaturationViewProperty()
    : TypedEditViewProperty(EditIconType::EditSaturation, ControlType::Slider, EditValueType::Number, componentSetter(saturation),
        componentGetter(saturation))
{
}

BrightnessViewProperty::BrightnessViewProperty()
    : TypedEditViewProperty(EditIconType::EditBrightness, ControlType::Slider, EditValueType::Number, componentSetter(brightness),
        componentGetter(brightness))
{
}

}
