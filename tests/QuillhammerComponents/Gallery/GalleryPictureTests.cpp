#include "GalleryPage.h"
#include "GoldenPicture.h"

#include "Foundation/Clock.h"
#include "ImageIO/ImageCodec.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Pages of the gallery against reviewed pictures, at scale 1 and at the moment the gallery
// pictures them (0.5 s into a still clock). To accept a new look after reviewing it, run this
// test with GALLERY_ACCEPT=1 set, which writes the pictures made now into golden/.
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
        expectMatchesGolden(*picture(*page), std::filesystem::path(GALLERY_GOLDEN_DIR) / (std::string(name) + ".png"), "GALLERY_ACCEPT");
    }
}
