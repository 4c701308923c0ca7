#include "SampleComposition.h"

#include "ImageIO/ImageCodec.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// The sample composition against its reviewed picture. Text antialiasing may move a little
// between font versions, so a pixel counts as different only beyond a small tolerance, and a
// few such pixels are allowed. To accept a new look after reviewing it:
//   build/tools/render-view/render-view sample --scale 1 -o tests/Platform/UIKit/golden/sample-composition.png
TEST(GoldenImage, SampleCompositionMatchesItsReviewedPicture)
{
    // As the tool makes it: the screen at the picture's scale.
    UIScreen::main()->setScale(1);
    auto golden = ImageCodec::decode(*ImageCodec::readFile(TAVIK_UIKIT_GOLDEN_DIR "/sample-composition.png"));
    ASSERT_TRUE(golden);
    auto view = makeSampleComposition();
    auto image = view->renderImage(1);
    ASSERT_EQ(image->width(), golden->width());
    ASSERT_EQ(image->height(), golden->height());
    std::size_t different = 0;
    for (std::size_t y = 0; y < image->height(); ++y) {
        for (std::size_t x = 0; x < image->width(); ++x) {
            auto a = image->pixelAt(x, y), b = golden->pixelAt(x, y);
            int worst = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a) });
            different += worst > 24;
        }
    }
    std::size_t allowed = image->width() * image->height() / 500;
    if (different > allowed) {
        auto actual = std::filesystem::temp_directory_path() / "sample-composition-actual.png";
        writeViewPNG(*view, actual, 1);
        ADD_FAILURE() << different << " pixels differ; the picture made now is " << actual;
    }
    UIScreen::main()->setScale(2);
}
