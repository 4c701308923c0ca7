/*
 * Tests appending timed metadata tracks to an existing movie, and the writer's metadata adaptor.
 * The movies come from ffmpeg and are checked with ffprobe and exiftool, so the first test
 * verifies the result as other readers see it. The second checks that every refused input leaves
 * the file byte-for-byte as it was. The third checks which timed groups the adaptor accepts, given
 * its format description and the previous group.
 */
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInputMetadataAdaptor.h"
#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/Internal/TimedMetadataBoxes.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

const TimedMetadataBoxes::Key stillImageTime { "mdta", "com.apple.quicktime.still-image-time", 65 };
const TimedMetadataBoxes::Key caption { "mdta", "com.example.caption", 1 };

fs::path ffmpegMovie(const fs::path& folder, const std::string& name, const std::string& options = "")
{
    fs::path path = folder / name;
    // The command writes one second of a 30 fps test pattern, so each movie has 30 frames. Extra
    // options go just before the output path, and -y overwrites any existing file.
    fixtures::run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=30 -t 1 -c:v libx264 " + options + " '"
        + path.string() + "'");
    return path;
}

std::string readAll(const fs::path& path)
{
    auto size = fs::file_size(path);
    std::string bytes(size, '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    // The size comes from the file system first, and the check fails the test if fewer bytes are
    // read.
    EXPECT_EQ(std::fread(bytes.data(), 1, size, file), size);
    std::fclose(file);
    return bytes;
}

}

TEST(TimedMetadataBoxes, ReadersFindTheTrackItsKeysAndItsSamples)
{
    // std::system returns non-zero when exiftool cannot run, and the test is then skipped rather
    // than failed.
    if (std::system("exiftool -ver >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed (Debian: libimage-exiftool-perl); the boxes are not checked";
    TemporaryDirectory folder;
    fs::path movie = ffmpegMovie(folder.path(), "clip.mov");
    // Each sample is a start, a duration, and values indexed into the track's keys. This one lasts
    // 200/3000 = 1/15 s and holds the byte 0xFF for key 0, which exiftool is expected to show as
    // -1.
    TimedMetadataBoxes::Track marker { { stillImageTime }, { { CMTimeMake(0, 1000), CMTimeMake(200, 3000), { { 0, { 0xFF } } } } } };
    // Starts late, so it begins with an empty edit; two samples, two keys.
    TimedMetadataBoxes::Track captions { { stillImageTime, caption },
        { { CMTimeMake(1, 2), CMTimeMake(1, 4), { { 1, { 'h', 'i' } } } }, { CMTimeMake(3, 4), CMTimeMake(1, 4), { { 0, { 7 } }, { 1, { 'y', 'o' } } } } } };
    std::string error;
    ASSERT_TRUE(TimedMetadataBoxes::append(movie.string(), { marker, captions }, &error)) << error;

    // The expected output is the video stream plus one data stream per appended track, with the
    // second stream starting at 0.5 s, the time of its first sample.
    EXPECT_EQ(fixtures::run("ffprobe -v error -show_entries stream=codec_type,codec_tag_string,start_time -of csv=p=0 '" + movie.string() + "'"),
        "video,avc1,0.000000\ndata,mebx,0.000000\ndata,mebx,0.500000\n");
    // exiftool names a key it does not know after its key space and name.
    EXPECT_EQ(fixtures::run("exiftool -ee -a -s3 -StillImageTime -MdtacomExampleCaption '" + movie.string() + "'"), "-1\n7\nhi\nyo\n");
    // The video is untouched: every frame still decodes.
    EXPECT_EQ(fixtures::run("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '"
                  + movie.string() + "'"),
        "30\n");
}

TEST(TimedMetadataBoxes, FilesItCannotExtendAreLeftAsTheyWere)
{
    TemporaryDirectory folder;
    fixtures::writeBytes(folder.path() / "text.mov", "this is not a movie at all");
    fs::path whole = ffmpegMovie(folder.path(), "whole.mov");
    // The cut copy keeps only the first half of a complete movie's bytes.
    fixtures::copyPrefix(whole, folder.path() / "cut.mov", fs::file_size(whole) / 2);
    TimedMetadataBoxes::Track marker { { stillImageTime }, { { kCMTimeZero, CMTimeMake(1, 15), { { 0, { 0 } } } } } };
    struct Case {
        std::string name;
        fs::path path;
        std::vector<TimedMetadataBoxes::Track> tracks;
    };
    // Each case should be refused for a different reason: a file that is not a movie, one cut
    // short, one with its index before the media, a value for key index 1 when the track has one
    // key, samples whose starts go backwards, and a track with no samples.
    const Case cases[] = {
        { "not a movie", folder.path() / "text.mov", { marker } },
        { "cut short", folder.path() / "cut.mov", { marker } },
        { "index at the front", ffmpegMovie(folder.path(), "fast.mov", "-movflags faststart"), { marker } },
        { "a value for a missing key", ffmpegMovie(folder.path(), "a.mov"),
            { { { stillImageTime }, { { kCMTimeZero, CMTimeMake(1, 15), { { 1, { 0 } } } } } } } },
        { "samples out of order", ffmpegMovie(folder.path(), "b.mov"),
            { { { stillImageTime }, { { CMTimeMake(1, 2), CMTimeMake(1, 15), {} }, { kCMTimeZero, CMTimeMake(1, 15), {} } } } } },
        { "no samples", ffmpegMovie(folder.path(), "c.mov"), { { { stillImageTime }, {} } } },
    };
    for (const Case& c : cases) {
        std::string before = readAll(c.path);
        std::string error;
        EXPECT_FALSE(TimedMetadataBoxes::append(c.path.string(), c.tracks, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // Comparing with == inside EXPECT_TRUE reports a mismatch without printing both whole
        // files.
        EXPECT_TRUE(readAll(c.path) == before) << c.name;
    }
}

TEST(TimedMetadataBoxes, TheAdaptorTakesOnlyGroupsItsFormatDescribes)
{
    TemporaryDirectory folder;
    auto writer = AVAssetWriter::make((folder.path() / "out.mov").string(), AVFileTypeQuickTimeMovie);
    ASSERT_TRUE(writer);
    CMMetadataFormatDescriptionRef format;
    // The format describes a single key, mdta/com.example.flag, of the int8 data type.
    ASSERT_EQ(CMMetadataFormatDescriptionCreateWithMetadataSpecifications(nullptr, kCMMetadataFormatType_Boxed,
                  Value::array({ Value::dictionary({ { kCMMetadataFormatDescriptionMetadataSpecificationKey_Identifier, "mdta/com.example.flag" },
                      { kCMMetadataFormatDescriptionMetadataSpecificationKey_DataType, "com.apple.metadata.datatype.int8" } }) }),
                  &format),
        noErr);
    auto video = AVAssetWriterInput::make(AVMediaTypeVideo,
        Value::dictionary({ { AVVideoCodecKey, AVVideoCodecTypeH264 }, { AVVideoWidthKey, 64 }, { AVVideoHeightKey, 48 } }));
    auto metadata = AVAssetWriterInput::make(AVMediaTypeMetadata, Value(), format);
    // A metadata input with no format description cannot be added.
    EXPECT_FALSE(writer->canAddInput(AVAssetWriterInput::make(AVMediaTypeMetadata, Value())));
    writer->addInput(video);
    writer->addInput(metadata);
    auto adaptor = AVAssetWriterInputMetadataAdaptor::make(metadata);
    AVMetadataItem flag { "com.example.flag", "mdta", Value(1), "com.apple.metadata.datatype.int8" };
    CMTimeRange first { CMTimeMake(0, 10), CMTimeMake(2, 10) };
    // Appending before startWriting is refused.
    EXPECT_FALSE(adaptor->appendTimedMetadataGroup({ { flag }, first })) << "before writing";
    ASSERT_TRUE(writer->startWriting());
    writer->startSessionAtSourceTime(kCMTimeZero);

    struct Case {
        std::string name;
        AVTimedMetadataGroup group;
        bool taken;
    };
    AVMetadataItem unknown = flag;
    unknown.key = "com.example.other";
    AVMetadataItem tooLarge = flag;
    tooLarge.value = Value(300);
    // The cases run in order against one adaptor. The first group covers 0 to 0.2 s, so a group
    // starting at 0.1 s overlaps it, and 300 does not fit in int8. The refused groups at 0.5 s
    // must not count as the previous group, so the last group at 0.5 s is taken.
    const Case cases[] = {
        { "described", { { flag }, first }, true },
        { "overlapping the previous group", { { flag }, { CMTimeMake(1, 10), CMTimeMake(2, 10) } }, false },
        { "a key the format lacks", { { unknown }, { CMTimeMake(5, 10), CMTimeMake(1, 10) } }, false },
        { "a value beyond its type", { { tooLarge }, { CMTimeMake(5, 10), CMTimeMake(1, 10) } }, false },
        { "no duration", { { flag }, { CMTimeMake(5, 10), kCMTimeInvalid } }, false },
        { "after the previous group", { { flag }, { CMTimeMake(5, 10), CMTimeMake(1, 10) } }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(adaptor->appendTimedMetadataGroup(c.group), c.taken) << c.name;
    // Nothing has been finished, so cancelling ends the writer without completing the file.
    writer->cancelWriting();
}
