/*
 * Drives a bitmap CGContext through fills, strokes, the saved graphics-state stack, rotation,
 * gradients and image drawing, and checks each result by reading single pixels back. Shapes are
 * given in user space and pixels are read in device space, so each expectation is the user-space
 * shape traced through the current transform and scale.
 */
#include "CoreGraphics/CGContext.h"

#include <gtest/gtest.h>

namespace {

// Reads the context's backing bitmap, so it sees everything drawn into the context so far.
CGImage::Pixel at(const CGContextRef& context, int x, int y) { return context->bitmap()->pixelAt(x, y); }

}

TEST(CGContext, FillsAndStrokesInScaledUserSpace)
{
    // The scale of 2 makes one user unit two pixels: the 10 × 10 fill covers pixels 0 to 19, so
    // pixel 19 is red and pixel 21 is untouched.
    auto context = CGContext::makeBitmap(40, 40, 2);
    context->setFillColor(CGColor::makeRGB(1, 0, 0, 1));
    context->fill({ 0, 0, 10, 10 });
    EXPECT_EQ(at(context, 19, 19), (CGImage::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(at(context, 21, 21).a, 0);

    context->setStrokeColor(CGColor::makeGray(0, 1));
    context->setLineWidth(2);
    context->beginPath();
    context->moveTo({ 0, 15 });
    context->addLineTo({ 20, 15 });
    context->strokePath();
    // The line at user y 15 lies at pixel row 30, and a width of 2 units is 4 pixels centred
    // there, so row 27 stays clear.
    EXPECT_EQ(at(context, 10, 30), (CGImage::Pixel { 0, 0, 0, 255 }));
    EXPECT_EQ(at(context, 10, 27).a, 0);
}

TEST(CGContext, SaveRestoreBringsBackTransformColourAndClip)
{
    auto context = CGContext::makeBitmap(20, 20);
    context->setFillColor(CGColor::makeRGB(0, 0, 1, 1));
    context->saveGState();
    context->translateBy(10, 0);
    context->clip({ 0, 0, 5, 5 });
    context->setFillColor(CGColor::makeRGB(0, 1, 0, 1));
    context->fill({ 0, 0, 10, 10 });
    context->restoreGState();
    context->fill({ 0, 10, 5, 5 });
    // The translation moves the green fill to start at x 10 and the clip keeps only x 10 to 14, so
    // pixel 12 is green and pixel 17 is not painted.
    EXPECT_EQ(at(context, 12, 2), (CGImage::Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(at(context, 17, 2).a, 0);  // clipped
    EXPECT_EQ(at(context, 2, 12), (CGImage::Pixel { 0, 0, 255, 255 }));
    // An unbalanced restore is ignored rather than corrupting the state.
    context->restoreGState();
    context->fill({ 0, 0, 1, 1 });
    EXPECT_EQ(at(context, 0, 0), (CGImage::Pixel { 0, 0, 255, 255 }));
}

TEST(CGContext, RotationAlphaGradientAndImages)
{
    auto context = CGContext::makeBitmap(20, 20);
    context->translateBy(10, 10);
    context->rotateBy(std::acos(-1) / 2);
    context->setFillColor(CGColor::makeGray(1, 1));
    context->fill({ 2, -1, 6, 2 }); // along +x, rotated to +y (downwards)
    // A quarter turn maps (x, y) to (−y, x): the rect spanning x 2 to 8 and y −1 to 1 lands on
    // pixels x 9 to 11 and y 12 to 18 after the translation, which holds (10, 15) but not (15,
    // 10).
    EXPECT_EQ(at(context, 10, 15).a, 255);
    EXPECT_EQ(at(context, 15, 10).a, 0);

    auto gradient = CGContext::makeBitmap(100, 1);
    gradient->drawLinearGradient({ CGColor::makeGray(0, 1), CGColor::makeGray(1, 1) }, {}, { 0, 0 }, { 100, 0 });
    EXPECT_LT(at(gradient, 1, 0).r, 10);
    EXPECT_NEAR(at(gradient, 50, 0).r, 128, 3);
    EXPECT_GT(at(gradient, 98, 0).r, 245);

    auto canvas = CGContext::makeBitmap(4, 4);
    canvas->setAlpha(0.5);
    // The gradient is opaque, so half alpha leaves each drawn pixel with alpha about 128.
    canvas->draw(*gradient->bitmap(), { 0, 0, 4, 4 });
    EXPECT_NEAR(canvas->bitmap()->pixelAt(3, 0).a, 128, 1);
    // A zero width gives no context.
    EXPECT_EQ(CGContext::makeBitmap(0, 10), nullptr);
}
