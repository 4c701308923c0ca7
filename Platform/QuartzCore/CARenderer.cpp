#include "QuartzCore/CARenderer.h"

#include "Foundation/Clock.h"
#include "QuartzCore/ShadowBlur.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Shadows blurred at least this much (device pixels of standard deviation) are computed at half
// resolution.
constexpr double wideBlurSigma = 4;

struct Pass {
    CARenderer::Values values;
    double time;
};

void drawTree(CALayer& layer, CGContext& context, const Pass& pass, bool ownGeometry);

// The layer as it should look in this pass; `holder` keeps a presentation copy alive.
const CALayer& shownLayer(CALayer& layer, const Pass& pass, std::shared_ptr<CALayer>& holder)
{
    if (pass.values == CARenderer::Values::Model || !layer.hasAnimations())
        return layer;
    holder = layer.presentationLayerAt(pass.time);
    return *holder;
}

CGPath outline(const CALayer& shown)
{
    return CGPath::roundedRect(shown.bounds(), shown.cornerRadius(), shown.maskedCorners());
}

void applyGeometry(const CALayer& shown, CGContext& context)
{
    CGRect b = shown.bounds();
    CGPoint anchor = shown.anchorPoint();
    context.translateBy(shown.position().x, shown.position().y);
    context.concatenateCTM(shown.transform().affine());
    context.translateBy(-(b.origin.x + anchor.x * b.size.width), -(b.origin.y + anchor.y * b.size.height));
}

// Where the contents image goes in the bounds for the layer's gravity.
CGRect contentsRect(const CALayer& shown, const CGImage& image)
{
    CGRect b = shown.bounds().standardized();
    CGSize natural { image.width() / shown.contentsScale(), image.height() / shown.contentsScale() };
    using G = CALayerContentsGravity;
    switch (shown.contentsGravity()) {
    case G::Resize:
        return b;
    case G::ResizeAspect:
    case G::ResizeAspectFill: {
        CGFloat sx = b.width() / natural.width, sy = b.height() / natural.height;
        CGFloat s = shown.contentsGravity() == G::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        CGSize size { natural.width * s, natural.height * s };
        return { b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height };
    }
    default:
        break;
    }
    CGFloat x = b.midX() - natural.width / 2, y = b.midY() - natural.height / 2;
    switch (shown.contentsGravity()) {
    case G::Top: y = b.minY(); break;
    case G::Bottom: y = b.maxY() - natural.height; break;
    case G::Left: x = b.minX(); break;
    case G::Right: x = b.maxX() - natural.width; break;
    case G::TopLeft: x = b.minX(), y = b.minY(); break;
    case G::TopRight: x = b.maxX() - natural.width, y = b.minY(); break;
    case G::BottomLeft: x = b.minX(), y = b.maxY() - natural.height; break;
    case G::BottomRight: x = b.maxX() - natural.width, y = b.maxY() - natural.height; break;
    default: break;
    }
    return { x, y, natural.width, natural.height };
}

// Background, contents, own drawing, sublayers and border, in the layer's own coordinates.
void drawBody(CALayer& layer, const CALayer& shown, CGContext& context, const Pass& pass)
{
    bool rounded = shown.cornerRadius() > 0;
    if (shown.backgroundColor() && shown.backgroundColor()->alpha() > 0) {
        context.beginPath();
        context.addPath(outline(shown));
        context.setFillColor(shown.backgroundColor());
        context.fillPath();
    }
    context.saveGState();
    if (shown.masksToBounds()) {
        context.beginPath();
        context.addPath(rounded ? outline(shown) : CGPath::rect(shown.bounds()));
        context.clip();
    }
    if (shown.contents())
        context.draw(*shown.contents(), contentsRect(shown, *shown.contents()));
    const_cast<CALayer&>(shown).drawOwnContent(context);
    for (CALayer* sublayer : layer.sublayersInDrawingOrder())
        drawTree(*sublayer, context, pass, true);
    context.restoreGState();

    if (shown.borderWidth() > 0 && shown.borderColor() && shown.borderColor()->alpha() > 0) {
        CGFloat w = shown.borderWidth();
        CGRect inner = shown.bounds().standardized().insetBy(w / 2, w / 2);
        if (!inner.isNull()) {
            context.beginPath();
            context.addPath(CGPath::roundedRect(inner, std::max(0.0, shown.cornerRadius() - w / 2), shown.maskedCorners()));
            context.setStrokeColor(shown.borderColor());
            context.setLineWidth(w);
            context.strokePath();
        }
    }
}

// The area a layer's body covers, in its own coordinates (sublayers may reach outside).
CGRect coveredArea(const CALayer& layer, const CALayer& shown)
{
    CGRect area = shown.bounds();
    if (shown.masksToBounds())
        return area;
    for (const auto& sublayer : layer.sublayers())
        area = area.unionWith(sublayer->frame());
    return area;
}

bool subtreeAnimates(const CALayer& layer)
{
    if (layer.hasAnimations())
        return true;
    for (const auto& sublayer : layer.sublayers()) {
        if (subtreeAnimates(*sublayer))
            return true;
    }
    return false;
}

// The shadow's shape over `device` (whole device pixels under `ctm`), blurred by `sigma`: an A8
// surface of the rectangle's size.
cairo_surface_t* blurredMask(CALayer& layer, const CALayer& shown, const CGAffineTransform& ctm, const CGRect& device, CGFloat sigma,
    const Pass& pass)
{
    // A wide blur keeps no detail finer than a few pixels: computed at half resolution it looks
    // the same and costs a quarter.
    int factor = sigma >= wideBlurSigma ? 2 : 1;
    int width = (static_cast<int>(device.width()) + factor - 1) / factor;
    int height = (static_cast<int>(device.height()) + factor - 1) / factor;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    {
        cairo_t* maskCairo = cairo_create(mask);
        cairo_scale(maskCairo, 1.0 / factor, 1.0 / factor);
        cairo_translate(maskCairo, -device.minX(), -device.minY());
        cairo_matrix_t m;
        cairo_matrix_init(&m, ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx, ctm.ty);
        cairo_transform(maskCairo, &m);
        auto maskContext = CGContext::wrap(maskCairo);
        cairo_destroy(maskCairo);
        if (shown.shadowPath()) {
            maskContext->beginPath();
            maskContext->addPath(*shown.shadowPath());
            maskContext->setFillColor(CGColor::makeGray(0, 1));
            maskContext->fillPath();
        } else {
            drawBody(layer, shown, *maskContext, pass);
        }
    }
    cairo_surface_flush(mask);
    blurAlpha(cairo_image_surface_get_data(mask), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
        static_cast<std::size_t>(cairo_image_surface_get_stride(mask)), sigma / factor);
    cairo_surface_mark_dirty(mask);
    if (factor == 1)
        return mask;
    // Scaled by us: a scaled mask takes cairo's slowest path.
    int fullWidth = static_cast<int>(device.width()), fullHeight = static_cast<int>(device.height());
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_A8, fullWidth, fullHeight);
    cairo_surface_flush(full);
    upsampleAlpha2x(cairo_image_surface_get_data(mask), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
        static_cast<std::size_t>(cairo_image_surface_get_stride(mask)), cairo_image_surface_get_data(full),
        static_cast<std::size_t>(fullWidth), static_cast<std::size_t>(fullHeight), static_cast<std::size_t>(cairo_image_surface_get_stride(full)));
    cairo_surface_mark_dirty(full);
    cairo_surface_destroy(mask);
    return full;
}

// Paints the shadow's colour through `mask`, whose top left is at device pixel (x, y).
void paintMask(const CALayer& shown, CGContext& context, cairo_surface_t* mask, double x, double y)
{
    cairo_t* cr = context.cairo();
    const CGColorRef& color = shown.shadowColor();
    auto unit = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, unit(color->red()), unit(color->green()), unit(color->blue()),
        unit(color->alpha()) * shown.shadowOpacity() * context.alpha());
    cairo_mask_surface(cr, mask, x, y);
    cairo_restore(cr);
}

// The visible part of the context in device pixels.
CGRect deviceClip(CGContext& context)
{
    cairo_t* cr = context.cairo();
    double x0, y0, x1, y1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return { x0, y0, x1 - x0, y1 - y0 };
}

}

// A layer's blurred shadow, kept until what it was made from changes: the transform to device
// pixels without its whole-pixel translation, the blur, and the layer's tree generation (its
// shadow path or everything its body draws). The pixels count against a budget over all layers.
struct CAShadowMask {
    struct Key {
        CGFloat a, b, c, d, fractionX, fractionY, sigma;
        std::uint64_t generation;
        bool operator==(const Key&) const = default;
    };
    Key key;
    cairo_surface_t* surface;
    // The mask's top left, in device pixels less the whole-pixel part of the translation.
    CGFloat x, y;
    std::size_t bytes;

    CAShadowMask(const Key& key, cairo_surface_t* surface, CGFloat x, CGFloat y, std::size_t bytes)
        : key(key), surface(surface), x(x), y(y), bytes(bytes)
    {
        keptBytes() += bytes;
    }
    CAShadowMask(const CAShadowMask&) = delete;
    CAShadowMask& operator=(const CAShadowMask&) = delete;
    ~CAShadowMask()
    {
        keptBytes() -= bytes;
        cairo_surface_destroy(surface);
    }
    static std::atomic<std::size_t>& keptBytes()
    {
        static std::atomic<std::size_t> total { 0 };
        return total;
    }
};

namespace {

// Whether the context draws less than its whole surface (a redraw of a changed area).
bool isPartial(CGContext& context, const CGRect& clip)
{
    cairo_surface_t* target = cairo_get_target(context.cairo());
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    CGRect surface { 0, 0, static_cast<CGFloat>(cairo_image_surface_get_width(target)), static_cast<CGFloat>(cairo_image_surface_get_height(target)) };
    return clip.intersection(surface) != surface;
}

// Kept masks over all layers stay under this; past it, shadows are blurred for each frame.
constexpr std::size_t shadowMaskBudget = 64u << 20;
// A mask larger than this is not kept: only its visible part is computed, each frame.
constexpr double largestKeptMask = 4096.0 * 2048;

void drawShadow(CALayer& layer, const CALayer& shown, CGContext& context, const Pass& pass)
{
    CGAffineTransform ctm = context.ctm();
    CGFloat deviceScale = std::sqrt(std::abs(ctm.a * ctm.d - ctm.b * ctm.c));
    if (!(deviceScale > 0))
        return;
    // The blur radius is taken as the standard deviation of the Gaussian.
    CGFloat sigma = shown.shadowRadius() * deviceScale;
    int pad = static_cast<int>(std::ceil(3 * sigma)) + 2;
    CGRect source = shown.shadowPath() ? shown.shadowPath()->boundingBox() : coveredArea(layer, shown);
    if (source.isNull() || source.isEmpty())
        return;
    CGSize offset = CGAffineTransform { ctm.a, ctm.b, ctm.c, ctm.d, 0, 0 }.apply(shown.shadowOffset());

    // Moving by whole pixels leaves the mask as it is.
    CGFloat shiftX = std::floor(ctm.tx), shiftY = std::floor(ctm.ty);
    CGAffineTransform local = ctm;
    local.tx -= shiftX;
    local.ty -= shiftY;
    CGRect whole = local.apply(source).integral().insetBy(-pad, -pad);
    bool keepable = !layer.hasAnimations() && (shown.shadowPath() || !subtreeAnimates(layer)) && !whole.isNull()
        && std::isfinite(whole.width()) && std::isfinite(whole.height()) && whole.width() * whole.height() <= largestKeptMask;
    CGRect clip = deviceClip(context);
    CAShadowMask::Key wanted { ctm.a, ctm.b, ctm.c, ctm.d, local.tx, local.ty, sigma, layer.treeGeneration() };
    if (keepable) {
        const auto& kept = layer.shadowMask();
        if (kept && kept->key == wanted) {
            paintMask(shown, context, kept->surface, kept->x + shiftX + offset.width, kept->y + shiftY + offset.height);
            return;
        }
        layer.setShadowMask(nullptr);
        // A redraw of a small area (a key typed under a shadowed card) blurs only what it shows,
        // as every such redraw would while the tree keeps changing; the next whole redraw keeps it.
        CGRect painted = whole.offsetBy(shiftX + offset.width, shiftY + offset.height);
        keepable = !isPartial(context, clip) || clip.intersection(painted) == painted;
    }
    if (keepable) {
        cairo_surface_t* mask = blurredMask(layer, shown, local, whole, sigma, pass);
        paintMask(shown, context, mask, whole.minX() + shiftX + offset.width, whole.minY() + shiftY + offset.height);
        auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(mask)) * static_cast<std::size_t>(whole.height());
        // Drawing the body may have drawn sublayers' contents for the first time.
        wanted.generation = layer.treeGeneration();
        if (CAShadowMask::keptBytes() + bytes > shadowMaskBudget) {
            cairo_surface_destroy(mask);
            return;
        }
        layer.setShadowMask(std::make_shared<CAShadowMask>(wanted, mask, whole.minX(), whole.minY(), bytes));
        return;
    }

    // Only the part that can reach the visible area is worth computing.
    CGRect visible = clip.offsetBy(-offset.width, -offset.height).insetBy(-pad, -pad);
    CGRect full = ctm.apply(source).integral().insetBy(-pad, -pad);
    CGRect device = full.intersection(visible).integral();
    // Cut at an even distance from the whole shadow's corner, so that the half-resolution grid
    // stays where it is and a redraw of part of the screen matches a redraw of all of it.
    if (!device.isNull()) {
        CGFloat x = full.minX() + 2 * std::floor((device.minX() - full.minX()) / 2);
        CGFloat y = full.minY() + 2 * std::floor((device.minY() - full.minY()) / 2);
        device = CGRect { x, y, device.maxX() - x, device.maxY() - y };
    }
    if (device.isNull() || device.isEmpty() || !CGImage::isAcceptableSize(static_cast<std::size_t>(device.width()), static_cast<std::size_t>(device.height())))
        return;
    cairo_surface_t* mask = blurredMask(layer, shown, ctm, device, sigma, pass);
    paintMask(shown, context, mask, device.minX() + offset.width, device.minY() + offset.height);
    cairo_surface_destroy(mask);
}

void drawTree(CALayer& layer, CGContext& context, const Pass& pass, bool ownGeometry)
{
    layer.displayIfNeeded();
    layer.setHasBeenRendered();
    std::shared_ptr<CALayer> holder;
    const CALayer& shown = shownLayer(layer, pass, holder);
    if (shown.isHidden() || shown.opacity() <= 0)
        return;
    context.saveGState();
    if (ownGeometry)
        applyGeometry(shown, context);
    bool grouped = shown.opacity() < 1;
    if (grouped)
        cairo_push_group(context.cairo());
    bool hasShadow = shown.shadowOpacity() > 0 && shown.shadowColor() && shown.shadowColor()->alpha() > 0;
    if (hasShadow)
        drawShadow(layer, shown, context, pass);
    else if (layer.shadowMask())
        layer.setShadowMask(nullptr);
    drawBody(layer, shown, context, pass);
    if (grouped) {
        cairo_pop_group_to_source(context.cairo());
        cairo_paint_with_alpha(context.cairo(), shown.opacity());
    }
    context.restoreGState();
}

}

namespace CARenderer {

void render(CALayer& layer, CGContext& context, Values values, double time) { drawTree(layer, context, { values, time }, true); }

void renderContent(CALayer& layer, CGContext& context, Values values, double time)
{
    context.saveGState();
    context.translateBy(-layer.bounds().origin.x, -layer.bounds().origin.y);
    drawTree(layer, context, { values, time }, false);
    context.restoreGState();
}

CGImageRef renderImage(CALayer& layer, CGFloat scale, Values values)
{
    CGRect b = layer.bounds().standardized();
    if (!(scale > 0) || !std::isfinite(scale))
        return nullptr;
    auto width = static_cast<std::size_t>(std::ceil(b.width() * scale));
    auto height = static_cast<std::size_t>(std::ceil(b.height() * scale));
    auto context = CGContext::makeBitmap(width, height, scale);
    if (!context)
        return nullptr;
    renderContent(layer, *context, values, Clock::seconds());
    return context->bitmap();
}

}

void CALayer::renderInContext(CGContext& context)
{
    CARenderer::renderContent(*this, context, CARenderer::Values::Model, Clock::seconds());
}
