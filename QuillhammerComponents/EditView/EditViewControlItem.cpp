/*
 * Builds an edit item in two phases: make() constructs the item and then runs setUp(), which needs
 * shared_from_this. setUp creates the control for the property's control type and seeds it with
 * the remembered value. It wires value changes and the Cancel and Done buttons to the delegate
 * through weak references, and lays the control out above a fixed-height button row. cancel() and
 * done() move the remembered value in opposite directions between the control and the item.
 */
#include "QuillhammerComponents/EditView/EditViewControlItem.h"

#include "UIKit/NSLayoutConstraint.h"

namespace quillhammer {

std::shared_ptr<EditViewControlItem> EditViewControlItem::make(EditViewPropertyRef viewProperty, ControlValue value)
{
    // Token is private to the class, so outside code must go through make(), which guarantees that
    // setUp runs.
    auto item = std::make_shared<EditViewControlItem>(Token {}, std::move(viewProperty), std::move(value));
    // setUp must run after the item is owned by a shared_ptr, because shared_from_this fails
    // inside the constructor.
    item->setUp();
    return item;
}

EditViewControlItem::EditViewControlItem(Token, EditViewPropertyRef viewProperty, ControlValue value)
    : UIView(CGRect {})
    , m_viewProperty(std::move(viewProperty))
    , m_lastValue(std::move(value))
    , m_cancelButton(SimpleButton::make("Cancel", UIColor::black(), 17, UIFontWeight::regular))
    , m_doneButton(SimpleButton::make("Done", UIColor::black(), 17, UIFontWeight::semibold))
{
}

void EditViewControlItem::setUp()
{
    m_observableControl = makeObservableControl(m_viewProperty->controlType());
    auto& control = m_observableControl.control;
    // The control starts at the value read from the view when the item was made.
    control->setValue(m_lastValue);
    auto self = std::static_pointer_cast<EditViewControlItem>(shared_from_this());
    // Only the colour control's view is a ColorPickerView, and it reports its button tap to this
    // item.
    if (auto picker = std::dynamic_pointer_cast<ColorPickerView>(m_observableControl.view))
        picker->setDelegate(self);
    // The closures capture weak references because the item owns the control and the buttons that
    // hold them; strong captures would form a cycle.
    std::weak_ptr<EditViewControlItem> weakSelf = self;
    control->setValueDidChangeClosure([weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Every change is forwarded at once, so the edited view follows the control while it
        // moves.
        if (auto delegate = self->delegate())
            delegate->didChange(*self->m_viewProperty, *self->m_observableControl.control);
    });

    m_buttonsStackView = UIStackView::make({ m_cancelButton, m_doneButton });
    m_buttonsStackView->setAxis(UILayoutConstraintAxis::Horizontal);
    m_buttonsStackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& controlView = m_observableControl.view;
    controlView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(controlView);
    addSubview(m_buttonsStackView);
    // The control fills all the space above the button row, which stays buttonsHeight (50 points)
    // tall at the bottom. The equal widths split the row evenly between Cancel and Done.
    NSLayoutConstraint::activateConstraints({
        controlView->topAnchor().constraintEqualTo(topAnchor()),
        controlView->leadingAnchor().constraintEqualTo(leadingAnchor()),
        controlView->trailingAnchor().constraintEqualTo(trailingAnchor()),
        controlView->bottomAnchor().constraintEqualTo(m_buttonsStackView->topAnchor()),
        m_buttonsStackView->leadingAnchor().constraintEqualTo(leadingAnchor()),
        m_buttonsStackView->trailingAnchor().constraintEqualTo(trailingAnchor()),
        m_buttonsStackView->bottomAnchor().constraintEqualTo(bottomAnchor()),
        m_buttonsStackView->heightAnchor().constraintEqualToConstant(buttonsHeight),
        m_cancelButton->widthAnchor().constraintEqualTo(m_doneButton->widthAnchor()),
    });

    m_cancelButton->addTarget([weakSelf](UIControl&, UIEvent*) {
        if (auto self = weakSelf.lock())
            self->cancel();
    }, UIControlEventTouchUpInside);
    m_doneButton->addTarget([weakSelf](UIControl&, UIEvent*) {
        if (auto self = weakSelf.lock())
            self->done();
    }, UIControlEventTouchUpInside);
}

void EditViewControlItem::cancel()
{
    // The control is reset first, so the delegate sees it already back at lastValue.
    m_observableControl.control->setValue(m_lastValue);
    if (auto delegate = this->delegate())
        delegate->didCancel(*m_viewProperty, *m_observableControl.control, m_lastValue);
}

void EditViewControlItem::done()
{
    // After Done, a later Cancel restores this value rather than the one from creation.
    m_lastValue = m_observableControl.control->value();
    if (auto delegate = this->delegate())
        delegate->didComplete(*m_viewProperty, *m_observableControl.control);
}

}
