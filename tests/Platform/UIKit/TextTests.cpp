/*
 * Checks the text stack from end to end: font lookup by name, by system weight and by text style;
 * attributed strings whose attribute runs are indexed in UTF-16 units and which repair malformed
 * UTF-8; measurement with kern, wrapping, line limits and attachments; and drawing into an image
 * context. Each test builds its own fonts and strings. The drawing test renders one glyph per
 * image and reads the pixels back to compare fill, outline and background.
 */
#include "UIKit/NSAttributedString.h"
#include "UIKit/TextLayout.h"
#include "UIKit/UIGraphics.h"

#include <gtest/gtest.h>

TEST(UIFont, ExactNamesResolveAndUnknownNamesGiveNoFont)
{
    // Only an exact face name or family name resolves. The loop below shows that a change of case,
    // a partial family, an empty string or a face that isn't installed all give nullptr.
    auto bold = UIFont::make("LiberationSans-Bold", 20);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->fontName(), "LiberationSans-Bold");
    EXPECT_EQ(bold->familyName(), "Liberation Sans");
    EXPECT_EQ(bold->pointSize(), 20);
    EXPECT_TRUE(bold->fontDescriptor().symbolicTraits & UIFontDescriptor::TraitBold);
    // A family name picks its plain face, so neither bold nor italic is set.
    auto family = UIFont::make("DejaVu Serif", 10);
    ASSERT_TRUE(family);
    EXPECT_FALSE(family->isBold());
    EXPECT_FALSE(family->isItalic());
    for (const char* unknown : { "Menlo-Regular", "liberationsans-bold", "Liberation", "", "Helvetica Neue" })
        EXPECT_EQ(UIFont::make(unknown, 12), nullptr) << unknown;
}

TEST(UIFont, SystemFontsWeightsTraitsAndTextStyles)
{
    auto regular = UIFont::systemFontOfSize(17);
    // Semibold reports bold and medium does not, as the checks below require.
    auto semibold = UIFont::systemFontOfSize(17, UIFontWeight::semibold);
    auto medium = UIFont::systemFontOfSize(17, UIFontWeight::medium);
    EXPECT_FALSE(regular->isBold());
    EXPECT_TRUE(semibold->isBold());
    EXPECT_FALSE(medium->isBold());
    EXPECT_EQ(UIFont::preferredFontForTextStyle(UIFontTextStyle::Headline)->pointSize(), 17);
    EXPECT_TRUE(UIFont::preferredFontForTextStyle(UIFontTextStyle::Headline)->isBold());
    EXPECT_EQ(UIFont::preferredFontForTextStyle(UIFontTextStyle::Caption2)->pointSize(), 11);
    EXPECT_EQ(regular->fontWithSize(30)->pointSize(), 30);
    EXPECT_EQ(regular->fontWithSize(30)->fontName(), regular->fontName());

    // Making a font from this descriptor with size 0 keeps the descriptor's 17 points, which the
    // check below requires.
    auto descriptor = regular->fontDescriptor().withSymbolicTraits(UIFontDescriptor::TraitBold | UIFontDescriptor::TraitItalic);
    ASSERT_TRUE(descriptor);
    auto boldItalic = UIFont::make(*descriptor, 0);
    EXPECT_TRUE(boldItalic->isBold());
    EXPECT_TRUE(boldItalic->isItalic());
    EXPECT_EQ(boldItalic->pointSize(), 17);
    EXPECT_GT(regular->lineHeight(), 17);
    EXPECT_GT(regular->ascender(), 0);
    EXPECT_LT(regular->descender(), 0);
}

TEST(NSAttributedString, AttributesSplitAndMergeOverUTF16Ranges)
{
    // "é" is one UTF-16 unit, the emoji two.
    NSMutableAttributedString text("é😊ab");
    EXPECT_EQ(text.length(), 5u);
    // Range {1, 2} covers exactly the emoji, because "é" takes unit 0 and the emoji takes units 1
    // and 2. The total length is 1 + 2 + 1 + 1 = 5.
    text.addAttribute(NSAttributedStringKey::kern, 2.0, { 1, 2 });
    NSRange effective;
    auto attributes = text.attributesAt(2, &effective);
    EXPECT_EQ(effective, (NSRange { 1, 2 }));
    EXPECT_EQ(std::get<double>(attributes.at(NSAttributedStringKey::kern)), 2.0);
    EXPECT_EQ(text.attributedSubstring({ 1, 2 }).string(), "😊");

    // {3, 100} is clipped to {3, 2}. Because it carries the same kern value as {1, 2}, the two
    // runs join into {1, 4}.
    text.addAttribute(NSAttributedStringKey::kern, 2.0, { 3, 100 }); // cut at the end
    text.attributesAt(4, &effective);
    EXPECT_EQ(effective, (NSRange { 1, 4 })); // merged with the run before
    // Removing the attribute over the whole string leaves a single run with no attributes, so the
    // effective range is all 5 units.
    text.removeAttribute(NSAttributedStringKey::kern, { 0, 5 });
    text.attributesAt(0, &effective);
    EXPECT_EQ(effective, (NSRange { 0, 5 }));
    text.addAttribute(NSAttributedStringKey::kern, 1.0, { 9, 1 }); // past the end: nothing
    EXPECT_EQ(text, NSAttributedString("é😊ab"));

    // The emoji's two units are replaced by three characters, giving "éxyzab" of 6 units.
    // Appending "!" makes 7, with the colour run at index 6.
    text.replaceCharacters({ 1, 2 }, "xyz");
    EXPECT_EQ(text.string(), "éxyzab");
    text.append(NSAttributedString("!", { { NSAttributedStringKey::foregroundColor, UIColor::red() } }));
    EXPECT_EQ(text.length(), 7u);
    EXPECT_TRUE(text.attributesAt(6).count(NSAttributedStringKey::foregroundColor));
}

TEST(NSAttributedString, BadUTF8BecomesReplacementCharacters)
{
    struct Case {
        std::string given, kept;
    };
    const std::string bad = "\xEF\xBF\xBD";
    // Each case pairs raw bytes with the text expected after decoding. The truncated, overlong,
    // surrogate and out-of-range cases each give one replacement per input byte, while valid
    // multi-byte text passes through unchanged.
    Case cases[] = {
        { "ok", "ok" },
        { "a\xFF" "b", "a" + bad + "b" },
        { "\xC3", bad },                         // cut short at the end
        { "\xC0\xAF", bad + bad },              // overlong "/"
        { "\xED\xA0\x80", bad + bad + bad },   // a lone surrogate
        { "\xF4\x90\x80\x80", bad + bad + bad + bad }, // past U+10FFFF
        { "é😊", "é😊" },
    };
    for (const auto& c : cases) {
        NSAttributedString text(c.given);
        EXPECT_EQ(text.string(), c.kept);
        // The length must match the UTF-16 length of the kept text, so the stored runs agree with
        // the repaired string.
        EXPECT_EQ(text.length(), NSAttributedString::utf16Length(c.kept));
        EXPECT_GE(text.size().width, 0); // measurable without complaint
    }
    NSMutableAttributedString edited("abc");
    // Malformed bytes that arrive through an edit are repaired the same way as in the constructor.
    edited.replaceCharacters({ 1, 1 }, "\x80");
    EXPECT_EQ(edited.string(), "a" + bad + "c");
}

TEST(TextLayout, MeasuresWithFontKernWrappingAndAttachments)
{
    auto font = UIFont::systemFontOfSize(20);
    NSAttributedString word("Hello", { { NSAttributedStringKey::font, font } });
    CGSize size = word.size();
    // Bounds rather than an exact width keep the check independent of the font's exact metrics.
    // The height should be about one line.
    EXPECT_GT(size.width, 30);
    EXPECT_LT(size.width, 70);
    EXPECT_NEAR(size.height, font->lineHeight(), 2);

    NSMutableAttributedString kerned(word);
    kerned.addAttribute(NSAttributedStringKey::kern, 10.0, { 0, 5 });
    // Kern goes between letters: four gaps in "Hello".
    EXPECT_NEAR(kerned.size().width - size.width, 40, 1);

    // At width 100 this text is expected to take more than two line heights, while its width stays
    // within the limit.
    NSAttributedString paragraph("one two three four five six", { { NSAttributedStringKey::font, font } });
    CGRect wrapped = paragraph.boundingRectWithSize({ 100, 0 });
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), 2 * size.height);
    // Capping the layout at two lines with tail truncation brings the measured height down to two
    // line heights.
    TextLayoutOptions twoLines;
    twoLines.width = 100;
    twoLines.maximumLines = 2;
    twoLines.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
    EXPECT_NEAR(measureText(paragraph, twoLines).height, 2 * size.height, 2);

    // The 30 by 10 image only gives the attachment something to show. The attachment's bounds, 40
    // wide, decide the added width, not the image's 30.
    UIGraphicsBeginImageContextWithOptions({ 30, 10 }, false, 1);
    auto picture = UIImage::make(UIGraphicsGetCurrentContext()->makeImage());
    UIGraphicsEndImageContext();
    auto withImage = NSMutableAttributedString(word);
    withImage.append(NSAttributedString::withAttachment(NSTextAttachment::make(picture, { 0, -5, 40, 40 })));
    EXPECT_NEAR(withImage.size().width - size.width, 40, 1);
    // An empty string measures as zero in both directions.
    EXPECT_EQ(NSAttributedString().size(), (CGSize { 0, 0 }));
}

TEST(TextLayout, DrawsColouredAndStrokedText)
{
    auto font = UIFont::boldSystemFontOfSize(40);
    // Renders "H" with the given attributes plus the shared bold font, in a 60 by 50 image at
    // scale 1, offset 5 points to the right. It returns the bitmap for pixel checks.
    auto draw = [&](NSAttributes attributes) {
        attributes[NSAttributedStringKey::font] = font;
        UIGraphicsBeginImageContextWithOptions({ 60, 50 }, false, 1);
        NSAttributedString("H", attributes).drawAtPoint({ 5, 0 });
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image->cgImage();
    };
    // Counts the pixels across the whole bitmap that satisfy the predicate.
    auto count = [](const CGImageRef& image, auto predicate) {
        int n = 0;
        for (std::size_t y = 0; y < image->height(); ++y)
            for (std::size_t x = 0; x < image->width(); ++x)
                n += predicate(image->pixelAt(x, y));
        return n;
    };
    auto red = draw({ { NSAttributedStringKey::foregroundColor, UIColor::red() } });
    // Red here means nearly opaque, strongly red and with little green.
    int redPixels = count(red, [](CGImage::Pixel p) { return p.a > 200 && p.r > 200 && p.g < 50; });
    EXPECT_GT(redPixels, 200);
    // A positive stroke width draws the outline only: far fewer covered pixels than the filled glyph.
    auto outline = draw({ { NSAttributedStringKey::strokeWidth, 3.0 }, { NSAttributedStringKey::foregroundColor, UIColor::red() } });
    int outlinePixels = count(outline, [](CGImage::Pixel p) { return p.a > 200; });
    EXPECT_GT(outlinePixels, 50);
    EXPECT_LT(outlinePixels, redPixels * 0.8);
    // A background colour fills the run's box behind the glyph.
    auto boxed = draw({ { NSAttributedStringKey::backgroundColor, UIColor::yellow() } });
    // Pixel (6, 2) lies in the run's box but, as the last check shows, is not covered by the
    // glyph, so its yellow comes from the background alone.
    EXPECT_EQ(boxed->pixelAt(6, 2), (CGImage::Pixel { 255, 255, 0, 255 }));
    EXPECT_EQ(red->pixelAt(6, 2).a, 0);
}
