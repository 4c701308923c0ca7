#include "Foundation/NSRunLoop.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIImageColors.h"
#include "UIKit/UIScreen.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillhammer;

namespace {

struct RGB {
    int r, g, b;
    bool operator==(const RGB&) const = default;
};

struct Run {
    RGB color;
    int count;
    int alpha { 255 };
};

// A picture `width` pixels wide filled row by row with the runs, in order.
UIImageRef picture(int width, int height, const std::vector<Run>& runs)
{
    auto image = CGImage::make(width, height);
    int index = 0;
    for (const Run& run : runs) {
        for (int i = 0; i < run.count; ++i, ++index) {
            std::uint8_t* pixel = image->data() + index * 4;
            // Premultiplied, as the image holds it.
            pixel[0] = static_cast<std::uint8_t>(run.color.b * run.alpha / 255);
            pixel[1] = static_cast<std::uint8_t>(run.color.g * run.alpha / 255);
            pixel[2] = static_cast<std::uint8_t>(run.color.r * run.alpha / 255);
            pixel[3] = static_cast<std::uint8_t>(run.alpha);
        }
    }
    EXPECT_EQ(index, width * height);
    return UIImage::make(image);
}

RGB components(const UIColorRef& color)
{
    CGFloat r = -1, g = -1, b = -1, a = -1;
    EXPECT_TRUE(color && color->getRed(&r, &g, &b, &a));
    EXPECT_EQ(a, 1);
    return RGB { static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255)) };
}

std::string describe(RGB c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

class UIImageColorsTest : public testing::Test {
protected:
    // One pixel per point, so that the highest quality counts the pixels drawn here.
    void SetUp() override { UIScreen::main()->setScale(1); }
};

constexpr RGB white { 255, 255, 255 }, black { 0, 0, 0 }, red { 255, 0, 0 }, blue { 0, 0, 255 };

}

// Every expectation below is worked out by hand from the rules.
TEST_F(UIImageColorsTest, HandWorkedPictures)
{
    struct Case {
        std::string name;
        UIImageRef image;
        UIImageColorsQuality quality;
        RGB background, primary, secondary, detail;
    };
    const Case cases[] = {
        // Red is dark (luminance 54.2) and nothing else is there: light fallbacks.
        { "solid red", picture(10, 10, { { red, 100 } }), UIImageColorsQuality::highest, red, white, white, white },
        // Blue has 40 / 60 of white's count, over 0.3: it takes the background from white. White with
        // the minimum saturation is (255, 217, 217), light, present nowhere: the only text colour.
        { "white with much blue", picture(10, 10, { { white, 60 }, { blue, 40 } }), UIImageColorsQuality::highest, blue,
            { 255, 217, 217 }, white, white },
        // 20 / 80 is under 0.3: white stays; blue (contrast 8.6) is the one dark colour.
        { "white with a little blue", picture(10, 10, { { white, 80 }, { blue, 20 } }), UIImageColorsQuality::highest, white, blue,
            black, black },
        // 20 / 73 keeps white. (140, 10, 10) is not distinct from the red before it and is passed
        // over; grey becomes (100, 85, 85) with the minimum saturation, absent, so it comes last.
        { "four text colours",
            picture(15, 9,
                { { white, 73 }, { { 128, 0, 0 }, 20 }, { { 140, 10, 10 }, 15 }, { { 0, 100, 0 }, 12 }, { { 0, 0, 128 }, 10 },
                    { { 100, 100, 100 }, 5 } }),
            UIImageColorsQuality::highest, white, { 128, 0, 0 }, { 0, 100, 0 }, { 0, 0, 128 } },
        { "all black", picture(4, 4, { { black, 16 } }), UIImageColorsQuality::high, black, white, white, white },
        { "all white", picture(4, 4, { { white, 16 } }), UIImageColorsQuality::high, white, black, black, black },
        // Luminance 153.4, light: it is the background, and the only colour is not dark.
        { "one light colour", picture(3, 5, { { { 200, 150, 50 }, 15 } }), UIImageColorsQuality::low, { 200, 150, 50 }, black, black,
            black },
        { "one pixel", picture(1, 1, { { red, 1 } }), UIImageColorsQuality::lowest, red, white, white, white },
        { "a sliver", picture(1, 300, { { blue, 300 } }), UIImageColorsQuality::lowest, blue, white, white, white },
        // Transparent pixels do not count, however many there are.
        { "mostly transparent", picture(10, 10, { { white, 90, 0 }, { { 0, 100, 0 }, 10 } }), UIImageColorsQuality::highest,
            { 0, 100, 0 }, white, white, white },
        // Nothing counted: black stands in as the background.
        { "fully transparent", picture(4, 4, { { red, 16, 0 } }), UIImageColorsQuality::highest, black, white, white, white },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIImageColors colors = getColors(*c.image, c.quality);
        EXPECT_EQ(describe(components(colors.background)), describe(c.background));
        EXPECT_EQ(describe(components(colors.primary)), describe(c.primary));
        EXPECT_EQ(describe(components(colors.secondary)), describe(c.secondary));
        EXPECT_EQ(describe(components(colors.detail)), describe(c.detail));
    }
}

TEST_F(UIImageColorsTest, QualityChoosesTheLongSideOfTheReducedCopy)
{
    struct Case {
        CGSize size;
        UIImageColorsQuality quality;
        CGSize reduced;
    };
    const Case cases[] = {
        { { 1000, 500 }, UIImageColorsQuality::lowest, { 50, 25 } },
        { { 500, 1000 }, UIImageColorsQuality::low, { 50, 100 } },
        { { 1000, 1000 }, UIImageColorsQuality::high, { 250, 250 } },
        { { 1000, 500 }, UIImageColorsQuality::highest, { 1000, 500 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(reducedSize(c.size, c.quality), c.reduced) << c.size.width << "x" << c.size.height;
}

TEST_F(UIImageColorsTest, TheAsynchronousFormAnswersOnTheMainQueue)
{
    std::optional<UIImageColors> answer;
    bool onMain = false;
    getColors(picture(10, 10, { { white, 80 }, { blue, 20 } }), UIImageColorsQuality::highest, [&](UIImageColors colors) {
        onMain = NSRunLoop::currentRunLoop() != nullptr;
        answer = colors;
    });
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return answer.has_value(); }, 30));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(describe(components(answer->primary)), describe(blue));
}
