/*
 * Turns an attributed string into a Pango layout, then measures it or draws it with cairo.
 * makeLayout maps each attribute run to Pango attributes (font, a colour that marks the run,
 * kerning, attachment shape) and maps the options to alignment, wrapping and ellipsizing.
 * measureText and drawText build the layout the same way and both stop at visibleLines, so the
 * drawn lines match the measured ones. drawText maps each Pango run's byte offset back to a UTF-16
 * index to find its attributes again, then paints backgrounds, attachment images, glyph fills and
 * strokes itself. metricsOf backs the UIFont metric accessors at the end.
 */
#include "UIKit/TextLayout.h"

#include "UIKit/Text/PangoSupport.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace {

// Lets unique_ptr release Pango GObjects with g_object_unref instead of delete.
struct PangoObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
using ContextPtr = std::unique_ptr<PangoContext, PangoObjectDeleter>;
using LayoutPtr = std::unique_ptr<PangoLayout, PangoObjectDeleter>;


// Uses the run's own font when it is set and non-null, else options.defaultFont, else a 12-point
// system font made once per thread and reused.
UIFontRef fontOf(const NSAttributes& attributes, const TextLayoutOptions& options)
{
    auto found = attributes.find(NSAttributedStringKey::font);
    if (found != attributes.end()) {
        if (auto font = std::get_if<UIFontRef>(&found->second); font && *font)
            return *font;
    }
    if (options.defaultFont)
        return options.defaultFont;
    static thread_local UIFontRef fallback = UIFont::systemFontOfSize(12);
    return fallback;
}

// Returns null both when the key is absent and when the variant holds another type, so a value of
// the wrong type counts as missing.
template<typename T>
const T* attribute(const NSAttributes& attributes, const std::string& name)
{
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : std::get_if<T>(&found->second);
}

// Rounds to the nearest Pango unit (PANGO_SCALE per point); e.g. 1.5 becomes 1536.
int pangoUnits(CGFloat value) { return static_cast<int>(std::lround(value * PANGO_SCALE)); }

// Explicit bounds win when either side is positive; otherwise the image's size is used, or zero
// when there is no image.
CGSize attachmentSize(const NSTextAttachment& attachment)
{
    if (attachment.bounds.size.width > 0 || attachment.bounds.size.height > 0)
        return attachment.bounds.size;
    return attachment.image ? attachment.image->size() : CGSize {};
}

LayoutPtr makeLayout(PangoContext* context, const NSAttributedString& text, const TextLayoutOptions& options)
{
    LayoutPtr layout(pango_layout_new(context));
    const std::string& utf8 = text.string();
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));

    NSTextAlignment alignment = options.alignment;
    CGFloat lineSpacing = 0;
    PangoAttrList* list = pango_attr_list_new();
    int runIndex = 0;
    text.enumerateAttributes([&](const NSAttributes& attributes, NSRange range) {
        // Pango attribute indices are UTF-8 bytes, while ranges count UTF-16 units, so both ends
        // are converted; e.g. "é" is one unit but two bytes.
        auto start = static_cast<guint>(NSAttributedString::utf8Offset(utf8, range.location));
        auto end = static_cast<guint>(NSAttributedString::utf8Offset(utf8, range.end()));
        auto add = [&](PangoAttribute* added) {
            added->start_index = start;
            added->end_index = end;
            pango_attr_list_insert(list, added);
        };
        // The font attribute copies the description, so it is freed right after.
        PangoFontDescription* description = describeFont(*fontOf(attributes, options));
        add(pango_attr_font_desc_new(description));
        pango_font_description_free(description);
        // A distinct colour per run makes Pango end an item at every run boundary, so that each
        // glyph run drawn below belongs to exactly one run of attributes.
        ++runIndex;
        add(pango_attr_foreground_new(static_cast<guint16>(runIndex), 0, 0));
        if (auto kern = attribute<double>(attributes, NSAttributedStringKey::kern))
            add(pango_attr_letter_spacing_new(pangoUnits(*kern)));
        if (auto attachment = attribute<NSTextAttachmentRef>(attributes, NSAttributedStringKey::attachment); attachment && *attachment) {
            CGSize size = attachmentSize(**attachment);
            CGFloat y = (*attachment)->bounds.origin.y;
            // Pango y grows downward, so the shape's top is -(y + height) from the baseline; e.g.
            // height 20 and bounds y -4 put the top 16 above the baseline and the bottom 4 below.
            PangoRectangle rect { 0, -pangoUnits(y + size.height), pangoUnits(size.width), pangoUnits(size.height) };
            add(pango_attr_shape_new(&rect, &rect));
        }
        // Only a paragraph style on the run starting at 0 sets alignment and spacing for the whole
        // layout; styles on later runs are ignored.
        if (auto style = attribute<NSParagraphStyle>(attributes, NSAttributedStringKey::paragraphStyle); style && range.location == 0) {
            alignment = style->alignment;
            lineSpacing = style->lineSpacing;
        }
    });
    // The layout holds its own reference to the list, so ours is dropped here.
    pango_layout_set_attributes(layout.get(), list);
    pango_attr_list_unref(list);

    switch (alignment) {
    case NSTextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case NSTextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
    // Justified keeps the default left alignment and only turns on justification; Natural and Left
    // fall to the default case.
    case NSTextAlignment::Justified: pango_layout_set_justify(layout.get(), TRUE); break;
    default: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    }
    if (lineSpacing > 0)
        pango_layout_set_spacing(layout.get(), pangoUnits(lineSpacing));

    // A non-positive or infinite width means no wrapping, and therefore no ellipsizing either.
    bool wraps = options.width > 0 && std::isfinite(options.width);
    if (wraps) {
        pango_layout_set_width(layout.get(), pangoUnits(options.width));
        pango_layout_set_wrap(layout.get(), options.lineBreakMode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        if (options.lineBreakMode == NSLineBreakMode::ByTruncatingTail)
            ellipsize = PANGO_ELLIPSIZE_END;
        else if (options.lineBreakMode == NSLineBreakMode::ByTruncatingHead)
            ellipsize = PANGO_ELLIPSIZE_START;
        else if (options.lineBreakMode == NSLineBreakMode::ByTruncatingMiddle)
            ellipsize = PANGO_ELLIPSIZE_MIDDLE;
        // A negative height counts lines, so maximumLines 2 gives -2 and Pango ellipsizes the
        // second line itself.
        if (ellipsize != PANGO_ELLIPSIZE_NONE && options.maximumLines > 0) {
            pango_layout_set_ellipsize(layout.get(), ellipsize);
            pango_layout_set_height(layout.get(), -options.maximumLines);
        }
    }
    return layout;
}

// Lines kept: Pango's ellipsizing limits lines itself; clipping and wrapping modes are cut here.
int visibleLines(PangoLayout* layout, const TextLayoutOptions& options)
{
    int lines = pango_layout_get_line_count(layout);
    // With ellipsizing Pango already stops at this many lines, so the cap only matters for the
    // other modes.
    if (options.maximumLines > 0)
        lines = std::min(lines, options.maximumLines);
    return lines;
}

// Width is the widest kept line; height is the bottom of the last kept line. With 3 lines and
// maximumLines 1, the loop body runs once.
CGSize layoutSize(PangoLayout* layout, const TextLayoutOptions& options)
{
    int lines = visibleLines(layout, options);
    CGFloat width = 0, height = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int line = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, static_cast<CGFloat>(logical.width) / PANGO_SCALE);
        height = static_cast<CGFloat>(logical.y + logical.height) / PANGO_SCALE;
    } while (++line < lines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return { width, height };
}

// Gets the UTF-16 index by measuring the byte prefix, clamped to the string's end, so the cost
// grows with the offset.
std::size_t utf16IndexOfByte(const std::string& text, std::size_t byte)
{
    return NSAttributedString::utf16Length(text.substr(0, std::min(byte, text.size())));
}

// A null colour draws opaque black; components are clamped to 0…1 and alpha is scaled by the
// context's alpha.
void setColor(cairo_t* cr, const UIColorRef& color, CGFloat alpha)
{
    CGFloat r = 0, g = 0, b = 0, a = 1;
    if (color)
        color->getRed(&r, &g, &b, &a);
    auto unit = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
    cairo_set_source_rgba(cr, unit(r), unit(g), unit(b), unit(a) * alpha);
}

}

CGSize measureText(const NSAttributedString& text, const TextLayoutOptions& options)
{
    // Empty text measures zero and draws nothing, and no layout is built.
    if (text.length() == 0)
        return { 0, 0 };
    auto layout = makeLayout(pangoMeasuringContext(), text, options);
    return layoutSize(layout.get(), options);
}

void drawText(const NSAttributedString& text, const TextLayoutOptions& options, CGContext& context, CGPoint origin)
{
    if (text.length() == 0)
        return;
    cairo_t* cr = context.cairo();
    // The context is made on the target surface, and its metrics are unhinted so the glyphs land
    // where measureText placed them.
    ContextPtr pango(pango_cairo_create_context(cr));
    unhintPangoMetrics(pango.get());
    auto layout = makeLayout(pango.get(), text, options);
    int lines = visibleLines(layout.get(), options);
    const std::string& utf8 = text.string();

    // Saved and restored so the source colour and line width set per run do not leak to the
    // caller.
    cairo_save(cr);
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    int line = 0;
    bool more = true;
    while (more) {
        // A null run marks a line's end; counting these stops drawing after `lines` lines, so
        // lines cut by maximumLines are laid out but not painted.
        if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) {
            PangoRectangle logical;
            pango_layout_iter_get_run_extents(iter, nullptr, &logical);
            CGFloat x = origin.x + static_cast<CGFloat>(logical.x) / PANGO_SCALE;
            CGFloat baseline = origin.y + static_cast<CGFloat>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
            // The item's first byte gives the run's attributes; this relies on the marker colours
            // splitting items at every run boundary.
            NSAttributes attributes = text.attributesAt(utf16IndexOfByte(utf8, static_cast<std::size_t>(run->item->offset)));
            if (auto background = attribute<UIColorRef>(attributes, NSAttributedStringKey::backgroundColor); background && *background) {
                CGFloat top = origin.y + static_cast<CGFloat>(logical.y) / PANGO_SCALE;
                setColor(cr, *background, context.alpha());
                cairo_new_path(cr);
                cairo_rectangle(cr, x, top, static_cast<CGFloat>(logical.width) / PANGO_SCALE, static_cast<CGFloat>(logical.height) / PANGO_SCALE);
                cairo_fill(cr);
            }
            auto attachment = attribute<NSTextAttachmentRef>(attributes, NSAttributedStringKey::attachment);
            if (attachment && *attachment) {
                CGSize size = attachmentSize(**attachment);
                if ((*attachment)->image) {
                    // Matches the shape rectangle from makeLayout. An attachment with no image
                    // only reserves its space.
                    CGRect box { x, baseline - (*attachment)->bounds.origin.y - size.height, size.width, size.height };
                    context.draw(*(*attachment)->image->cgImage(), box);
                }
            } else {
                auto colorValue = attribute<UIColorRef>(attributes, NSAttributedStringKey::foregroundColor);
                UIColorRef color = colorValue && *colorValue ? *colorValue : options.defaultColor;
                double stroke = 0;
                if (auto width = attribute<double>(attributes, NSAttributedStringKey::strokeWidth))
                    stroke = *width;
                cairo_new_path(cr);
                cairo_move_to(cr, x, baseline);
                // Zero fills only, positive strokes only (an outline), and negative fills and then
                // strokes.
                if (stroke <= 0) {
                    setColor(cr, color, context.alpha());
                    pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
                }
                // E.g. strokeWidth -3 on a 20-point font fills the glyphs, then strokes a 0.6-wide
                // outline in strokeColor, or in the fill colour when strokeColor is unset.
                if (stroke != 0) {
                    auto strokeValue = attribute<UIColorRef>(attributes, NSAttributedStringKey::strokeColor);
                    setColor(cr, strokeValue && *strokeValue ? *strokeValue : color, context.alpha());
                    cairo_new_path(cr);
                    cairo_move_to(cr, x, baseline);
                    pango_cairo_glyph_string_path(cr, run->item->analysis.font, run->glyphs);
                    // The width is a percentage of the font size.
                    cairo_set_line_width(cr, std::abs(stroke) / 100 * fontOf(attributes, options)->pointSize());
                    cairo_stroke(cr);
                }
            }
            more = pango_layout_iter_next_run(iter);
        } else {
            more = ++line < lines && pango_layout_iter_next_run(iter);
        }
    }
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}

FontMetrics metricsOf(const UIFont& font)
{
    PangoFontDescription* description = describeFont(font);
    // Uses the same measuring context as measureText, so the metrics agree with measured layouts.
    PangoFontMetrics* metrics = pango_context_get_metrics(pangoMeasuringContext(), description, nullptr);
    FontMetrics result;
    result.ascent = static_cast<CGFloat>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    result.descent = static_cast<CGFloat>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    result.lineHeight = static_cast<CGFloat>(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
    // Falls back to ascent plus descent when Pango reports no line height.
    if (result.lineHeight <= 0)
        result.lineHeight = result.ascent + result.descent;
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    return result;
}

// Each accessor queries Pango again. The descender is negated so it is negative below the
// baseline.
CGFloat UIFont::ascender() const { return metricsOf(*this).ascent; }
CGFloat UIFont::descender() const { return -metricsOf(*this).descent; }
CGFloat UIFont::lineHeight() const { return metricsOf(*this).lineHeight; }
