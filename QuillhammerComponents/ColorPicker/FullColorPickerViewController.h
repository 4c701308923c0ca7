#pragma once

#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <functional>

namespace quillhammer {

// A dark screen around the colour wheel (hue only: no line, label, centre button or shade
// slider), with a title above and the colour's hexadecimal code below. Meant to be the root of a
// presented navigation controller: Cancel dismisses it; Done hands the wheel's colour to
// `didChooseColorClosure`, when set, and dismisses it.
class FullColorPickerViewController : public UIViewController, public ChromaColorPickerDelegate {
public:
    static std::shared_ptr<FullColorPickerViewController> make() { return std::make_shared<FullColorPickerViewController>(); }
    FullColorPickerViewController();

    const std::shared_ptr<ChromaColorPicker>& colorPicker() const { return m_colorPicker; }
    const std::shared_ptr<UIStackView>& stackView() const { return m_stackView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& hexLabel() const { return m_hexLabel; }

    std::function<void(const UIColorRef&)> didChooseColorClosure;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void didTapCancel();
    void didTapDone();

    void colorPickerDidChooseColor(ChromaColorPicker&, const UIColorRef&) override { }
    void colorPickerColorDidChanged(ChromaColorPicker& colorPicker, const UIColorRef& color) override;

    static constexpr CGFloat wheelSide = 300;

private:
    void dismissNavigation();

    std::shared_ptr<ChromaColorPicker> m_colorPicker;
    std::shared_ptr<UIStackView> m_stackView { UIStackView::make() };
    std::shared_ptr<UILabel> m_titleLabel { UILabel::make() };
    std::shared_ptr<UILabel> m_hexLabel { UILabel::make() };
};

}
