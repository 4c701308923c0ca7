#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInputPixelBufferAdaptor.h"
#include "AVFoundation/AVMediaFormat.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgb;
};

// The first picture of a movie as ffmpeg decodes it to RGB, with the matrix and range of its tags
// unless `scaleOptions` names them.
Picture decodedByFFmpeg(const fs::path& path, int width, int height, const std::string& scaleOptions = "")
{
    std::string options = scaleOptions.empty() ? "" : scaleOptions + ":";
    std::string raw = fixtures::run("ffmpeg -v error -i '" + path.string() + "' -frames:v 1 -vf scale=" + options
        + "flags=accurate_rnd+full_chroma_int,format=rgb24 -f rawvideo -");
    return { width, height, std::vector<std::uint8_t>(raw.begin(), raw.end()) };
}

Picture rgbOf(const CVPixelBuffer& buffer)
{
    Picture picture { static_cast<int>(buffer.width()), static_cast<int>(buffer.height()), {} };
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = buffer.baseAddress() + y * buffer.bytesPerRow();
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.insert(picture.rgb.end(), { row[4 * x + 2], row[4 * x + 1], row[4 * x] });
    }
    return picture;
}

struct Comparison {
    int worst { 0 };
    std::size_t flatPixels { 0 };
    bool lastColumnCompared { false };
    bool lastRowCompared { false };
};

// Compares the pictures inside the bars: where the reference has no edge within 16 pixels, the
// reach of the encoder's ringing around an edge (a chroma block of 8 × 8 samples), and where the
// ways of interpolating chroma agree. The window is cut at the borders.
Comparison compareInsideBars(const Picture& reference, const Picture& picture)
{
    constexpr int radius = 16;
    const int width = reference.width, height = reference.height;
    auto at = [](const Picture& p, int x, int y, int c) { return static_cast<int>(p.rgb[(y * p.width + x) * 3 + c]); };
    // Edges counted over any rectangle in constant time: a table of sums from the top left.
    std::vector<int> edges((width + 1) * (height + 1), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool edge = false;
            for (int c = 0; c < 3; ++c) {
                edge |= x + 1 < width && std::abs(at(reference, x + 1, y, c) - at(reference, x, y, c)) > 1;
                edge |= y + 1 < height && std::abs(at(reference, x, y + 1, c) - at(reference, x, y, c)) > 1;
            }
            edges[(y + 1) * (width + 1) + x + 1] = edge + edges[y * (width + 1) + x + 1] + edges[(y + 1) * (width + 1) + x]
                - edges[y * (width + 1) + x];
        }
    }
    Comparison result;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int x0 = std::max(0, x - radius), x1 = std::min(width, x + radius), y0 = std::max(0, y - radius),
                y1 = std::min(height, y + radius);
            if (edges[y1 * (width + 1) + x1] - edges[y0 * (width + 1) + x1] - edges[y1 * (width + 1) + x0]
                    + edges[y0 * (width + 1) + x0]
                != 0)
                continue;
            ++result.flatPixels;
            result.lastColumnCompared |= x == width - 1;
            result.lastRowCompared |= y == height - 1;
            for (int c = 0; c < 3; ++c)
                result.worst = std::max(result.worst, std::abs(at(picture, x, y, c) - at(reference, x, y, c)));
        }
    }
    return result;
}

std::shared_ptr<CVPixelBuffer> firstPictureRead(const fs::path& path)
{
    auto asset = AVURLAsset::make(path.string());
    auto tracks = asset->tracksWithMediaType(AVMediaTypeVideo);
    if (tracks.empty())
        return nullptr;
    auto reader = AVAssetReader::make(asset);
    auto output = AVAssetReaderTrackOutput::make(tracks[0],
        Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }));
    reader->addOutput(output);
    if (!reader->startReading())
        return nullptr;
    auto sample = output->copyNextSampleBuffer();
    return sample ? sample->imageBuffer() : nullptr;
}

// Appends the picture, untouched, as the only frame of a new movie.
bool writePassThrough(const CVPixelBufferRef& picture, const fs::path& path)
{
    auto writer = AVAssetWriter::make(path.string(), AVFileTypeQuickTimeMovie);
    auto input = AVAssetWriterInput::make(AVMediaTypeVideo,
        Value::dictionary({ { AVVideoCodecKey, AVVideoCodecTypeH264 }, { AVVideoWidthKey, static_cast<int>(picture->width()) },
            { AVVideoHeightKey, static_cast<int>(picture->height()) } }));
    auto adaptor = AVAssetWriterInputPixelBufferAdaptor::make(input, Value());
    if (!writer)
        return false;
    writer->addInput(input);
    if (!writer->startWriting())
        return false;
    writer->startSessionAtSourceTime(kCMTimeZero);
    if (!adaptor->appendPixelBuffer(picture, kCMTimeZero))
        return false;
    input->markAsFinished();
    std::promise<void> done;
    writer->finishWritingWithCompletionHandler([&] { done.set_value(); });
    done.get_future().wait();
    return writer->status() == AVAssetWriterStatus::Completed;
}

struct ColourCase {
    const char* name;
    const char* bars;
    int width;
    int height;
    // How the source is encoded: codec, layout and tags.
    const char* encoding;
    const char* container;
    // What ffmpeg needs to decode the untagged sources by the platform's rule.
    const char* platformRule;
    // The tags an export of this size carries.
    const char* exportTags;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* hdTags = "color_range=tv\ncolor_space=bt709\ncolor_transfer=bt709\ncolor_primaries=bt709";
constexpr const char* sdTags = "color_range=tv\ncolor_space=smpte170m\ncolor_transfer=smpte170m\ncolor_primaries=smpte170m";
constexpr const char* x264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";

const ColourCase colourCases[] = {
    { "HD tagged BT.709", "smptehdbars", 1920, 1080,
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv",
        "mp4", "", hdTags },
    { "HD untagged", "smptehdbars", 1920, 1080, x264, "mp4", "in_color_matrix=bt709", hdTags },
    { "HD tagged BT.709 full range", "smptehdbars", 1280, 720,
        "-c:v libx264 -preset ultrafast -pix_fmt yuvj420p -colorspace bt709 -color_range pc", "mp4", "", hdTags },
    { "HD 10-bit tagged BT.709", "smptehdbars", 1920, 1080,
        "-c:v ffv1 -pix_fmt yuv420p10le -colorspace bt709 -color_range tv", "mkv", "", hdTags },
    { "SD tagged BT.601", "smptebars", 640, 480,
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m -color_range tv",
        "mp4", "", sdTags },
    { "SD untagged", "smptebars", 640, 480, x264, "mp4", "in_color_matrix=bt601", sdTags },
    { "SD tagged BT.601 full range", "smptebars", 640, 480,
        "-c:v libx264 -preset ultrafast -pix_fmt yuvj420p -colorspace smpte170m -color_range pc", "mp4", "", sdTags },
    { "SD tagged BT.709", "smptebars", 640, 480,
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace bt709 -color_range tv", "mp4", "", sdTags },
};

}

// Colour bars read and written again unchanged come out as ffmpeg shows the source: every bar
// within 3/255, whatever the source's matrix, range and depth, and tagged for players. One case
// per test process, each a few 1080p frames through ffmpeg and our reader and writer.
class ColourRoundTrip : public testing::TestWithParam<ColourCase> { };

TEST_P(ColourRoundTrip, BarsKeepTheirColoursThroughReaderAndWriter)
{
    const ColourCase& c = GetParam();
    TemporaryDirectory folder;
    fs::path source = folder.path() / (std::string("source.") + c.container);
    fs::path exported = folder.path() / "exported.mov";
    fixtures::run(std::string("ffmpeg -v error -f lavfi -i ") + c.bars + "=size=" + std::to_string(c.width) + "x"
        + std::to_string(c.height) + ":rate=30 -frames:v 1 " + c.encoding + " '" + source.string() + "'");
    Picture reference = decodedByFFmpeg(source, c.width, c.height, c.platformRule);
    ASSERT_EQ(reference.rgb.size(), std::size_t(c.width) * c.height * 3);

    auto picture = firstPictureRead(source);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(writePassThrough(picture, exported));
    Comparison comparison = compareInsideBars(reference, decodedByFFmpeg(exported, c.width, c.height));
    EXPECT_GT(comparison.flatPixels, reference.rgb.size() / 3 / 2) << "the bars are most of the picture";
    EXPECT_LE(comparison.worst, 3);
    std::string probe = fixtures::run("ffprobe -v error -show_entries stream=color_range,color_space,color_transfer,"
                                      "color_primaries -of default=nw=1 '"
        + exported.string() + "'");
    EXPECT_NE(probe.find(c.exportTags), std::string::npos) << probe;
}

INSTANTIATE_TEST_SUITE_P(Sources, ColourRoundTrip, testing::ValuesIn(colourCases),
    [](const testing::TestParamInfo<ColourCase>& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// H.264 in 4:2:0 cannot hold an odd size, but other sources can: the reader gives every pixel,
// the last column and row too, their colour.
TEST(ColourReading, OddSizedBarsReadWithEveryPixelSet)
{
    TemporaryDirectory folder;
    for (auto [width, height] : { std::pair { 641, 481 }, std::pair { 1281, 721 } }) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        fs::path source = folder.path() / (std::to_string(width) + ".mkv");
        fixtures::run("ffmpeg -v error -f lavfi -i smptebars=size=" + std::to_string(width) + "x" + std::to_string(height)
            + ":rate=30 -frames:v 1 -c:v ffv1 -pix_fmt yuv420p '" + source.string() + "'");
        std::string rule = width * height > 720 * 576 ? "in_color_matrix=bt709" : "in_color_matrix=bt601";
        Picture reference = decodedByFFmpeg(source, width, height, rule);
        ASSERT_EQ(reference.rgb.size(), std::size_t(width) * height * 3);
        auto picture = firstPictureRead(source);
        ASSERT_TRUE(picture);
        Comparison comparison = compareInsideBars(reference, rgbOf(*picture));
        EXPECT_TRUE(comparison.lastColumnCompared);
        EXPECT_TRUE(comparison.lastRowCompared);
        EXPECT_LE(comparison.worst, 3);
    }
}
