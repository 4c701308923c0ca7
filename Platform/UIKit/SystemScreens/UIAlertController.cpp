/*
 * Implements alerts and action sheets. UIAlertController keeps the title, message and action list,
 * and its loadView builds an AlertContentView that turns them into SystemScreenButtons laid out by
 * frames. A button tap, a tap on the dim screen around a sheet, or the Escape and Return key
 * commands all lead to selectAction. selectAction accepts one choice, dismisses the controller
 * when it was presented, and runs the action's handler afterwards. Separators and frames are
 * recomputed on each layoutSubviews.
 */
#include "UIKit/SystemScreens/UIAlertController.h"

#include "Foundation/Print.h"
#include "UIKit/Events/UIKey.h"
#include "UIKit/Events/UITouch.h"
#include "UIKit/SystemScreens/SystemScreenButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

#include <algorithm>

namespace {

constexpr CGFloat alertWidth = 270;
constexpr CGFloat alertButtonHeight = 44;
constexpr CGFloat sheetButtonHeight = 57;
constexpr CGFloat sheetMargin = 8;
constexpr CGFloat padding = 16;

UIColorRef separatorColor() { return UIColor::makeWhite(0, 0.15); }
UIColorRef cardColor() { return UIColor::makeWhite(0.97, 1); }
UIColorRef destructiveColor() { return UIColor::make(1, 0.23, 0.19, 1); }

UIViewRef separator()
{
    auto line = UIView::make();
    line->setBackgroundColor(separatorColor());
    line->setUserInteractionEnabled(false);
    return line;
}

UILabelRef headerLabel(const std::string& text, UIFontRef font, UIColorRef color)
{
    auto label = UILabel::make();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}

// The dimmed screen with the card (alert) or the two groups (sheet), laid out in frames.
class AlertContentView : public UIView {
public:
    AlertContentView(std::weak_ptr<UIAlertController> owner, const UIAlertController& alert)
        : m_owner(std::move(owner))
        , m_sheet(alert.preferredStyle() == UIAlertControllerStyle::actionSheet)
    {
    }

    // Once shared: a view links its subviews only then.
    void build(const UIAlertController& alert)
    {
        setBackgroundColor(UIColor::makeWhite(0, m_sheet ? 0.4 : 0.3));
        m_card = makeGroup();
        m_cancelGroup = makeGroup();
        // Title and message labels exist only for non-empty text, so layoutHeader tests the
        // pointers to know what to place.
        if (alert.title() && !alert.title()->empty())
            m_card->addSubview(m_title = headerLabel(*alert.title(), UIFont::systemFontOfSize(m_sheet ? 13 : 17, UIFontWeight::semibold),
                                   m_sheet ? UIColor::makeWhite(0.45, 1) : UIColor::black()));
        if (alert.message() && !alert.message()->empty())
            m_card->addSubview(m_message = headerLabel(*alert.message(), UIFont::systemFontOfSize(13),
                                   m_sheet ? UIColor::makeWhite(0.45, 1) : UIColor::black()));
        if ((m_accessory = alert.accessoryView()))
            m_card->addSubview(m_accessory);
        for (auto& action : orderedActions(alert)) {
            // Cancel and the preferred action are set bold; destructive actions are red and the
            // rest system blue.
            bool bold = action->style() == UIAlertActionStyle::cancel || action == alert.preferredAction();
            UIColorRef color = action->style() == UIAlertActionStyle::destructive ? destructiveColor() : UIColor::systemBlue();
            std::weak_ptr<UIAlertAction> weakAction = action;
            auto owner = m_owner;
            auto button = SystemScreenButton::make(action->title(),
                UIFont::systemFontOfSize(m_sheet ? 20 : 17, bold ? UIFontWeight::semibold : UIFontWeight::regular), color,
                [owner, weakAction] {
                    auto alert = owner.lock();
                    auto tapped = weakAction.lock();
                    if (alert && tapped)
                        alert->selectAction(tapped);
                });
            button->setEnabled(action->isEnabled());
            // Only a sheet's cancel button goes to the separate group; m_apart records that choice
            // per button, in m_buttons order, for layoutSheet.
            bool apart = m_sheet && action->style() == UIAlertActionStyle::cancel;
            (apart ? m_cancelGroup : m_card)->addSubview(button);
            m_buttons.push_back(button);
            m_apart.push_back(apart);
        }
        addSubview(m_card);
        // The cancel group joins the view only when it holds a button, which touchesEnded checks
        // through its superview.
        if (std::find(m_apart.begin(), m_apart.end(), true) != m_apart.end())
            addSubview(m_cancelGroup);
    }

    const std::vector<std::shared_ptr<SystemScreenButton>>& buttons() const { return m_buttons; }
    const UIViewRef& card() const { return m_card; }

    // In a sheet the cancel action goes apart, at the bottom; in an alert with more than two
    // actions it goes last, with two it goes first (on the left).
    static std::vector<UIAlertActionRef> orderedActions(const UIAlertController& alert)
    {
        // Alert actions [OK, Cancel] become [Cancel, OK]; with three actions, or in a sheet,
        // Cancel moves to the end wherever it was added.
        std::vector<UIAlertActionRef> ordered;
        UIAlertActionRef cancel;
        for (auto& action : alert.actions()) {
            if (action->style() == UIAlertActionStyle::cancel)
                cancel = action;
            else
                ordered.push_back(action);
        }
        if (cancel) {
            bool first = alert.preferredStyle() == UIAlertControllerStyle::alert && alert.actions().size() == 2;
            ordered.insert(first ? ordered.begin() : ordered.end(), cancel);
        }
        return ordered;
    }

    void touchesEnded(const UITouchSet& touches, UIEvent*) override
    {
        // A tap on the dimmed screen around a sheet is its cancel action.
        auto touch = touches.anyObject();
        auto alert = m_owner.lock();
        // Alerts ignore taps outside the card; only sheets have this shortcut.
        if (!touch || !alert || !m_sheet)
            return;
        CGPoint point = touch->locationInView(this);
        if (m_card->frame().contains(point) || (m_cancelGroup->superview() && m_cancelGroup->frame().contains(point)))
            return;
        // A copy: choosing an action may change the alert's list.
        auto actions = alert->actions();
        for (auto& action : actions) {
            if (action->style() == UIAlertActionStyle::cancel) {
                alert->selectAction(action);
                return;
            }
        }
    }

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        if (m_sheet)
            layoutSheet();
        else
            layoutAlert();
    }

private:
    UIViewRef makeGroup()
    {
        auto group = UIView::make();
        group->setBackgroundColor(cardColor());
        group->layer()->setCornerRadius(m_sheet ? 13 : 14);
        group->setClipsToBounds(true);
        return group;
    }

    CGFloat layoutHeader(CGFloat width)
    {
        // Returns the height the header uses. An alert with a title only gives 20 + text height +
        // 4 + 16. With no title, message or accessory it gives 0, so buttons start at the top.
        CGFloat y = 0;
        bool any = m_title || m_message;
        if (any)
            y = m_sheet ? 14 : 20;
        for (auto& label : { m_title, m_message }) {
            if (!label)
                continue;
            CGFloat textWidth = width - 2 * padding;
            CGFloat height = label->sizeThatFits({ textWidth, 0 }).height;
            label->setFrame({ padding, y, textWidth, height });
            y += height + 4;
        }
        if (any)
            y += m_sheet ? 10 : 16;
        if (m_accessory) {
            // The accessory keeps the height its frame already has; only its position and width
            // are set.
            CGFloat height = m_accessory->frame().height();
            m_accessory->setFrame({ 0, y, width, height });
            y += height + 8;
        }
        return y;
    }

    void addSeparator(const UIViewRef& group, const CGRect& frame)
    {
        auto line = separator();
        line->setFrame(frame);
        group->addSubview(line);
        m_separators.push_back(line);
    }

    void clearSeparators()
    {
        // Separators are made anew on each layout, so the old ones are removed first or they would
        // pile up.
        for (auto& line : m_separators)
            line->removeFromSuperview();
        m_separators.clear();
    }

    void layoutAlert()
    {
        clearSeparators();
        // A hairline is one device pixel: 0.5 points on a 2x screen.
        CGFloat hairline = 1 / UIScreen::main()->scale();
        CGFloat y = layoutHeader(alertWidth);
        // Two buttons sit side by side only if each title fits in half the card less 16 points,
        // that is 119 points at the 270-point width.
        bool sideBySide = m_buttons.size() == 2 && fitsSideBySide();
        if (sideBySide) {
            addSeparator(m_card, { 0, y, alertWidth, hairline });
            m_buttons[0]->setFrame({ 0, y, alertWidth / 2, alertButtonHeight });
            m_buttons[1]->setFrame({ alertWidth / 2, y, alertWidth / 2, alertButtonHeight });
            addSeparator(m_card, { alertWidth / 2, y, hairline, alertButtonHeight });
            y += alertButtonHeight;
        } else {
            for (auto& button : m_buttons) {
                addSeparator(m_card, { 0, y, alertWidth, hairline });
                button->setFrame({ 0, y, alertWidth, alertButtonHeight });
                y += alertButtonHeight;
            }
        }
        CGRect bounds = this->bounds();
        // The card is centred in the view, its height being the header plus the buttons.
        m_card->setFrame({ (bounds.width() - alertWidth) / 2, (bounds.height() - y) / 2, alertWidth, y });
    }

    bool fitsSideBySide() const
    {
        for (auto& button : m_buttons) {
            if (button->titleLabel()->intrinsicContentSize().width > alertWidth / 2 - 16)
                return false;
        }
        return true;
    }

    void layoutSheet()
    {
        clearSeparators();
        CGFloat hairline = 1 / UIScreen::main()->scale();
        CGRect bounds = this->bounds();
        UIEdgeInsets safe = safeAreaInsets();
        // The sheet is the view width less 8 points a side, at most 500: 375 points wide gives
        // 359.
        CGFloat width = std::min<CGFloat>(bounds.width() - 2 * sheetMargin, 500);
        CGFloat y = layoutHeader(width);
        CGFloat cancelHeight = 0;
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            if (m_apart[i]) {
                // The cancel button sits at the top of its own group, and its height becomes the
                // group's height.
                m_buttons[i]->setFrame({ 0, 0, width, sheetButtonHeight });
                cancelHeight = sheetButtonHeight;
                continue;
            }
            // No separator above the first button when there is no header.
            if (y > 0)
                addSeparator(m_card, { 0, y, width, hairline });
            m_buttons[i]->setFrame({ 0, y, width, sheetButtonHeight });
            y += sheetButtonHeight;
        }
        CGFloat x = (bounds.width() - width) / 2;
        // The sheet rests on the bottom safe inset or 8 points, whichever is larger. The cancel
        // group sits lowest, with the card 8 points above it.
        CGFloat bottom = bounds.height() - std::max(safe.bottom, sheetMargin);
        if (cancelHeight > 0) {
            m_cancelGroup->setFrame({ x, bottom - cancelHeight, width, cancelHeight });
            bottom -= cancelHeight + sheetMargin;
        }
        m_card->setFrame({ x, bottom - y, width, y });
        // With nothing in the card but buttons moved apart, y stays 0 and the card is hidden.
        m_card->setHidden(y <= 0);
    }

    std::weak_ptr<UIAlertController> m_owner;
    bool m_sheet;
    UIViewRef m_card;
    UIViewRef m_cancelGroup;
    UILabelRef m_title;
    UILabelRef m_message;
    UIViewRef m_accessory;
    std::vector<std::shared_ptr<SystemScreenButton>> m_buttons;
    std::vector<bool> m_apart;
    std::vector<UIViewRef> m_separators;
};

std::shared_ptr<UIAlertAction> UIAlertAction::make(std::string title, UIAlertActionStyle style, Handler handler)
{
    auto action = std::make_shared<UIAlertAction>();
    action->m_title = std::move(title);
    action->m_style = style;
    action->m_handler = std::move(handler);
    return action;
}

std::shared_ptr<UIAlertController> UIAlertController::make(std::optional<std::string> title, std::optional<std::string> message,
    UIAlertControllerStyle style)
{
    auto alert = std::make_shared<UIAlertController>();
    alert->setTitle(std::move(title));
    alert->m_message = std::move(message);
    alert->m_style = style;
    return alert;
}

UIAlertController::UIAlertController()
{
    setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    setModalTransitionStyle(UIModalTransitionStyle::crossDissolve);
}

void UIAlertController::addAction(const UIAlertActionRef& action)
{
    // A null action is ignored, and a second cancel action is reported through print and dropped,
    // so an alert keeps at most one cancel.
    if (!action)
        return;
    if (action->style() == UIAlertActionStyle::cancel) {
        for (auto& existing : m_actions) {
            if (existing->style() == UIAlertActionStyle::cancel) {
                print("UIAlertController can only have one action with a style of cancel; the action", action->title(), "is not added.");
                return;
            }
        }
    }
    m_actions.push_back(action);
}

void UIAlertController::loadView()
{
    // The view gets a weak owner and is built after make_shared, because subviews can be linked
    // only on a shared view.
    auto view = std::make_shared<AlertContentView>(self<UIAlertController>(), *this);
    view->build(*this);
    view->setFrame(UIScreen::main()->bounds());
    setView(view);
}

void UIAlertController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Becomes first responder once on screen and resigns as it starts to leave, bracketing the
    // time its key commands apply.
    becomeFirstResponder();
}

void UIAlertController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    resignFirstResponder();
}

std::vector<std::shared_ptr<SystemScreenButton>> UIAlertController::actionButtons() const
{
    // Returns empty until the view is loaded, and also when the loaded view is not an
    // AlertContentView.
    if (auto* content = dynamic_cast<AlertContentView*>(viewIfLoaded().get()))
        return content->buttons();
    return {};
}

void UIAlertController::selectAction(const UIAlertActionRef& action)
{
    // Only the first accepted choice counts. Disabled actions, a second choice, and any choice
    // while the alert is still animating in or out are ignored.
    if (!action || !action->isEnabled() || m_selected || isBeingPresented() || isBeingDismissed())
        return;
    m_selected = true;
    auto handler = action->handler();
    // Without a presenter there is nothing to dismiss, so the handler runs at once; otherwise it
    // runs after the dismissal finishes.
    if (!presentingViewController()) {
        if (handler)
            handler(*action);
        return;
    }
    dismiss(true, [handler, action] {
        if (handler)
            handler(*action);
    });
}

std::vector<std::shared_ptr<UIKeyCommand>> UIAlertController::keyCommands() const
{
    // shared_from_this is const here, so it is cast back to a mutable controller pointer before
    // the weak reference is taken.
    std::weak_ptr<UIAlertController> weakSelf = std::static_pointer_cast<UIAlertController>(
        std::const_pointer_cast<UIViewController>(shared_from_this()));
    UIAlertActionRef cancel;
    UIAlertActionRef confirm = m_preferredAction;
    std::size_t defaults = 0;
    for (auto& action : m_actions) {
        if (action->style() == UIAlertActionStyle::cancel)
            cancel = action;
        if (action->style() == UIAlertActionStyle::defaultStyle) {
            ++defaults;
            if (!m_preferredAction)
                confirm = action;
        }
    }
    // Return picks the preferred action if set, else the only default-style action. With no
    // preferred action and zero or several defaults, Return does nothing. Escape picks the cancel
    // action, if any.
    if (!m_preferredAction && defaults != 1)
        confirm = nullptr;
    std::vector<std::shared_ptr<UIKeyCommand>> commands;
    auto command = [&](const char* input, const UIAlertActionRef& action) {
        if (!action)
            return;
        std::weak_ptr<UIAlertAction> weakAction = action;
        // Key commands hold the alert and the action weakly and go through selectAction like taps.
        commands.push_back(UIKeyCommand::make(input, UIKeyModifierNone, [weakSelf, weakAction](UIKeyCommand&) {
            auto self = weakSelf.lock();
            auto chosen = weakAction.lock();
            if (self && chosen)
                self->selectAction(chosen);
        }));
    };
    command(UIKeyInputEscape, cancel);
    command(UIKeyInputReturn, confirm);
    return commands;
}
