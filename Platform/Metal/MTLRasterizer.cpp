#include "Metal/MTLRasterizer.h"

#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>

namespace {

struct ScreenPoint {
    double x;
    double y;
};

double edge(ScreenPoint a, ScreenPoint b, double px, double py)
{
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A pixel centre exactly on an edge belongs to one of the two triangles that share the edge:
// they run along it in opposite directions, and only one direction owns it.
bool ownsEdge(ScreenPoint a, ScreenPoint b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    return dy > 0 || (dy == 0 && dx < 0);
}

bool covers(double weight, bool owned)
{
    return weight > 0 || (weight == 0 && owned);
}

std::uint8_t toByte(float value)
{
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

}

void MTLRasterizeTriangle(MTLTexture& target, const MTLVertexOut (&triangle)[3], const MTLFragmentFunction& fragment,
    const MTLRenderArguments& arguments)
{
    if (!fragment || target.width() == 0 || target.height() == 0)
        return;
    double width = static_cast<double>(target.width());
    double height = static_cast<double>(target.height());
    ScreenPoint points[3];
    int order[3] = { 0, 1, 2 };
    for (int i = 0; i < 3; ++i) {
        double w = triangle[i].position[3];
        if (!(w > 0) || !std::isfinite(w))
            return;
        double x = triangle[i].position[0] / w;
        double y = triangle[i].position[1] / w;
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        points[i] = { (x + 1) * 0.5 * width, (1 - y) * 0.5 * height };
    }
    double area = edge(points[0], points[1], points[2].x, points[2].y);
    if (area == 0)
        return;
    if (area < 0) {
        std::swap(order[1], order[2]);
        area = -area;
    }
    ScreenPoint a = points[order[0]], b = points[order[1]], c = points[order[2]];
    bool ownsBC = ownsEdge(b, c), ownsCA = ownsEdge(c, a), ownsAB = ownsEdge(a, b);

    double minX = std::max(0.0, std::floor(std::min({ a.x, b.x, c.x })));
    double maxX = std::min(width - 1, std::ceil(std::max({ a.x, b.x, c.x })));
    double minY = std::max(0.0, std::floor(std::min({ a.y, b.y, c.y })));
    double maxY = std::min(height - 1, std::ceil(std::max({ a.y, b.y, c.y })));
    bool blueFirst = target.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    const auto& va = triangle[order[0]].varyings;
    const auto& vb = triangle[order[1]].varyings;
    const auto& vc = triangle[order[2]].varyings;

    for (double y = minY; y <= maxY; ++y) {
        double py = y + 0.5;
        std::uint8_t* row = target.row(static_cast<std::size_t>(y));
        for (double x = minX; x <= maxX; ++x) {
            double px = x + 0.5;
            double wa = edge(b, c, px, py);
            double wb = edge(c, a, px, py);
            double wc = edge(a, b, px, py);
            if (!covers(wa, ownsBC) || !covers(wb, ownsCA) || !covers(wc, ownsAB))
                continue;
            std::array<float, 4> varyings;
            for (int k = 0; k < 4; ++k)
                varyings[k] = static_cast<float>((wa * va[k] + wb * vb[k] + wc * vc[k]) / area);
            auto colour = fragment(arguments, varyings);
            std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
            pixel[0] = toByte(blueFirst ? colour[2] : colour[0]);
            pixel[1] = toByte(colour[1]);
            pixel[2] = toByte(blueFirst ? colour[0] : colour[2]);
            pixel[3] = toByte(colour[3]);
        }
    }
}
