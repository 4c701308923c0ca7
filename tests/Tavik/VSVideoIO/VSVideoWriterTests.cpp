/*
 * Drives VSVideoWriter directly in temporary folders and reads its console output to tell its
 * cases apart. One test appends before the writer has started, so the input is not ready, and
 * counts the retry messages until the single completion. Another collects one completion result
 * per refused or accepted append. The last runs setups that must fail and checks that they leave
 * no writer or input behind.
 */
#include "AVFoundation/AVAssetWriter.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoWriter.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

std::shared_ptr<MTLTexture> blankTexture(std::size_t width, std::size_t height)
{
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
    // A new texture whose contents are never written, because these tests check only size, timing
    // and acceptance.
    return MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*descriptor);
}

int occurrences(const std::string& text, const std::string& line)
{
    int count = 0;
    // Searches again one past each match, so overlapping matches are each counted.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

}

TEST(VSVideoWriter, AnAppendWhileTheInputIsNotReadyIsRetriedOnTheMainQueueAndCompletesOnce)
{
    TemporaryDirectory folder;
    auto writer = VSVideoWriter::make({});
    writer->setUrlExport(NSURL::fileURLWithPath((folder.path() / "retry.mov").string()));
    ASSERT_TRUE(writer->setup(CGAffineTransformIdentity, 64, 48));
    std::vector<bool> results;
    testing::internal::CaptureStdout();
    writer->append(VSTexture { blankTexture(64, 48), 0, nullptr }, kCMTimeZero, [&](bool ok) { results.push_back(ok); });
    // The first message comes from append itself and the second from this turn's retry. Starting
    // the writer afterwards lets the next retry succeed.
    NSRunLoop::main()->runOnce(); // the retry finds the input still not ready
    writer->writer()->startWriting();
    writer->writer()->startSessionAtSourceTime(kCMTimeZero);
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return !results.empty(); }, 10));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(output, "Input is not ready for more media data. Retry async.\n"), 2) << output;
    // However many retries there are, the completion runs once.
    EXPECT_EQ(results, std::vector<bool> { true });
}

TEST(VSVideoWriter, RefusedAppendsCompleteWithFalse)
{
    TemporaryDirectory folder;
    auto writer = VSVideoWriter::make({});
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    writer->append(VSTexture { blankTexture(64, 48), 0, nullptr }, kCMTimeZero, record); // before setup
    writer->setUrlExport(NSURL::fileURLWithPath((folder.path() / "refused.mov").string()));
    ASSERT_TRUE(writer->setup(CGAffineTransformIdentity, 64, 48));
    writer->writer()->startWriting();
    writer->writer()->startSessionAtSourceTime(kCMTimeZero);
    writer->append(std::nullopt, kCMTimeZero, record);
    testing::internal::CaptureStdout();
    // Only the width differs, 32 against the 64 given to setup.
    writer->append(VSTexture { blankTexture(32, 48), 0, nullptr }, kCMTimeZero, record); // not the movie's size
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("VSVideoWriter: texture size differs"), std::string::npos);
    writer->append(VSTexture { blankTexture(64, 48), 0, nullptr }, CMTimeMake(1, 30), record);
    writer->append(VSTexture { blankTexture(64, 48), 0, nullptr }, CMTimeMake(1, 30), record); // same time again
    writer->writer()->cancelWriting();
    // A writer that can never be ready again answers at once instead of retrying for ever.
    writer->append(VSTexture { blankTexture(64, 48), 0, nullptr }, CMTimeMake(2, 30), record);
    // In order: before setup, no texture, wrong size, the first frame at 1/30 s, the same time
    // again, and after cancelWriting. Only the fourth is accepted.
    EXPECT_EQ(results, (std::vector<bool> { false, false, false, true, false, false }));
}

TEST(VSVideoWriter, SetupRefusesWhatTheWriterCannotMake)
{
    TemporaryDirectory folder;
    struct Case {
        std::string url;
        double width;
        double height;
    };
    for (const Case& c : { Case { (folder.path() / "missing/folder/a.mov").string(), 64, 48 },
             Case { (folder.path() / "odd.mov").string(), 0, 48 }, Case { (folder.path() / "nan.mov").string(), NAN, 48 } }) {
        auto writer = VSVideoWriter::make({});
        writer->setUrlExport(NSURL::fileURLWithPath(c.url));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(writer->setup(CGAffineTransformIdentity, c.width, c.height)) << c.url;
        std::string output = testing::internal::GetCapturedStdout();
        // The whole captured output is compared, so any other printing during a failed setup
        // breaks this.
        EXPECT_EQ(output, "failed to create a file " + NSURL::fileURLWithPath(c.url).absoluteString() + "\n");
        EXPECT_FALSE(writer->writer());
        // finish() without a writer does nothing.
        writer->finish();
        EXPECT_FALSE(writer->input());
    }
}
