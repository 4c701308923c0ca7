/*
 * Checks movie writing from pixel buffers: write a movie, read it back through the asset reader,
 * and inspect it with ffprobe. Writing needs this order: make a writer for a path and file type,
 * make an H.264 video input and a pixel buffer adaptor, add the input, start writing, start a
 * session at a source time, append buffers at rising times no earlier than that start, mark the
 * input finished, then finish with a handler. The tests check that the movie shows up only once it
 * is complete, and that bad destinations, bad settings, misplaced appends, cancelling, dropping
 * and a write failure are refused or leave no file. Thread counts show that cancelling or dropping
 * a writer also stops its encoder.
 */
#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInputPixelBufferAdaptor.h"
#include "AVFoundation/AVMediaFormat.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// These settings ask the reader for 32-bit BGRA pixels when frames are read back.
const Value bgra = Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } });
// This maps a stored point (x, y) to (96 - y, x) for a frame 96 pixels tall. After writing,
// ffprobe reports it as rotation=-90.
const CGAffineTransform quarterTurn { 0, 1, -1, 0, 96, 0 };

// Every input uses H.264. Only the size changes, so that zero, negative and odd sizes can be
// tried.
Value videoSettings(int width, int height)
{
    return Value::dictionary({ { AVVideoCodecKey, AVVideoCodecTypeH264 }, { AVVideoWidthKey, width }, { AVVideoHeightKey, height } });
}

struct Writing {
    std::shared_ptr<AVAssetWriter> writer;
    std::shared_ptr<AVAssetWriterInput> input;
    std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor> adaptor;
};

// The writer is null when its destination is refused, but the input and adaptor are made anyway.
// addInput is called only when a writer exists, and the adaptor gets empty attributes.
Writing makeWriting(const fs::path& path, int width, int height)
{
    Writing w;
    w.writer = AVAssetWriter::make(path.string(), AVFileTypeQuickTimeMovie);
    w.input = AVAssetWriterInput::make(AVMediaTypeVideo, videoSettings(width, height));
    w.adaptor = AVAssetWriterInputPixelBufferAdaptor::make(w.input, Value());
    if (w.writer)
        w.writer->addInput(w.input);
    return w;
}

// Returns the id of the thread that ran the completion handler, so a caller can check that it was
// not its own thread. The wait is bounded at 60 s.
std::thread::id finishAndWait(AVAssetWriter& writer)
{
    std::promise<std::thread::id> done;
    writer.finishWritingWithCompletionHandler([&] { done.set_value(std::this_thread::get_id()); });
    auto future = done.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return future.get();
}

// This is true only when the folder holds exactly one entry and that entry is the given file, so a
// leftover temporary file fails the check. An empty folder gives false.
bool onlyFileIn(const fs::path& folder, const fs::path& file)
{
    int count = 0;
    for (auto& entry : fs::directory_iterator(folder)) {
        ++count;
        if (entry.path() != file)
            return false;
    }
    return count == 1;
}

}

TEST(AVAssetWriter, WrittenFramesReadBackWithTheirCountTimesSizeAndPictures)
{
    TemporaryDirectory folder;
    auto path = folder.path() / "out.mov";
    Writing w = makeWriting(path, 160, 96);
    ASSERT_TRUE(w.writer);
    w.input->setTransform(quarterTurn);
    w.writer->setMetadata({ AVMetadataItem { "com.example.content.identifier", "mdta", "A1B2", "com.apple.metadata.datatype.UTF-8" } });
    EXPECT_FALSE(w.adaptor->pixelBufferPool()) << "no pool before writing starts";
    ASSERT_TRUE(w.writer->startWriting());
    // The session starts at 10 s, and frame i is appended at 10 + i/30 s. Frames read back at
    // i/30, so the session start becomes time zero of the movie; for example, frame 3 is written
    // at 10.1 s and read at 0.1 s.
    w.writer->startSessionAtSourceTime(CMTimeMake(10, 1));
    // The pool only exists once writing has started. Its buffers take the input's size.
    auto pool = w.adaptor->pixelBufferPool();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->width(), 160u);
    constexpr int frameCount = 20;
    for (int i = 0; i < frameCount; ++i) {
        // The input must say it is ready before every append; the loop appends without waiting.
        ASSERT_TRUE(w.input->isReadyForMoreMediaData());
        auto buffer = pool->createPixelBuffer();
        fixtures::paintFrame(*buffer, i);
        ASSERT_TRUE(w.adaptor->appendPixelBuffer(buffer, CMTimeAdd(CMTimeMake(10, 1), CMTimeMake(i, 30))));
    }
    // Nothing must exist at the path before finishing, because the movie only shows up once it is
    // complete.
    EXPECT_FALSE(fs::exists(path)) << "the movie appears only when complete";
    w.input->markAsFinished();
    // Once the input is marked finished, it takes no more data.
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());
    EXPECT_NE(finishAndWait(*w.writer), std::this_thread::get_id());
    // The message after << is only built if the check fails, so error() is only dereferenced when
    // the status is not Completed.
    ASSERT_EQ(w.writer->status(), AVAssetWriterStatus::Completed) << w.writer->error()->localizedDescription;
    // The check fails if any other file is left in the folder beside the movie.
    EXPECT_TRUE(onlyFileIn(folder.path(), path));

    auto asset = AVURLAsset::make(path.string());
    auto track = asset->tracksWithMediaType(AVMediaTypeVideo).at(0);
    EXPECT_EQ(track->naturalSize(), CGSizeMake(160, 96));
    // The transform set on the input is read back from the track unchanged.
    EXPECT_EQ(track->preferredTransform(), quarterTurn);
    auto reader = AVAssetReader::make(asset);
    auto output = AVAssetReaderTrackOutput::make(track, bgra);
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    int count = 0;
    while (auto sample = output->copyNextSampleBuffer()) {
        EXPECT_EQ(sample->presentationTimeStamp(), CMTimeMake(count, 30)) << count;
        auto image = sample->imageBuffer();
        EXPECT_LT(fixtures::differenceFromFrame(image->baseAddress(), image->bytesPerRow(), image->width(), image->height(), count), 4.0)
            << "frame " << count;
        ++count;
    }
    EXPECT_EQ(count, frameCount);

    // ffprobe is run as an outside process. The movie must be H.264 in 4:2:0 YUV inside a
    // QuickTime container, must carry the rotation, and must show the metadata item as key=value.
    std::string probe = fixtures::run("ffprobe -v error -show_streams -show_format '" + path.string() + "'");
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos);
    EXPECT_NE(probe.find("pix_fmt=yuv420p"), std::string::npos);
    EXPECT_NE(probe.find("rotation=-90"), std::string::npos) << probe;
    EXPECT_NE(probe.find("format_name=mov"), std::string::npos);
    EXPECT_NE(probe.find("com.example.content.identifier=A1B2"), std::string::npos) << probe;
}

TEST(AVAssetWriter, RefusesDestinationsAndTypesItCannotWrite)
{
    TemporaryDirectory folder;
    auto existing = folder.path() / "taken.mov";
    fixtures::writeBytes(existing, "keep me");
    // Each case is a destination, a file type, and the error code that make must report for them.
    struct Case {
        std::string url;
        std::string type;
        int code;
    };
    for (const Case& c : {
             // An existing file must give FileAlreadyExists. A missing parent folder, an unknown
             // file type, an http URL and a path ending in a slash must each give
             // OperationNotAllowed.
             Case { existing.string(), AVFileTypeQuickTimeMovie, AVErrorFileAlreadyExists },
             Case { (folder.path() / "no/such/folder/a.mov").string(), AVFileTypeQuickTimeMovie, AVErrorOperationNotAllowed },
             Case { (folder.path() / "a.mov").string(), "public.avi", AVErrorOperationNotAllowed },
             Case { "http://localhost/a.mov", AVFileTypeQuickTimeMovie, AVErrorOperationNotAllowed },
             Case { folder.path().string() + "/", AVFileTypeQuickTimeMovie, AVErrorOperationNotAllowed },
         }) {
        std::optional<AVError> error;
        EXPECT_FALSE(AVAssetWriter::make(c.url, c.type, &error)) << c.url;
        ASSERT_TRUE(error) << c.url;
        EXPECT_EQ(error->code, c.code) << c.url;
    }
    // The refused writer must leave the existing file's bytes untouched.
    EXPECT_EQ(fixtures::run("cat '" + existing.string() + "'"), "keep me");
    std::optional<AVError> error;
    // The NSURL overload must refuse the same destinations in the same way.
    EXPECT_FALSE(AVAssetWriter::make(NSURL::fileURLWithPath(existing.string()), AVFileTypeQuickTimeMovie, &error));
    EXPECT_EQ(error->code, AVErrorFileAlreadyExists);
    EXPECT_FALSE(AVAssetWriter::make(*NSURL::URLWithString("https://localhost/a.mov"), AVFileTypeQuickTimeMovie));
    auto fresh = NSURL::fileURLWithPath((folder.path() / "fresh movie.mov").string());
    auto writer = AVAssetWriter::make(fresh, AVFileTypeQuickTimeMovie);
    ASSERT_TRUE(writer);
    // outputURL() gives the NSURL's absolute string, not the plain path the URL was made from.
    EXPECT_EQ(writer->outputURL(), fresh.absoluteString());
}

TEST(AVAssetWriter, InputsNeedH264AndASize)
{
    TemporaryDirectory folder;
    auto writer = AVAssetWriter::make((folder.path() / "a.mov").string(), AVFileTypeQuickTimeMovie);
    // These are refused in turn: empty settings, an audio input, a zero width and a negative
    // height.
    EXPECT_FALSE(writer->canAddInput(AVAssetWriterInput::make(AVMediaTypeVideo, Value())));
    EXPECT_FALSE(writer->canAddInput(AVAssetWriterInput::make(AVMediaTypeAudio, videoSettings(64, 64))));
    EXPECT_FALSE(writer->canAddInput(AVAssetWriterInput::make(AVMediaTypeVideo, videoSettings(0, 64))));
    EXPECT_FALSE(writer->canAddInput(AVAssetWriterInput::make(AVMediaTypeVideo, videoSettings(64, -2))));
    auto input = AVAssetWriterInput::make(AVMediaTypeVideo, videoSettings(64, 64));
    EXPECT_TRUE(writer->canAddInput(input));
    writer->addInput(input);
    // Once an input is added, the same input cannot be added again.
    EXPECT_FALSE(writer->canAddInput(input)) << "an input belongs to one writer";
}

TEST(AVAssetWriter, AnOddSizeFailsToStartAndLeavesNoFile)
{
    TemporaryDirectory folder;
    auto path = folder.path() / "odd.mov";
    // The width is odd here, at 63, while the height of 64 is even.
    Writing w = makeWriting(path, 63, 64);
    // Starting fails at once. The writer then stays Failed with an error, offers no pool and
    // refuses every append, and finishing does not change that or create a file.
    EXPECT_FALSE(w.writer->startWriting());
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Failed);
    ASSERT_TRUE(w.writer->error());
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());
    EXPECT_FALSE(w.adaptor->pixelBufferPool());
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(CVPixelBuffer::make(63, 64), kCMTimeZero));
    finishAndWait(*w.writer);
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Failed);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(AVAssetWriter, AppendsOutOfPlaceAreRefusedWithoutSpoilingTheMovie)
{
    TemporaryDirectory folder;
    auto path = folder.path() / "a.mov";
    Writing w = makeWriting(path, 64, 64);
    auto frame = CVPixelBuffer::make(64, 64);
    // Each append is refused in turn: before writing starts, before a session starts, and at a
    // time before the session's start of 1 s.
    EXPECT_FALSE(w.input->isReadyForMoreMediaData()) << "not before writing starts";
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(frame, kCMTimeZero));
    ASSERT_TRUE(w.writer->startWriting());
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(frame, kCMTimeZero)) << "not before the session starts";
    w.writer->startSessionAtSourceTime(CMTimeMake(1, 1));
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(frame, kCMTimeZero)) << "not before the session's start";
    EXPECT_TRUE(w.adaptor->appendPixelBuffer(frame, CMTimeMake(2, 1)));
    // An append at the same time as the last one is refused, because times must rise strictly.
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(frame, CMTimeMake(2, 1))) << "times must increase";
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(nullptr, CMTimeMake(3, 1)));
    // A picture of another size is scaled to the track.
    EXPECT_TRUE(w.adaptor->appendPixelBuffer(CVPixelBuffer::make(32, 80), CMTimeMake(3, 1)));
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Writing);
    finishAndWait(*w.writer);
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Completed);
    // Once the writer has finished, appends are refused.
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(frame, CMTimeMake(4, 1))) << "not after finishing";
    // count_frames decodes the whole stream, so the answer is the true number of frames. Only the
    // appends at 2 s and 3 s were taken, which gives "2\n".
    EXPECT_EQ(fixtures::run("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '"
                  + path.string() + "'"),
        "2\n");
}

TEST(AVAssetWriter, CancelledOrAbandonedWritingLeavesNoFile)
{
    TemporaryDirectory folder;
    {
        // After one frame has been written, cancelling sets the status to Cancelled and closes the
        // input.
        Writing w = makeWriting(folder.path() / "cancelled.mov", 64, 64);
        ASSERT_TRUE(w.writer->startWriting());
        w.writer->startSessionAtSourceTime(kCMTimeZero);
        EXPECT_TRUE(w.adaptor->appendPixelBuffer(CVPixelBuffer::make(64, 64), kCMTimeZero));
        w.writer->cancelWriting();
        EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Cancelled);
        EXPECT_FALSE(w.input->isReadyForMoreMediaData());
    }
    {
        // This writer goes out of scope at the closing brace without being cancelled or finished.
        Writing w = makeWriting(folder.path() / "abandoned.mov", 64, 64);
        ASSERT_TRUE(w.writer->startWriting());
        w.writer->startSessionAtSourceTime(kCMTimeZero);
        EXPECT_TRUE(w.adaptor->appendPixelBuffer(CVPixelBuffer::make(64, 64), kCMTimeZero));
    }
    // Neither the cancelled movie nor the abandoned one may leave a file behind.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(AVAssetWriter, CancellingOrDroppingAWriterWithPicturesQueuedStopsItsEncoder)
{
    // Each frame is 1280 by 720, which is large enough that four back-to-back appends leave work
    // queued for the encoder.
    auto writeAFew = [](const fs::path& path) {
        Writing w = makeWriting(path, 1280, 720);
        EXPECT_TRUE(w.writer->startWriting());
        w.writer->startSessionAtSourceTime(kCMTimeZero);
        // Appended back to back, faster than they can be encoded.
        for (int i = 0; i < 4; ++i) {
            auto buffer = CVPixelBuffer::make(1280, 720);
            fixtures::paintFrame(*buffer, i);
            EXPECT_TRUE(w.adaptor->appendPixelBuffer(buffer, CMTimeMake(i, 30)));
        }
        return w;
    };
    TemporaryDirectory folder;
    // A warm-up writer is run and cancelled first, so that threads started on first use are
    // already part of the baseline.
    writeAFew(folder.path() / "warm-up.mov").writer->cancelWriting();
    const std::size_t threadsBefore = fixtures::runningThreads();
    {
        Writing w = writeAFew(folder.path() / "cancelled.mov");
        w.writer->cancelWriting();
        EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Cancelled);
        EXPECT_FALSE(w.adaptor->appendPixelBuffer(CVPixelBuffer::make(1280, 720), CMTimeMake(9, 30)));
        // The count must be back at the baseline right after cancelWriting returns, with no
        // waiting.
        EXPECT_EQ(fixtures::runningThreads(), threadsBefore);
    }
    // The Writing that comes back is a temporary, so it is dropped at the end of this statement
    // without being cancelled or finished.
    writeAFew(folder.path() / "dropped.mov");
    EXPECT_EQ(fixtures::runningThreads(), threadsBefore);
    // This includes the warm-up movie, which was cancelled.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(AVAssetWriter, AnEncodingFailureShowsAsFailedAtTheNextCallAndLeavesNoFile)
{
    TemporaryDirectory folder;
    Writing w = makeWriting(folder.path() / "full.mov", 320, 240);
    ASSERT_TRUE(w.writer->startWriting());
    w.writer->startSessionAtSourceTime(kCMTimeZero);

    // A file-size limit stands in for a full disk: writes past it fail instead of ending the process.
    rlimit saved {};
    // The current limits are saved so they can be put back exactly.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
    // process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Only the soft limit is lowered, to 65536 bytes.
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Noise does not compress, so the file outgrows the limit within a few frames.
    std::uint32_t noise = 12345;
    int appended = 0;
    // The loop stops as soon as the status leaves Writing, after at most 600 frames.
    for (int i = 0; i < 600 && w.writer->status() == AVAssetWriterStatus::Writing; ++i) {
        auto buffer = CVPixelBuffer::make(320, 240);
        for (std::size_t at = 0; at < buffer->dataSize(); ++at) {
            // This is a linear congruential step. The uint32_t wraps, so the arithmetic is modulo
            // 2^32, and only the top byte of each step is written into the picture.
            noise = noise * 1664525 + 1013904223;
            buffer->baseAddress()[at] = static_cast<std::uint8_t>(noise >> 24);
        }
        // Each accepted append adds 1, since the bool is added to an int.
        appended += w.adaptor->appendPixelBuffer(buffer, CMTimeMake(i, 30));
    }
    // The limit and the handler are put back before the ASSERT below can leave the test, so later
    // tests do not run under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // At least one frame must have been accepted before the failure, so the failure comes from
    // writing and not from the setup.
    EXPECT_GT(appended, 0);
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Failed);
    ASSERT_TRUE(w.writer->error());
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());
    // After the failure, appends are refused. Finishing keeps the writer Failed and removes the
    // partial file.
    EXPECT_FALSE(w.adaptor->appendPixelBuffer(CVPixelBuffer::make(320, 240), CMTimeMake(1000, 30)));
    finishAndWait(*w.writer);
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::Failed);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}
