/*
 * Checks frame-by-frame reading of movies, using the sample video (720 by 1280, 180 frames at 30
 * frames a second) and copies of it that are empty, text, cut short or damaged. Reading needs this
 * order: make a reader for an asset, make a track output that asks for BGRA pixels, add the
 * output, start reading, then copy samples until none is left. The reader's status moves from
 * Reading to Completed or Cancelled. The tests also count running threads to show that cancelling
 * or dropping a reader stops the decoding that runs ahead of the caller.
 */
#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVMediaFormat.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// These settings ask for 32-bit BGRA pixels; an output made with empty settings is refused.
const Value bgra = Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } });

// The reader is kept so that its status can still be checked once the loop has ended; times holds
// the presentation time of each frame that was read whole.
struct ReadResult {
    std::shared_ptr<AVAssetReader> reader;
    std::vector<CMTime> times;
};

// Reads every frame of the first video track; an unreadable file gives no reader.
ReadResult readAll(const std::filesystem::path& path)
{
    // A reader that could not be made comes back as null. If there is no video track, or reading
    // does not start, the reader comes back with no times.
    ReadResult result;
    auto asset = AVURLAsset::make(path.string());
    result.reader = AVAssetReader::make(asset);
    if (!result.reader)
        return result;
    auto tracks = asset->tracksWithMediaType(AVMediaTypeVideo);
    if (tracks.empty())
        return result;
    auto output = AVAssetReaderTrackOutput::make(tracks[0], bgra);
    result.reader->addOutput(output);
    if (!result.reader->startReading())
        return result;
    while (auto sample = output->copyNextSampleBuffer()) {
        auto image = CMSampleBufferGetImageBuffer(sample);
        // Reading stops at the first sample that has no picture or whose width differs from the
        // track's natural width, so a damaged frame ends the count instead of failing.
        if (!image || image->width() != tracks[0]->naturalSize().width)
            break;
        result.times.push_back(CMSampleBufferGetPresentationTimeStamp(sample));
    }
    return result;
}

}

TEST(AVAssetReader, ReadsEveryFrameOfTheSampleInPresentationOrder)
{
    auto asset = AVURLAsset::make(fixtures::sampleVideo().string());
    auto reader = AVAssetReader::make(asset);
    ASSERT_TRUE(reader);
    auto track = asset->tracksWithMediaType(AVMediaTypeVideo).at(0);
    auto output = AVAssetReaderTrackOutput::make(track, bgra);
    ASSERT_TRUE(reader->canAddOutput(output));
    reader->addOutput(output);
    // Asking for a sample before reading starts gives nothing; it is not an error.
    EXPECT_FALSE(output->copyNextSampleBuffer()) << "nothing before reading starts";
    ASSERT_TRUE(reader->startReading());
    EXPECT_EQ(reader->status(), AVAssetReaderStatus::Reading);
    // Once reading has started, no more outputs can be added.
    EXPECT_FALSE(reader->canAddOutput(AVAssetReaderTrackOutput::make(track, bgra)));

    int count = 0;
    CMTime previous = kCMTimeNegativeInfinity;
    while (auto sample = output->copyNextSampleBuffer()) {
        auto image = CMSampleBufferGetImageBuffer(sample);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 720u);
        EXPECT_EQ(image->height(), 1280u);
        EXPECT_EQ(image->pixelFormatType(), kCVPixelFormatType_32BGRA);
        CMTime time = sample->presentationTimeStamp();
        if (count == 0) {
            EXPECT_EQ(time, kCMTimeZero);
        }
        // Times must rise strictly and must equal count/30; for example, the 91st frame, with
        // count 90, is at 3 s.
        EXPECT_GT(CMTimeCompare(time, previous), 0);
        EXPECT_EQ(CMTimeCompare(time, CMTimeMake(count, 30)), 0) << count;
        previous = time;
        ++count;
    }
    // 6 s at 30 frames a second is 180 frames.
    EXPECT_EQ(count, 180);
    EXPECT_EQ(reader->status(), AVAssetReaderStatus::Completed);
    // After the end, every further call keeps giving nothing.
    EXPECT_FALSE(output->copyNextSampleBuffer());
    EXPECT_FALSE(output->copyNextSampleBuffer());
}

TEST(AVAssetReader, CancellingStopsTheFlowOfFrames)
{
    auto asset = AVURLAsset::make(fixtures::sampleVideo().string());
    auto reader = AVAssetReader::make(asset);
    auto output = AVAssetReaderTrackOutput::make(asset->tracksWithMediaType(AVMediaTypeVideo).at(0), bgra);
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    ASSERT_TRUE(output->copyNextSampleBuffer());
    reader->cancelReading();
    EXPECT_EQ(reader->status(), AVAssetReaderStatus::Cancelled);
    EXPECT_FALSE(output->copyNextSampleBuffer());
    // A cancelled reader cannot be started again.
    EXPECT_FALSE(reader->startReading());
}

TEST(AVAssetReader, CancellingOrDroppingAReaderMidFileStopsTheDecodingAhead)
{
    enum class Ending { Cancel, DropReaderFirst, DropOutputFirst };
    struct Reading {
        std::shared_ptr<AVAssetReader> reader;
        std::shared_ptr<AVAssetReaderTrackOutput> output;
    };
    auto startReading = [] {
        auto asset = AVURLAsset::make(fixtures::sampleVideo().string());
        Reading r { AVAssetReader::make(asset), AVAssetReaderTrackOutput::make(asset->tracksWithMediaType(AVMediaTypeVideo).at(0), bgra) };
        r.reader->addOutput(r.output);
        EXPECT_TRUE(r.reader->startReading());
        EXPECT_TRUE(r.output->copyNextSampleBuffer());
        return r;
    };
    // The kit's process-wide workers start on first use; they are not what is counted here.
    startReading();
    // The baseline is taken after the warm-up reading, so the workers that start on first use are
    // already counted in it.
    const std::size_t threadsBefore = fixtures::runningThreads();

    std::map<Ending, std::size_t> threadsWhileOutputHeld;
    for (Ending ending : { Ending::Cancel, Ending::DropReaderFirst, Ending::DropOutputFirst }) {
        // Each case starts a fresh reading that has already decoded one frame, so decoding ahead
        // is under way when the case ends it.
        Reading r = startReading();
        switch (ending) {
        case Ending::Cancel:
            r.reader->cancelReading();
            EXPECT_EQ(r.reader->status(), AVAssetReaderStatus::Cancelled);
            EXPECT_FALSE(r.output->copyNextSampleBuffer()) << "no frame decoded ahead comes out after cancelling";
            break;
        case Ending::DropReaderFirst:
            r.reader.reset();
            EXPECT_FALSE(r.output->copyNextSampleBuffer());
            break;
        case Ending::DropOutputFirst:
            // Here the reader stays alive while its output goes.
            r.output.reset();
            break;
        }
        // The count is taken while the rest of r is still held, before r is cleared on the next
        // line.
        threadsWhileOutputHeld[ending] = fixtures::runningThreads();
        // Clearing r drops both the reader and the output. After that, every case must return to
        // the baseline thread count.
        r = {};
        EXPECT_EQ(fixtures::runningThreads(), threadsBefore) << static_cast<int>(ending);
    }
    // A dropped reader stops its outputs' decoding as cancelling does; only the decoder itself
    // waits for its output to go.
    EXPECT_EQ(threadsWhileOutputHeld[Ending::DropReaderFirst], threadsWhileOutputHeld[Ending::Cancel]);
}

TEST(AVAssetReader, OutputsItCannotServeAreRefused)
{
    auto asset = AVURLAsset::make(fixtures::sampleVideo().string());
    auto track = asset->tracksWithMediaType(AVMediaTypeVideo).at(0);
    auto reader = AVAssetReader::make(asset);
    // An output made with empty settings cannot be served, and neither can one that asks for a
    // pixel format code other than BGRA.
    EXPECT_FALSE(reader->canAddOutput(AVAssetReaderTrackOutput::make(track, Value())));
    EXPECT_FALSE(reader->canAddOutput(AVAssetReaderTrackOutput::make(track,
        Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, 0x34323076 } }))));
    // A track of another asset of the same file is not this reader's.
    auto otherTrack = AVURLAsset::make(fixtures::sampleVideo().string())->tracksWithMediaType(AVMediaTypeVideo).at(0);
    EXPECT_FALSE(reader->canAddOutput(AVAssetReaderTrackOutput::make(otherTrack, bgra)));
    // A track output cannot be made without a track.
    EXPECT_FALSE(AVAssetReaderTrackOutput::make(nullptr, bgra));
}

TEST(AVAssetReader, DamagedFilesEndTheReadingWithoutCrashing)
{
    TemporaryDirectory folder;
    auto empty = folder.path() / "empty.mp4";
    auto text = folder.path() / "text.mp4";
    auto truncated = folder.path() / "truncated.mp4";
    auto corrupt = folder.path() / "corrupt.mp4";
    fixtures::writeBytes(empty, "");
    // These are 5000 bytes of text under a movie's file name.
    fixtures::writeBytes(text, std::string(5000, 'x'));
    // This copies the first half of the sample's bytes.
    fixtures::copyPrefix(fixtures::sampleVideo(), truncated, std::filesystem::file_size(fixtures::sampleVideo()) / 2);
    fixtures::copyCorrupted(fixtures::sampleVideo(), corrupt, 40000);

    // A missing file, an empty file and a text file each stop the reader from being made, and each
    // fills in the error.
    for (auto path : { folder.path() / "missing.mp4", empty, text }) {
        std::optional<AVError> error;
        EXPECT_FALSE(AVAssetReader::make(AVURLAsset::make(path.string()), &error)) << path;
        EXPECT_TRUE(error);
    }

    // The sample keeps its index at the front: half a file still has the first frames, then ends.
    ReadResult half = readAll(truncated);
    ASSERT_TRUE(half.reader);
    // The cut copy must give some frames but not all 180, and its reading must not be left in the
    // Reading state.
    EXPECT_GT(half.times.size(), 10u);
    EXPECT_LT(half.times.size(), 180u);
    EXPECT_NE(half.reader->status(), AVAssetReaderStatus::Reading);

    ReadResult damaged = readAll(corrupt);
    ASSERT_TRUE(damaged.reader);
    EXPECT_GT(damaged.times.size(), 10u);
    // Up to all 180 frames are allowed here, since the damage may leave every frame readable; what
    // matters is that reading ends.
    EXPECT_LE(damaged.times.size(), 180u);
    EXPECT_NE(damaged.reader->status(), AVAssetReaderStatus::Reading);
}
