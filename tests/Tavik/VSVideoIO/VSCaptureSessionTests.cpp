/*
 * Tests VSCaptureSession as a sample-buffer delegate without a camera: feed calls a capture
 * output's delegate on that output's queue. The first test checks that only video samples with a
 * picture become textures aliasing the picture's memory. It also checks how frames and drops are
 * counted and the drop summary printed when the session is destroyed. The second test makes a
 * VSContext the delegate and checks that frames reach it only when the main run loop turns.
 */
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/Print.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSCaptureSession.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace tavik;

namespace {

// Callbacks arrive on the capture queue, so each append is guarded by the mutex.
struct Receiver : VSCaptureSessionDelegate {
    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<MTLTexture>, std::shared_ptr<CMSampleBuffer>>> frames;
    std::vector<CMTime> times;
    void captureSessionDidOutput(VSCaptureSession&, std::shared_ptr<MTLTexture> texture,
        std::shared_ptr<CMSampleBuffer> sampleBuffer, const CMTime& time) override
    {
        std::lock_guard lock(mutex);
        frames.emplace_back(texture, sampleBuffer);
        times.push_back(time);
    }
};

// Stands in for a camera: feeds an output's delegate on the output's queue.
template<typename Output>
void feed(Output& output, CMSampleBufferRef sample, bool dropped)
{
    auto delegate = output.sampleBufferDelegate();
    // sync returns only after the delegate call, so the test can inspect the receiver straight
    // after each feed.
    output.sampleBufferCallbackQueue()->sync([&] {
        AVCaptureConnection connection;
        if (dropped)
            delegate->captureOutputDidDrop(output, sample, connection);
        else
            delegate->captureOutputDidOutput(output, sample, connection);
    });
}

}

TEST(VSCaptureSession, WrapsVideoFramesCountsDropsAndIgnoresEverythingElse)
{
    auto receiver = std::make_shared<Receiver>();
    auto session = VSCaptureSession::make(MTLCreateSystemDefaultDevice(), MTLPixelFormatBGRA8Unorm,
        AVCaptureDevicePosition::Back, 30, AVCaptureSessionPresetHigh, receiver);
    auto queue = DispatchQueue::make("capture");
    AVCaptureVideoDataOutput video;
    AVCaptureAudioDataOutput audio;
    video.setSampleBufferDelegate(session, queue);
    audio.setSampleBufferDelegate(session, queue);

    std::vector<CVPixelBufferRef> pictures;
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(CVPixelBuffer::make(64, 32));
        feed(video, CMSampleBuffer::make(pictures.back(), CMTimeMake(i, 30)), false);
    }
    // Seven feeds in all: three pictures, one video sample without a picture, one audio sample and
    // two drops. Only the three pictures reach the receiver, and the counters below total these
    // same feeds.
    feed(video, CMSampleBuffer::make(nullptr, CMTimeMake(3, 30)), false); // no picture
    feed(audio, CMSampleBuffer::make(CVPixelBuffer::make(8, 8), CMTimeMake(4, 30)), false);
    feed(video, nullptr, true);
    feed(video, nullptr, true);

    ASSERT_EQ(receiver->frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The texture is the picture's own memory, and the sample comes along with it.
        EXPECT_EQ(receiver->frames[i].first->bytes(), pictures[i]->baseAddress());
        EXPECT_EQ(receiver->frames[i].second->imageBuffer(), pictures[i]);
        EXPECT_EQ(receiver->times[i], CMTimeMake(static_cast<std::int64_t>(i), 30));
    }
    EXPECT_EQ(session->frameCount(), 5);
    EXPECT_EQ(session->dropCount(), 2);

    // A picture the texture cache cannot take is dropped with a message.
    testing::internal::CaptureStdout();
    // An 8 × 8 buffer wrapping another picture's memory. Across this feed and the one to the RGBA
    // session below, exactly one frame reaches the receiver and the failure message is printed.
    feed(video, CMSampleBuffer::make(CVPixelBuffer::wrap(8, 8, 32, pictures[0]->baseAddress(), nullptr), kCMTimeZero), false);
    auto rgba = VSCaptureSession::make(MTLCreateSystemDefaultDevice(), MTLPixelFormatRGBA8Unorm,
        AVCaptureDevicePosition::Front, std::nullopt, AVCaptureSessionPresetHigh, receiver);
    video.setSampleBufferDelegate(rgba, queue);
    feed(video, CMSampleBuffer::make(pictures[0], kCMTimeZero), false);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("VSCaptureSession failed to create texture"), std::string::npos) << output;
    EXPECT_EQ(receiver->frames.size(), 4u);

    testing::internal::CaptureStdout();
    // Destroying the session prints its drops, its frame count and their ratio, here 2 of 6.
    session.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VSCaptureSession:dropCount =  2 6 " + describeItem(2.0f / 6.0f) + "\n");
}

TEST(VSCaptureSession, CameraFramesReachTheRenderContextOnTheMainThread)
{
    testing::internal::CaptureStdout();
    auto context = VSContext::make(MTLCreateSystemDefaultDevice());
    auto session = VSCaptureSession::make(context->device(), MTLPixelFormatBGRA8Unorm, AVCaptureDevicePosition::Back,
        30, AVCaptureSessionPresetHigh, context);
    auto queue = DispatchQueue::make("capture");
    AVCaptureVideoDataOutput video;
    video.setSampleBufferDelegate(session, queue);
    std::vector<CVPixelBufferRef> pictures;
    auto capture = [&] {
        pictures.push_back(CVPixelBuffer::make(64, 32));
        feed(video, CMSampleBuffer::make(pictures.back(), CMTimeMake(static_cast<std::int64_t>(pictures.size()), 30)), false);
    };

    capture();
    // Right after the feed returns, the frame is still waiting for the main thread.
    EXPECT_EQ(context->frameCount(), 0) << "the capture queue left the context alone";
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return context->frameCount() == 1; }, 10));
    ASSERT_TRUE(context->sourceTexture());
    EXPECT_EQ(context->sourceTexture()->texture->bytes(), pictures[0]->baseAddress());
    EXPECT_EQ(context->stack().size(), 1u);

    // The frame-skip rule holds across the hop: the pending frame stays, the new one is counted.
    capture();
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return context->frameCount() == 2; }, 10));
    EXPECT_EQ(context->skippedFrameCount(), 1);
    EXPECT_EQ(context->sourceTexture()->texture->bytes(), pictures[0]->baseAddress());

    // A frame on its way when the context goes is dropped.
    capture();
    // The context goes while the third frame is on its way, and the run-loop turn must drop that
    // frame. The session still counts it, making 3.
    std::weak_ptr<VSContext> gone = context;
    context.reset();
    EXPECT_TRUE(gone.expired());
    NSRunLoop::main()->runOnce();
    EXPECT_EQ(session->frameCount(), 3);
    // Discards the captured output; only the counts matter here.
    testing::internal::GetCapturedStdout();
}
