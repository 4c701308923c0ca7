/*
 * Builds the slider view in its factory: it styles the platform slider, pins it with 32-point side
 * insets and forwards the slider's value changes to observers.
 */
#include "QuillhammerComponents/Slider/SliderView.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"

namespace quillhammer {

SliderView::SliderView(Token, const CGRect& frame)
    : UIView(frame)
{
}

std::shared_ptr<SliderView> SliderView::make(const CGRect& frame)
{
    auto view = std::make_shared<SliderView>(Token {}, frame);
    auto& slider = view->m_slider;
    slider->setTranslatesAutoresizingMaskIntoConstraints(false);
    slider->setTintColor(ColorPalette::Dark());
    view->addSubview(slider);
    NSLayoutConstraint::activateConstraints({
        slider->topAnchor().constraintEqualTo(view->topAnchor()),
        slider->leadingAnchor().constraintEqualTo(view->leadingAnchor(), 32),
        slider->trailingAnchor().constraintEqualTo(view->trailingAnchor(), -32),
        slider->bottomAnchor().constraintEqualTo(view->bottomAnchor()),
    });
    // The target holds the view weakly so that the slider, which the view owns, does not keep the
    // view alive.
    std::weak_ptr<SliderView> weakView = view;
    slider->addTarget([weakView](UIControl&, UIEvent*) {
        if (auto strong = weakView.lock())
            strong->didChangedValue();
    }, UIControlEventValueChanged);
    return view;
}

void SliderView::setValue(const ControlValue& value)
{
    // Only a CGFloat is applied, narrowed to the float the slider stores.
    if (const CGFloat* number = std::get_if<CGFloat>(&value))
        m_slider->setValue(static_cast<float>(*number));
}

void SliderView::didChangedValue() { notifyValueDidChange(); }

}
