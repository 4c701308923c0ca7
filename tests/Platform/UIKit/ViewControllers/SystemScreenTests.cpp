/*
 * Tests the system screens that hand work to the desktop. The share sheet's Open and Show in
 * Folder actions run xdg-open and dbus-send, which FakeDesktop swaps for logging scripts; Copy
 * fills the pasteboard, and Escape or a missing display end the sheet without completing. The
 * image picker lists movies from the folder named in the user's XDG folder settings and reports a
 * pick or a cancel to its delegate. Camera access answers from an environment setting off the main
 * thread, and feedback calls reach an observer. SystemScreenTest installs a white root controller
 * to present from and offers waitFor(), which turns the run loop and the clock until work done
 * outside the main thread is reported.
 */
#include "ControllerFixture.h"

#include "AVFoundation/AVCaptureDevice.h"
#include "Foundation/NSThread.h"
#include "TemporaryDirectory.h"
#include "UIKit/Navigation/UINavigationBarButton.h"
#include "UIKit/SystemScreens/MovieGridViewController.h"
#include "UIKit/SystemScreens/SystemScreenButton.h"
#include "UIKit/SystemScreens/UIActivityViewController.h"
#include "UIKit/SystemScreens/UIImagePickerController.h"
#include "UIKit/SystemScreens/UINotificationFeedbackGenerator.h"
#include "UIKit/UIPasteboard.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#ifndef TAVIK_SAMPLE_MOVIE
// Defined empty when the build does not supply a sample movie, so the file still compiles; the
// picker test asserts the path exists before copying it.
#define TAVIK_SAMPLE_MOVIE ""
#endif

namespace {

// Returns the file's whole contents. A file that was never created reads as an empty string, which
// is how a case with no desktop call is checked.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Desktop programs replaced by scripts that write their arguments into a log and exit with
// `status`: the hand-off runs for real, nothing opens on the desktop.
class FakeDesktop {
public:
    // Writes one script per program. Each script appends its own name, then every argument in
    // brackets, then a newline to calls.txt, and exits with `status`. PATH is set to this folder
    // alone, so those names resolve to the scripts, and DISPLAY is set so the code sees a desktop
    // session.
    explicit FakeDesktop(int status = 0)
    {
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        m_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        for (const char* program : { "xdg-open", "dbus-send" }) {
            auto script = m_folder.path() / program;
            std::ofstream(script) << "#!/bin/sh\nprintf '%s' '" << program << "' >> '" << log().string()
                                  << "'\nfor a in \"$@\"; do printf ' [%s]' \"$a\" >> '" << log().string() << "'; done\necho >> '"
                                  << log().string() << "'\nexit " << status << "\n";
            // owner_all includes execute permission, without which the scripts could not be run.
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        setenv("PATH", m_folder.path().c_str(), 1);
        setenv("DISPLAY", ":7", 1);
    }
    // The destructor body runs before m_folder is destroyed, so the environment is restored while
    // the scripts still exist. DISPLAY is removed again if it was empty or unset before.
    ~FakeDesktop()
    {
        setenv("PATH", m_path.c_str(), 1);
        if (m_display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_display.c_str(), 1);
    }
    std::filesystem::path log() const { return m_folder.path() / "calls.txt"; }

private:
    TemporaryDirectory m_folder;
    std::string m_path;
    std::string m_display;
};

// Copies the completion handler's arguments. `called` separates "not called yet" from a call with
// no activity.
struct ShareOutcome {
    bool called = false;
    std::optional<UIActivityType> activity;
    bool completed = false;
    std::optional<std::string> error;
};

class SystemScreenTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        root = UIViewController::make();
        root->view()->setBackgroundColor(UIColor::white());
        install(root);
    }
    // Turns the run loop until `condition` holds, letting animations finish on the clock.
    bool waitFor(const std::function<bool()>& condition)
    {
        // Each turn advances the clock by 0.05 before checking, so animations can finish while the
        // test waits. The result is false if the condition never holds within the limit given to
        // runUntil.
        return NSRunLoop::main()->runUntil([&] {
            clock->advance(0.05);
            return condition();
        }, 20);
    }
    // Returns the first button whose title matches exactly, or nullptr when none does.
    std::shared_ptr<SystemScreenButton> buttonTitled(const std::vector<std::shared_ptr<SystemScreenButton>>& buttons, const std::string& title)
    {
        for (auto& button : buttons) {
            if (button->title() == title)
                return button;
        }
        return nullptr;
    }

    UIViewControllerRef root;
};

}

TEST_F(SystemScreenTest, TheShareSheetsActionsAreCarriedOutOnTheDesktop)
{
    struct Case {
        const char* button;
        UIActivityType activity;
        int status;
        std::string call;
        bool completed;
    };
    // Open with exit status 3 still runs xdg-open but reports failure. Show in Folder sends the
    // file as a percent-encoded file URL (the space becomes %20). Copy runs no program, so the log
    // stays empty.
    const Case cases[] = {
        { "Open", UIActivityTypeOpenInDefaultApplication, 0, "xdg-open [/movies/My film.mov]\n", true },
        { "Open", UIActivityTypeOpenInDefaultApplication, 3, "xdg-open [/movies/My film.mov]\n", false },
        { "Show in Folder", UIActivityTypeShowInFileManager, 0,
            "dbus-send [--session] [--print-reply] [--dest=org.freedesktop.FileManager1] [--type=method_call] [/org/freedesktop/FileManager1] "
            "[org.freedesktop.FileManager1.ShowItems] [array:string:file:///movies/My%20film.mov] [string:]\n",
            true },
        { "Copy", UIActivityTypeCopyToPasteboard, 0, "", true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.button) + " exiting " + std::to_string(test.status));
        // A new FakeDesktop per case gives each case its own empty log and exit status.
        FakeDesktop desktop(test.status);
        auto sheet = UIActivityViewController::make({ NSURL::fileURLWithPath("/movies/My film.mov") });
        ShareOutcome outcome;
        sheet->setCompletionWithItemsHandler([&](auto activity, bool completed, auto error) {
            outcome = { true, activity, completed, error };
        });
        root->present(sheet, true);
        settle();
        window->layoutIfNeeded();
        auto button = buttonTitled(sheet->actionButtons(), test.button);
        ASSERT_TRUE(button);
        tapCenterOf(*button);
        // The hand-off runs off the main thread, so the test waits for the completion handler
        // instead of settling once.
        ASSERT_TRUE(waitFor([&] { return outcome.called; }));
        EXPECT_EQ(outcome.activity, test.activity);
        EXPECT_EQ(outcome.completed, test.completed);
        // An error is expected exactly when the action did not complete. In every case the sheet
        // is dismissed.
        EXPECT_EQ(outcome.error.has_value(), !test.completed);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        if (test.status != 0 && test.activity == UIActivityTypeShowInFileManager)
            continue;
        std::string calls = readAll(desktop.log());
        EXPECT_EQ(calls, test.call);
        if (test.activity == UIActivityTypeCopyToPasteboard) {
            auto items = UIPasteboard::generalPasteboard()->items();
            ASSERT_EQ(items.size(), 1u);
            // Copy puts the file's path on the pasteboard as a single plain-text item.
            EXPECT_EQ(items[0]["public.utf8-plain-text"], Value("/movies/My film.mov"));
        }
    }
}

TEST_F(SystemScreenTest, TheShareSheetCancelsAndShowsWhatItShares)
{
    auto sheet = UIActivityViewController::make({ NSURL::fileURLWithPath("/movies/My film.mov") });
    ShareOutcome outcome;
    sheet->setCompletionWithItemsHandler([&](auto activity, bool completed, auto error) { outcome = { true, activity, completed, error }; });
    root->present(sheet, false);
    // The sheet's title is the file's last path component and its message is the folder that holds
    // it.
    EXPECT_EQ(sheet->title(), "My film.mov");
    EXPECT_EQ(sheet->message(), "/movies");
    if (const char* folder = std::getenv("TAVIK_PNG_DIR"))
        EXPECT_TRUE(writeViewPNG(*window, std::string(folder) + "/share-sheet.png", 2));
    // Escape cancels: the handler is called with no activity and completed false.
    synthesizer->pressKey({ UIKeyInputEscape });
    settle();
    EXPECT_TRUE(outcome.called);
    EXPECT_EQ(outcome.activity, std::nullopt);
    EXPECT_FALSE(outcome.completed);

    // Without a desktop session nothing can be opened, and the sheet says so.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // Without DISPLAY or WAYLAND_DISPLAY there is no desktop session, so Open fails with an error.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto offline = UIActivityViewController::make({ NSURL::fileURLWithPath("/movies/My film.mov") });
    ShareOutcome refused;
    offline->setCompletionWithItemsHandler([&](auto activity, bool completed, auto error) { refused = { true, activity, completed, error }; });
    root->present(offline, false);
    window->layoutIfNeeded();
    tapCenterOf(*buttonTitled(offline->actionButtons(), "Open"));
    EXPECT_TRUE(waitFor([&] { return refused.called; }));
    EXPECT_FALSE(refused.completed);
    EXPECT_TRUE(refused.error);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
}

namespace {

// Records what the picker reports and dismisses the picker itself, which is why the tests find
// nothing presented afterwards.
class PickerDelegate : public UIImagePickerControllerDelegate {
public:
    std::vector<std::string> events;
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker, const UIImagePickerInfo& info) override
    {
        // The picked movie arrives as an NSURL under UIImagePickerControllerMediaURL, and only its
        // file name is recorded.
        auto url = std::any_cast<NSURL>(info.at(UIImagePickerControllerMediaURL));
        events.push_back("picked " + url.lastPathComponent());
        picker.dismiss(true);
    }
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override
    {
        events.push_back("cancelled");
        picker.dismiss(true);
    }
};

}

TEST_F(SystemScreenTest, ThePickerShowsTheVideosFolderAndReturnsThePickedMovie)
{
    // The user's folders say where the videos are.
    auto home = std::filesystem::path(std::getenv("HOME"));
    auto config = std::filesystem::path(std::getenv("XDG_CONFIG_HOME"));
    std::filesystem::create_directories(config);
    // XDG_VIDEOS_DIR names $HOME/Films, and videosFolder() must expand $HOME to the real home path
    // to equal `videos`.
    std::ofstream(config / "user-dirs.dirs") << "# written by the desktop\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n";
    auto videos = home / "Films";
    std::filesystem::create_directories(videos);
    ASSERT_EQ(UIImagePickerController::videosFolder(), videos);
    ASSERT_TRUE(std::filesystem::exists(TAVIK_SAMPLE_MOVIE));
    std::filesystem::copy_file(TAVIK_SAMPLE_MOVIE, videos / "older.mp4");
    std::filesystem::copy_file(TAVIK_SAMPLE_MOVIE, videos / "newer.MOV");
    std::ofstream(videos / "broken.mp4") << "not a movie";
    std::ofstream(videos / "notes.txt") << "not shown";
    // Modification times are spread out: older two hours ago, broken one hour ago, newer now. The
    // expected list is ordered newest first.
    auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(videos / "older.mp4", now - std::chrono::hours(2));
    std::filesystem::last_write_time(videos / "broken.mp4", now - std::chrono::hours(1));
    std::filesystem::last_write_time(videos / "newer.MOV", now);

    auto delegate = std::make_shared<PickerDelegate>();
    auto picker = UIImagePickerController::make();
    ASSERT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::photoLibrary));
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::camera));
    picker->setSourceType(UIImagePickerControllerSourceType::photoLibrary);
    picker->setMediaTypes({ kUTTypeMovie, kUTTypeVideo });
    picker->setDelegate(delegate);
    root->present(picker, true);
    settle();
    auto names = [&] {
        std::vector<std::string> shown;
        for (auto& movie : picker->shownMovies())
            shown.push_back(movie.filename().string());
        return shown;
    };
    // broken.mp4 is listed even though its content is not a movie, newer.MOV is listed despite its
    // uppercase extension, and notes.txt is left out.
    EXPECT_EQ(names(), (std::vector<std::string> { "newer.MOV", "broken.mp4", "older.mp4" }));
    auto grid = std::dynamic_pointer_cast<MovieGridViewController>(picker->topViewController());
    ASSERT_TRUE(grid);
    // Thumbnails arrive after the picker appears, so the test waits until all three tiles count as
    // shown before rendering.
    ASSERT_TRUE(waitFor([&] { return grid->thumbnailsShown() == 3; }));
    window->layoutIfNeeded();
    if (const char* folder = std::getenv("TAVIK_PNG_DIR"))
        EXPECT_TRUE(writeViewPNG(*window, std::string(folder) + "/movie-picker.png", 2));

    // Tiles follow the listed order, so the third tile is older.mp4.
    tapCenterOf(*grid->tiles()[2]);
    settle();
    EXPECT_EQ(delegate->events, std::vector<std::string> { "picked older.mp4" });
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // The same picker comes back with the folder as it is now, and Cancel cancels.
    std::filesystem::remove(videos / "broken.mp4");
    root->present(picker, true);
    settle();
    EXPECT_EQ(names(), (std::vector<std::string> { "newer.MOV", "older.mp4" }));
    window->layoutIfNeeded();
    // The picker's bar holds exactly one button, Cancel, and tapping it calls the delegate's
    // cancel method.
    auto cancel = picker->navigationBar()->buttons();
    ASSERT_EQ(cancel.size(), 1u);
    tapCenterOf(*cancel[0]);
    settle();
    EXPECT_EQ(delegate->events.back(), "cancelled");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(SystemScreenTest, WithoutUserFoldersThePickerLooksInHomeVideos)
{
    // Without user-dirs.dirs, the folder falls back to Videos under HOME. That folder does not
    // exist here, so the list is empty rather than an error.
    std::filesystem::remove(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs");
    EXPECT_EQ(UIImagePickerController::videosFolder(), std::filesystem::path(std::getenv("HOME")) / "Videos");
    auto picker = UIImagePickerController::make();
    picker->setMediaTypes({ kUTTypeMovie });
    root->present(picker, false);
    EXPECT_TRUE(picker->shownMovies().empty()) << "a missing folder is an empty library";
}

TEST(CameraAccess, GrantedOnADesktopRefusableByASettingAnsweredOffTheMainThread)
{
    for (const char* setting : { "granted", "denied" }) {
        SCOPED_TRACE(setting);
        setenv("TAVIK_CAMERA_ACCESS", setting, 1);
        // A different media type per iteration means each starts in notDetermined, so a status
        // recorded in one iteration cannot affect the next.
        std::string type = std::string("test-") + setting;
        EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(type), AVAuthorizationStatus::notDetermined);
        std::optional<bool> answer;
        bool onMain = true;
        std::mutex mutex;
        // The callback runs off the main thread, so the mutex guards `answer` and `onMain` against
        // the polling below.
        AVCaptureDevice::requestAccessForMediaType(type, [&](bool granted) {
            std::lock_guard lock(mutex);
            onMain = NSThread::isMainThread();
            answer = granted;
        });
        ASSERT_TRUE(NSRunLoop::main()->runUntil([&] {
            std::lock_guard lock(mutex);
            return answer.has_value();
        }, 10));
        bool granted = std::string(setting) == "granted";
        EXPECT_EQ(*answer, granted);
        EXPECT_FALSE(onMain);
        // Once answered, the status for that type is stored as authorized or denied to match the
        // answer.
        EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(type),
            granted ? AVAuthorizationStatus::authorized : AVAuthorizationStatus::denied);
    }
    // Unset so later tests do not inherit the access setting.
    unsetenv("TAVIK_CAMERA_ACCESS");
}

TEST(NotificationFeedback, CallsAreObservable)
{
    std::vector<UINotificationFeedbackType> seen;
    // Calls reach the observer only while it is set. prepare() reports nothing, and the warning
    // sent after clearing the observer is not seen.
    UINotificationFeedbackGenerator::setObserver([&](UINotificationFeedbackType type) { seen.push_back(type); });
    UINotificationFeedbackGenerator generator;
    generator.prepare();
    generator.notificationOccurred(UINotificationFeedbackType::success);
    generator.notificationOccurred(UINotificationFeedbackType::error);
    UINotificationFeedbackGenerator::setObserver({});
    generator.notificationOccurred(UINotificationFeedbackType::warning);
    EXPECT_EQ(seen, (std::vector { UINotificationFeedbackType::success, UINotificationFeedbackType::error }));
}
