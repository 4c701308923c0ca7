/*
 * Exercises HomePresenter against a fake view and a fake router, so its decisions can be read back
 * instead of seen on screen. SetUp builds the presenter from a fresh interactor and the fake
 * router, then hands it the fake view. Each test starts it with viewDidLoad, which loads the
 * offered filters and plays the bundled sample video. Frames arrive through videoPlayerDidOutput
 * and wait in the VSContext until the preview is drawn, where the selected filter's runtime runs.
 * Tests compare the success-haptic count and the fake's redraw requests before and after each
 * step.
 */
#include "HomeTestSupport.h"

#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLTexture.h"
#include "MetalKit/MTKView.h"
#include "MovieFixtures.h"
#include "QuartzCore/CADisplayLink.h"
#include "Tavik/Modules/Home/HomeInteractor.h"
#include "Tavik/Modules/Home/HomePresenter.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSDynamicVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"
#include "TemporaryDirectory.h"
#include "UIKit/SystemScreens/UINotificationFeedbackGenerator.h"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

// The view as the presenter sees it: a preview the test draws by hand, and what it was told.
struct FakeHomeView : HomeViewControllerContract, MTKViewDelegate {
    // Paused in the constructor so that the tests, by calling draw, decide when a frame is
    // presented.
    std::shared_ptr<MTKView> preview = MTKView::make({ 0, 0, 180, 320 }, nullptr);
    // One entry per show call, so the number of entries counts how often a list was pushed and the
    // last is the current one.
    std::vector<std::vector<HomeCellViewModel>> shown;
    int redrawRequests = 0;

    FakeHomeView() { preview->setPaused(true); }
    std::shared_ptr<MTKView> metalView() const override { return preview; }
    void show(const std::vector<HomeCellViewModel>& viewModels) override { shown.push_back(viewModels); }
    void setNeedsRedraw() override { ++redrawRequests; }
    // Both callbacks are empty: the tests call the presenter's draw on the preview themselves.
    void mtkViewDrawableSizeWillChange(MTKView&, CGSize) override { }
    void drawInMTKView(MTKView&) override { }
};

struct FakeHomeRouter : HomeRouterContract {
    struct Share {
        NSURL videoURL;
        std::shared_ptr<const VSScript> script;
    };
    std::vector<Share> shares;
    int pickerRequests = 0;
    // Keeps the shared_ptr itself, so a test can check the router received the presenter's own
    // script object.
    void showShare(const NSURL& videoURL, std::shared_ptr<const VSScript> script) override { shares.push_back({ videoURL, script }); }
    void presentVideoPicker() override { ++pickerRequests; }
};

CVPixelBufferRef solidFrame(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    // A 64×48 BGRA buffer. Rows are addressed through bytesPerRow, since a row may be wider in
    // memory than width × 4.
    auto buffer = CVPixelBuffer::make(64, 48);
    for (std::size_t y = 0; y < buffer->height(); ++y) {
        auto* row = buffer->baseAddress() + y * buffer->bytesPerRow();
        for (std::size_t x = 0; x < buffer->width(); ++x) {
            row[x * 4] = blue;
            row[x * 4 + 1] = green;
            row[x * 4 + 2] = red;
            row[x * 4 + 3] = 255;
        }
    }
    return buffer;
}

// Blue, green and red at the centre of a BGRA texture.
std::array<std::uint8_t, 3> centreOf(const MTLTexture& texture)
{
    std::uint8_t pixel[4] {};
    // Copies the single pixel at (width / 2, height / 2); four bytes is the row length of a
    // one-pixel region.
    texture.getBytes(pixel, 4, MTLRegionMake2D(texture.width() / 2, texture.height() / 2, 1, 1));
    return { pixel[0], pixel[1], pixel[2] };
}

class HomePresenterTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Counts only success feedback. Tests compare the count before and after a step to see one
        // haptic per load, filter change or new video.
        UINotificationFeedbackGenerator::setObserver([this](UINotificationFeedbackType type) {
            haptics += type == UINotificationFeedbackType::success;
        });
        presenter = HomePresenter::make(HomeInteractor::make(), router);
        presenter->setViewController(view);
    }
    void TearDown() override
    {
        // Clears the observer so it cannot call into a fixture that is being destroyed.
        UINotificationFeedbackGenerator::setObserver({});
        WindowTest::TearDown();
    }

    // Plays on until the preview has shown `count` more frames.
    bool showsFrames(std::size_t count)
    {
        // The target is relative, so frames shown before the call don't count.
        auto target = view->preview->presentedCount() + count;
        for (int refresh = 0; refresh < 600 && view->preview->presentedCount() < target; ++refresh) {
            // Each round steps one 60 Hz refresh, draws by hand because the preview is paused,
            // then waits until no frame remains on the device so the presented count is settled
            // before it is read.
            advance(1.0 / 60, [&] { return presenter->framesOnDevice() == 0; });
            presenter->draw(*view->preview);
            NSRunLoop::main()->runUntil([&] { return presenter->framesOnDevice() == 0; }, 30);
        }
        // False after 600 rounds without enough frames, so a stalled pipeline fails the ASSERT
        // instead of looping forever.
        return view->preview->presentedCount() >= target;
    }

    std::shared_ptr<FakeHomeView> view = std::make_shared<FakeHomeView>();
    std::shared_ptr<FakeHomeRouter> router = std::make_shared<FakeHomeRouter>();
    std::shared_ptr<HomePresenter> presenter;
    int haptics = 0;
    TemporaryDirectory folder;
};

}

TEST_F(HomePresenterTest, LoadingOffersTheSixteenFiltersAndPlaysTheSampleVideoThroughTheFirst)
{
    presenter->viewDidLoad();

    const auto& offered = offeredMetalShaders();
    ASSERT_EQ(presenter->shaders(), offered);
    ASSERT_EQ(view->shown.size(), 1u);
    ASSERT_EQ(view->shown[0].size(), 16u);
    ASSERT_TRUE(presenter->shaderScripts());
    ASSERT_EQ(presenter->shaderScripts()->size(), 16u);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(view->shown[0][i].imageURL, thumbnailName(offered[i])) << i;
        // Scripts are compared by pipeline against a fresh build with a constant time, because
        // their time closures cannot be compared.
        EXPECT_EQ((*presenter->shaderScripts())[i]->pipeline(), makeShaderScript(offered[i], [] { return 0.0f; })->pipeline()) << i;
    }
    EXPECT_EQ(offered.front(), MetalShader::motionblur);
    // The first offered filter is compiled at load, so the runtime already holds motionblur's
    // kernels.
    auto motionblur = kernelNames(presenter->runtime());
    EXPECT_FALSE(motionblur.empty());
    EXPECT_EQ(motionblur, kernelNames(*makeShaderScript(MetalShader::motionblur, [] { return 0.0f; })));

    EXPECT_EQ(presenter->videoURL(), *NSBundle::mainBundle()->URLForResource("video", "mp4"));
    ASSERT_TRUE(presenter->currentItem());
    EXPECT_EQ(presenter->videoPlayer()->currentItem(), presenter->currentItem());
    EXPECT_EQ(presenter->videoPlayer()->delegate(), presenter);
    EXPECT_EQ(view->preview->delegate(), view);
    // Exactly one success haptic for the load.
    EXPECT_EQ(haptics, 1);

    // The sample plays: frames reach the context, the filter runs and the preview shows them.
    ASSERT_TRUE(showsFrames(3));
    // At least three frames went through the context, one for each frame the preview showed.
    EXPECT_GE(presenter->context()->frameCount(), 3);
    ASSERT_TRUE(presenter->inputTime());
    EXPECT_GT(view->redrawRequests, 0);
    // The sample is portrait: once loaded it is drawn upright.
    EXPECT_EQ(presenter->renderer().orientation(), VSRenderer::portrait);

    // The filters without a script of their own read the playing frame's time.
    auto colorKernel = std::find(offered.begin(), offered.end(), MetalShader::colorKernel) - offered.begin();
    // The index is the position of colorKernel in the offered list, not its ordinal. Its script is
    // the fallback, whose presentationTime dynamic is tied to the presenter's input time.
    const auto& fallback = *(*presenter->shaderScripts())[static_cast<std::size_t>(colorKernel)];
    ASSERT_TRUE(fallback.dynamics().count("presentationTime"));
    std::vector<float> reported;
    VSScript::makeDynamic("presentationTime", fallback.dynamics().at("presentationTime"))->apply([&](const std::string&, const std::vector<float>& values) {
        reported = values;
    });
    // The dynamic reads the latest frame time when applied, so it equals inputTime converted to
    // float.
    EXPECT_EQ(reported, std::vector<float> { static_cast<float>(*presenter->inputTime()) });
}

TEST_F(HomePresenterTest, SelectingAFilterCompilesItsScriptAndSharingHandsThatScriptOn)
{
    presenter->viewDidLoad();
    const auto& scripts = *presenter->shaderScripts();
    // Indices 7 and 15 (the last), then back to 0, so returning to the first filter is covered as
    // well.
    for (long index : { 7L, 15L, 0L }) {
        int before = haptics;
        presenter->selectFilter(index);
        EXPECT_EQ(kernelNames(presenter->runtime()), kernelNames(*scripts[static_cast<std::size_t>(index)])) << index;
        EXPECT_EQ(haptics, before + 1) << index;
    }

    // Row 15 is the last offered filter, mosaic.
    presenter->shareFilter(NSIndexPath::forItem(15, 0));
    ASSERT_EQ(router->shares.size(), 1u);
    EXPECT_EQ(router->shares[0].videoURL, presenter->videoURL());
    EXPECT_EQ(router->shares[0].script, scripts[15]) << "the script itself, not a copy";
    EXPECT_EQ(router->shares[0].script->pipeline(), makeShaderScript(MetalShader::mosaic, [] { return 0.0f; })->pipeline());

    // No filter at a row outside the list: nothing opens.
    presenter->shareFilter(NSIndexPath::forItem(16, 0));
    // Both bounds are checked: one past the end and negative.
    presenter->shareFilter(NSIndexPath::forItem(-1, 0));
    EXPECT_EQ(router->shares.size(), 1u);

    presenter->importVideo();
    EXPECT_EQ(router->pickerRequests, 1);
}

TEST_F(HomePresenterTest, OfTwoFramesBeforeOneRedrawOnlyTheFirstIsDrawn)
{
    presenter->viewDidLoad();
    // Without filters the frames are drawn as they come.
    presenter->setShaders(std::nullopt);
    EXPECT_TRUE(view->shown.back().empty());
    presenter->selectFilter(0);
    EXPECT_FALSE(presenter->runtime());
    // Pausing keeps the player's own frames out, so only the two frames handed in below reach the
    // context. The wait lets the sample's portrait orientation arrive first.
    presenter->videoPlayer()->pause();
    NSRunLoop::main()->runUntil([&] { return presenter->renderer().orientation() == VSRenderer::portrait; }, 10);

    auto skippedBefore = presenter->context()->skippedFrameCount();
    int requestsBefore = view->redrawRequests;
    auto& player = *presenter->videoPlayer();
    // Red then blue arrive before any draw. The second is counted as skipped (skippedFrameCount
    // rises by 1), yet inputTime becomes 1.5 and each arrival still asks for a redraw.
    presenter->videoPlayerDidOutput(player, solidFrame(0, 0, 255), 1.0);
    presenter->videoPlayerDidOutput(player, solidFrame(255, 0, 0), 1.5);
    EXPECT_EQ(presenter->context()->skippedFrameCount(), skippedBefore + 1);
    EXPECT_EQ(presenter->inputTime(), 1.5);
    EXPECT_EQ(view->redrawRequests, requestsBefore + 2);

    auto presented = view->preview->presentedCount();
    presenter->draw(*view->preview);
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return view->preview->presentedCount() == presented + 1; }, 30));
    // centreOf returns blue, green, red in that order, so {0, 0, 255} is red, the first frame.
    EXPECT_EQ(centreOf(*view->preview->presentedTexture()), (std::array<std::uint8_t, 3> { 0, 0, 255 })) << "the first, red";

    // A redraw with nothing pending draws nothing.
    presenter->draw(*view->preview);
    NSRunLoop::main()->runUntil([&] { return presenter->framesOnDevice() == 0; }, 30);
    EXPECT_EQ(view->preview->presentedCount(), presented + 1);

    // A picture that cannot become a texture (the cache reads BGRA memory as BGRA only) is
    // skipped, and the view is still asked to redraw.
    presenter->context()->setPixelFormat(MTLPixelFormatRGBA8Unorm);
    presenter->videoPlayerDidOutput(player, solidFrame(0, 255, 0), 2.0);
    EXPECT_FALSE(presenter->context()->hasUpdate());
    EXPECT_EQ(view->redrawRequests, requestsBefore + 3);
}

TEST_F(HomePresenterTest, ThePreviewRestsWhileThePlayerIsPausedAndStillDrawsTheLastFrame)
{
    presenter->viewDidLoad();
    auto& player = *presenter->videoPlayer();
    EXPECT_FALSE(view->preview->isPaused()) << "playing: drawn at the display's rate";

    // A frame that came in just before the pause is asked for once more, then drawn on request.
    presenter->videoPlayerDidOutput(player, solidFrame(0, 0, 255), 1.0);
    int requests = view->redrawRequests;
    player.pause();
    EXPECT_TRUE(view->preview->isPaused());
    EXPECT_TRUE(player.displayLink()->isPaused());
    // One extra redraw request, because a frame was still pending when the pause came.
    EXPECT_EQ(view->redrawRequests, requests + 1);

    player.play();
    EXPECT_FALSE(view->preview->isPaused());
    EXPECT_FALSE(player.displayLink()->isPaused());
    // Nothing pending: a pause asks for nothing.
    presenter->context()->closeFrame();
    player.pause();
    EXPECT_TRUE(view->preview->isPaused());
    EXPECT_EQ(view->redrawRequests, requests + 1);
}

TEST_F(HomePresenterTest, TheOrientationFollowsTheVideosShapeOnceItIsKnown)
{
    presenter->viewDidLoad();
    struct Case {
        std::string name;
        int width;
        int height;
        int orientation;
    };
    // Portrait only when the height exceeds the width. Square movies and files that are not movies
    // both end up landscapeLeft.
    const std::vector<Case> cases {
        { "portrait", 48, 96, VSRenderer::portrait },
        { "landscape", 96, 48, VSRenderer::landscapeLeft },
        { "square", 64, 64, VSRenderer::landscapeLeft },
        { "sizeless", 0, 0, VSRenderer::landscapeLeft },
    };
    for (const auto& c : cases) {
        auto path = folder.path() / (c.name + ".mov");
        // A zero width marks the case whose file is not a movie.
        if (c.width)
            ASSERT_TRUE(fixtures::writeMovie(path, c.width, c.height, 3)) << c.name;
        else
            fixtures::writeBytes(path, "no movie in here");
        // A mark that only the asset's answer replaces.
        presenter->renderer().setOrientation(VSRenderer::portraitUpsideDown);
        presenter->playVideo(NSURL::fileURLWithPath(path.string()));
        // The orientation is set once the asset answers, so the test waits until the mark is
        // replaced.
        EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return presenter->renderer().orientation() != VSRenderer::portraitUpsideDown; }, 30))
            << c.name;
        EXPECT_EQ(presenter->renderer().orientation(), c.orientation) << c.name;
    }
}

TEST_F(HomePresenterTest, ImportingClearsTheQuadAndTheStackBeforeTheNewVideoPlays)
{
    presenter->viewDidLoad();
    ASSERT_TRUE(showsFrames(1));
    EXPECT_GT(presenter->renderer().dataSize(), 0);
    // A frame handed in but not drawn leaves a pending update and a non-empty stack for playVideo
    // to clear.
    presenter->videoPlayerDidOutput(*presenter->videoPlayer(), solidFrame(10, 20, 30), 3.0);
    ASSERT_TRUE(presenter->context()->hasUpdate());
    auto pending = presenter->context()->stack();
    ASSERT_FALSE(pending.empty());

    auto other = folder.path() / "other.mov";
    ASSERT_TRUE(fixtures::writeMovie(other, 96, 48, 10));
    auto previousItem = presenter->currentItem();
    int hapticsBefore = haptics;
    presenter->playVideo(NSURL::fileURLWithPath(other.string()));

    // The quad and the stack are already cleared when playVideo returns, before the new movie
    // delivers any frame.
    EXPECT_EQ(presenter->renderer().dataSize(), 0);
    EXPECT_TRUE(presenter->renderer().vertexData().empty());
    EXPECT_FALSE(presenter->context()->hasUpdate());
    EXPECT_TRUE(presenter->context()->stack().empty());
    // The cleared stack is moved into prevs: same length, and the same identity at the front.
    ASSERT_EQ(presenter->context()->prevs().size(), pending.size());
    EXPECT_EQ(presenter->context()->prevs().front().identity, pending.front().identity);
    EXPECT_EQ(presenter->videoURL().path(), other.string());
    ASSERT_TRUE(presenter->currentItem());
    EXPECT_NE(presenter->currentItem(), previousItem);
    EXPECT_EQ(presenter->videoPlayer()->currentItem(), presenter->currentItem());
    EXPECT_EQ(presenter->videoPlayer()->rate(), 1);
    EXPECT_EQ(haptics, hapticsBefore + 1);
    // The new movie is what plays now.
    ASSERT_TRUE(showsFrames(2));
    // The context's size now follows the 96×48 movie rather than the sample.
    EXPECT_EQ(presenter->context()->width(), 96);
    EXPECT_EQ(presenter->context()->height(), 48);
}
