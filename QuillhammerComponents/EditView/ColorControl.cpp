/*
 * Makes the edition panel's colour control and handles its button. The same strip serves as both
 * the control's view and its observed value. Its button is answered by presenting the full wheel
 * through the item's delegate.
 */
#include "QuillhammerComponents/EditView/EditViewControlItem.h"

#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"
#include "QuillhammerComponents/ColorPicker/FullColorPickerViewController.h"

#include "UIKit/Navigation/UINavigationController.h"

namespace quillhammer {

ObservableControl makeColorControl()
{
    auto picker = ColorPickerView::make();
    // One picker fills both roles, so its notifications report the colour shown in the view.
    return { picker, picker };
}

void EditViewControlItem::colorPickerViewDidTapButton(UIButton&)
{
    auto picker = std::dynamic_pointer_cast<ColorPickerView>(m_observableControl.view);
    auto delegate = this->delegate();
    // Without a strip or a delegate to present through, the tap does nothing.
    if (!picker || !delegate)
        return;
    // The wheel's colour comes back as a colour picked on the strip: live, and Cancel undoes it.
    auto full = FullColorPickerViewController::make();
    std::weak_ptr<ColorPickerView> weakPicker = picker;
    full->didChooseColorClosure = [weakPicker](const UIColorRef& color) {
        if (auto picker = weakPicker.lock())
            picker->pickColor(color);
    };
    // The item's delegate presents the wheel wrapped in a navigation controller, which the wheel's
    // buttons need in order to dismiss it.
    delegate->wantsToShow(UINavigationController::make(full));
}

}
