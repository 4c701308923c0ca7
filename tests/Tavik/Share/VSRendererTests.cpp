/*
 * Tests VSRenderer, which draws a frame texture onto an MTKView as a fitted quad that may be
 * turned a quarter. The static quad function is checked against computed scales and texture
 * coordinates. The other tests build small BGRA textures with textureOf and draw them through a
 * Screen, which pairs a paused scale-1 view with a renderer. They then read single pixels of the
 * presented texture back.
 */
#include "Metal/Metal.h"
#include "MetalKit/MTKView.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

// Fills a new BGRA8 texture pixel by pixel from the callback, writing four bytes at offset x × 4
// of row y.
std::shared_ptr<MTLTexture> textureOf(std::size_t width, std::size_t height,
    const std::function<std::array<std::uint8_t, 4>(std::size_t x, std::size_t y)>& bgra)
{
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(
        *MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height));
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            auto pixel = bgra(x, y);
            std::copy(pixel.begin(), pixel.end(), texture->row(y) + x * 4);
        }
    return texture;
}

// The bytes are in BGRA order, so red has its 255 in the third byte.
const std::array<std::uint8_t, 4> red { 0, 0, 255, 255 };
const std::array<std::uint8_t, 4> green { 0, 255, 0, 255 };
const std::array<std::uint8_t, 4> black { 0, 0, 0, 255 };

// A 4 × 2 picture: red on the left half, green on the right.
std::shared_ptr<MTLTexture> redGreen()
{
    return textureOf(4, 2, [](std::size_t x, std::size_t) { return x < 2 ? red : green; });
}

struct Screen {
    std::shared_ptr<MTKView> view;
    VSRenderer renderer;

    Screen(double width, double height, int orientation)
        : view(MTKView::make({ 0, 0, width, height }, MTLCreateSystemDefaultDevice()))
        , renderer(MTLCreateSystemDefaultDevice(), MTLPixelFormatBGRA8Unorm)
    {
        view->setPaused(true);
        view->setContentScaleFactor(1);
        renderer.setOrientation(orientation);
    }

    // Draws on a fresh command buffer and waits for it to complete, so the presented texture is
    // read only after the GPU work ends.
    std::shared_ptr<MTLTexture> show(const std::shared_ptr<MTLTexture>& texture)
    {
        auto buffer = renderer.draw(view->device()->newCommandQueue()->commandBuffer(), *view, texture);
        EXPECT_TRUE(buffer);
        buffer->commit();
        buffer->waitUntilCompleted();
        return view->presentedTexture();
    }
};

std::array<std::uint8_t, 4> pixel(const MTLTexture& texture, std::size_t x, std::size_t y)
{
    std::array<std::uint8_t, 4> bgra;
    std::copy_n(texture.row(y) + x * 4, 4, bgra.begin());
    return bgra;
}

}

TEST(VSRenderer, QuadFitsTheContentAndTurnsLandscapeFramesOnPortraitDisplays)
{
    // Texture coordinates of the six vertices, upright and turned a quarter, in the same order as
    // the corners below.
    const std::vector<std::array<float, 2>> upright { { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    const std::vector<std::array<float, 2>> turned { { 1, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 0 }, { 0, 1 } };
    struct Case {
        int orientation;
        double textureWidth, textureHeight, viewWidth, viewHeight;
        float sx, sy;
        bool rotated;
    };
    // Each scale comes from fitting the texture's aspect into the view. For 1080 × 1920 in 390 ×
    // 844, the width fills and the height is (390 × 1920 / 1080) / 844 ≈ 0.8215. Orientations 1
    // and 2 first turn a 1920 × 1080 texture, giving the same 0.8215. Orientation 3 keeps it
    // landscape: 390 × 1080 / 1920 / 844 ≈ 0.2599.
    for (const Case& c : {
             Case { 1, 1080, 1920, 390, 844, 1, 0.8215f, false },
             Case { 1, 1920, 1080, 390, 844, 1, 0.8215f, true },
             Case { 2, 1920, 1080, 390, 844, 1, 0.8215f, true },
             Case { 3, 1920, 1080, 390, 844, 1, 0.2599f, false },
             Case { 3, 1080, 1920, 844, 390, 0.2599f, 1, false },
             Case { 1, 1000, 1000, 500, 500, 1, 1, false },
         }) {
        auto quad = VSRenderer::quad(c.orientation, c.textureWidth, c.textureHeight, c.viewWidth, c.viewHeight);
        ASSERT_EQ(quad.size(), 6u);
        // Two triangles cover clip space; each expected position is its corner scaled by the
        // case's sx and sy.
        const float corners[6][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
        const auto& coordinates = c.rotated ? turned : upright;
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(quad[i].position[0], corners[i][0] * c.sx, 1e-3) << c.textureWidth << " " << c.orientation << " " << i;
            EXPECT_NEAR(quad[i].position[1], corners[i][1] * c.sy, 1e-3) << c.textureWidth << " " << c.orientation << " " << i;
            EXPECT_EQ(quad[i].textureCoordinate[0], coordinates[i][0]);
            EXPECT_EQ(quad[i].textureCoordinate[1], coordinates[i][1]);
        }
    }
    // A view without area keeps the full quad rather than dividing by zero.
    auto degenerate = VSRenderer::quad(1, 100, 50, 0, 0);
    EXPECT_EQ(degenerate[4].position[0], 1);
    EXPECT_EQ(degenerate[4].position[1], 1);
}

TEST(VSRenderer, DrawsTheFrameFittedWithBarsAndTurnedAQuarterOnPortraitDisplays)
{
    // Landscape display: 40 × 40 view, 4 × 2 frame: bars above and below.
    Screen landscape(40, 40, VSRenderer::landscapeLeft);
    // The 4 × 2 frame fitted into 40 × 40 becomes 40 × 20, leaving 10-pixel black bars above and
    // below.
    auto shown = landscape.show(redGreen());
    ASSERT_TRUE(shown);
    EXPECT_EQ(pixel(*shown, 20, 5), black);
    EXPECT_EQ(pixel(*shown, 20, 34), black);
    EXPECT_EQ(pixel(*shown, 3, 20), red);
    EXPECT_EQ(pixel(*shown, 36, 20), green);

    // Portrait display: the frame's left edge turns to the top.
    Screen portrait(20, 40, VSRenderer::portrait);
    // Turned, the frame is 2 × 4 and fills the 20 × 40 view exactly, so even the corner pixels are
    // frame colours.
    shown = portrait.show(redGreen());
    ASSERT_TRUE(shown);
    EXPECT_EQ(pixel(*shown, 10, 3), red);
    EXPECT_EQ(pixel(*shown, 10, 36), green);
    EXPECT_EQ(pixel(*shown, 0, 0), red);
    EXPECT_EQ(pixel(*shown, 19, 39), green);
}

TEST(VSRenderer, SamplesBilinearlyBetweenTexels)
{
    // The 2 × 1 frame fills the 40 × 20 view exactly. Between the two texel centres the grey must
    // rise strictly, and the two middle pixels straddle the midpoint of 0 and 255.
    Screen screen(40, 20, VSRenderer::landscapeLeft);
    std::array<std::uint8_t, 4> white { 255, 255, 255, 255 };
    auto shown = screen.show(textureOf(2, 1, [&](std::size_t x, std::size_t) { return x ? white : black; }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(pixel(*shown, 0, 10), black);
    EXPECT_EQ(pixel(*shown, 39, 10), white);
    int previous = -1;
    for (std::size_t x = 10; x < 30; ++x) {
        int grey = pixel(*shown, x, 10)[1];
        EXPECT_GT(grey, previous) << x;
        previous = grey;
    }
    EXPECT_NEAR(pixel(*shown, 19, 10)[1], 121, 2);
    EXPECT_NEAR(pixel(*shown, 20, 10)[1], 134, 2);
}

TEST(VSRenderer, KeepsItsQuadUntilResetOrResizeAndRefusesWhatItCannotDraw)
{
    Screen screen(40, 40, VSRenderer::landscapeLeft);
    auto frame = redGreen();
    screen.show(frame);
    auto first = screen.renderer.vertexData();
    // 96 bytes hold the six-vertex quad computed on the first draw.
    EXPECT_EQ(screen.renderer.dataSize(), 96);
    // Kept whatever the texture: another video's frames wait for a reset.
    screen.show(textureOf(8, 1, [](std::size_t, std::size_t) { return black; }));
    EXPECT_EQ(screen.renderer.vertexData(), first);
    // A resized view is fitted again, or the picture would be stretched to the old shape.
    screen.view->setFrame({ 0, 0, 40, 10 });
    screen.show(frame);
    auto refitted = screen.renderer.vertexData();
    EXPECT_NE(refitted, first);
    screen.renderer.resetVertexData();
    EXPECT_EQ(screen.renderer.dataSize(), 0);
    screen.show(textureOf(8, 1, [](std::size_t, std::size_t) { return black; }));
    EXPECT_NE(screen.renderer.vertexData(), refitted);
    EXPECT_EQ(screen.renderer.dataSize(), 96);
    // Four draws so far, each presented once.
    EXPECT_EQ(screen.view->presentedCount(), 4u);

    auto buffer = screen.view->device()->newCommandQueue()->commandBuffer();
    // A null texture gives no command buffer back.
    EXPECT_FALSE(screen.renderer.draw(buffer, *screen.view, nullptr));

    // A view without a device cannot be drawn to: draw prints a message and returns the buffer it
    // was given, and nothing is presented.
    auto blind = MTKView::make({ 0, 0, 10, 10 }, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(screen.renderer.draw(buffer, *blind, frame), buffer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VSR:draw something is wrong\n");
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(blind->presentedCount(), 0u);
}
