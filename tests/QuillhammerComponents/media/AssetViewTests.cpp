/*
 * Tests AssetView, which shows a photo filling its bounds, a muted looping movie, or a centred
 * spinner while loading. The fixture installs a manual clock starting at 100, so playback moves
 * only when step advances the clock and runs one pass of the main loop. It also writes a 64×48
 * clip of 30 known frames. shownFrame has the player layer draw, then matches the image against
 * each fixture frame, which turns frame numbers into checks on playback time. showMovie blocks
 * until the player has an item.
 */
#include "AVFoundation/AVPlayerItem.h"
#include "AVFoundation/AVPlayerLayer.h"
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "MovieFixtures.h"
#include "QuillhammerComponents/media/AssetView.h"
#include "TemporaryDirectory.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillhammer;

namespace {

constexpr int clipFrames = 30; // one second at 30 fps

class AssetViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is installed before any view is made, and it starts at 100 so that later
        // advances are relative.
        m_clock = ManualClock::install(100);
        m_movie = m_folder.path() / "clip.mov";
        ASSERT_TRUE(fixtures::writeMovie(m_movie, 64, 48, clipFrames));
        m_view = AssetView::make({ 10, 20, 120, 90 });
    }

    std::shared_ptr<AVURLAsset> movie() const { return AVURLAsset::make(m_movie.string()); }

    void showMovie()
    {
        m_view->setAssetType(AssetType::video(movie()));
        // runUntil gives false after 30 seconds without an item, which fails the assertion and
        // returns from showMovie only.
        ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return m_view->player()->currentItem() != nullptr; }, 30));
    }

    void step(double seconds)
    {
        m_clock->advance(seconds);
        NSRunLoop::main()->runOnce();
    }

    // Which known frame the player layer shows now.
    int shownFrame()
    {
        auto layer = m_view->assetLayer();
        // Drawing first makes the layer's contents hold the current frame, not whatever was drawn
        // last.
        layer->display();
        const CGImageRef& image = layer->contents();
        if (!image)
            return -1;
        for (int index = 0; index < clipFrames; ++index) {
            // The first frame whose difference is under 6 wins. An image that matches no frame
            // gives -1, just as an empty layer does.
            if (fixtures::differenceFromFrame(image->data(), image->bytesPerRow(), image->width(), image->height(), index) < 6)
                return index;
        }
        return -1;
    }

    bool indicatorShown() const
    {
        auto indicator = m_view->loadingView();
        // All three conditions must hold: the indicator is in this view, it is animating, and it
        // is not hidden.
        return indicator->superview() == m_view && indicator->isAnimating() && !indicator->isHidden();
    }

    TemporaryDirectory m_folder;
    std::filesystem::path m_movie;
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<AssetView> m_view;
};

}

TEST_F(AssetViewTest, APhotoFillsTheViewAndSetsTheAspectRatio)
{
    // Starting from loading checks that a photo also takes away the indicator.
    m_view->setAssetType(AssetType::loading());
    auto image = UIImage::make(CGImage::make(1200, 1600));
    m_view->setAssetType(AssetType::photo(image));
    auto layer = m_view->assetLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(m_view->layer()->sublayers().front(), layer);
    EXPECT_EQ(layer->contents(), image->cgImage());
    EXPECT_EQ(layer->contentsGravity(), CALayerContentsGravity::ResizeAspectFill);
    EXPECT_EQ(layer->frame(), m_view->bounds());
    // The ratio is width over height: 1200 / 1600 = 0.75.
    EXPECT_DOUBLE_EQ(m_view->mediaAspectRatio(), 0.75);
    EXPECT_FALSE(m_view->loadingView()->superview());

    m_view->setAssetType(std::nullopt);
    // Passing nullopt leaves the current layer in place.
    EXPECT_EQ(m_view->assetLayer(), layer);
}

TEST_F(AssetViewTest, AMovieLoopsMutedAtTheDefaultRate)
{
    showMovie();
    auto layer = std::dynamic_pointer_cast<AVPlayerLayer>(m_view->assetLayer());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    EXPECT_FALSE(indicatorShown());
    EXPECT_TRUE(m_view->player()->isMuted());
    EXPECT_FLOAT_EQ(m_view->player()->rate(), 1.0f);
    // For a movie the ratio comes from the track: 64 / 48 ≈ 1.333.
    EXPECT_DOUBLE_EQ(m_view->mediaAspectRatio(), 64.0 / 48.0);

    step(0.5);
    // At 1× speed, 0.5 s × 30 fps gives frame 15.
    EXPECT_EQ(shownFrame(), 15);

    // A new rate takes effect when the movie starts over.
    m_view->setDefaultRate(2);
    // Playback is now at 1.1 s, past the one-second end, so the item should end and restart.
    step(0.6);
    // The end of the item reaches the view through the notification on the main queue.
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return m_view->player()->rate() == 2.0f; }, 10));
    EXPECT_EQ(shownFrame(), 0);
    // After the restart at 2×, 0.25 s of clock time is 0.5 s of movie, which is frame 15 again.
    step(0.25);
    EXPECT_EQ(shownFrame(), 15);
}

TEST_F(AssetViewTest, LoadingReplacesTheMovieWithACentredIndicator)
{
    showMovie();
    auto playerLayer = m_view->assetLayer();
    m_view->setAssetType(AssetType::loading());
    EXPECT_FALSE(playerLayer->superlayer());
    EXPECT_TRUE(indicatorShown());
    // The centre is half of the 120×90 bounds.
    EXPECT_EQ(m_view->loadingView()->center(), (CGPoint { 60, 45 }));
}

TEST_F(AssetViewTest, RendersAStillAMovieFrameAndTheSpinner)
{
    auto still = UIImage::contentsOfFile(std::filesystem::path(TAVIK_SOURCE_DIR) / "Tavik/Resources/filter0.png");
    auto photoView = AssetView::make({ 0, 0, 120, 90 });
    ASSERT_TRUE(still);
    photoView->setAssetType(AssetType::photo(still));
    showMovie();
    step(0.5);
    m_view->assetLayer()->display();
    auto spinner = AssetView::make({ 0, 0, 120, 90 });
    spinner->setAssetType(AssetType::loading());

    auto sheet = UIView::make({ 0, 0, 380, 90 });
    sheet->setBackgroundColor(UIColor::white());
    // The three 120×90 views sit at x = 0, 130 and 260 on a white sheet 380 wide, with 10-point
    // gaps between them.
    m_view->setFrame({ 130, 0, 120, 90 });
    spinner->setFrame({ 260, 0, 120, 90 });
    for (auto& view : { std::static_pointer_cast<UIView>(photoView), std::static_pointer_cast<UIView>(m_view),
             std::static_pointer_cast<UIView>(spinner) })
        sheet->addSubview(view);
    const char* folder = std::getenv("TAVIK_PNG_DIR");
    // Setting TAVIK_PNG_DIR keeps the picture after the test. Otherwise it goes to the temporary
    // folder and is removed with it.
    std::filesystem::path output = folder ? std::filesystem::path(folder) / "asset-view.png" : m_folder.path() / "asset-view.png";
    ASSERT_TRUE(writeViewPNG(*sheet, output, 2));
    // Moving the movie view into the sheet and rendering it must not change the frame it shows.
    EXPECT_EQ(shownFrame(), 15);
}
