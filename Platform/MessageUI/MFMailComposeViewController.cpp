/*
 * Holds the recipients, subject and body, and pushes them to its MailComposeScreen whenever they
 * change or the view loads. The screen's Cancel and Send call back through weak pointers, so the
 * screen never keeps the composer alive. Sending builds an xdg-email argument list and waits for
 * the client, either on the calling thread (send) or on a global queue with the result delivered
 * on the main queue (sendInBackground). Both paths end in finish, which tells the delegate if it
 * still exists. Dismissal sets a flag, at once when the composer is not presented and otherwise
 * after the animation.
 */
#include "MessageUI/MFMailComposeViewController.h"

#include "Foundation/DesktopHandOff.h"
#include "Foundation/DispatchQueue.h"
#include "MessageUI/MailComposeScreen.h"

bool MFMailComposeViewController::canSendMail()
{
    // Both a display and xdg-email on the path are needed; this is asked again at each refresh and
    // send.
    return DesktopHandOff::hasDisplay() && DesktopHandOff::isOnPath("xdg-email");
}

std::shared_ptr<MFMailComposeViewController> MFMailComposeViewController::make()
{
    return std::make_shared<MFMailComposeViewController>();
}

MFMailComposeViewController::MFMailComposeViewController()
{
    setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
}

void MFMailComposeViewController::setToRecipients(std::vector<std::string> recipients)
{
    m_recipients = std::move(recipients);
    // Before viewDidLoad there is no top screen, so this refresh does nothing; viewDidLoad shows
    // the stored values later.
    refreshComposeScreen();
}

void MFMailComposeViewController::setSubject(std::string subject)
{
    m_subject = std::move(subject);
    refreshComposeScreen();
}

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    m_body = std::move(body);
    m_isHTML = isHTML;
    refreshComposeScreen();
}

void MFMailComposeViewController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    // The screen is owned through this controller's stack, so strong captures in its callbacks
    // would form a cycle.
    std::weak_ptr<MFMailComposeViewController> weakSelf = self<MFMailComposeViewController>();
    auto screen = std::make_shared<MailComposeScreen>(
        [weakSelf] {
            if (auto self = weakSelf.lock())
                self->cancel();
        },
        [weakSelf] {
            if (auto self = weakSelf.lock())
                self->sendInBackground();
        });
    // The compose screen becomes the only controller on the stack, without animation; the refresh
    // then fills in any values set before loading.
    setViewControllers({ screen }, false);
    refreshComposeScreen();
}

void MFMailComposeViewController::refreshComposeScreen()
{
    // The cast yields null when the top controller is not a compose screen, and then nothing is
    // shown.
    if (auto screen = std::dynamic_pointer_cast<MailComposeScreen>(topViewController()))
        screen->show(m_recipients, m_subject, m_body, canSendMail());
}

std::vector<std::string> MFMailComposeViewController::clientArguments() const
{
    // Arguments go straight to the program: no shell sees the subject or body.
    std::vector<std::string> arguments = { "xdg-email", "--utf8", "--subject", m_subject, "--body", m_body };
    for (auto& recipient : m_recipients) {
        // A leading dash would be read as an option of the mail program.
        if (!recipient.empty() && recipient[0] != '-')
            arguments.push_back(recipient);
    }
    return arguments;
}

void MFMailComposeViewController::send()
{
    // When sending is impossible the client is never run and the delegate hears `failed` with the
    // error text. Otherwise this blocks the caller until the client returns.
    bool sent = canSendMail() && DesktopHandOff::runAndWait(clientArguments());
    finish(sent ? MFMailComposeResult::sent : MFMailComposeResult::failed,
        sent ? std::nullopt : std::optional<std::string>("no mail client took the message"));
}

void MFMailComposeViewController::sendInBackground()
{
    // A second Send while one is under way is ignored; the flag clears on the main queue just
    // before finish.
    if (m_sending)
        return;
    m_sending = true;
    // A strong reference keeps the composer alive until its result is delivered.
    auto self = this->self<MFMailComposeViewController>();
    // These values are read here on the calling thread, so the background block touches no
    // composer members.
    bool possible = canSendMail();
    auto arguments = clientArguments();
    DispatchQueue::global()->async([self, possible, arguments] {
        bool sent = possible && DesktopHandOff::runAndWait(arguments);
        // The result hops back to the main queue so that m_sending and the delegate are only
        // touched there.
        DispatchQueue::main()->async([self, sent] {
            self->m_sending = false;
            self->finish(sent ? MFMailComposeResult::sent : MFMailComposeResult::failed,
                sent ? std::nullopt : std::optional<std::string>("no mail client took the message"));
        });
    });
}

void MFMailComposeViewController::cancel()
{
    finish(MFMailComposeResult::cancelled, std::nullopt);
}

void MFMailComposeViewController::finish(MFMailComposeResult result, std::optional<std::string> error)
{
    // With no delegate, or one already gone, the result is dropped.
    if (auto delegate = mailComposeDelegate.lock())
        delegate->mailComposeControllerDidFinish(self<MFMailComposeViewController>(), result, error);
}

void MFMailComposeViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // When not presented, completion runs synchronously before this returns.
    if (!presentingViewController()) {
        m_dismissed = true;
        if (completion)
            completion();
        return;
    }
    std::weak_ptr<MFMailComposeViewController> weakSelf = self<MFMailComposeViewController>();
    // The completion runs even if the composer is gone by then; only the flag needs the
    // controller.
    dismiss(animated, [weakSelf, completion = std::move(completion)] {
        if (auto self = weakSelf.lock())
            self->m_dismissed = true;
        if (completion)
            completion();
    });
}
