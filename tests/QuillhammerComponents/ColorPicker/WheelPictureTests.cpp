#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "Foundation/Clock.h"
#include "ImageIO/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace quillhammer;

// The wheel against reviewed pictures at scale 2. Antialiased edges and text may move a little
// between library versions: a pixel differs only beyond a tolerance, and a few may. To accept a
// new look after reviewing it, run with WHEEL_ACCEPT=1 set, which writes the pictures into golden/.
TEST(WheelPictures, MatchTheirReviewedPictures)
{
    struct Case {
        const char* name;
        std::function<void(ChromaColorPicker&)> prepare;
    };
    const Case cases[] = {
        { "wheel-pastel", [](ChromaColorPicker& wheel) { wheel.adjustToColor(UIColor::makeHSBA(0.9, 0.4, 1, 1)); } },
        { "wheel-thick-dark", [](ChromaColorPicker& wheel) {
             wheel.setStroke(12);
             wheel.setPadding(8);
             wheel.layout();
             wheel.adjustToColor(UIColor::makeHSBA(0.6, 1, 0.45, 1));
         } },
        { "wheel-grey", [](ChromaColorPicker& wheel) {
             wheel.setSupportsShadesOfGray(true);
             wheel.colorToggleButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
         } },
    };
    auto clock = ManualClock::install(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wheel = ChromaColorPicker::make({ 0, 0, 200, 200 });
        wheel->setBackgroundColor(UIColor::white());
        c.prepare(*wheel);
        auto image = wheel->renderImage(2);
        auto path = std::filesystem::path(WHEEL_GOLDEN_DIR) / (std::string(c.name) + ".png");
        if (std::getenv("WHEEL_ACCEPT")) {
            ASSERT_TRUE(ImageCodec::writeFileAtomically(path, ImageCodec::encodePNG(*image)));
            continue;
        }
        auto file = ImageCodec::readFile(path);
        ASSERT_TRUE(file);
        auto reviewed = ImageCodec::decode(*file);
        ASSERT_TRUE(reviewed);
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
        if (different > image->width() * image->height() / 500) {
            auto actual = std::filesystem::temp_directory_path() / (std::string(c.name) + "-actual.png");
            ImageCodec::writeFileAtomically(actual, ImageCodec::encodePNG(*image));
            ADD_FAILURE() << different << " pixels differ; the picture made now is " << actual;
        }
    }
    Clock::setCurrent(nullptr);
}
