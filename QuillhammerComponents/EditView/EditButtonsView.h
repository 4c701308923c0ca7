/*
 * A tile row built on ScrollableStackView that reports taps to a delegate it holds only weakly.
 * The tile list can be replaced with setButtons, but the row shows the new tiles only after
 * reload().
 */
#pragma once

#include "QuillhammerComponents/UI/Controls/ScrollableStackView.h"

#include "UIKit/Controls/UIControl.h"

namespace quillhammer {

class EditButtonsViewDelegate {
public:
    virtual ~EditButtonsViewDelegate() = default;
    // Receives the tapped control itself, so the receiver tells tiles apart by downcasting it.
    virtual void didSelect(UIControl& button) = 0;
};

// The edition panel's scrolling row of tiles; a tap on one is handed to the delegate.
class EditButtonsView : public ScrollableStackView {
public:
    static std::shared_ptr<EditButtonsView> make(std::vector<std::shared_ptr<UIControl>> buttons, CGFloat margins, CGFloat spacing,
        UIStackViewAlignment alignment);
    EditButtonsView(Token, std::vector<std::shared_ptr<UIControl>> buttons, CGFloat margins, CGFloat spacing, UIStackViewAlignment alignment);

    // Null once the delegate has been destroyed, because only a weak reference is kept.
    std::shared_ptr<EditButtonsViewDelegate> buttonsDelegate() const { return m_buttonsDelegate.lock(); }
    void setButtonsDelegate(const std::shared_ptr<EditButtonsViewDelegate>& delegate) { m_buttonsDelegate = delegate; }

    const std::vector<std::shared_ptr<UIControl>>& buttons() const { return m_buttons; }
    // Takes effect at reload().
    void setButtons(std::vector<std::shared_ptr<UIControl>> buttons) { m_buttons = std::move(buttons); }
    // Rebuilds the row from `buttons`.
    void reload();

    void tapWithSender(UIControl& sender);

private:
    void registerActions();
    // Upcasts the controls to plain views so that they can be handed to the stack view.
    static std::vector<std::shared_ptr<UIView>> asViews(const std::vector<std::shared_ptr<UIControl>>& buttons);

    std::weak_ptr<EditButtonsViewDelegate> m_buttonsDelegate;
    std::vector<std::shared_ptr<UIControl>> m_buttons;
};

}
