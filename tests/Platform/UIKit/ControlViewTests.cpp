/*
 * Renders views and paths into bitmaps and checks pixels or sizes: label sizing, shrink-to-fit and
 * alignment; image-view sizing and template tinting; a spinner's rotation on a manual clock; and
 * path geometry and drawing into the current image context. The helper inkColumns finds the
 * horizontal extent of dark, opaque pixels, and square makes a solid image of one colour.
 */
#include "Foundation/Clock.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIBezierPath.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <gtest/gtest.h>

namespace {

// Columns of `image` holding a pixel darker than mid grey.
std::pair<int, int> inkColumns(const CGImageRef& image)
{
    // Both stay −1 when no pixel qualifies. Each column stops at its first hit, and last keeps
    // moving right, so it ends at the rightmost inked column.
    int first = -1, last = -1;
    for (std::size_t x = 0; x < image->width(); ++x) {
        for (std::size_t y = 0; y < image->height(); ++y) {
            auto p = image->pixelAt(x, y);
            // Opacity above half excludes the transparent background, and a low red channel keeps
            // blue or black ink.
            if (p.a > 128 && p.r < 128) {
                if (first < 0)
                    first = static_cast<int>(x);
                last = static_cast<int>(x);
                break;
            }
        }
    }
    return { first, last };
}

UIImageRef square(CGFloat side, const UIColorRef& color)
{
    // With scale 1 the image has one pixel per point, so a side of 10 gives a 10×10 pixel image.
    UIGraphicsBeginImageContextWithOptions({ side, side }, false, 1);
    color->setFill();
    UIGraphicsGetCurrentContext()->fill({ 0, 0, side, side });
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}

TEST(UILabel, IntrinsicSizeFollowsTextFontAndLines)
{
    auto label = UILabel::make();
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize { 0, 0 }));
    label->setText("Import");
    CGSize small = label->intrinsicContentSize();
    EXPECT_GT(small.width, 30);
    // The intrinsic width is rounded up to whole points.
    EXPECT_EQ(small.width, std::ceil(small.width));
    label->setFont(UIFont::boldSystemFontOfSize(34));
    CGSize large = label->intrinsicContentSize();
    EXPECT_GT(large.width, small.width * 1.8);
    EXPECT_GT(large.height, small.height * 1.8);

    label->setText("a fairly long sentence that will need several lines");
    label->setNumberOfLines(0);
    // With numberOfLines 0 the text wraps within the 120-point width onto as many lines as it
    // needs; with 1 the height drops back to about one line of the 34-point font.
    CGSize fitted = label->sizeThatFits({ 120, 1000 });
    EXPECT_LE(fitted.width, 120);
    EXPECT_GT(fitted.height, 2 * large.height);
    label->setNumberOfLines(1);
    EXPECT_NEAR(label->sizeThatFits({ 120, 1000 }).height, large.height, 1);

    // The font in the attributed string takes over from the label's font, and text() returns the
    // plain characters.
    NSMutableAttributedString styled("Hi", { { NSAttributedStringKey::font, UIFont::systemFontOfSize(60) } });
    label->setAttributedText(styled);
    EXPECT_EQ(label->text(), "Hi");
    EXPECT_GT(label->intrinsicContentSize().height, 60);
}

TEST(UILabel, ShrinksToFitWidthDownToTheMinimumScale)
{
    auto label = UILabel::make({ 0, 0, 60, 30 });
    label->setText("#FF0000FF");
    label->setFont(UIFont::systemFontOfSize(20));
    EXPECT_EQ(label->fittedFontScale(), 1);
    label->setAdjustsFontSizeToFitWidth(true);
    CGFloat natural = label->intrinsicContentSize().width;
    // Shrinking scales the font so the natural width fits the 60-point frame. minimumScaleFactor
    // then floors the scale at 0.9, and a 500-point frame needs no shrinking at all.
    EXPECT_NEAR(label->fittedFontScale(), 60 / natural, 0.02);
    label->setMinimumScaleFactor(0.9);
    EXPECT_EQ(label->fittedFontScale(), 0.9);
    label->setFrame({ 0, 0, 500, 30 });
    EXPECT_EQ(label->fittedFontScale(), 1);
}

TEST(UILabel, DrawsAlignedColouredText)
{
    auto draw = [](NSTextAlignment alignment) {
        auto label = UILabel::make({ 0, 0, 200, 40 });
        label->setText("Tavik");
        label->setTextAlignment(alignment);
        label->setTextColor(UIColor::blue());
        return label->renderImage(1);
    };
    auto left = inkColumns(draw(NSTextAlignment::Left));
    auto centred = inkColumns(draw(NSTextAlignment::Center));
    auto right = inkColumns(draw(NSTextAlignment::Right));
    EXPECT_LT(left.first, 5);
    EXPECT_NEAR((centred.first + centred.second) / 2.0, 100, 3);
    EXPECT_GT(right.second, 194);
    auto image = draw(NSTextAlignment::Center);
    int blue = 0;
    // Counts opaque, strongly blue pixels to show the text colour was used.
    for (std::size_t y = 0; y < 40; ++y)
        for (std::size_t x = 0; x < 200; ++x)
            blue += image->pixelAt(x, y).b > 200 && image->pixelAt(x, y).a > 200 && image->pixelAt(x, y).r < 40;
    EXPECT_GT(blue, 50);
}

TEST(UIImageView, ShowsImagesAndTintsTemplates)
{
    auto red = square(10, UIColor::red());
    auto view = UIImageView::make(red);
    // A view made with an image takes the image's 10×10 size as its frame.
    EXPECT_EQ(view->frame(), (CGRect { 0, 0, 10, 10 }));
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize { 10, 10 }));
    EXPECT_EQ(view->layer()->contents(), red->cgImage());

    auto parent = UIView::make({ 0, 0, 40, 20 });
    parent->setTintColor(UIColor::green());
    view->setFrame({ 0, 0, 40, 20 });
    view->setContentMode(UIViewContentMode::ScaleAspectFit);
    view->setImage(red->withRenderingMode(UIImageRenderingMode::AlwaysTemplate));
    parent->addSubview(view);
    auto image = parent->renderImage(1);
    // The template image draws in the tint colour inherited from the parent. Aspect fit puts the
    // 10×10 image as a 20×20 square centred in 40×20, covering x 10–30, so x 5 stays transparent.
    EXPECT_EQ(image->pixelAt(20, 10), (CGImage::Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(image->pixelAt(5, 10).a, 0); // aspect fit leaves the sides empty
    parent->setTintColor(UIColor::blue());
    EXPECT_EQ(parent->renderImage(1)->pixelAt(20, 10), (CGImage::Pixel { 0, 0, 255, 255 }));
    view->setImage(nullptr);
    EXPECT_EQ(view->layer()->contents(), nullptr);
}

TEST(UIActivityIndicatorView, SpinsWhileAnimatingAndHidesWhenStopped)
{
    // With the manual clock installed, animations advance only through clock->advance; the last
    // line clears the current clock again.
    auto clock = ManualClock::install();
    auto spinner = UIActivityIndicatorView::make(UIActivityIndicatorViewStyle::Large);
    EXPECT_EQ(spinner->bounds().size, (CGSize { 37, 37 }));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    auto spokes = spinner->layer()->sublayers().front();
    clock->advance(0.25);
    auto turn = std::get<double>(*spokes->presentationLayer()->valueForKeyPath("transform.rotation.z"));
    // Since acos(−1) is π, the spokes have turned a quarter turn after 0.25 seconds.
    EXPECT_NEAR(turn, std::acos(-1) / 2, 1e-6);
    auto picture = spinner->renderImage(2);
    int inked = 0;
    for (std::size_t i = 0; i < picture->width() * picture->height(); ++i)
        inked += picture->data()[i * 4 + 3] > 0;
    EXPECT_GT(inked, 100);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Stopping removes every animation from the spokes layer; turning hidesWhenStopped off shows
    // the stopped spinner again.
    EXPECT_TRUE(spokes->animationKeys().empty());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(UIActivityIndicatorView::make()->intrinsicContentSize(), (CGSize { 20, 20 }));
    Clock::setCurrent(nullptr);
}

TEST(UIBezierPath, BuildsShapesAndDrawsIntoTheCurrentContext)
{
    auto top = UIBezierPath::makeRoundedRect({ 0, 0, 40, 20 }, UIRectCornerTopLeft | UIRectCornerTopRight, { 8, 8 });
    // Only the top corners are rounded with radius 8, so (1, 1) falls in the cut-away corner while
    // the square bottom-left corner holds (1, 19).
    EXPECT_FALSE(top->contains({ 1, 1 }));
    EXPECT_TRUE(top->contains({ 1, 19 }));
    auto arc = UIBezierPath::makeArc({ 10, 10 }, 10, 0, std::acos(-1), true);
    EXPECT_NEAR(arc->bounds().maxY(), 20, 1e-6); // clockwise from 0 to π passes below the centre

    UIGraphicsBeginImageContextWithOptions({ 20, 20 }, false, 1);
    UIColor::red()->setFill();
    UIBezierPath::makeOval({ 0, 0, 20, 20 })->fill();
    auto line = UIBezierPath::make();
    line->moveTo({ 0, 1 });
    line->addLineTo({ 20, 1 });
    line->setLineWidth(2);
    UIColor::black()->setStroke();
    line->stroke();
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // The oval fills the inscribed circle, so its centre is red and (1, 18), near the corner,
    // stays empty. The 2-point line centred on y 1 covers row 0 in black.
    EXPECT_EQ(image->cgImage()->pixelAt(10, 10), (CGImage::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(image->cgImage()->pixelAt(1, 18).a, 0);
    EXPECT_EQ(image->cgImage()->pixelAt(1, 0), (CGImage::Pixel { 0, 0, 0, 255 }));
}
