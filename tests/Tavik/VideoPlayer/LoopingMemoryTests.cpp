#include "CoreVideo/CVMetalTextureCache.h"
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "MovieFixtures.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/VideoPlayer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator keeps its own books; its runtime provides this.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace tavik;

namespace {

// Bytes the program holds on the heap now.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// What the Home screen does with each picture: wraps it through a texture cache and offers it to
// its render context, keeping the frame's result as the one still in use.
struct WrappingHost : VideoPlayerDelegate {
    std::shared_ptr<VSContext> context = VSContext::make(MTLCreateSystemDefaultDevice());
    CVMetalTextureCacheRef cache = CVMetalTextureCache::make(context->device());
    std::size_t frames { 0 };
    int passes { 0 };
    double lastTime { 0 };
    std::size_t mostLiveTextures { 0 };

    void videoPlayerDidOutput(VideoPlayer&, const CVPixelBufferRef& buffer, double time) override
    {
        if (frames == 0 || time < lastTime)
            ++passes;
        lastTime = time;
        CVMetalTextureRef entry;
        ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm, buffer->width(),
                      buffer->height(), 0, &entry),
            kCVReturnSuccess);
        context->set(CVMetalTextureGetTexture(entry), nullptr);
        context->setTextureOut(context->pop());
        context->closeFrame();
        ++frames;
        mostLiveTextures = std::max(mostLiveTextures, cache->liveTextureCount());
    }
};

}

TEST(LoopingPlayer, ADayOfLoopingHoldsTheTextureCacheAndTheHeapFlat)
{
    // Two pictures of 20 s each, looped for a day of the manual clock, two clock steps per picture.
    constexpr double pictureSeconds = 20;
    constexpr double step = pictureSeconds / 2;
    TemporaryDirectory folder;
    auto path = folder.path() / "clip.mov";
    ASSERT_TRUE(fixtures::writeMovie(path, 32, 16, 2, CGAffineTransformIdentity, CMTimeMake(600, 30)));
    auto clock = ManualClock::install(100.004);
    auto host = std::make_shared<WrappingHost>();
    auto player = VideoPlayer::make();
    player->setLoop(true);
    player->setDelegate(host);
    player->setItem(AVPlayerItem::make(NSURL::fileURLWithPath(path.string())));
    player->play();
    auto playFor = [&](double hours) {
        for (int turn = 0; turn < static_cast<int>(hours * 3600 / step); ++turn) {
            clock->advance(step);
            NSRunLoop::main()->runOnce();
        }
    };

    // The least heap over two passes: a reader of the pass before may still be going away on its
    // own thread at any one turn, which is not growth; a leak raises every turn.
    auto settledHeap = [&] {
        std::size_t least = heapInUse();
        for (int turn = 0; turn < static_cast<int>(4 * pictureSeconds / step); ++turn) {
            clock->advance(step);
            NSRunLoop::main()->runOnce();
            least = std::min(least, heapInUse());
        }
        return least;
    };

    playFor(1);
    std::size_t heapAfterAnHour = settledHeap();
    std::size_t framesAfterAnHour = host->frames;
    playFor(23);
    std::size_t heapAfterADay = settledHeap();

    // About one pass per 40 s and a picture per 20 s: the loop really ran all day.
    EXPECT_GT(host->passes, 1500);
    EXPECT_GT(host->frames - framesAfterAnHour, 3000u);
    // The frame in use and the one arriving; nothing of the frames before.
    EXPECT_LE(host->mostLiveTextures, 2u);
    EXPECT_LE(host->cache->liveTextureCount(), 2u);
    EXPECT_LT(static_cast<double>(heapAfterADay) - static_cast<double>(heapAfterAnHour), 64.0 * 1024)
        << "after an hour " << heapAfterAnHour << " bytes, after a day " << heapAfterADay;
    testing::internal::CaptureStdout();
    host.reset();
    testing::internal::GetCapturedStdout();
    Clock::setCurrent(nullptr);
}
