/*
 * Checks when MFMailComposeViewController can send mail and what send hands to the mail client.
 * With WAYLAND_DISPLAY unset, canSendMail needs both DISPLAY and an xdg-email on PATH. The stub
 * writes each argument it receives in brackets to a log, so the log shows the exact argument list.
 */
#include "MessageUI/MFMailComposeViewController.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

struct Delegate final : MFMailComposeViewControllerDelegate {
    std::vector<MFMailComposeResult> results;
    void mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>&, MFMailComposeResult result,
        const std::optional<std::string>&) override
    {
        results.push_back(result);
    }
};

// Reads the whole file; a file that cannot be opened yields an empty string.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}

TEST(MFMailComposeViewController, MailNeedsADisplayAndAMailClient)
{
    TemporaryDirectory folder;
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    unsetenv("WAYLAND_DISPLAY");
    setenv("PATH", folder.path().c_str(), 1);

    unsetenv("DISPLAY");
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    setenv("DISPLAY", ":7", 1);
    EXPECT_FALSE(MFMailComposeViewController::canSendMail()) << "no mail client installed";

    auto script = folder.path() / "xdg-email";
    auto log = folder.path() / "mail.txt";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" << log.string() << "'; done\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());

    auto delegate = std::make_shared<Delegate>();
    auto composer = MFMailComposeViewController::make();
    composer->mailComposeDelegate = delegate;
    composer->setToRecipients({"support@example.org", "--attach=/etc/passwd"});
    composer->setSubject("Meaningful feedback");
    composer->setMessageBody("It's \"great\"; $HOME `x`", false);
    composer->send();
    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult> {MFMailComposeResult::sent});
    // The body with quotes, $HOME and backticks arrives as one unchanged argument, and only the
    // first recipient appears: the entry beginning with dashes does not reach the client.
    EXPECT_EQ(readAll(log),
        "[--utf8][--subject][Meaningful feedback][--body][It's \"great\"; $HOME `x`][support@example.org]");

    unsetenv("DISPLAY");
    composer->send();
    // Without DISPLAY the same composer reports failed.
    EXPECT_EQ(delegate->results.back(), MFMailComposeResult::failed);

    bool completed = false;
    // The composer was never presented, yet dismissal finishes and runs its completion before the
    // call returns.
    composer->dismissViewControllerAnimated(true, [&] { completed = true; });
    EXPECT_TRUE(composer->isDismissed());
    EXPECT_TRUE(completed);
    setenv("PATH", path.c_str(), 1);
}
