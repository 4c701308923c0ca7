/*
 * Unless the accept variable is set, decodes the reviewed file and counts the pixels whose largest
 * channel difference is over 24. The check fails when more than one in 500 pixels differ, and
 * writes the current picture into the temporary directory.
 */
#include "GoldenPicture.h"

#include "ImageIO/ImageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

void expectMatchesGolden(const CGImage& image, const std::filesystem::path& path, const char* acceptVariable)
{
    // Accepting only writes the file and compares nothing.
    if (std::getenv(acceptVariable)) {
        EXPECT_TRUE(ImageCodec::writeFileAtomically(path, ImageCodec::encodePNG(image))) << path;
        return;
    }
    auto file = ImageCodec::readFile(path);
    ASSERT_TRUE(file) << path;
    auto reviewed = ImageCodec::decode(*file);
    ASSERT_TRUE(reviewed) << path;
    ASSERT_EQ(image.width(), reviewed->width());
    ASSERT_EQ(image.height(), reviewed->height());
    std::size_t different = 0;
    for (std::size_t y = 0; y < image.height(); ++y) {
        for (std::size_t x = 0; x < image.width(); ++x) {
            auto a = image.pixelAt(x, y), b = reviewed->pixelAt(x, y);
            int worst = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a) });
            different += worst > 24;
        }
    }
    // Integer division: a 100 by 100 picture allows 20 differing pixels, and one with fewer than
    // 500 pixels allows none.
    if (different > image.width() * image.height() / 500) {
        auto actual = std::filesystem::temp_directory_path() / (path.stem().string() + "-actual.png");
        ImageCodec::writeFileAtomically(actual, ImageCodec::encodePNG(image));
        ADD_FAILURE() << different << " pixels differ from " << path << "; the picture made now is " << actual;
    }
}
