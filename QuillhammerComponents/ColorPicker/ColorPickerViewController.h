#pragma once

#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"

#include "UIKit/ViewControllers/UIViewController.h"

namespace quillhammer {

// A screen whose view is a colour strip (the default swatches); its button presents the full
// colour wheel in a navigation controller. A colour confirmed there with Done becomes the strip's
// value, as a pick of the user's.
class ColorPickerViewController : public UIViewController, public ColorPickerViewDelegate {
public:
    static std::shared_ptr<ColorPickerViewController> make() { return std::make_shared<ColorPickerViewController>(); }

    // The loaded view.
    std::shared_ptr<ColorPickerView> colorPickerView() { return std::static_pointer_cast<ColorPickerView>(view()); }

    void loadView() override;
    void colorPickerViewDidTapButton(UIButton& button) override;
};

}
