/*
 * Round-trips known frames through the export writer and back through the reader.
 * exportKnownFrames paints each of 24 frames into a texture and appends it at i/30 s to a writer
 * set up with the portrait transform. It then finishes the writer and turns the main run loop
 * until the writer delegate has recorded one more finished path. The first test reads that file
 * back, checking the track's size and transform, each frame's time and picture, the repeated end
 * notice, and what ffprobe reports. The second test checks the two alternating export names and
 * their folder, and that a third setup deletes the file it reuses.
 */
#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVAssetWriter.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"
#include "MovieFixtures.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoReader.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace tavik;

namespace {

constexpr int width = 192;
constexpr int height = 108;
constexpr int frameCount = 24;
// A quarter turn: the translation by height moves the turned picture back into positive
// coordinates. The first test expects the track to report this transform and ffprobe to show it as
// rotation=-90.
const CGAffineTransform portrait { 0, 1, -1, 0, height, 0 };

std::shared_ptr<MTLTexture> knownTexture(int index)
{
    // Paints frame `index` into a CPU pixel buffer, then copies it into a new BGRA texture of the
    // same size using the buffer's own row stride, so every appended frame has content the
    // reader's check can recompute.
    auto picture = CVPixelBuffer::make(width, height);
    fixtures::paintFrame(*picture, index);
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*descriptor);
    texture->replaceRegion(MTLRegionMake2D(0, 0, width, height), 0, picture->baseAddress(), picture->bytesPerRow());
    return texture;
}

struct WriterDelegate : VSVideoWriterDelegate {
    std::mutex mutex;
    std::vector<std::string> finished;
    // Locks on each access, so a finish notice and count() may run on different threads.
    void writerDidFinishWritingTo(VSVideoWriter&, const NSURL& url) override
    {
        std::lock_guard lock(mutex);
        finished.push_back(url.path());
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return finished.size();
    }
};

struct ReaderDelegate : VSVideoReaderDelegate {
    std::shared_ptr<AVAssetTrack> track;
    int failures = 0;
    int finishes = 0;
    std::vector<CMTime> times;
    std::vector<double> differences;
    void readerDidLoad(VSVideoReader&, const std::shared_ptr<AVAssetTrack>& loaded) override { track = loaded; }
    void readerDidFailToRead(VSVideoReader&) override { ++failures; }
    void readerDidRead(VSVideoReader&, const std::shared_ptr<MTLTexture>& texture, CMTime time) override
    {
        // Uses the number of frames recorded so far as this frame's index, so a dropped or
        // reordered frame shows up as a large difference rather than passing.
        int index = static_cast<int>(times.size());
        times.push_back(time);
        differences.push_back(fixtures::differenceFromFrame(texture->bytes(), texture->bytesPerRow(), texture->width(),
            texture->height(), index));
    }
    void readerDidFinish(VSVideoReader&) override { ++finishes; }
};

// Writes the known frames through a writer set up as the export sets it up.
std::string exportKnownFrames(const std::shared_ptr<WriterDelegate>& delegate)
{
    auto writer = VSVideoWriter::make(delegate);
    EXPECT_TRUE(writer->setup(portrait, width, height));
    writer->writer()->startWriting();
    writer->writer()->startSessionAtSourceTime(kCMTimeZero);
    int successes = 0;
    for (int i = 0; i < frameCount; ++i)
        writer->append(VSTexture { knownTexture(i), 0, nullptr }, CMTimeMake(i, 30), [&](bool ok) { successes += ok; });
    EXPECT_EQ(successes, frameCount);
    // Waits for one finish beyond those already counted, so a second export through the same
    // delegate waits for its own file and not the first one's.
    std::size_t before = delegate->count();
    writer->finish();
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return delegate->count() > before; }, 60));
    return writer->urlExport()->path();
}

}

TEST(VSVideoIO, FramesWrittenReadBackWithTheirCountTimesSizePicturesAndTransform)
{
    auto writerDelegate = std::make_shared<WriterDelegate>();
    std::string path = exportKnownFrames(writerDelegate);
    ASSERT_EQ(writerDelegate->finished.size(), 1u);
    EXPECT_EQ(writerDelegate->finished[0], path);

    auto readerDelegate = std::make_shared<ReaderDelegate>();
    auto reader = VSVideoReader::make(MTLCreateSystemDefaultDevice(), MTLPixelFormatBGRA8Unorm, NSURL::fileURLWithPath(path),
        readerDelegate);
    reader->start();
    // Stops waiting on either a load or a failure, so a failed load ends the wait at once instead
    // of running to the limit.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return readerDelegate->track || readerDelegate->failures; }, 30));
    ASSERT_TRUE(readerDelegate->track);
    EXPECT_EQ(readerDelegate->track->naturalSize(), CGSizeMake(width, height));
    EXPECT_EQ(readerDelegate->track->preferredTransform(), portrait);

    // Stops at the first finish notice. The size bound also ends the loop if the reader delivered
    // more frames than were written and never finished.
    while (readerDelegate->finishes == 0 && readerDelegate->times.size() <= frameCount)
        reader->readNextFrame();
    ASSERT_EQ(readerDelegate->times.size(), static_cast<std::size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i) {
        EXPECT_EQ(readerDelegate->times[i], CMTimeMake(i, 30)) << i;
        // Compression is lossy, so each picture only has to stay within a tolerance of what
        // paintFrame drew for its index.
        EXPECT_LT(readerDelegate->differences[i], 4.0) << i;
    }
    // Every call after the end says so again.
    reader->readNextFrame();
    reader->readNextFrame();
    // One finish comes from the loop and one from each of the two extra calls, and none of these
    // calls delivers a frame.
    EXPECT_EQ(readerDelegate->finishes, 3);
    EXPECT_EQ(readerDelegate->times.size(), static_cast<std::size_t>(frameCount));

    // Checks the file itself with an outside tool, not only through the reader.
    std::string probe = fixtures::run("ffprobe -v error -show_streams '" + path + "'");
    EXPECT_NE(probe.find("rotation=-90"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos);
}

TEST(VSVideoIO, ExportsAlternateBetweenTwoNamesAndTheThirdReplacesTheFirst)
{
    auto delegate = std::make_shared<WriterDelegate>();
    std::string first = exportKnownFrames(delegate);
    std::string second = exportKnownFrames(delegate);
    // The count is the process's: where it starts depends on the exports before (a fresh process
    // starts with "export1.mov", which the command line's tests show).
    auto firstName = std::filesystem::path(first).filename();
    // Either name is accepted, because the alternation is process-wide and earlier exports decide
    // where it starts.
    EXPECT_TRUE(firstName == "export1.mov" || firstName == "export0.mov") << firstName;
    EXPECT_EQ(std::filesystem::path(second).filename(), firstName == "export1.mov" ? "export0.mov" : "export1.mov");
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Tavik/Documents");

    auto third = VSVideoWriter::make(delegate);
    ASSERT_TRUE(third->setup(portrait, width, height));
    // A third writer lands back on the first export's path.
    EXPECT_EQ(third->urlExport()->path(), first);
    EXPECT_FALSE(std::filesystem::exists(first)) << "the old export is deleted before writing";
    EXPECT_TRUE(std::filesystem::exists(second));
}
