#pragma once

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

// The mail composer. Mail goes through the desktop's mail client (xdg-email), so mail can be sent
// only where there is a display and that client is installed.
class MFMailComposeViewController : public std::enable_shared_from_this<MFMailComposeViewController> {
public:
    static bool canSendMail();
    static std::shared_ptr<MFMailComposeViewController> make();

    void setToRecipients(std::vector<std::string> recipients) { m_recipients = std::move(recipients); }
    void setSubject(std::string subject) { m_subject = std::move(subject); }
    void setMessageBody(std::string body, bool isHTML);
    const std::vector<std::string>& toRecipients() const { return m_recipients; }
    const std::string& subject() const { return m_subject; }
    const std::string& messageBody() const { return m_body; }

    std::weak_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate;

    // Hands the message to the desktop's mail client and tells the delegate: `sent` once the
    // client has taken it, `failed` otherwise.
    void send();

    // View controllers are not there yet: dismissing marks the composer dismissed and runs the
    // completion.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);
    bool isDismissed() const { return m_dismissed; }

private:
    MFMailComposeViewController() = default;

    std::vector<std::string> m_recipients;
    std::string m_subject;
    std::string m_body;
    bool m_isHTML = false;
    bool m_dismissed = false;
};
