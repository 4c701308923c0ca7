/*
 * Extracts a background and three text colours from a picture. getColors draws a reduced copy and
 * counts its opaque pixels by packed colour. It takes the background from the most common colours,
 * then ranks saturation-lifted colours of the opposite darkness and picks primary, secondary and
 * detail by contrast and distinctness. A colour not found falls back to white or black, whichever
 * suits the background. The asynchronous overload runs the same steps on the global queue and
 * hands the result to the main queue.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIImageColors.h"

#include "Foundation/DispatchQueue.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/ColorScheme.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillhammer {

using namespace ColorScheme;

namespace {

struct Counted {
    double color; // packed
    int count;
};

// Largest count first; equal counts in packed order, so that the result does not depend on hashing.
void sortByCount(std::vector<Counted>& colors)
{
    std::sort(colors.begin(), colors.end(), [](const Counted& a, const Counted& b) {
        // Ties fall back to packed order, so equal counts sort the same on every run.
        return a.count != b.count ? a.count > b.count : a.color < b.color;
    });
}

UIColorRef makeColor(RGB color)
{
    return UIColor::make(color.r / 255.0, color.g / 255.0, color.b / 255.0, 1);
}

RGB background(const std::vector<Counted>& sorted)
{
    // With no common colour the candidate packs to 0, which unpacks as black; with nothing to
    // scan, black comes back as the background.
    Counted candidate = sorted.empty() ? Counted { 0, 1 } : sorted.front();
    if (!isBlackOrWhite(unpacked(candidate.color)))
        return unpacked(candidate.color);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // The list is sorted by count, so the first colour at or below 30 % of the leader ends the
        // search: against a leader of 1000, 400 still qualifies and 300 does not.
        if (static_cast<double>(sorted[i].count) / candidate.count <= 0.3)
            break;
        if (!isBlackOrWhite(unpacked(sorted[i].color)))
            return unpacked(sorted[i].color);
    }
    return unpacked(candidate.color);
}

}

double rawValue(UIImageColorsQuality quality)
{
    switch (quality) {
    case UIImageColorsQuality::lowest: return 50;
    case UIImageColorsQuality::low: return 100;
    case UIImageColorsQuality::high: return 250;
    // Highest gives 0, but reducedSize returns before using it; the return after the switch covers
    // values outside the four enumerators.
    case UIImageColorsQuality::highest: return 0;
    }
    return 0;
}

CGSize reducedSize(CGSize size, UIImageColorsQuality quality)
{
    // An empty or negative size is returned unchanged, and getColors then returns no colours.
    if (quality == UIImageColorsQuality::highest || size.width <= 0 || size.height <= 0)
        return size;
    double q = rawValue(quality);
    // The long side becomes the quality's value and the short side keeps the proportion: 1000 ×
    // 500 at low gives 100 × 50, and 500 × 1000 gives 50 × 100.
    if (size.width < size.height)
        return CGSize { q / (size.height / size.width), q };
    return CGSize { q, q / (size.width / size.height) };
}

UIImageColors getColors(const UIImage& image, UIImageColorsQuality quality)
{
    CGSize size = reducedSize(image.size(), quality);
    if (!image.cgImage() || size.width <= 0 || size.height <= 0)
        return {};
    // A sliver of a picture still keeps one pixel across.
    CGFloat scale = UIScreen::main()->scale();
    // At lowest, a 2000 × 10 picture reduces to 50 × 0.25; at screen scale 2 the height is raised
    // to 0.5 points, which is one pixel.
    size.width = std::max(size.width, 1 / scale);
    size.height = std::max(size.height, 1 / scale);
    // Scale 0 draws at the main screen's scale, so the bitmap's pixel size is the point size times
    // that scale.
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    image.drawInRect(CGRect { 0, 0, size.width, size.height });
    UIImageRef reduced = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (!reduced || !reduced->cgImage())
        return {};
    const CGImage& bitmap = *reduced->cgImage();
    const std::size_t width = bitmap.width(), height = bitmap.height();
    const std::uint8_t* bytes = bitmap.data();
    // A colour must appear in more than 1 % of the bitmap's height in pixels to count as common: a
    // height of 500 gives a threshold of 5.
    const int threshold = static_cast<int>(static_cast<double>(height) * 0.01);

    std::unordered_map<double, int> counts;
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t y = 0; y < height; ++y) {
            // Pixels are read as four bytes each, in rows of width × 4 bytes and in blue, green,
            // red, alpha order, hence components 2, 1 and 0.
            const std::uint8_t* pixel = bytes + ((width * y) + x) * 4;
            // Pixels with alpha below 127 are not counted at all.
            if (pixel[3] >= 127)
                ++counts[packed(RGB { pixel[2], pixel[1], pixel[0] })];
        }
    }

    std::vector<Counted> common;
    for (const auto& [color, count] : counts) {
        // Only common colours compete for the background; the text colours below are drawn from
        // every counted colour.
        if (count > threshold)
            common.push_back({ color, count });
    }
    sortByCount(common);
    RGB backgroundColor = background(common);

    // Text colours come from the other side of the darkness test, so a light background asks for
    // dark ones.
    const bool wantDark = !isDark(backgroundColor);
    std::vector<Counted> pool;
    for (const auto& [color, count] : counts) {
        // Each colour is lifted to a saturation of at least 0.15 before the darkness test, so
        // near-greys become faintly tinted.
        RGB adjusted = withMinimumSaturation(unpacked(color), 0.15);
        if (isDark(adjusted) != wantDark)
            continue;
        auto found = counts.find(packed(adjusted));
        // The count is that of the adjusted colour in the original counts, zero if it never
        // appeared as such. Several originals can map to one adjusted colour and so add equal
        // entries.
        pool.push_back({ packed(adjusted), found == counts.end() ? 0 : found->second });
    }
    sortByCount(pool);

    std::optional<RGB> primary, secondary, detail;
    // The first contrasting entry becomes primary. The next contrasting one distinct from primary
    // becomes secondary, and the next distinct from both becomes detail and ends the search.
    // Repeats of primary fail the distinctness test.
    for (const Counted& entry : pool) {
        RGB color = unpacked(entry.color);
        if (!primary) {
            if (isContrasting(color, backgroundColor))
                primary = color;
        } else if (!secondary) {
            if (isDistinct(*primary, color) && isContrasting(color, backgroundColor))
                secondary = color;
        } else if (isDistinct(*secondary, color) && isDistinct(*primary, color) && isContrasting(color, backgroundColor)) {
            detail = color;
            break;
        }
    }
    // White on a dark background and black on a light one replace any colour not found.
    RGB fallback = isDark(backgroundColor) ? RGB { 255, 255, 255 } : RGB { 0, 0, 0 };
    return UIImageColors { makeColor(backgroundColor), makeColor(primary.value_or(fallback)), makeColor(secondary.value_or(fallback)),
        makeColor(detail.value_or(fallback)) };
}

void getColors(const UIImageRef& image, UIImageColorsQuality quality, std::function<void(UIImageColors)> completion)
{
    // Capturing the image reference keeps the picture alive while the work runs on the global
    // queue.
    DispatchQueue::global()->async([image, quality, completion = std::move(completion)] {
        // A null image gives the empty result, whose four colours are null.
        UIImageColors colors = image ? getColors(*image, quality) : UIImageColors {};
        DispatchQueue::main()->async([colors, completion] {
            // A missing completion is skipped.
            if (completion)
                completion(colors);
        });
    });
}

}
