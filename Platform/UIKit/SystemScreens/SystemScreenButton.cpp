/*
 * Implements the tap button of the system screens. Touches set a highlight that draw paints as a
 * faint dark overlay, and a touch that ends inside the bounds runs the stored action through
 * sendAction. The label is created in the constructor but joins the view tree only in
 * layoutSubviews. Disabling greys the label, clears the highlight and blocks the action.
 */
#include "UIKit/SystemScreens/SystemScreenButton.h"

#include "UIKit/Events/UITouch.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UILabel.h"

std::shared_ptr<SystemScreenButton> SystemScreenButton::make(std::string title, UIFontRef font, UIColorRef color, std::function<void()> action)
{
    auto button = std::make_shared<SystemScreenButton>();
    button->m_label->setText(std::move(title));
    button->m_label->setFont(std::move(font));
    button->m_label->setTextColor(std::move(color));
    button->m_action = std::move(action);
    return button;
}

SystemScreenButton::SystemScreenButton(const CGRect& frame)
    : UIView(frame)
{
    m_label = UILabel::make();
    m_label->setTextAlignment(NSTextAlignment::Center);
    m_label->setUserInteractionEnabled(false);
}

std::string SystemScreenButton::title() const
{
    return m_label->text();
}

void SystemScreenButton::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_label->setAlpha(enabled ? 1 : 0.4);
    if (!enabled)
        setHighlighted(false);
}

void SystemScreenButton::sendAction()
{
    if (!m_enabled || !m_action)
        return;
    // The button and a copy of the action are held for the call, so an action that removes the
    // button or replaces its action still runs to the end.
    auto keepAlive = shared_from_this();
    auto action = m_action;
    action();
}

bool SystemScreenButton::touchIsInside(const UITouchSet& touches) const
{
    auto touch = touches.anyObject();
    return touch && pointInside(touch->locationInView(this));
}

void SystemScreenButton::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // A disabled button never highlights, and a touch starting outside the bounds leaves it plain.
    setHighlighted(m_enabled && touchIsInside(touches));
}

void SystemScreenButton::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    setHighlighted(m_enabled && touchIsInside(touches));
}

void SystemScreenButton::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    bool inside = touchIsInside(touches);
    // Inside-ness is read before the highlight is cleared; a disabled button still reaches
    // sendAction, which returns early on m_enabled.
    setHighlighted(false);
    if (inside)
        sendAction();
}

void SystemScreenButton::touchesCancelled(const UITouchSet&, UIEvent*)
{
    setHighlighted(false);
}

void SystemScreenButton::setHighlighted(bool highlighted)
{
    // Moves that keep the same state return here, so only a real change asks for a redraw.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void SystemScreenButton::layoutSubviews()
{
    UIView::layoutSubviews();
    // Added here, not in the constructor: a view links its subviews only once it is shared.
    if (m_label->superview().get() != this && m_showsLabel)
        addSubview(m_label);
    m_label->setFrame(bounds().insetBy(8, 0));
}

void SystemScreenButton::draw(const CGRect&)
{
    if (!m_highlighted)
        return;
    if (auto context = UIGraphicsGetCurrentContext()) {
        UIColor::makeWhite(0, 0.1)->setFill();
        context->fill(bounds());
    }
}
