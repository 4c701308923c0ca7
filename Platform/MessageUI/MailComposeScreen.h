#pragma once

#include "UIKit/ViewControllers/UIViewController.h"

#include <functional>
#include <string>
#include <vector>

class UILabel;

// The composer's screen: "To:" and "Subject:" rows above the message, Cancel and Send in the bar.
class MailComposeScreen : public UIViewController {
public:
    MailComposeScreen(std::function<void()> cancel, std::function<void()> send);

    void show(const std::vector<std::string>& recipients, const std::string& subject, const std::string& body, bool canSend);
    std::string recipientsText() const;

    void loadView() override;
    void viewDidLoad() override;

private:
    void layout();

    std::function<void()> m_cancel;
    std::function<void()> m_send;
    std::shared_ptr<UILabel> m_to;
    std::shared_ptr<UILabel> m_subject;
    std::shared_ptr<UILabel> m_body;
    std::vector<UIViewRef> m_lines;
};
