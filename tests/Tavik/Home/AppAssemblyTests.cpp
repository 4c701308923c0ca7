#include "HomeTestSupport.h"

#include "AVFoundation/AVCaptureDevice.h"
#include "Foundation/NSRunLoop.h"
#include "MetalKit/MTKView.h"
#include "MovieFixtures.h"
#include "Tavik/AppDelegate.h"
#include "Tavik/Modules/Home/HomePresenter.h"
#include "Tavik/Modules/Home/HomeRouter.h"
#include "Tavik/Modules/Home/View/HomeViewController.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/Modules/Share/ShareRouter.h"
#include "Tavik/Modules/Share/ShareViewController.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "TemporaryDirectory.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavik;

namespace {

// The application as it starts: the delegate's window on the main screen, showing Home.
class AppTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // As at a launch: nobody has answered for the camera yet.
        AVCaptureDevice::resetAuthorizationsForTesting();
        // One pixel per point keeps the filters' work small in sanitizer builds.
        UIScreen::main()->setScale(1);
        window.reset();
        ASSERT_TRUE(delegate->applicationDidFinishLaunching(*UIApplication::sharedApplication(), {}));
        window = delegate->window;
        synthesizer = std::make_unique<UIEventSynthesizer>(window);
        navigation = std::dynamic_pointer_cast<UINavigationController>(window->rootViewController());
        ASSERT_TRUE(navigation);
        home = std::dynamic_pointer_cast<HomeViewController>(navigation->topViewController());
        ASSERT_TRUE(home);
        presenter = std::dynamic_pointer_cast<HomePresenter>(home->presenter());
        ASSERT_TRUE(presenter);
        advance(0.1, [&] { return presenter->framesOnDevice() == 0; });
    }

    // The Share screen on top, and its presenter.
    std::shared_ptr<ShareViewController> shareScreen()
    {
        auto presented = std::dynamic_pointer_cast<UINavigationController>(navigation->presentedViewController());
        return presented ? std::dynamic_pointer_cast<ShareViewController>(presented->topViewController()) : nullptr;
    }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<HomeViewController> home;
    std::shared_ptr<HomePresenter> presenter;
    TemporaryDirectory folder;
};

}

TEST_F(AppTest, LaunchShowsHomeInANavigationControllerWiredThroughItsContracts)
{
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->bounds(), (CGRect { 0, 0, 390, 844 }));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(presenter->viewController(), home);
    auto router = std::dynamic_pointer_cast<HomeRouter>(presenter->router());
    ASSERT_TRUE(router);
    EXPECT_EQ(router->viewController(), home);
    EXPECT_TRUE(router->pickerController());
    EXPECT_TRUE(presenter->interactor());
    // The preview is the presenter's: its device and its delegate, the screen.
    EXPECT_EQ(home->metalView()->device(), presenter->context()->device());
    EXPECT_EQ(home->metalView()->delegate(), home);
    // The window shows the filtered video.
    for (int refresh = 0; refresh < 60 && home->metalView()->presentedCount() == 0; ++refresh)
        advance(1.0 / 60, [&] { return presenter->framesOnDevice() == 0; });
    EXPECT_GT(home->metalView()->presentedCount(), 0u);
    advance(1.0 / 60);
    EXPECT_TRUE(home->metalView()->layer()->contents()) << "the drawn frame is what the window shows";
}

TEST_F(AppTest, ShareOpensModallyWithTheCurrentFilterAndEachShareScreenIsItsOwn)
{
    // A small movie keeps the filters' work small in sanitizer builds.
    auto movie = folder.path() / "small.mov";
    ASSERT_TRUE(fixtures::writeMovie(movie, 96, 64, 60));
    presenter->playVideo(NSURL::fileURLWithPath(movie.string()));
    synthesizer->pressKey({ UIKeyInputRightArrow });
    // The first filter change may bring up the store's prompt, which takes the keys while it is up.
    advance(0.5);
    if (navigation->presentedViewController())
        navigation->dismiss(false);
    advance(0.5);
    for (int i = 1; i < 15; ++i)
        synthesizer->pressKey({ UIKeyInputRightArrow });
    ASSERT_EQ(home->currentIndex(), 15);

    std::vector<std::shared_ptr<SharePresenter>> opened;
    std::vector<std::shared_ptr<VSVideoReader>> readers;
    std::vector<std::shared_ptr<VSVideoWriter>> writers;
    for (int round = 0; round < 2; ++round) {
        synthesizer->tap(centreInWindow(*home->shareButton()));
        advance(0.5);
        auto share = shareScreen();
        ASSERT_TRUE(share) << round;
        auto sharePresenter = std::dynamic_pointer_cast<SharePresenter>(share->presenter);
        ASSERT_TRUE(sharePresenter);
        EXPECT_EQ(sharePresenter->videoURL(), presenter->videoURL());
        EXPECT_EQ(sharePresenter->shaderScript(), (*presenter->shaderScripts())[15]);
        EXPECT_EQ(sharePresenter->shaderScript()->pipeline(), makeShaderScript(MetalShader::mosaic, [] { return 0.0f; })->pipeline());
        EXPECT_TRUE(sharePresenter->isExporting());
        EXPECT_EQ(sharePresenter->viewController(), share);
        EXPECT_TRUE(std::dynamic_pointer_cast<ShareRouter>(sharePresenter->router()));
        opened.push_back(sharePresenter);
        // Home plays on underneath.
        EXPECT_EQ(presenter->videoPlayer()->rate(), 1);
        ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return sharePresenter->reader() && sharePresenter->writer(); }, 30));
        readers.push_back(sharePresenter->reader());
        writers.push_back(sharePresenter->writer());
        // The small movie's export ends soon; the review prompt it asks for is answered first,
        // or it would come up over Home once the Share screen is gone.
        for (int step = 0; step < 600 && !sharePresenter->exportURL(); ++step)
            advance(0.1);
        ASSERT_TRUE(sharePresenter->exportURL()) << round;
        advance(1);
        if (share->presentedViewController())
            share->dismiss(false);
        advance(0.5);
        share->didTapCloseButton();
        advance(0.5);
        EXPECT_FALSE(navigation->presentedViewController()) << round;
    }
    EXPECT_NE(opened[0]->context(), opened[1]->context());
    EXPECT_NE(opened[0]->context(), presenter->context());
    EXPECT_NE(opened[0]->videoPlayer(), opened[1]->videoPlayer());
    EXPECT_NE(readers[0], readers[1]);
    EXPECT_NE(writers[0], writers[1]);
    readers.clear();
    writers.clear();

    // A closed Share screen lets go of its module: nothing keeps it beyond its work in flight.
    std::weak_ptr<SharePresenter> first = opened[0];
    opened.clear();
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return first.expired(); }, 30));
}

TEST_F(AppTest, ImportShowsTheVideoPickerOnceCameraAccessIsGranted)
{
    synthesizer->tap(centreInWindow(*home->importButton()));
    auto router = std::dynamic_pointer_cast<HomeRouter>(presenter->router());
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return navigation->presentedViewController() != nullptr; }, 30));
    auto picker = router->pickerController();
    EXPECT_EQ(navigation->presentedViewController(), picker);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::photoLibrary);
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string> { kUTTypeMovie, kUTTypeVideo }));
    EXPECT_EQ(picker->delegate(), home);
}

TEST_F(AppTest, ImportShowsNothingWhenCameraAccessIsRefused)
{
    setenv("TAVIK_CAMERA_ACCESS", "denied", 1);
    synthesizer->tap(centreInWindow(*home->importButton()));
    EXPECT_FALSE(NSRunLoop::main()->runUntil([&] { return navigation->presentedViewController() != nullptr; }, 1));
}
