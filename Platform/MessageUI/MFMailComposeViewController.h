#pragma once

#include "UIKit/Navigation/UINavigationController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MFMailComposeViewController;

enum class MFMailComposeResult { cancelled, saved, sent, failed };

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>& controller,
        MFMailComposeResult result, const std::optional<std::string>& error) = 0;
};

// The mail composer: a compose screen (recipients, subject, body) under a bar with Cancel and
// Send. Mail goes through the desktop's mail client (xdg-email), so mail can be sent only where
// there is a display and that client is installed. The delegate hears the result and dismisses
// the composer.
class MFMailComposeViewController : public UINavigationController {
public:
    static bool canSendMail();
    static std::shared_ptr<MFMailComposeViewController> make();
    MFMailComposeViewController();

    void setToRecipients(std::vector<std::string> recipients);
    void setSubject(std::string subject);
    void setMessageBody(std::string body, bool isHTML);
    const std::vector<std::string>& toRecipients() const { return m_recipients; }
    const std::string& subject() const { return m_subject; }
    const std::string& messageBody() const { return m_body; }

    std::weak_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate;

    // Hands the message to the desktop's mail client, waiting for it, and tells the delegate:
    // `sent` once the client has taken it, `failed` otherwise.
    void send();
    // What the Send button does: the same off the main thread, the delegate told on it.
    void sendInBackground();
    // What the Cancel button does: the delegate hears `cancelled`.
    void cancel();

    // Dismisses the composer when it is presented; otherwise only marks it dismissed. Either way
    // `completion` runs (once the composer is gone).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);
    bool isDismissed() const { return m_dismissed; }

    void viewDidLoad() override;

private:
    void finish(MFMailComposeResult result, std::optional<std::string> error);
    void refreshComposeScreen();
    std::vector<std::string> clientArguments() const;

    std::vector<std::string> m_recipients;
    std::string m_subject;
    std::string m_body;
    bool m_isHTML = false;
    bool m_dismissed = false;
    bool m_sending = false;
};
