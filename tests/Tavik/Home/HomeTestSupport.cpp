/*
 * Implements the window fixture shared by the Home tests and the kernel-name fingerprint of a
 * compiled filter. WindowTest::SetUp points the main bundle at the resources, installs a manual
 * clock, sets a 390 × 844 screen at scale 2, and makes a window with an event synthesizer;
 * TearDown reverses this. advance moves time forward one display refresh at a time and turns the
 * main run loop after each step.
 */
#include "HomeTestSupport.h"

#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "UIKit/UIScreen.h"
#include "UIKit/ViewControllers/UIViewController.h"

namespace tavik {

std::vector<std::string> kernelNames(const std::optional<VSRuntime>& runtime)
{
    std::vector<std::string> names;
    // A script that did not compile gives an empty list.
    if (!runtime)
        return names;
    for (const auto& node : runtime->nodes) {
        auto filter = std::dynamic_pointer_cast<const VSFilter>(node);
        // A node that is not a VSFilter is recorded as "MPS".
        names.push_back(filter ? filter->pipelineState()->function().name() : "MPS");
    }
    return names;
}

std::vector<std::string> kernelNames(const VSScript& script)
{
    // A context of its own, so the fingerprint leaves no state in any test's context.
    auto context = VSContext::make(MTLCreateSystemDefaultDevice());
    return kernelNames(script.compile(*context));
}

void WindowTest::SetUp()
{
    NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR));
    clock = ManualClock::install(100);
    UIScreen::main()->setBounds({ 0, 0, 390, 844 });
    UIScreen::main()->setScale(2);
    window = UIWindow::make();
    synthesizer = std::make_unique<UIEventSynthesizer>(window);
}

void WindowTest::TearDown()
{
    // Clearing the root first releases the controller tree before the window closes.
    if (window) {
        window->setRootViewController(nullptr);
        window->close();
    }
    // One more turn lets work queued by the close run while the bundle path is still set.
    NSRunLoop::main()->runOnce();
    NSBundle::setMainBundlePathForTesting(std::nullopt);
}

void WindowTest::show(const std::shared_ptr<UIViewController>& root)
{
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Lays out at once, so frames can be read before any clock advance.
    window->layoutIfNeeded();
}

void WindowTest::advance(double seconds, const std::function<bool()>& settled)
{
    constexpr double refresh = 1.0 / 60;
    auto loop = NSRunLoop::main();
    // The 1e-9 margin absorbs rounding: for 0.1 s the step sum ends just below 0.1 after six
    // refreshes, and without the margin a seventh would run.
    for (double done = 0; done < seconds - 1e-9; done += refresh) {
        clock->advance(refresh);
        loop->runOnce();
        if (settled)
            EXPECT_TRUE(loop->runUntil(settled, 30));
    }
}

CGPoint centreInWindow(const UIView& view)
{
    auto bounds = view.bounds();
    // A nullptr target converts to window coordinates, where the synthesizer taps.
    return view.convertPointToView({ bounds.midX(), bounds.midY() }, nullptr);
}

}
