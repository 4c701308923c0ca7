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

// One edge of a triangle; along a row its weight changes by `slope` from one pixel to the next.
struct RowEdge {
    ScreenPoint from;
    ScreenPoint to;
    bool owned;

    double slope() const { return -(to.y - from.y); }
    bool coversAt(double px, double py) const { return covers(edge(from, to, px, py), owned); }
};

}

void MTLRasterizeTriangle(MTLTexture& target, const std::array<MTLVertexOut, 3>& triangle,
    const MTLFragmentSpanFunction& fragment, const MTLRenderArguments& arguments, std::size_t firstRow,
    std::size_t endRow)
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
    // Each edge weighs the vertex opposite it.
    const RowEdge edges[3] = { { b, c, ownsEdge(b, c) }, { c, a, ownsEdge(c, a) }, { a, b, ownsEdge(a, b) } };
    const std::array<float, 4>* varyings[3] = { &triangle[order[0]].varyings, &triangle[order[1]].varyings,
        &triangle[order[2]].varyings };

    double minX = std::max(0.0, std::floor(std::min({ a.x, b.x, c.x })));
    double maxX = std::min(width - 1, std::ceil(std::max({ a.x, b.x, c.x })));
    double minY = std::max({ 0.0, std::floor(std::min({ a.y, b.y, c.y })), static_cast<double>(firstRow) });
    double maxY = std::min({ height - 1, std::ceil(std::max({ a.y, b.y, c.y })), static_cast<double>(endRow) - 1 });

    MTLFragmentSpan span;
    span.blueFirst = target.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    for (int k = 0; k < 4; ++k) {
        double step = 0;
        for (int e = 0; e < 3; ++e)
            step += edges[e].slope() * (*varyings[e])[k];
        span.step[k] = static_cast<float>(step / area);
    }
    auto coveredAt = [&](double x, double py) {
        double px = x + 0.5;
        return edges[0].coversAt(px, py) && edges[1].coversAt(px, py) && edges[2].coversAt(px, py);
    };

    for (double y = minY; y <= maxY; ++y) {
        double py = y + 0.5;
        // The covered pixels of a row are one run: bound it from each edge's crossing, with a
        // pixel of slack for rounding, then settle its ends with the exact test.
        double first = minX, last = maxX;
        for (const RowEdge& e : edges) {
            double slope = e.slope();
            if (slope == 0)
                continue;
            double crossing = -edge(e.from, e.to, 0, py) / slope - 0.5;
            if (slope > 0)
                first = std::max(first, std::ceil(crossing) - 1);
            else
                last = std::min(last, std::floor(crossing) + 1);
        }
        while (first <= last && !coveredAt(first, py))
            ++first;
        while (last >= first && !coveredAt(last, py))
            --last;
        if (first > last)
            continue;
        double px = first + 0.5;
        for (int k = 0; k < 4; ++k) {
            double sum = 0;
            for (int e = 0; e < 3; ++e)
                sum += edge(edges[e].from, edges[e].to, px, py) * (*varyings[e])[k];
            span.varyings[k] = static_cast<float>(sum / area);
        }
        span.count = static_cast<std::size_t>(last - first) + 1;
        span.pixels = target.row(static_cast<std::size_t>(y)) + static_cast<std::size_t>(first) * 4;
        fragment(arguments, span);
    }
}
