/*
 * Runs the real Share module built by ShareRouter inside a headless 390 × 844 window at scale 2.
 * It drives the module with synthesized taps and key presses and waits through the event
 * synthesizer. A plain host view controller is the window's root, and open presents the module
 * over it without animation. The tests check the styled outlets, the buttons and spinner during
 * and after the export, the share sheet, and what remains in the documents folder after the screen
 * closes.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "MetalKit/MTKView.h"
#include "MovieFixtures.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/Modules/Share/ShareRouter.h"
#include "Tavik/Modules/Share/ShareViewController.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "TemporaryDirectory.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/SystemScreens/UIActivityViewController.h"
#include "UIKit/UIPasteboard.h"
#include "UIKit/UIScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavik;

namespace {

// The Share screen presented over a plain screen in a headless phone-sized window.
class ShareScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR));
        // A manual clock with a fixed start gives clock-driven steps the same timing on every run.
        clock = ManualClock::install(100);
        UIScreen::main()->setBounds({ 0, 0, 390, 844 });
        UIScreen::main()->setScale(2);
        window = UIWindow::make();
        synthesizer = std::make_unique<UIEventSynthesizer>(window);
        window->setRootViewController(host);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Clearing the root and closing the window, then turning the run loop once, lets teardown
        // work run before the bundle path is reset.
        window->setRootViewController(nullptr);
        window->close();
        NSRunLoop::main()->runOnce();
        NSBundle::setMainBundlePathForTesting(std::nullopt);
    }

    std::shared_ptr<ShareViewController> open(int frames)
    {
        auto movie = folder.path() / "movie.mov";
        EXPECT_TRUE(fixtures::writeMovie(movie, 96, 64, frames));
        auto module = ShareRouter::createModule(NSURL::fileURLWithPath(movie.string()),
            makeShaderScript(MetalShader::motionblur, [] { return 0.0f; }));
        host->present(module, false);
        wait(0.1);
        // Returns null when the top of the presented module is not a ShareViewController, which
        // the tests assert against.
        return std::dynamic_pointer_cast<ShareViewController>(module->topViewController());
    }
    void wait(double seconds) { synthesizer->wait(seconds); }
    CGPoint centre(const UIView& view)
    {
        auto bounds = view.bounds();
        return view.convertPointToView({ bounds.midX(), bounds.midY() }, nullptr);
    }
    // Lists the file names in Tavik/Documents under XDG_DATA_HOME. A folder that does not exist
    // yet gives an empty list.
    std::vector<std::string> documents() const
    {
        std::vector<std::string> names;
        auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Tavik/Documents";
        if (std::filesystem::exists(folder))
            for (auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        return names;
    }

    TemporaryDirectory folder;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<UIEventSynthesizer> synthesizer;
    std::shared_ptr<UIViewController> host = UIViewController::make();
};

}

TEST_F(ShareScreenTest, ItShowsTheExportInAFramedPreviewThenOffersTheMovieToShare)
{
    auto share = open(30);
    ASSERT_TRUE(share);
    auto presenter = std::dynamic_pointer_cast<SharePresenter>(share->presenter);
    ASSERT_TRUE(presenter);
    auto* navigation = dynamic_cast<UINavigationController*>(share->parentViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    // Every outlet came from the interface file, styled.
    auto preview = share->metalView();
    ASSERT_TRUE(preview && share->metalViewContainer() && share->instagramButton() && share->shareButton() && share->closeButton()
        && share->indicatorView());
    EXPECT_EQ(preview->layer()->cornerRadius(), 6);
    EXPECT_EQ(preview->layer()->borderWidth(), 0.5);
    EXPECT_TRUE(preview->clipsToBounds());
    EXPECT_EQ(preview->delegate(), share);
    auto container = share->metalViewContainer()->layer();
    EXPECT_EQ(container->shadowOffset(), (CGSize { 2, 6 }));
    EXPECT_EQ(container->shadowRadius(), 6);
    EXPECT_EQ(container->shadowOpacity(), 1);
    window->layoutIfNeeded();
    EXPECT_EQ(container->shadowPath(), CGPath::roundedRect(preview->bounds(), 6));
    EXPECT_GT(preview->bounds().width(), 100);
    EXPECT_EQ(share->closeButton()->layer()->cornerRadius(), 18);
    EXPECT_EQ(share->shareButton()->layer()->cornerRadius(), 25);
    EXPECT_EQ(share->instagramButton()->layer()->borderWidth(), 2);

    // While exporting: the spinner turns and neither target can be chosen.
    EXPECT_FALSE(share->indicatorView()->isHidden());
    EXPECT_TRUE(share->indicatorView()->isAnimating());
    EXPECT_FALSE(share->shareButton()->isEnabled());
    EXPECT_FALSE(share->instagramButton()->isEnabled());

    // The buttons turn on only when the export is done, so waiting for the share button means
    // waiting for the export, with a limit of 120.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return share->shareButton()->isEnabled(); }, 120));
    EXPECT_TRUE(share->instagramButton()->isEnabled());
    EXPECT_TRUE(share->indicatorView()->isHidden());
    EXPECT_FALSE(share->indicatorView()->isAnimating());
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return preview->presentedCount() == 30; }, 10))
        << "the preview shows each exported frame";
    ASSERT_TRUE(presenter->exportURL());
    // The review prompt the finished export asks for: answered once it is fully up.
    auto promptIsUp = [&] {
        auto prompt = share->presentedViewController();
        return prompt && !prompt->isBeingPresented();
    };
    for (int step = 0; step < 100 && !promptIsUp(); ++step)
        wait(0.1);
    if (auto prompt = share->presentedViewController())
        prompt->dismiss(false);
    wait(1);

    // The share sheet, each time with the one exported movie.
    for (int time = 0; time < 2; ++time) {
        // Two rounds show that escaping the sheet leaves the screen able to present it again, each
        // time with the single exported URL.
        synthesizer->tap(centre(*share->shareButton()));
        wait(0.5);
        auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(share->presentedViewController());
        ASSERT_TRUE(sheet) << time;
        EXPECT_EQ(sheet->activityItems(), std::vector<NSURL> { *presenter->exportURL() });
        synthesizer->pressKey({ UIKeyInputEscape });
        wait(0.5);
        EXPECT_FALSE(share->presentedViewController()) << time;
    }

    // Instagram is not installed here: its button does nothing, and the pasteboard is untouched.
    auto changes = UIPasteboard::generalPasteboard()->changeCount();
    synthesizer->tap(centre(*share->instagramButton()));
    wait(0.5);
    EXPECT_FALSE(share->presentedViewController());
    EXPECT_EQ(UIPasteboard::generalPasteboard()->changeCount(), changes);
}

TEST_F(ShareScreenTest, ClosingTheScreenMidwayEndsItsExportAndLeavesNoMovieBehind)
{
    auto share = open(240);
    ASSERT_TRUE(share);
    // Held weakly so the test does not keep the presenter alive; its expiry below shows that
    // closing the screen releases it.
    std::weak_ptr<SharePresenter> presenter = std::dynamic_pointer_cast<SharePresenter>(share->presenter);
    // With 240 frames there is time to close the screen partway; three written frames show the
    // export file already exists.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return presenter.lock()->framesWritten() >= 3; }, 60));

    EXPECT_FALSE(documents().empty()) << "the movie is being written";
    // Escape is the close button.
    synthesizer->pressKey({ UIKeyInputEscape });
    wait(1);
    EXPECT_FALSE(host->presentedViewController());
    share.reset();
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return presenter.expired(); }, 30));
    // The partly written movie must be deleted once the presenter goes, not merely left
    // unfinished.
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return documents().empty(); }, 30)) << documents().size();
}
