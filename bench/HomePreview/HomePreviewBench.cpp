// Whether the Home preview keeps up with the video, and what it costs when nothing plays.
//
// For the sample video and a 1920×1080, 30 fps video (made by make-test-video), every offered
// filter plays for a few seconds on the real clock in a headless window, as the application
// shows it: frames offered to the render context, frames it dropped because the previous one
// was not drawn yet (the context's frame-skip line), and frames shown. Targets: under 1 %
// skipped on the sample, under 5 % at 1080p.
//
// Processor time per shown frame is given beside it: on a busy machine the share skipped says
// more about the others than about the preview.
//
// Then the processor time of the Home screen with its video paused, against an empty window of
// the same size on the same driver (the peer): both as a share of one core.
//
//   HomePreviewBenchmarks [--seconds S] [--filter NAME]

#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "MetalKit/MTKView.h"
#include "Tavik/AppDelegate.h"
#include "Tavik/Modules/Home/HomePresenter.h"
#include "Tavik/Modules/Home/View/HomeViewController.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/UIApplication.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace tavik;

namespace {

double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runFor(double seconds)
{
    NSRunLoop::main()->runUntil([] { return false; }, seconds);
}

struct App {
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<HomeViewController> home;
    std::shared_ptr<HomePresenter> presenter;

    App()
    {
        delegate->applicationDidFinishLaunching(*UIApplication::sharedApplication(), {});
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(delegate->window->rootViewController());
        home = std::dynamic_pointer_cast<HomeViewController>(navigation->topViewController());
        presenter = std::dynamic_pointer_cast<HomePresenter>(home->presenter());
    }
    ~App()
    {
        delegate->window->setRootViewController(nullptr);
        delegate->window->close();
        runFor(0.05);
    }
};

struct Figures {
    int offered;
    int skipped;
    std::size_t shown;
    // Processor time per shown frame (decoding, filtering, drawing, the window): steadier than
    // the skipped share when others share the machine.
    double processorPerFrame;
};

// Plays `video` through the filter at `index` for `seconds` after a warm-up.
Figures measure(const NSURL& video, long index, double seconds)
{
    App app;
    app.presenter->playVideo(video);
    app.home->collectionViewDidSelectItemAt(*app.home->collectionView(), NSIndexPath::forItem(index, 0));
    // A first filter change may bring up the store's prompt; the preview plays on under it.
    runFor(0.5);
    auto& context = *app.presenter->context();
    int offered = context.frameCount(), skipped = context.skippedFrameCount();
    auto shown = app.home->metalView()->presentedCount();
    double processor = processorSeconds();
    runFor(seconds);
    std::size_t frames = app.home->metalView()->presentedCount() - shown;
    return { context.frameCount() - offered, context.skippedFrameCount() - skipped, frames,
        frames ? (processorSeconds() - processor) / static_cast<double>(frames) : 0 };
}

double idleShare(bool homeScreen, double seconds)
{
    std::unique_ptr<App> app;
    std::shared_ptr<UIWindow> window;
    if (homeScreen) {
        app = std::make_unique<App>();
        runFor(0.5);
        app->presenter->videoPlayer()->pause();
    } else {
        window = UIWindow::make();
        window->addSubview(UIView::make(window->bounds()));
        window->makeKeyAndVisible();
    }
    runFor(0.3);
    double processor = processorSeconds();
    auto start = std::chrono::steady_clock::now();
    runFor(seconds);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double share = (processorSeconds() - processor) / wall;
    if (window)
        window->close();
    return share;
}

}

int main(int argc, char** argv)
{
    double seconds = 3;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--filter"))
            only = argv[i + 1];
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!std::filesystem::exists(std::filesystem::path(argv[0]).parent_path() / "video.mp4"))
        NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR));
    auto large = std::filesystem::temp_directory_path() / "tavik-home-preview-1080p.mp4";
    if (!std::filesystem::exists(large)
        && std::system((std::string(TAVIK_MAKE_TEST_VIDEO) + " '" + large.string() + "'").c_str()) != 0) {
        std::fprintf(stderr, "HomePreviewBenchmarks: cannot make the 1080p video\n");
        return 1;
    }
    struct Video {
        const char* name;
        NSURL url;
        double target;
    };
    std::vector<Video> videos {
        { "sample 720x1280", *NSBundle::mainBundle()->URLForResource("video", "mp4"), 1 },
        { "1920x1080 30fps", NSURL::fileURLWithPath(large.string()), 5 },
    };
    std::printf("Home preview, %.0f s per filter: frames offered, skipped by the context, shown\n", seconds);
    std::printf("%-16s %-22s %8s %8s %8s %9s %14s\n", "video", "filter", "offered", "skipped", "shown", "skipped%", "cpu ms/frame");
    for (const auto& video : videos) {
        int worse = 0;
        double worst = 0;
        for (std::size_t index = 0; index < offeredMetalShaders().size(); ++index) {
            auto name = std::string(rawValue(offeredMetalShaders()[index]));
            if (!only.empty() && only != name)
                continue;
            auto figures = measure(video.url, static_cast<long>(index), seconds);
            double percent = figures.offered ? 100.0 * figures.skipped / figures.offered : 0;
            worst = std::max(worst, percent);
            worse += percent >= video.target;
            std::printf("%-16s %-22s %8d %8d %8zu %8.1f%% %14.1f\n", video.name, name.c_str(), figures.offered, figures.skipped,
                figures.shown, percent, figures.processorPerFrame * 1000);
            std::fflush(stdout);
        }
        std::printf("%-16s worst %.1f%% skipped; %d filter(s) at or over the %.0f %% target\n", video.name, worst, worse, video.target);
    }
    double paused = idleShare(true, 3);
    double empty = idleShare(false, 3);
    std::printf("idle, video paused: %.2f %% of a core; an empty window (peer): %.2f %%; ratio %.2f (target: under 2 %%)\n",
        paused * 100, empty * 100, empty > 0 ? paused / empty : 0);
    return 0;
}
