/*
 * Tests partial redraws of layer contents. A DotLayer draws semi-transparent rounded dots through
 * a delegate at twice the point resolution. Each test redraws only a dirty rect, or shifts pixels
 * already drawn, then compares the result byte for byte with a layer drawn from scratch with the
 * final rows. The corner mark turns light on any redraw after the first, so it stays dark only if
 * the redraw kept outside the requested area. A last test checks the changed area reported in
 * superlayer coordinates.
 */
#include "QuartzCore/CALayer.h"
#include "QuartzCore/CALayerChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Draws a round dot (soft edges show a pixel blended twice) at each of `rows`, and a mark in the
// top right corner that is dark the first time only: kept where a redraw was not asked for.
class Dots : public CALayerDelegate {
public:
    // The y position of each dot's top edge, in points.
    std::vector<CGFloat> rows;
    int draws { 0 };
    void drawLayer(CALayer&, CGContext& context) override
    {
        // 0.2 gray on the first draw and 0.9 after it, so a second draw that reaches the mark
        // changes its pixels.
        context.setFillColor(CGColor::makeGray(draws++ == 0 ? 0.2 : 0.9, 1));
        context.fill({ 85, 0, 10, 4 });
        for (CGFloat y : rows) {
            context.setFillColor(CGColor::makeRGB(0.1, 0.3, 0.8, 0.7));
            context.beginPath();
            // A height of 7.3 with radius 3.65 makes round ends. At scale 2 that is 14.6 pixels,
            // so the edges fall mid-pixel.
            context.addPath(CGPath::roundedRect({ 10, y, 60, 7.3 }, 3.65));
            context.fillPath();
        }
    }
};

// The constructor draws once, so draws is 1 when construction ends.
struct DotLayer {
    Dots dots;
    CALayerRef layer = CALayer::make();
    explicit DotLayer(std::vector<CGFloat> rows)
    {
        dots.rows = std::move(rows);
        layer->setDelegate(&dots);
        layer->setContentsScale(2);
        layer->setFrame({ 0, 0, 100, 100 });
        layer->setNeedsDisplay();
        layer->displayIfNeeded();
    }
    // The layer can outlive this object through other references, such as a superlayer, so it must
    // stop pointing at dots.
    ~DotLayer() { layer->setDelegate(nullptr); }
};

bool samePixels(const CGImage& a, const CGImage& b)
{
    // Compares the sizes, then every byte of a's rows against the same span of b.
    return a.width() == b.width() && a.height() == b.height() && std::equal(a.data(), a.data() + a.bytesPerRow() * a.height(), b.data());
}

}

TEST(CALayerDisplay, APartRedrawnInPlaceMatchesAWholeRedraw)
{
    DotLayer drawn({ 10, 40, 70 });
    // held is a copy of the first picture; heldByCaller shares the layer's current one.
    auto held = std::make_shared<CGImage>(*drawn.layer->contents());
    auto heldByCaller = drawn.layer->contents();
    drawn.dots.rows[1] = 42.5;
    // The strip from 38 to 52 covers the old dot at 40 to 47.3 and the new one at 42.5 to 49.8,
    // but not the mark at the top.
    drawn.layer->setNeedsDisplayInRect({ 0, 38, 100, 14 });
    drawn.layer->displayIfNeeded();
    EXPECT_EQ(drawn.dots.draws, 2);

    DotLayer fresh({ 10, 42.5, 70 });
    EXPECT_TRUE(samePixels(*drawn.layer->contents(), *fresh.layer->contents()));
    // A picture handed out before stays as it was.
    EXPECT_TRUE(samePixels(*heldByCaller, *held));
}

TEST(CALayerDisplay, MovedPixelsMatchAWholeRedrawWhetherOrNotTheShiftIsWholePixels)
{
    // Dots below 30 move by `shift`; the one at 10 stays; a new one appears at 30.
    for (CGFloat shift : { 6.0, -6.0, 0.3 }) {
        SCOPED_TRACE(shift);
        DotLayer drawn({ 10, 40, 70, 95 });
        drawn.layer->setNeedsDisplayInRect({ 0, 5, 60, 10 });
        // At scale 2, a shift of 6 points is 12 pixels but 0.3 points is 0.6 of a pixel, which is
        // not moved. The test expects a match in both cases. The request at 5 to 15, made before
        // the move and above the moved area, must still be honoured.
        bool moved = drawn.layer->moveDrawnContents({ 0, std::min<CGFloat>(30, 30 + shift), 100, 100 }, shift);
        EXPECT_EQ(moved, shift != 0.3);
        drawn.dots.rows = { 10, 30, 40 + shift, 70 + shift, 95 + shift };
        // The strip from 30 to 38 covers the new dot at 30 to 37.3.
        drawn.layer->setNeedsDisplayInRect({ 0, 30, 100, 8 });
        drawn.layer->displayIfNeeded();

        DotLayer fresh(drawn.dots.rows);
        EXPECT_TRUE(samePixels(*drawn.layer->contents(), *fresh.layer->contents()));
    }
}

TEST(CALayerDisplay, TheScreenLearnsTheChangedAreaOnlyWhenNothingElseChanged)
{
    auto root = CALayer::make();
    root->setFrame({ 0, 0, 200, 200 });
    DotLayer drawn({ 10 });
    // The 100×100 bounds centred on (100, 150) sit at origin (50, 100), so the dirty rect (10, 20)
    // maps to (60, 120) in the root.
    drawn.layer->setPosition({ 100, 150 }); // bounds 0...100 at 50...150 × 100...200
    root->addSublayer(drawn.layer);
    // Discards the area left over from setup, because taking it clears it.
    CALayerChanges::takeChangedArea();

    drawn.layer->setNeedsDisplayInRect({ 10, 20, 30, 5 });
    auto area = CALayerChanges::takeChangedArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(*area, (CGRect { 60, 120, 30, 5 }));

    drawn.layer->setNeedsDisplayInRect({ 10, 20, 30, 5 });
    drawn.layer->setOpacity(0.5);
    // An opacity change alongside the redraw means no area is reported.
    EXPECT_FALSE(CALayerChanges::takeChangedArea());
    drawn.layer->removeFromSuperlayer();
}
