/*
 * Tests image contexts, image files and tinting. drawnImage paints the left half of a transparent
 * context blue at a given scale, and the tests read pixels back to check scale, named lookup that
 * prefers a screen-scale @2x file, rejection of bad names and bytes, and template tints that keep
 * only alpha.
 */
#include "Foundation/NSBundle.h"
#include "ImageIO/ImageCodec.h"
#include "TemporaryDirectory.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"

#include <gtest/gtest.h>

namespace {

UIImageRef drawnImage(CGSize size, CGFloat scale)
{
    // Not opaque, so the unpainted right half stays transparent.
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    auto context = UIGraphicsGetCurrentContext();
    context->setFillColor(UIColor::blue()->cgColor());
    context->fill({ 0, 0, size.width / 2, size.height });
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}

TEST(UIGraphicsImageContext, MakesImagesAtTheAskedScale)
{
    auto image = drawnImage({ 10, 4 }, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize { 10, 4 }));
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(image->cgImage()->width(), 30u);
    // 10 × 4 points at scale 3 is 30 × 12 pixels; blue covers columns 0 to 14, so 14 is blue and
    // 15 is clear.
    EXPECT_EQ(image->cgImage()->pixelAt(14, 5), (CGImage::Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(image->cgImage()->pixelAt(15, 5).a, 0);
    // Ending the context leaves none current.
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    // Scale 0 is the screen's.
    EXPECT_EQ(drawnImage({ 2, 2 }, 0)->scale(), UIScreen::main()->scale());
    // No context for an empty size; getting an image then gives none.
    UIGraphicsBeginImageContextWithOptions({ 0, 5 }, false, 1);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
    UIGraphicsEndImageContext();
}

TEST(UIImage, EncodesDecodesAndFindsNamedImagesByScale)
{
    UIScreen::main()->setScale(2);
    TemporaryDirectory folder;
    auto image = drawnImage({ 4, 4 }, 1);
    ASSERT_TRUE(ImageCodec::writeFileAtomically(folder.path() / "icon.png", image->pngData()));
    ASSERT_TRUE(ImageCodec::writeFileAtomically(folder.path() / "icon@2x.png", drawnImage({ 4, 4 }, 2)->pngData()));
    ASSERT_TRUE(ImageCodec::writeFileAtomically(folder.path() / "photo.jpg", image->jpegData(0.8)));

    auto named = UIImage::imageNamed("icon", folder.path());
    ASSERT_TRUE(named);
    EXPECT_EQ(named->scale(), 2);
    // The @2x file holds 8 × 8 pixels, which at scale 2 is still 4 × 4 points.
    EXPECT_EQ(named->size(), (CGSize { 4, 4 }));
    auto photo = UIImage::imageNamed("photo", folder.path());
    ASSERT_TRUE(photo);
    // JPEG keeps no alpha, so the decoded photo is opaque.
    EXPECT_TRUE(photo->cgImage()->isOpaque());
    EXPECT_EQ(UIImage::imageNamed("missing", folder.path()), nullptr);
    NSBundle::setMainBundlePathForTesting(folder.path());
    EXPECT_EQ(UIImage::imageNamed("icon")->scale(), 2);
    NSBundle::setMainBundlePathForTesting(std::nullopt);
    // A name stepping into the parent folder gives no image.
    EXPECT_EQ(UIImage::imageNamed("../icon", folder.path()), nullptr);
    // Three bytes are no image format, so nothing is made.
    EXPECT_EQ(UIImage::makeWithData({ 1, 2, 3 }), nullptr);
    auto decoded = UIImage::makeWithData(image->pngData());
    EXPECT_EQ(decoded->cgImage()->pixelAt(0, 0), (CGImage::Pixel { 0, 0, 255, 255 }));
}

TEST(UIImage, TemplateTintKeepsOnlyAlpha)
{
    auto image = drawnImage({ 4, 2 }, 1)->withRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(image->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    auto tinted = image->withTintColor(UIColor::red());
    // Tinting a template keeps alpha and replaces colour: the opaque blue pixel becomes opaque
    // red, the clear half stays clear.
    EXPECT_EQ(tinted->cgImage()->pixelAt(0, 0), (CGImage::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(tinted->cgImage()->pixelAt(3, 0).a, 0);
    auto faint = image->withTintColor(UIColor::red()->withAlphaComponent(0.5));
    // A tint at half alpha scales the pixel's alpha: 255 × 0.5 is about 128.
    EXPECT_NEAR(faint->cgImage()->pixelAt(0, 0).a, 128, 1);
}
