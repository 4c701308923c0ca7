/*
 * Implements the screenshot command. It launches the application in-process, drives it to the Home
 * or Share screen and saves the window as a PNG. Stage owns the app delegate and a manual clock.
 * Each of its steps advances the clock by one refresh and runs the main run loop until the device
 * has nothing in flight. shoot selects the filter, waits for Home to show a frame at the asked
 * time, can open Share and wait on its export, then takes a few more steps before rendering the
 * window's layer tree. run selects SDL's dummy video driver before any of this.
 */
#include "Tavik/CommandLine/ScreenshotCommand.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "ImageIO/ImageCodec.h"
#include "MetalKit/MTKView.h"
#include "Tavik/AppDelegate.h"
#include "Tavik/CommandLine/Arguments.h"
#include "Tavik/Modules/Home/HomePresenter.h"
#include "Tavik/Modules/Home/View/HomeViewController.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/Modules/Share/ShareViewController.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/UIScreen.h"

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tavik {

namespace {

constexpr const char* command = "screenshot";
constexpr const char* synopsis = "screenshot (home|share) [--filter NAME] [--time S] -o OUT.png";
constexpr const char* help =
    "Usage: tavik screenshot (home|share) [--filter NAME] [--time S] -o OUT.png\n"
    "\n"
    "Renders a screen of the application headless, as the window shows it, once it has drawn\n"
    "real frames of the sample video, and prints the picture's path.\n"
    "\n"
    "  home          the Home screen: the filtered video, the carousel and the buttons\n"
    "  share         the Share screen opened from Home, once its export has finished (with\n"
    "                --time: while it exports, at that frame)\n"
    "  --filter NAME one of the carousel's filters (default: the first, motionblur)\n"
    "  --time S      the video's frame at S seconds (default: 1 on Home)\n"
    "  -o OUT.png    where to write the picture\n";
// One display refresh at 60 frames a second; every step advances the manual clock by this much.
constexpr double refresh = 1.0 / 60;
// Real seconds a screen may take to reach what is asked (an export of the sample video
// through a heavy filter on a busy machine takes a while).
constexpr double patience = 600;

// filterIndex is a position in offeredMetalShaders. The default 0 is the carousel's first filter
// and needs no selection.
struct ScreenshotOptions {
    bool share { false };
    long filterIndex { 0 };
    std::optional<double> time;
    std::string output;
};

std::optional<std::string> parse(const std::vector<std::string>& arguments, ScreenshotOptions& options, bool& help)
{
    ParsedArguments parsed;
    if (auto problem = parseArguments(arguments, { "--filter", "--time", "-o" }, {}, parsed))
        return problem;
    // With --help the other checks are skipped, so `screenshot --help` needs neither a screen nor
    // -o.
    help = parsed.help;
    if (help)
        return std::nullopt;
    if (parsed.operands.size() != 1 || (parsed.operands[0] != "home" && parsed.operands[0] != "share"))
        return "name one screen: home or share";
    options.share = parsed.operands[0] == "share";
    if (auto name = parsed.value("--filter")) {
        auto shader = metalShaderNamed(*name);
        const auto& offered = offeredMetalShaders();
        // A name that is a filter but is not offered in the carousel is refused just like an
        // unknown one.
        auto found = shader ? std::find(offered.begin(), offered.end(), *shader) : offered.end();
        if (found == offered.end())
            return "'" + *name + "' is none of the carousel's filters (`tavik filters` lists them)";
        options.filterIndex = found - offered.begin();
    }
    if (auto time = parsed.value("--time")) {
        options.time = parseNumber(*time);
        if (!options.time || *options.time < 0)
            return "--time wants a number of seconds, at least 0";
    }
    auto output = parsed.value("-o");
    if (!output || output->empty())
        return "-o OUT.png is needed";
    options.output = *output;
    return std::nullopt;
}

// The application on a manual clock: each step is one display refresh, taken once the device has
// drawn what the last one asked for, so that every frame the screen shows is really drawn.
class Stage {
public:
    // The clock is installed before the delegate is made, so the application reads the manual
    // clock from its first moment.
    Stage()
        : m_clock(ManualClock::install(0))
        , m_delegate(std::make_shared<AppDelegate>())
    {
        UIApplication::sharedApplication()->setDelegate(m_delegate);
        m_delegate->applicationDidFinishLaunching(*UIApplication::sharedApplication(), {});
    }

    UIWindow& window() { return *m_delegate->window; }
    std::shared_ptr<HomeViewController> home()
    {
        // Home is the first controller of the root navigation controller. The result is null when
        // the root is anything else.
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(window().rootViewController());
        return navigation ? std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().front()) : nullptr;
    }
    // Dereferences home() without a check, so call this only once home() is known to be non-null.
    std::shared_ptr<HomePresenter> homePresenter() { return std::dynamic_pointer_cast<HomePresenter>(home()->presenter()); }

    // One refresh; then, for a little while, the turns until `settled` holds, so that the clock
    // keeps pace with what the device and the export can do.
    void step(const std::function<bool()>& settled = {})
    {
        m_clock->advance(refresh);
        auto loop = NSRunLoop::main();
        loop->runOnce();
        auto presenter = homePresenter();
        // Waits until no frames are pending on the device and, when `settled` is given, until it
        // holds as well. The limit is 0.05 with `settled` and 5 without, so a slow export holds up
        // each step only briefly.
        loop->runUntil([&] { return presenter->framesOnDevice() == 0 && (!settled || settled()); }, settled ? 0.05 : 5);
    }
    bool stepUntil(const std::function<bool()>& done, const std::function<bool()>& settled = {})
    {
        // The deadline is in real time, not manual-clock time, so a stuck screen ends the command
        // after `patience` seconds.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            step(settled);
        }
        return true;
    }

private:
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<AppDelegate> m_delegate;
};

int fail(const std::string& message) { return reportFailure(command, message, exitFailure); }

// Waits until Home's input reaches `time`, then for two more presents of its Metal view. This way
// the picture is a frame drawn at or after `time`, not the one already in flight. For example, if
// the count is 40 when the time is reached, the wait stops at 42.
bool homeShowsFrameAt(Stage& stage, double time)
{
    auto presenter = stage.homePresenter();
    auto metalView = stage.home()->metalView();
    std::size_t shownBefore = 0;
    bool reached = false;
    return stage.stepUntil([&] {
        if (!reached && presenter->inputTime() && *presenter->inputTime() >= time) {
            reached = true;
            shownBefore = metalView->presentedCount();
        }
        return reached && metalView->presentedCount() > shownBefore + 1;
    });
}

int shoot(const ScreenshotOptions& options)
{
    Stage stage;
    auto home = stage.home();
    if (!home)
        return fail("the Home screen could not be made");
    stage.step();
    if (options.filterIndex != 0) {
        home->collectionViewDidSelectItemAt(*home->collectionView(), NSIndexPath::forItem(options.filterIndex, 0));
        // A filter change may bring up the store's rating prompt: the picture is of the screen.
        if (auto root = stage.window().rootViewController(); root->presentedViewController())
            root->dismiss(false);
    }
    if (!options.share) {
        if (!homeShowsFrameAt(stage, options.time.value_or(1.0)))
            return fail("the Home screen did not draw the video in time");
    } else {
        // Share first waits for Home to show any frame at all, from time 0 on.
        if (!homeShowsFrameAt(stage, 0))
            return fail("the Home screen did not draw the video in time");
        home->didTapShareButton();
        auto presented = std::dynamic_pointer_cast<UINavigationController>(stage.window().rootViewController()->presentedViewController());
        auto share = presented ? std::dynamic_pointer_cast<ShareViewController>(presented->topViewController()) : nullptr;
        auto presenter = share ? std::dynamic_pointer_cast<SharePresenter>(share->presenter) : nullptr;
        if (!presenter)
            return fail("the Share screen did not open");
        bool ready;
        std::size_t written = 0;
        // Returns true when framesWritten has changed since the last call, and records the new
        // count. Used as `settled`, it makes each step wait for the export to write another frame,
        // up to the step's limit.
        auto progressed = [&] {
            auto now = presenter->framesWritten();
            return std::exchange(written, now) != now;
        };
        if (options.time) {
            std::size_t shownBefore = 0;
            bool reached = false;
            ready = stage.stepUntil([&] {
                // Waits for the export's input time to reach the asked time and then for one more
                // present of the Share view. A finished export also ends the wait.
                if (!reached && presenter->framesWritten() > 0 && presenter->inputTime() >= *options.time) {
                    reached = true;
                    shownBefore = share->metalView()->presentedCount();
                }
                return (reached && share->metalView()->presentedCount() > shownBefore) || presenter->currentExport()->outcome();
            }, progressed);
        } else {
            // Without --time, the wait ends once the export has an outcome and the indicator is
            // hidden.
            ready = stage.stepUntil([&] { return presenter->currentExport()->outcome() && share->indicatorView()->isHidden(); },
                progressed);
        }
        if (!ready)
            return fail("the export did not get there in time");
        // Only an export error is reported. A successful outcome, or none yet, lets the command go
        // on.
        if (auto outcome = presenter->currentExport()->outcome(); outcome && std::holds_alternative<MovieExportError>(*outcome))
            return fail("the export failed: " + std::get<MovieExportError>(*outcome).reason);
    }
    // The last drawn frame reaches the preview's layer through the main queue.
    for (int i = 0; i < 3; ++i)
        stage.step();
    // The layer tree at the screen's scale: the dummy driver's window has one pixel per point.
    auto picture = stage.window().renderImage(UIScreen::main()->scale());
    // A null picture and an empty encoding both end in the same write failure.
    auto data = picture ? ImageCodec::encodePNG(*picture) : ImageCodec::Data {};
    if (data.empty() || !ImageCodec::writeFileAtomically(options.output, data))
        return fail("cannot write " + options.output);
    std::printf("%s\n", options.output.c_str());
    return 0;
}

int run(const std::vector<std::string>& arguments)
{
    ScreenshotOptions options;
    bool wantsHelp = false;
    if (auto problem = parse(arguments, options, wantsHelp))
        return reportUsage(command, *problem, synopsis);
    if (wantsHelp) {
        std::fputs(help, stdout);
        return 0;
    }
    // Headless: the window is drawn in memory, never shown on a desktop.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return shoot(options);
}

}

Command screenshotCommand()
{
    // The Command is filled field by field with the same values render passes in its initializer.
    Command result;
    result.name = command;
    result.synopsis = synopsis;
    result.summary = "a screen of the application (home or share) rendered headless to a PNG";
    result.run = run;
    result.help = help;
    return result;
}

}
