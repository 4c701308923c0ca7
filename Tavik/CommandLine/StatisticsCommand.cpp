/*
 * Runs the `tavik statistics` command: it parses the arguments, checks the web API configuration
 * and, for a window, a display, then builds a window holding a plain host screen and the Detail
 * screen assembled for one photo. With -o, renderPNG presents the Detail screen and pumps the main
 * run loop until the presenter reports its answers, the main queue has passed them on and no image
 * is loading, then writes the window to a PNG. Without -o, showWindow runs the application until
 * the Detail screen is closed. The shared `answered` flag links the presenter's callback to that
 * loop.
 */
#include "Tavik/CommandLine/StatisticsCommand.h"

#include "Tavik/Modules/Detail/StatisticsPresenter.h"
#include "Tavik/Modules/Detail/StatisticsRouter.h"
#include "Tavik/Modules/Detail/View/DetailViewController.h"
#include "Tavik/Modules/Detail/WebAPIConfiguration.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIScreen.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tavik {

namespace {

constexpr const char* synopsis = "statistics --user NAME --photo ID [-o OUT.png]";
constexpr const char* help =
    "Usage: tavik statistics --user NAME --photo ID [-o OUT.png]\n"
    "\n"
    "Shows the Detail screen of one photo: the photos of its author in a grid, and the photo's\n"
    "view and download counts in the footer, from the Unsplash web API.\n"
    "\n"
    "  --user NAME   the author's user name\n"
    "  --photo ID    the photo's identifier\n"
    "  -o OUT.png    render the screen to OUT.png once the answers and the shown images are in,\n"
    "                and print its path, instead of opening the window\n"
    "\n"
    "TAVIK_UNSPLASH_ACCESS_KEY (or the user default UnsplashAccessKey) holds the access key;\n"
    "TAVIK_UNSPLASH_URL (or UnsplashURL) another address for the API.\n";
// Each request gives up after its own 60 s time-out; the screen is given time for the two answers
// and a round of images after them.
constexpr double answersTimeout = 200;

struct StatisticsOptions {
    std::string user;
    std::string photo;
    std::optional<std::string> output;
    bool help { false };
};

// Returns the status so callers can write `return fail(...)`; 2 marks usage or setup problems, 1 a
// failure while rendering.
int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "tavik statistics: %s\n", message.c_str());
    return status;
}

// User names and photo identifiers of the web API are letters, digits, '_' and '-'; anything
// else would change the path that is requested.
bool isPathSafe(const std::string& name)
{
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Returns an error message, or nullopt on success. A help flag stops parsing at once, so later
// arguments are not checked and --user and --photo are not required. A repeated option keeps its
// last value; `--user ann --photo` gives "--photo needs a value".
std::optional<std::string> parse(const std::vector<std::string>& arguments, StatisticsOptions& options)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return std::nullopt;
        }
        bool takesValue = argument == "--user" || argument == "--photo" || argument == "-o";
        if (!takesValue)
            return "unknown argument " + argument;
        if (i + 1 >= arguments.size())
            return argument + " needs a value";
        // The increment consumes the value so the loop skips it; a value that looks like an
        // option, as in `--user --photo`, is still taken as the value.
        const std::string& value = arguments[++i];
        if (argument == "--user")
            options.user = value;
        else if (argument == "--photo")
            options.photo = value;
        else
            options.output = value;
    }
    if (options.user.empty() || options.photo.empty())
        return "both --user and --photo are needed";
    // The names go into the requested path, so they are checked here, before any request is built.
    if (!isPathSafe(options.user))
        return "'" + options.user + "' is no user name (letters, digits, '_' and '-')";
    if (!isPathSafe(options.photo))
        return "'" + options.photo + "' is no photo identifier (letters, digits, '_' and '-')";
    return std::nullopt;
}

// The plain screen the Detail screen is presented over; once the Detail screen is closed and this
// one shows again, `didReturn` runs.
class StatisticsHost final : public UIViewController {
public:
    std::function<void()> didReturn;

    void viewDidLoad() override { view()->setBackgroundColor(UIColor::white()); }
    // This also runs when the host first appears in assemble; m_presentedOnce keeps didReturn from
    // firing then, so it fires only when the host shows again after presentDetail.
    void viewDidAppear(bool) override
    {
        if (m_presentedOnce && didReturn)
            didReturn();
    }
    void presentDetail(const std::shared_ptr<UIViewController>& detail)
    {
        m_presentedOnce = true;
        present(detail, false);
    }

private:
    bool m_presentedOnce { false };
};

struct Stage {
    UIWindowRef window;
    std::shared_ptr<StatisticsHost> host;
    std::shared_ptr<DetailViewController> detail;
    // Held by shared_ptr so that the presenter's callback, which captures the pointer, and the
    // Stage returned by value share one flag.
    std::shared_ptr<std::atomic<bool>> answered = std::make_shared<std::atomic<bool>>(false);
};

Stage assemble(const StatisticsOptions& options)
{
    Photo todayPhoto;
    todayPhoto.id = options.photo;
    todayPhoto.user.username = options.user;

    Stage stage;
    stage.window = UIWindow::make();
    stage.host = std::make_shared<StatisticsHost>();
    stage.host->view()->setFrame(stage.window->bounds());
    stage.window->addSubview(stage.host->view());
    // Runs the host's appearance callbacks once, before anything is presented, so its
    // viewDidAppear sees m_presentedOnce false and does nothing.
    stage.host->beginAppearanceTransition(true, false);
    stage.host->endAppearanceTransition();

    stage.detail = StatisticsRouter::assembleModule(todayPhoto);
    // If the presenter is not a StatisticsPresenter, no callback is set, `answered` stays false
    // and renderPNG fails after its time-out.
    if (auto presenter = std::dynamic_pointer_cast<StatisticsPresenter>(stage.detail->presenter))
        presenter->answersDidArrive = [answered = stage.answered] { *answered = true; };
    return stage;
}

int renderPNG(Stage& stage, const std::string& output)
{
    stage.host->presentDetail(stage.detail);
    auto loop = NSRunLoop::main();
    // Each runUntil returns false once answersTimeout seconds pass without its predicate holding.
    if (!loop->runUntil([&] { return stage.answered->load(); }, answersTimeout))
        return fail("the web API did not answer in time", 1);
    // The answers reach the screen through the main queue; then the shown cells load their images.
    bool shown = false;
    // This block is queued behind the main-queue work that carries the answers, so once it has
    // run, that work is done; the result of the wait below is not checked.
    DispatchQueue::main()->async([&] { shown = true; });
    loop->runUntil([&] { return shown; }, answersTimeout);
    if (!loop->runUntil([&] {
            // Laying out on each pass lets cells that have just become visible start loading
            // before isLoadingImages is asked.
            stage.window->layoutIfNeeded();
            return !stage.detail->isLoadingImages();
        }, answersTimeout))
        return fail("the photos' images did not arrive in time", 1);
    // One more pass of the loop before the window is written.
    loop->runOnce();
    if (!stage.window->writePNG(output))
        return fail("cannot write " + output, 1);
    // The summary goes to stderr; stdout gets only the path, so a script can read it.
    std::fprintf(stderr, "tavik statistics: %zu photos, %s\n", stage.detail->photos().size(),
        stage.detail->statistic() ? "statistics in the footer" : "no statistics (see the lines above)");
    std::printf("%s\n", output.c_str());
    return 0;
}

int showWindow(Stage& stage)
{
    auto application = UIApplication::sharedApplication();
    // Closing the Detail screen brings the host back, whose viewDidAppear then ends the
    // application.
    stage.host->didReturn = [application] { application->terminate(); };
    stage.window->makeKeyAndVisible();
    stage.host->presentDetail(stage.detail);
    application->run();
    return 0;
}

int run(const std::vector<std::string>& arguments)
{
    StatisticsOptions options;
    if (auto problem = parse(arguments, options))
        return fail(*problem + "\nusage: tavik " + synopsis, 2);
    if (options.help) {
        std::fputs(help, stdout);
        return 0;
    }
    if (auto problem = WebAPIConfiguration::current().problem())
        return fail(*problem, 2);
    // Only the environment is checked here; rendering with -o needs neither variable.
    if (!options.output && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return fail("no display to open the window on; render the screen with -o OUT.png", 2);

    auto stage = assemble(options);
    return options.output ? renderPNG(stage, *options.output) : showWindow(stage);
}

}

// `run` parses its own arguments; the synopsis is shared with the usage line that parse errors
// print.
Command statisticsCommand()
{
    Command command;
    command.name = "statistics";
    command.synopsis = synopsis;
    command.summary = "the Detail screen of one photo: its author's photos and its counts, from the web API";
    command.run = run;
    return command;
}

}
