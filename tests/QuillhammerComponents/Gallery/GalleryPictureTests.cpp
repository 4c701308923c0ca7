#include "GalleryPage.h"

#include "Foundation/Clock.h"
#include "ImageIO/ImageCodec.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Pages of the gallery against reviewed pictures, at scale 1 and at the moment the gallery
// pictures them (0.5 s into a still clock). Antialiased text may move a little between font
// versions: a pixel differs only beyond a tolerance, and a few may. To accept a new look after
// reviewing it, run this test
// with GALLERY_ACCEPT=1 set, which writes the pictures made now into golden/.
namespace {

CGImageRef picture(const GalleryPage& page)
{
    auto clock = ManualClock::install(100);
    auto view = page.make();
    clock->advance(0.5);
    auto image = view->renderImage(1);
    Clock::setCurrent(nullptr);
    return image;
}

const GalleryPage* pageNamed(const std::string& name)
{
    for (const auto& page : galleryPages()) {
        if (page.name == name)
            return &page;
    }
    return nullptr;
}

}

TEST(Gallery, EveryPageRendersSomething)
{
    ASSERT_GE(galleryPages().size(), 8u);
    for (const auto& page : galleryPages()) {
        SCOPED_TRACE(page.name);
        auto image = picture(page);
        ASSERT_EQ(image->width(), 390u);
        ASSERT_EQ(image->height(), 844u);
        // Components leave ink of several colours below the title.
        std::size_t inked = 0;
        auto background = image->pixelAt(5, 5);
        for (std::size_t y = 120; y < image->height(); y += 3) {
            for (std::size_t x = 0; x < image->width(); x += 3) {
                auto p = image->pixelAt(x, y);
                inked += std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 60;
            }
        }
        EXPECT_GT(inked, 400u);
    }
}

TEST(Gallery, PagesMatchTheirReviewedPictures)
{
    for (const char* name : { "range-control", "buttons", "layer-styles" }) {
        SCOPED_TRACE(name);
        const auto* page = pageNamed(name);
        ASSERT_TRUE(page);
        auto image = picture(*page);
        auto path = std::filesystem::path(GALLERY_GOLDEN_DIR) / (std::string(name) + ".png");
        if (std::getenv("GALLERY_ACCEPT")) {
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
        std::size_t allowed = image->width() * image->height() / 500;
        if (different > allowed) {
            auto actual = std::filesystem::temp_directory_path() / (std::string(name) + "-actual.png");
            ImageCodec::writeFileAtomically(actual, ImageCodec::encodePNG(*image));
            ADD_FAILURE() << different << " pixels differ; the picture made now is " << actual;
        }
    }
}
