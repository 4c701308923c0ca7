/*
 * Shows a swatch strip as this controller's view and answers its button by presenting the full
 * wheel in a navigation controller.
 */
#include "QuillhammerComponents/ColorPicker/ColorPickerViewController.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/FullColorPickerViewController.h"

#include "UIKit/Navigation/UINavigationController.h"

namespace quillhammer {

void ColorPickerViewController::loadView()
{
    auto view = ColorPickerView::make(Theme::AdobeColors());
    // Setting a delegate is what puts the button in the strip.
    view->setDelegate(self<ColorPickerViewController>());
    setView(view);
}

void ColorPickerViewController::colorPickerViewDidTapButton(UIButton&)
{
    auto full = FullColorPickerViewController::make();
    // The closure holds the strip weakly, so a Done tap after the strip is gone changes nothing.
    std::weak_ptr<ColorPickerView> weakView = colorPickerView();
    full->didChooseColorClosure = [weakView](const UIColorRef& color) {
        if (auto view = weakView.lock())
            view->pickColor(color);
    };
    present(UINavigationController::make(full), true);
}

}
