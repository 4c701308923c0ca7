// Draws the component framework's icons and badges as vector paths and writes each as PNG at
// scales 2 and 3 (name@2x.png, name@3x.png). Glyph icons are black on transparent, for tinting.
//   framework-icons OUTPUT_DIR

#include "ImageIO/ImageCodec.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIGraphics.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace {

using Draw = std::function<void(CGContext&)>;

// One output image: its name builds the file name, its size is in points, and draw paints it into
// a context of that size.
struct Icon {
    const char* name;
    CGSize size;
    Draw draw;
};

// Splits a 0xRRGGBB integer into three channels scaled to 0…1; for example, 0xF4195C gives red
// 244/255, green 25/255 and blue 92/255.
CGColorRef rgb(int hex, CGFloat alpha = 1)
{
    return CGColor::makeRGB(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

// Opaque black, used by the glyph icons so they can be tinted later.
const CGColorRef ink = CGColor::makeGray(0, 1);

// Strokes each polyline as a separate path with round caps and joins; every line needs at least
// one point, because line[0] is read unchecked.
void strokeLines(CGContext& c, const std::vector<std::vector<CGPoint>>& lines, CGFloat width)
{
    c.setStrokeColor(ink);
    c.setLineWidth(width);
    c.setLineCap(CGLineCap::Round);
    c.setLineJoin(CGLineJoin::Round);
    for (const auto& line : lines) {
        c.beginPath();
        c.moveTo(line[0]);
        for (std::size_t i = 1; i < line.size(); ++i)
            c.addLineTo(line[i]);
        c.strokePath();
    }
}

// Text centred on `center`; the current graphics context is the icon's.
void drawText(const std::string& text, CGFloat size, CGFloat weight, CGPoint center, const CGColorRef& color, double strokeWidth = 0)
{
    // Builds the attributes per call from the requested size, weight and colour; a nonzero
    // strokeWidth also outlines the glyphs in that same colour.
    NSAttributes attributes { { NSAttributedStringKey::font, UIFont::systemFontOfSize(size, weight) },
        { NSAttributedStringKey::foregroundColor, UIColor::make(color) } };
    if (strokeWidth != 0) {
        attributes[NSAttributedStringKey::strokeWidth] = strokeWidth;
        attributes[NSAttributedStringKey::strokeColor] = UIColor::make(color);
    }
    NSAttributedString string(text, attributes);
    CGSize box = string.size();
    // Offsets the origin by half the measured text box, so the box's centre, not its corner, falls
    // on `center`.
    string.drawAtPoint({ center.x - box.width / 2, center.y - box.height / 2 });
}

void heart(CGContext& c, const CGRect& r, const CGColorRef& color)
{
    // Maps fractions of `r` to points; control points such as -0.04 and 1.04 lie slightly outside
    // the rectangle, so the lobes bulge to its edges.
    auto at = [&](CGFloat x, CGFloat y) { return CGPoint { r.minX() + x * r.width(), r.minY() + y * r.height() }; };
    c.beginPath();
    // The path starts at the tip (y 0.92), runs through one lobe to the notch at (0.5, 0.26) and
    // back through the other.
    c.moveTo(at(0.5, 0.92));
    c.addCurveTo(at(0.1, 0.64), at(-0.04, 0.36), at(0.14, 0.18));
    c.addCurveTo(at(0.3, 0.03), at(0.46, 0.1), at(0.5, 0.26));
    c.addCurveTo(at(0.54, 0.1), at(0.7, 0.03), at(0.86, 0.18));
    c.addCurveTo(at(1.04, 0.36), at(0.9, 0.64), at(0.5, 0.92));
    c.closePath();
    c.setFillColor(color);
    c.fillPath();
}

// Leaves an unfilled star path with 2 × points vertices that alternate between the outer and inner
// radius; the caller sets the colour and fills it.
void starburst(CGContext& c, CGPoint center, CGFloat outer, CGFloat inner, int points)
{
    c.beginPath();
    for (int i = 0; i < points * 2; ++i) {
        // Vertices are pi / points apart and start at -pi/2; with 14 points that makes 28 vertices
        // about 12.9 degrees apart.
        CGFloat angle = std::numbers::pi * i / points - std::numbers::pi / 2;
        CGFloat radius = i % 2 ? inner : outer;
        CGPoint p { center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) };
        // Only the first vertex starts the subpath; all later ones extend it.
        i ? c.addLineTo(p) : c.moveTo(p);
    }
    c.closePath();
}

// Leaves an unfilled egg path inside `r`: it starts and ends at (0.5, 0) and is widest at y 0.64,
// where the curves meet the sides.
void egg(CGContext& c, const CGRect& r)
{
    auto at = [&](CGFloat x, CGFloat y) { return CGPoint { r.minX() + x * r.width(), r.minY() + y * r.height() }; };
    c.beginPath();
    c.moveTo(at(0.5, 0));
    c.addCurveTo(at(0.8, 0), at(1, 0.45), at(1, 0.64));
    c.addCurveTo(at(1, 0.86), at(0.78, 1), at(0.5, 1));
    c.addCurveTo(at(0.22, 1), at(0, 0.86), at(0, 0.64));
    c.addCurveTo(at(0, 0.45), at(0.2, 0), at(0.5, 0));
    c.closePath();
}

// Pixel size is the point size times the scale, so a 20 × 20 icon becomes 40 × 40 at @2x and 60 ×
// 60 at @3x.
const Icon icons[] = {
    { "close", { 20, 20 }, [](CGContext& c) { strokeLines(c, { { { 4.5, 4.5 }, { 15.5, 15.5 } }, { { 15.5, 4.5 }, { 4.5, 15.5 } } }, 2.2); } },
    { "back", { 20, 20 }, [](CGContext& c) { strokeLines(c, { { { 12.5, 3.5 }, { 6, 10 }, { 12.5, 16.5 } } }, 2.2); } },
    { "heart-icon", { 24, 24 }, [](CGContext& c) { heart(c, { 2, 3, 20, 19 }, rgb(0xF4195C)); } },
    { "icon-new", { 40, 40 },
        [](CGContext& c) {
            // An outer radius of 19.5 keeps the points within the 40 × 40 canvas centred at (20,
            // 20).
            starburst(c, { 20, 20 }, 19.5, 16, 14);
            c.setFillColor(rgb(0xF86001));
            c.fillPath();
            drawText("NEW", 10, UIFontWeight::heavy, { 20, 20 }, CGColor::makeGray(1, 1));
        } },
    { "icon-easteregg", { 40, 40 },
        [](CGContext& c) {
            // The body spans x 8…32 and y 3…37, and every decoration below is placed in those
            // coordinates.
            CGRect body { 8, 3, 24, 34 };
            egg(c, body);
            c.setFillColor(rgb(0xFFE9B0));
            c.fillPath();
            // The clip is set inside a saved state, so restoreGState removes it before the outline
            // is drawn; otherwise half of the 1-point stroke, which lies outside the egg, would be
            // cut off.
            c.saveGState();
            egg(c, body);
            c.clip();
            // A zigzag band and a row of dots, as painted eggs have.
            c.beginPath();
            c.moveTo({ 8, 18 });
            // Each pass adds two vertices 2 points apart in x, so six passes go from x 8 to x 32,
            // the full width of the body; the edge moves between y 18 and y 22.
            for (int i = 0; i < 6; ++i)
                c.addLineTo({ 8 + 4.0 * (i + 0.5), i % 2 ? 18.0 : 22.0 }), c.addLineTo({ 8 + 4.0 * (i + 1), i % 2 ? 22.0 : 18.0 });
            // The path closes along y 26, so the band is the area between the zigzag and that
            // line; the clip trims it to the egg.
            c.addLineTo({ 32, 26 });
            c.addLineTo({ 8, 26 });
            c.closePath();
            c.setFillColor(rgb(0x05C764));
            c.fillPath();
            c.setFillColor(rgb(0x5947FF));
            for (CGFloat x : { 14.0, 20.0, 26.0 })
                c.fillEllipse({ x - 1.8, 10.2, 3.6, 3.6 });
            c.setFillColor(rgb(0xF4195C));
            // A stripe from y 29 to 31.5, also trimmed by the egg clip.
            c.fill({ 8, 29, 24, 2.5 });
            c.restoreGState();
            egg(c, body);
            c.setStrokeColor(rgb(0xB87D4A));
            c.setLineWidth(1);
            c.strokePath();
        } },
    { "editColor", { 32, 32 },
        [](CGContext& c) {
            c.setStrokeColor(ink);
            c.setLineWidth(1.8);
            // Three rings of radius 7 whose centres are 8 to 9 points apart, so each ring overlaps
            // the other two.
            for (CGPoint p : { CGPoint { 16, 11.5 }, CGPoint { 11.5, 19.5 }, CGPoint { 20.5, 19.5 } })
                c.strokeEllipse({ p.x - 7, p.y - 7, 14, 14 });
        } },
    { "editBrightness", { 32, 32 },
        [](CGContext& c) {
            c.setFillColor(ink);
            c.fillEllipse({ 10.5, 10.5, 11, 11 });
            std::vector<std::vector<CGPoint>> rays;
            // Eight rays at 45-degree steps, each running from radius 8.5 to 12.5 around (16, 16),
            // outside the disc of radius 5.5.
            for (int i = 0; i < 8; ++i) {
                CGFloat a = std::numbers::pi * i / 4;
                rays.push_back({ { 16 + 8.5 * std::cos(a), 16 + 8.5 * std::sin(a) }, { 16 + 12.5 * std::cos(a), 16 + 12.5 * std::sin(a) } });
            }
            strokeLines(c, rays, 2);
        } },
    { "editSaturation", { 32, 32 },
        [](CGContext& c) {
            auto drop = [&] {
                c.beginPath();
                c.moveTo({ 16, 4 });
                c.addCurveTo({ 19, 9 }, { 25, 14 }, { 25, 19.5 });
                c.addCurveTo({ 25, 24.5 }, { 21, 28.5 }, { 16, 28.5 });
                c.addCurveTo({ 11, 28.5 }, { 7, 24.5 }, { 7, 19.5 });
                c.addCurveTo({ 7, 14 }, { 13, 9 }, { 16, 4 });
                c.closePath();
            };
            // The fill rectangle covers y 18…32, so the clip to the drop leaves only the drop's
            // lower part filled; the outline is drawn after the restore so it is not clipped.
            c.saveGState();
            drop();
            c.clip();
            c.setFillColor(ink);
            c.fill({ 0, 18, 32, 14 });
            c.restoreGState();
            drop();
            c.setStrokeColor(ink);
            c.setLineWidth(1.8);
            c.strokePath();
        } },
    { "editOpacity", { 32, 32 },
        [](CGContext& c) {
            c.setFillColor(ink);
            // In a 4 × 4 grid of 5-point cells from (6, 6), a cell is filled when row + column is
            // even, so 8 of the 16 cells are filled in a checkerboard.
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    if ((row + column) % 2 == 0)
                        c.fill({ 6 + 5.0 * column, 6 + 5.0 * row, 5, 5 });
            c.setStrokeColor(ink);
            c.setLineWidth(1.5);
            c.stroke({ 6, 6, 20, 20 });
        } },
    { "editFont", { 32, 32 }, [](CGContext&) { drawText("Aa", 17, UIFontWeight::semibold, { 16, 16 }, ink); } },
    { "editLetterSpacing", { 32, 32 },
        [](CGContext& c) {
            drawText("A", 13, UIFontWeight::semibold, { 8.5, 12 }, ink);
            drawText("A", 13, UIFontWeight::semibold, { 23.5, 12 }, ink);
            strokeLines(c, { { { 5, 25 }, { 27, 25 } }, { { 8, 22 }, { 5, 25 }, { 8, 28 } }, { { 24, 22 }, { 27, 25 }, { 24, 28 } } }, 1.6);
        } },
    { "editFontSize", { 32, 32 },
        [](CGContext&) {
            drawText("A", 10, UIFontWeight::semibold, { 9, 19 }, ink);
            drawText("A", 20, UIFontWeight::semibold, { 21, 15 }, ink);
        } },
    { "editFontStroke", { 32, 32 }, [](CGContext&) { drawText("A", 24, UIFontWeight::heavy, { 16, 16 }, ink, 4); } },
    // A hue ring around a white dot, for the button on a dark background that opens the wheel.
    { "colorPickerIcon", { 32, 32 },
        [](CGContext& c) {
            // Builds the ring from 96 wedges, each with its own hue; a wedge ends at i + 1.1
            // segments, so it reaches a tenth of a segment into the next one instead of just
            // touching it.
            constexpr int segments = 96;
            for (int i = 0; i < segments; ++i) {
                CGFloat a0 = 2 * std::numbers::pi * i / segments, a1 = 2 * std::numbers::pi * (i + 1.1) / segments;
                c.beginPath();
                // The outer arc runs from -a0 to -a1 at radius 12 and the inner arc comes back at
                // radius 7.5, making a closed ring segment 4.5 points thick.
                c.addArc({ 16, 16 }, 12, -a0, -a1, true);
                c.addArc({ 16, 16 }, 7.5, -a1, -a0, false);
                c.closePath();
                // Hue rises with the index: wedge 24 gets hue 0.25 and wedge 48 gets hue 0.5.
                c.setFillColor(UIColor::makeHSBA(CGFloat(i) / segments, 0.85, 1, 1)->cgColor());
                c.fillPath();
            }
            c.setFillColor(CGColor::makeGray(1, 1));
            c.fillEllipse({ 13, 13, 6, 6 });
        } },
    { "addText", { 32, 32 },
        [](CGContext& c) {
            drawText("T", 20, UIFontWeight::semibold, { 13, 16 }, ink);
            strokeLines(c, { { { 24, 5 }, { 24, 13 } }, { { 20, 9 }, { 28, 9 } } }, 1.8);
        } },
};

}

int main(int argc, char** argv)
{
    // Requires exactly one argument; anything else prints usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: framework-icons OUTPUT_DIR\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    for (const auto& icon : icons) {
        for (int scale : { 2, 3 }) {
            // The context is not opaque, so areas that draw leaves untouched stay transparent in
            // the PNG.
            UIGraphicsBeginImageContextWithOptions(icon.size, false, scale);
            icon.draw(*UIGraphicsGetCurrentContext());
            auto image = UIGraphicsGetImageFromCurrentImageContext();
            UIGraphicsEndImageContext();
            auto path = folder / (std::string(icon.name) + "@" + std::to_string(scale) + "x.png");
            // A missing image or a failed write ends the run with 1 at the first failing file;
            // files already written stay on disk.
            if (!image || !ImageCodec::writeFileAtomically(path, image->pngData())) {
                std::fprintf(stderr, "framework-icons: cannot write %s\n", path.c_str());
                return 1;
            }
            // Each written path goes to stdout, one per line.
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}
