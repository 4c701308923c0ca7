#include "SampleComposition.h"
#include "TextComposition.h"

#include "ImageIO/ImageCodec.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

// Compositions against their reviewed pictures. Text antialiasing may move a little between
// font versions, so a pixel counts as different only beyond a small tolerance, and a few such
// pixels are allowed. To accept a new look after reviewing it, for example:
//   build/tools/render-view/render-view sample --scale 1 -o tests/Platform/UIKit/golden/sample-composition.png
//   build/tools/render-view/render-view text --scale 2 -o tests/Platform/UIKit/golden/text-composition.png
namespace {

struct Golden {
    std::string name;
    std::function<std::shared_ptr<UIView>()> make;
    CGFloat scale;
};

}

TEST(GoldenImage, CompositionsMatchTheirReviewedPictures)
{
    const Golden goldens[] = {
        { "sample-composition", makeSampleComposition, 1 },
        { "text-composition", makeTextComposition, 2 },
    };
    for (const auto& golden : goldens) {
        SCOPED_TRACE(golden.name);
        // As the tool makes them: the screen at the picture's scale.
        UIScreen::main()->setScale(golden.scale);
        auto file = ImageCodec::readFile(std::string(TAVIK_UIKIT_GOLDEN_DIR "/") + golden.name + ".png");
        ASSERT_TRUE(file);
        auto reviewed = ImageCodec::decode(*file);
        ASSERT_TRUE(reviewed);
        auto view = golden.make();
        auto image = view->renderImage(golden.scale);
        ASSERT_EQ(image->width(), reviewed->width());
        ASSERT_EQ(image->height(), reviewed->height());
        std::size_t different = 0;
        for (std::size_t y = 0; y < image->height(); ++y) {
            for (std::size_t x = 0; x < image->width(); ++x) {
                auto a = image->pixelAt(x, y), b = reviewed->pixelAt(x, y);
                int worst = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a) });
                different += worst > 24;
            }
        }
        std::size_t allowed = image->width() * image->height() / 500;
        if (different > allowed) {
            auto actual = std::filesystem::temp_directory_path() / (golden.name + "-actual.png");
            writeViewPNG(*view, actual, golden.scale);
            ADD_FAILURE() << different << " pixels differ; the picture made now is " << actual;
        }
    }
    UIScreen::main()->setScale(2);
}
