/*
 * Lays out a row of edit buttons in a scrollable stack and forwards each tap to the buttons
 * delegate. `make` builds the view and then registers the tap actions, which need
 * `shared_from_this`. `reload` puts the same buttons back into the stack and registers again.
 */
#include "QuillhammerComponents/EditView/EditButtonsView.h"

namespace quillhammer {

std::vector<std::shared_ptr<UIView>> EditButtonsView::asViews(const std::vector<std::shared_ptr<UIControl>>& buttons)
{
    // Converts each control pointer to a view pointer, as the stack expects.
    return { buttons.begin(), buttons.end() };
}

std::shared_ptr<EditButtonsView> EditButtonsView::make(std::vector<std::shared_ptr<UIControl>> buttons, CGFloat margins, CGFloat spacing,
    UIStackViewAlignment alignment)
{
    auto view = std::make_shared<EditButtonsView>(Token {}, std::move(buttons), margins, spacing, alignment);
    view->setUp();
    // Registration must follow construction, because `shared_from_this` is unavailable inside the
    // constructor.
    view->registerActions();
    return view;
}

EditButtonsView::EditButtonsView(Token token, std::vector<std::shared_ptr<UIControl>> buttons, CGFloat margins, CGFloat spacing,
    UIStackViewAlignment alignment)
    : ScrollableStackView(token, asViews(buttons), { margins, margins, margins, margins }, spacing, alignment, Mode::Intrinsic)
    , m_buttons(std::move(buttons))
{
}

void EditButtonsView::reload()
{
    setViews(asViews(m_buttons));
    registerActions();
}

void EditButtonsView::registerActions()
{
    auto self = std::static_pointer_cast<EditButtonsView>(shared_from_this());
    for (const auto& button : m_buttons) {
        // A button handed over again keeps one action, not two.
        button->removeTarget(self, UIControlEventTouchUpInside);
        button->addTarget(self, &EditButtonsView::tapWithSender, UIControlEventTouchUpInside);
    }
}

void EditButtonsView::tapWithSender(UIControl& sender)
{
    // With no buttons delegate, taps are ignored.
    if (auto delegate = buttonsDelegate())
        delegate->didSelect(sender);
}

}
