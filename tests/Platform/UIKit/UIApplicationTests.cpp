/*
 * Tests URL opening through the shared application: which schemes are accepted, that opening needs
 * a display, and that an installed opener takes over from the desktop. DesktopEnvironment puts a
 * fake opener script on PATH that logs each URL handed to it, so the tests can compare what was
 * actually launched.
 */
#include "UIKit/UIApplication.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Puts a fake desktop opener first on PATH and sets (or clears) the display, restoring both.
class DesktopEnvironment {
public:
    explicit DesktopEnvironment(bool display)
    {
        auto script = m_folder.path() / "xdg-open";
        // The script appends each argument to the log file on its own line, so the log lists the
        // opened URLs in order.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log().string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // The previous PATH is saved so the destructor can put it back; an unset PATH is saved as
        // empty.
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_folder.path().string() + ":" + m_path).c_str(), 1);
        if (display)
            setenv("DISPLAY", ":7", 1);
        else
            unsetenv("DISPLAY");
        // Wayland's variable is cleared as well, so the outcome depends only on the constructor's
        // flag.
        unsetenv("WAYLAND_DISPLAY");
    }
    ~DesktopEnvironment()
    {
        setenv("PATH", m_path.c_str(), 1);
        unsetenv("DISPLAY");
    }
    std::filesystem::path log() const { return m_folder.path() / "opened.txt"; }
    std::string opened() const
    {
        std::ifstream in(log());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    TemporaryDirectory m_folder;
    std::string m_path;
};

}

TEST(UIApplication, OnlyWebAddressesOpenAndOnlyWithADisplay)
{
    auto application = UIApplication::sharedApplication();
    {
        DesktopEnvironment desktop(true);
        const std::pair<const char*, bool> cases[] = {
            {"https://example.org/page?x=1", true},
            {"HTTP://example.org", true},
            {"mailto:someone@example.org", false},
            {"itms-apps://apps/id1", false},
            {"file:///etc/passwd", false},
            {"https:///no-host", false},
            {"relative/path", false},
        };
        for (auto& [text, opens] : cases) {
            auto url = NSURL::URLWithString(text);
            ASSERT_TRUE(url) << text;
            EXPECT_EQ(application->canOpenURL(*url), opens) << text;
            std::optional<bool> answer;
            // The check right after the call expects the completion to have run already, so the
            // answer arrives before openURL returns.
            application->openURL(*url, {}, [&](bool opened) { answer = opened; });
            EXPECT_EQ(answer, opens) << text;
        }
        // Only the two web URLs that have a host reach the opener, and the scheme match ignores
        // case.
        EXPECT_EQ(desktop.opened(), "https://example.org/page?x=1\nHTTP://example.org\n");
    }
    {
        DesktopEnvironment headless(false);
        auto url = *NSURL::URLWithString("https://example.org");
        EXPECT_FALSE(application->canOpenURL(url));
        std::optional<bool> answer;
        application->openURL(url, {}, [&](bool opened) { answer = opened; });
        // Without a display nothing is launched, and the completion still reports false.
        EXPECT_EQ(answer, false);
        EXPECT_EQ(headless.opened(), "");
    }
}

TEST(UIApplication, AnInstalledOpenerReplacesTheDesktop)
{
    auto application = UIApplication::sharedApplication();
    std::vector<std::string> opened;
    // The opener's second callable receives the URL, and its false result is what the completion
    // reports.
    application->setURLOpener({[] { return true; }, [&](const NSURL& url) {
                                   opened.push_back(url.absoluteString());
                                   return false;
                               }});
    std::optional<bool> answer;
    application->openURL(*NSURL::URLWithString("https://example.org"), {}, [&](bool result) { answer = result; });
    EXPECT_EQ(opened, std::vector<std::string> {"https://example.org"});
    EXPECT_EQ(answer, false) << "the opener's failure is reported";
    // The ftp URL never reaches the opener, so the scheme check comes before it. A null completion
    // is accepted.
    application->openURL(*NSURL::URLWithString("ftp://example.org"), {}, nullptr);
    EXPECT_EQ(opened.size(), 1u);
    // Clears the opener so the shared application doesn't carry it into other tests.
    application->setURLOpener({});
}
