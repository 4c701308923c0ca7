#pragma once

#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"
#include "QuillhammerComponents/EditView/EditViewProperty.h"
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"

#include "UIKit/UIStackView.h"
#include "UIKit/ViewControllers/UIViewController.h"

namespace quillhammer {

class EditViewControlItemDelegate {
public:
    virtual ~EditViewControlItemDelegate() = default;
    virtual void didCancel(const EditViewProperty& viewProperty, ControlObservableValue& observableControl, const ControlValue& lastValue) = 0;
    virtual void didChange(const EditViewProperty& viewProperty, ControlObservableValue& observableControl) = 0;
    virtual void didComplete(const EditViewProperty& viewProperty, ControlObservableValue& observableControl) = 0;
    virtual void wantsToShow(const UIViewControllerRef& viewController) = 0;
};

// The control view for a kind of property: a colour picker, a font picker, else a slider. Both
// faces of the one object: as a view and as a control.
struct ObservableControl {
    std::shared_ptr<UIView> view;
    std::shared_ptr<ControlObservableValue> control;
};
ObservableControl makeObservableControl(ControlType type);
// The colour control of the panel.
ObservableControl makeColorControl();

// One property's control with Cancel and Done under it. Cancel puts back the value the item
// remembers (from its creation or the last Done); Done remembers the control's value. A colour
// control's button opens the full colour picker through the delegate.
class EditViewControlItem : public UIView, public ColorPickerViewDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<EditViewControlItem> make(EditViewPropertyRef viewProperty, ControlValue value);
    EditViewControlItem(Token, EditViewPropertyRef viewProperty, ControlValue value);

    std::shared_ptr<EditViewControlItemDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<EditViewControlItemDelegate>& delegate) { m_delegate = delegate; }

    const EditViewPropertyRef& viewProperty() const { return m_viewProperty; }
    const ControlValue& lastValue() const { return m_lastValue; }
    const ObservableControl& observableControl() const { return m_observableControl; }
    const std::shared_ptr<SimpleButton>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<SimpleButton>& doneButton() const { return m_doneButton; }
    const std::shared_ptr<UIStackView>& buttonsStackView() const { return m_buttonsStackView; }

    void reload() { m_observableControl.control->reload(); }
    void cancel();
    void done();

    void colorPickerViewDidTapButton(UIButton& button) override;

    static constexpr CGFloat buttonsHeight = 50;

private:
    void setUp();

    std::weak_ptr<EditViewControlItemDelegate> m_delegate;
    EditViewPropertyRef m_viewProperty;
    ControlValue m_lastValue;
    ObservableControl m_observableControl;
    std::shared_ptr<SimpleButton> m_cancelButton;
    std::shared_ptr<SimpleButton> m_doneButton;
    std::shared_ptr<UIStackView> m_buttonsStackView;
};

}
