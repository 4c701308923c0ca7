/*
 * Drives SharePresenter end to end against a headless view. Each test writes a small movie into a
 * temporary folder and builds a presenter for it with presenterFor. It then calls viewDidLoad to
 * start the export and pumps the main run loop until the view reports a finish or a limit passes.
 * Results are checked on the presenter, on the view's counters, on the store review and pasteboard
 * counters and, through readBack, on the frames of the written file. The main bundle path is set
 * before each test and cleared after it.
 */
#include "AVFoundation/AVAssetTrack.h"
#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "MovieFixtures.h"
#include "StoreKit/SKStoreReviewController.h"
#include "Tavik/Modules/Share/HeadlessShareView.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoReader.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"
#include "TemporaryDirectory.h"
#include "UIKit/UIPasteboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>

using namespace tavik;

namespace {

constexpr int width = 96;
constexpr int height = 64;
// A quarter-turn CGAffineTransform that maps (x, y) to (height − y, x), so the stored 96 × 64
// frames display as 64 × 96 portrait; the export must carry it unchanged into the written track.
const CGAffineTransform portrait { 0, 1, -1, 0, height, 0 };

class SharePresenterTest : public testing::Test {
protected:
    void SetUp() override { NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR)); }
    void TearDown() override { NSBundle::setMainBundlePathForTesting(std::nullopt); }

    // Writes a movie with the given frame count at 96 × 64 with the portrait transform into the
    // test's folder. A failed write is reported, but the path is still returned.
    std::filesystem::path movie(int frames, const std::string& name = "source.mov")
    {
        auto path = m_folder.path() / name;
        EXPECT_TRUE(fixtures::writeMovie(path, width, height, frames, portrait));
        return path;
    }

    // The template parameter lets a test build a subclass of SharePresenter. The script uses the
    // first offered shader with a time source fixed at zero. The headless view is attached before
    // returning, so viewDidLoad can already report to it.
    template<typename Presenter = SharePresenter>
    std::shared_ptr<Presenter> presenterFor(const std::filesystem::path& path)
    {
        auto script = makeShaderScript(offeredMetalShaders().front(), [] { return 0.0f; });
        EXPECT_TRUE(script);
        auto presenter = std::make_shared<Presenter>(NSURL::fileURLWithPath(path.string()), script);
        presenter->setViewController(m_view);
        return presenter;
    }

    // Pumps the main run loop until the view has counted exactly count finished exports, with a
    // limit of 120. It returns false when that count is never reached, as when a failed export
    // never reports a finish.
    bool exportFinishes(int count) { return NSRunLoop::main()->runUntil([&] { return m_view->exportFinishedCount() == count; }, 120); }

    TemporaryDirectory m_folder;
    std::shared_ptr<HeadlessShareView> m_view = HeadlessShareView::make();
};

// Records what VSVideoReader reports: the loaded track, failure and finish counts, each frame's
// time and the size of the latest frame's texture.
struct ReadBack : VSVideoReaderDelegate {
    std::shared_ptr<AVAssetTrack> track;
    int failures = 0;
    int finishes = 0;
    std::vector<CMTime> times;
    std::size_t frameWidth = 0, frameHeight = 0;
    void readerDidLoad(VSVideoReader&, const std::shared_ptr<AVAssetTrack>& loaded) override { track = loaded; }
    void readerDidFailToRead(VSVideoReader&) override { ++failures; }
    void readerDidRead(VSVideoReader&, const std::shared_ptr<MTLTexture>& texture, CMTime time) override
    {
        times.push_back(time);
        frameWidth = texture->width();
        frameHeight = texture->height();
    }
    void readerDidFinish(VSVideoReader&) override { ++finishes; }
};

// Waits up to 30 for the track to load or for a failure, then calls readNextFrame until the reader
// finishes. Without a track the loop never runs, and the cap of 1000 frames stops it if no finish
// arrives.
std::shared_ptr<ReadBack> readBack(const NSURL& url)
{
    auto delegate = std::make_shared<ReadBack>();
    auto reader = VSVideoReader::make(MTLCreateSystemDefaultDevice(), MTLPixelFormatBGRA8Unorm, url, delegate);
    reader->start();
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return delegate->track || delegate->failures; }, 30));
    while (delegate->track && delegate->finishes == 0 && delegate->times.size() < 1000)
        reader->readNextFrame();
    return delegate;
}

}

TEST_F(SharePresenterTest, ExportsEveryFrameOnceThroughTheFilterWithThePreviewAndTellsTheViewOnce)
{
    auto presenter = presenterFor(movie(90));
    std::vector<double> written;
    // Records each written frame's time in seconds. At 30 frames per second, the last of 90 frames
    // is at 89 / 30, about 2.967.
    presenter->setFrameWrittenObserver([&](std::size_t, double time) { written.push_back(time); });
    std::vector<std::size_t> writtenAtEnd;
    presenter->setExportEndObserver([&](const MovieExportOutcome& outcome) {
        EXPECT_TRUE(std::holds_alternative<NSURL>(outcome));
        // Reading the count inside the end observer checks that every frame was already appended
        // when the outcome arrived.
        writtenAtEnd.push_back(presenter->framesWritten());
    });
    // The request count is global, so the check compares against the value before the export; the
    // finished export must add exactly one request.
    int reviewsBefore = SKStoreReviewController::requestCount();
    presenter->viewDidLoad();
    EXPECT_TRUE(presenter->isExporting());
    ASSERT_TRUE(exportFinishes(1));

    // Three seconds at 30 frames per second: each frame read, filtered, previewed and appended
    // once, and only then one outcome, one file and one word to the view.
    EXPECT_EQ(presenter->currentExport()->framesRead(), 90u);
    // One filter pass and one preview draw per frame.
    EXPECT_EQ(presenter->context()->commandQueue()->committedCount(), 180u);
    EXPECT_EQ(presenter->framesWritten(), 90u);
    EXPECT_EQ(writtenAtEnd, std::vector<std::size_t> { 90 });
    ASSERT_EQ(written.size(), 90u);
    EXPECT_DOUBLE_EQ(written[89], 89.0 / 30);
    // The last preview may still be on its way to the screen.
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return m_view->metalView()->presentedCount() == 90; }, 10));
    EXPECT_EQ(SKStoreReviewController::requestCount(), reviewsBefore + 1);
    ASSERT_TRUE(presenter->exportURL());
    // Exports go to Tavik/Documents under XDG_DATA_HOME, not next to the source movie.
    auto documents = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Tavik/Documents";
    EXPECT_EQ(std::filesystem::path(presenter->exportURL()->path()).parent_path(), documents);
    // Nothing more arrives later.
    NSRunLoop::main()->runUntil([] { return false; }, 0.2);
    EXPECT_EQ(m_view->exportFinishedCount(), 1);
    EXPECT_EQ(m_view->metalView()->presentedCount(), 90u);

    auto file = readBack(*presenter->exportURL());
    ASSERT_TRUE(file->track);
    EXPECT_EQ(file->track->naturalSize(), CGSizeMake(width, height));
    // The display transform survives the export, while the decoded frames keep the stored 96 × 64
    // size, so only the transform makes them upright.
    EXPECT_EQ(file->track->preferredTransform(), portrait);
    ASSERT_EQ(file->times.size(), 90u);
    for (int i = 0; i < 90; ++i)
        EXPECT_EQ(file->times[i], CMTimeMake(i, 30)) << i;
    EXPECT_EQ(file->frameWidth, static_cast<std::size_t>(width));
    EXPECT_EQ(file->frameHeight, static_cast<std::size_t>(height));
    // The preview of a portrait movie is drawn upright.
    EXPECT_EQ(presenter->renderer().orientation(), 1);
}

TEST_F(SharePresenterTest, ShareButtonsShareTheFinishedFileAndExportAgainWithoutOne)
{
    auto presenter = presenterFor(movie(6));
    presenter->viewDidLoad();
    ASSERT_TRUE(exportFinishes(1));
    auto first = *presenter->exportURL();

    // Once the file exists, each call shares that same finished file instead of starting another
    // export.
    presenter->exportOrShare();
    presenter->exportOrShare();
    EXPECT_EQ(m_view->sharedURLs(), (std::vector<NSURL> { first, first }));

    // Instagram cannot be opened here, so nothing goes to the pasteboard.
    auto changes = UIPasteboard::generalPasteboard()->changeCount();
    presenter->shareOnInstagram();
    EXPECT_EQ(UIPasteboard::generalPasteboard()->changeCount(), changes);

    // A second Share screen exports again, into the other name.
    auto second = presenterFor(movie(6, "other.mov"));
    second->viewDidLoad();
    ASSERT_TRUE(exportFinishes(2));
    // A set rather than an ordered pair, because only distinct names are required; which presenter
    // got which name is not pinned.
    auto names = std::set<std::string> { std::filesystem::path(first.path()).filename(),
        std::filesystem::path(second->exportURL()->path()).filename() };
    EXPECT_EQ(names, (std::set<std::string> { "export0.mov", "export1.mov" }));
    EXPECT_EQ(readBack(*second->exportURL())->times.size(), 6u);
}

TEST_F(SharePresenterTest, AFileThatIsNoVideoEndsWithoutCompletionOrCrash)
{
    auto path = m_folder.path() / "notes.mov";
    // Bytes that are not a movie make the read fail with a message on stdout. The export then
    // never finishes, so there is no URL and no written frame.
    fixtures::writeBytes(path, "this is not a movie");
    auto presenter = presenterFor(path);
    testing::internal::CaptureStdout();
    presenter->viewDidLoad();
    // A predicate that is never true runs the loop for the whole second, giving late callbacks
    // time to show up.
    NSRunLoop::main()->runUntil([] { return false; }, 1);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Sample4: didFailToRead\n"), std::string::npos) << output;
    EXPECT_EQ(m_view->exportFinishedCount(), 0);
    EXPECT_FALSE(presenter->exportURL());
    EXPECT_EQ(presenter->framesWritten(), 0u);
}

TEST_F(SharePresenterTest, AWriterThatCannotSetUpReadsNoFrameAndEndsWithoutCompletion)
{
    auto source = movie(6);
    // The documents folder would have to live under a file.
    auto blocker = m_folder.path() / "blocker";
    fixtures::writeBytes(blocker, "x");
    // With XDG_DATA_HOME pointing at a plain file, the writer cannot create its file, so no frame
    // is read, written or previewed.
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    auto presenter = presenterFor(source);
    testing::internal::CaptureStdout();
    presenter->viewDidLoad();
    NSRunLoop::main()->runUntil([] { return false; }, 1);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("failed to create a file"), std::string::npos) << output;
    EXPECT_EQ(presenter->framesWritten(), 0u);
    EXPECT_EQ(m_view->metalView()->presentedCount(), 0u);
    EXPECT_EQ(m_view->exportFinishedCount(), 0);
}

TEST_F(SharePresenterTest, TheStoryItemHoldsTheMovieAndExpiresAfterFiveMinutes)
{
    // The manual clock starts at zero, so the pasteboard's expiry can be stepped exactly.
    auto clock = ManualClock::install(0);
    auto path = m_folder.path() / "story.mov";
    fixtures::writeBytes(path, "movie bytes");
    ASSERT_TRUE(SharePresenter::copyStoryToPasteboard(NSURL::fileURLWithPath(path.string())));
    auto pasteboard = UIPasteboard::generalPasteboard();
    auto items = pasteboard->items();
    ASSERT_EQ(items.size(), 1u);
    auto video = items[0].at("com.instagram.sharedSticker.backgroundVideo").data();
    ASSERT_TRUE(video);
    EXPECT_EQ(std::string(video->begin(), video->end()), "movie bytes");
    EXPECT_TRUE(items[0].at("com.instagram.sharedSticker.contentURL").isString());

    // The item survives at 299.9 seconds and is gone at exactly 300, five minutes after the copy.
    clock->advance(299.9);
    EXPECT_EQ(pasteboard->numberOfItems(), 1u);
    clock->advance(0.1);
    EXPECT_EQ(pasteboard->numberOfItems(), 0u);

    auto changes = pasteboard->changeCount();
    // A missing source makes the copy return false without touching the pasteboard, which the
    // unchanged change count shows.
    EXPECT_FALSE(SharePresenter::copyStoryToPasteboard(NSURL::fileURLWithPath((m_folder.path() / "gone.mov").string())));
    EXPECT_EQ(pasteboard->changeCount(), changes);
}

TEST_F(SharePresenterTest, ItsLoopingPlayerHasNoItemAndIsStoppedWhenTheExportStarts)
{
    auto presenter = presenterFor(movie(3));
    auto player = presenter->videoPlayer();
    ASSERT_TRUE(player);
    // The player loops and is started before the screen loads. The checks below show that
    // viewDidLoad stops it, rewinds it to zero, clears its item and makes the presenter its
    // delegate.
    EXPECT_TRUE(player->loop());
    player->play();

    presenter->viewDidLoad();
    EXPECT_EQ(player->delegate().get(), static_cast<VideoPlayerDelegate*>(presenter.get()));
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(player->currentItem());
    EXPECT_EQ(player->currentTime(), kCMTimeZero);
    ASSERT_TRUE(exportFinishes(1));
    EXPECT_FALSE(player->currentItem());
}
