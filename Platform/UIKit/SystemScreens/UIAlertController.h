#pragma once

#include "UIKit/ViewControllers/UIViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SystemScreenButton;

enum class UIAlertControllerStyle { actionSheet, alert };
enum class UIAlertActionStyle { defaultStyle, cancel, destructive };

class UIAlertAction {
public:
    using Handler = std::function<void(UIAlertAction&)>;
    static std::shared_ptr<UIAlertAction> make(std::string title, UIAlertActionStyle style, Handler handler = {});

    const std::string& title() const { return m_title; }
    UIAlertActionStyle style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const Handler& handler() const { return m_handler; }

private:
    std::string m_title;
    UIAlertActionStyle m_style { UIAlertActionStyle::defaultStyle };
    Handler m_handler;
    bool m_enabled { true };
};

using UIAlertActionRef = std::shared_ptr<UIAlertAction>;

// An alert (a card in the middle of the screen) or an action sheet (a list at the bottom, the
// cancel action apart). Presented over the screen, dimming it. Tapping an action dismisses the
// controller and then runs the action's handler. In a sheet, a tap on the dimmed screen counts
// as the cancel action when there is one. Escape is the cancel action and Return the preferred
// (or only default) action.
class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> make(std::optional<std::string> title, std::optional<std::string> message,
        UIAlertControllerStyle style);
    UIAlertController();

    UIAlertControllerStyle preferredStyle() const { return m_style; }
    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string> message) { m_message = std::move(message); }
    // A second cancel action is refused with a log line (the platform raises there).
    void addAction(const UIAlertActionRef& action);
    const std::vector<UIAlertActionRef>& actions() const { return m_actions; }
    const UIAlertActionRef& preferredAction() const { return m_preferredAction; }
    void setPreferredAction(UIAlertActionRef action) { m_preferredAction = std::move(action); }

    // A view shown between the message and the actions (alert style), at its frame's height.
    const UIViewRef& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(UIViewRef view) { m_accessoryView = std::move(view); }

    // The button of each action on screen, in display order (the cancel action where it shows).
    std::vector<std::shared_ptr<SystemScreenButton>> actionButtons() const;
    // What tapping the action's button does.
    void selectAction(const UIAlertActionRef& action);

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The alert takes the keys while it is up.
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override;

protected:
    void setPreferredStyle(UIAlertControllerStyle style) { m_style = style; }

private:
    friend class AlertContentView;

    UIAlertControllerStyle m_style { UIAlertControllerStyle::alert };
    std::optional<std::string> m_message;
    std::vector<UIAlertActionRef> m_actions;
    UIAlertActionRef m_preferredAction;
    UIViewRef m_accessoryView;
    bool m_selected { false };
};

using UIAlertControllerRef = std::shared_ptr<UIAlertController>;
