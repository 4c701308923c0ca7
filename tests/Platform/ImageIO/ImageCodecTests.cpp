/*
 * Round-trips a small two-tone image through the PNG and JPEG encoders and checks format sniffing.
 * Damaged, foreign or oversized data must decode to nothing, and file writes must leave a single
 * complete file.
 */
#include "ImageIO/ImageCodec.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// Opaque red left half, half-transparent blue right half.
CGImageRef sample()
{
    auto image = CGImage::make(8, 4);
    for (std::size_t y = 0; y < 4; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            // Pixels are 4 bytes in blue, green, red, alpha order: the red half sets byte 2 and
            // reads back with r = 255.
            std::uint8_t* p = image->row(y) + x * 4;
            if (x < 4) {
                p[2] = 255, p[3] = 255;
            } else {
                p[0] = 128, p[3] = 128; // premultiplied blue at alpha 0.5
            }
        }
    }
    return image;
}

}

TEST(ImageCodec, PNGRoundTripKeepsPixelsAndAlpha)
{
    auto data = ImageCodec::encodePNG(*sample());
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(ImageCodec::sniff(data.data(), data.size()), ImageCodec::Format::PNG);
    auto back = ImageCodec::decode(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 8u);
    EXPECT_EQ(back->pixelAt(0, 0), (CGImage::Pixel { 255, 0, 0, 255 }));
    // The premultiplied blue of 128 at alpha 128 reads back as 255 at alpha 128, so pixels come
    // back unpremultiplied.
    EXPECT_EQ(back->pixelAt(7, 3), (CGImage::Pixel { 0, 0, 255, 128 }));
}

TEST(ImageCodec, JPEGRoundTripIsCloseAndOpaque)
{
    auto data = ImageCodec::encodeJPEG(*sample(), 0.9);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(ImageCodec::sniff(data.data(), data.size()), ImageCodec::Format::JPEG);
    auto back = ImageCodec::decode(data);
    ASSERT_TRUE(back);
    // JPEG keeps no alpha, so the decoded image is opaque, and its lossy colours are only checked
    // within bounds.
    EXPECT_TRUE(back->isOpaque());
    auto red = back->pixelAt(1, 1);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 60);
    // A higher quality must give a larger file.
    EXPECT_GT(ImageCodec::encodeJPEG(*sample(), 1).size(), ImageCodec::encodeJPEG(*sample(), 0.1).size());
}

TEST(ImageCodec, DamagedOrForeignDataGivesNoImage)
{
    auto png = ImageCodec::encodePNG(*sample());
    auto jpeg = ImageCodec::encodeJPEG(*sample(), 0.8);
    // Empty bytes, plain text, and PNG and JPEG data cut short must all decode to nullptr.
    std::vector<ImageCodec::Data> cases = {
        {},
        { 'h', 'e', 'l', 'l', 'o' },
        ImageCodec::Data(png.begin(), png.begin() + 20),
        ImageCodec::Data(jpeg.begin(), jpeg.begin() + 30),
    };
    // A PNG header claiming 100000 × 100000 pixels must not allocate them.
    auto huge = png;
    // The rest of the copy is a valid PNG, so only the patched size bytes can make decode refuse
    // it.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    cases.push_back(huge);
    for (const auto& data : cases)
        EXPECT_EQ(ImageCodec::decode(data), nullptr) << data.size();
}

TEST(ImageCodec, FilesAreWrittenAtomically)
{
    TemporaryDirectory folder;
    auto path = folder.path() / "picture.png";
    auto data = ImageCodec::encodePNG(*sample());
    ASSERT_TRUE(ImageCodec::writeFileAtomically(path, data));
    EXPECT_EQ(*ImageCodec::readFile(path), data);
    // Only the target is in the folder afterwards, so no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    // A missing parent folder makes the write fail rather than be created; reading a missing file
    // gives none.
    EXPECT_FALSE(ImageCodec::writeFileAtomically(folder.path() / "missing" / "x.png", data));
    EXPECT_FALSE(ImageCodec::readFile(folder.path() / "nothing.png"));
}
