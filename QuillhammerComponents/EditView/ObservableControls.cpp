/*
 * Chooses the control for a property's control type: the colour control, a font picker, or a
 * slider for every numeric type. wrap stores one object as both the view and the value control.
 */
#include "QuillhammerComponents/EditView/EditViewControlItem.h"

#include "QuillhammerComponents/FontPicker/FontPickerView.h"
#include "QuillhammerComponents/Slider/SliderView.h"

namespace quillhammer {

namespace {

template<typename Control>
ObservableControl wrap(std::shared_ptr<Control> control)
{
    return { control, control };
}

}

ObservableControl makeObservableControl(ControlType type)
{
    switch (type) {
    case ControlType::Color:
        return makeColorControl();
    case ControlType::Font:
        return wrap(FontPickerView::make());
    case ControlType::Slider:
    case ControlType::LetterSpacing:
    case ControlType::FontSize:
    case ControlType::FontStroke:
        break;
    }
    // This line also serves as the fallback for any value outside the listed enumerators.
    return wrap(SliderView::make());
}

}
