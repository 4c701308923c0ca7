#pragma once

#include "QuillhammerComponents/FontPicker/FontPickerView.h"

#include "UIKit/ViewControllers/UIViewController.h"

namespace quillhammer {

// The font picker as a screen of its own.
class FontPickerViewController : public UIViewController {
public:
    static std::shared_ptr<FontPickerViewController> make() { return std::make_shared<FontPickerViewController>(); }
    void loadView() override { setView(FontPickerView::make()); }
};

}
