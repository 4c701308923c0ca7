#include "MessageUI/MFMailComposeViewController.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name); value && value[0])
            return true;
    }
    return false;
}

bool isOnPath(std::string_view program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string_view folders(path);
    while (!folders.empty()) {
        auto colon = folders.find(':');
        auto folder = folders.substr(0, colon);
        if (!folder.empty()) {
            auto candidate = std::filesystem::path(folder) / program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return true;
        }
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return false;
}

}

bool MFMailComposeViewController::canSendMail()
{
    return hasDisplay() && isOnPath("xdg-email");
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
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawnp(&child, "xdg-email", nullptr, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            sent = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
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
