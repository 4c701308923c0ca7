#include "MessageUI/MFMailComposeViewController.h"

#include "Foundation/DesktopHandOff.h"

bool MFMailComposeViewController::canSendMail()
{
    return DesktopHandOff::hasDisplay() && DesktopHandOff::isOnPath("xdg-email");
}

std::shared_ptr<MFMailComposeViewController> MFMailComposeViewController::make()
{
    return std::shared_ptr<MFMailComposeViewController>(new MFMailComposeViewController());
}

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    m_body = std::move(body);
    m_isHTML = isHTML;
}

void MFMailComposeViewController::send()
{
    bool sent = false;
    if (canSendMail()) {
        // Arguments go straight to the program: no shell sees the subject or body.
        std::vector<std::string> arguments = {"xdg-email", "--utf8", "--subject", m_subject, "--body", m_body};
        for (auto& recipient : m_recipients) {
            // A leading dash would be read as an option of the mail program.
            if (!recipient.empty() && recipient[0] != '-')
                arguments.push_back(recipient);
        }
        sent = DesktopHandOff::runAndWait(std::move(arguments));
    }
    if (auto delegate = mailComposeDelegate.lock())
        delegate->mailComposeControllerDidFinish(shared_from_this(), sent ? MFMailComposeResult::sent : MFMailComposeResult::failed,
            sent ? std::nullopt : std::optional<std::string>("no mail client took the message"));
}

void MFMailComposeViewController::dismissViewControllerAnimated(bool, std::function<void()> completion)
{
    m_dismissed = true;
    if (completion)
        completion();
}
