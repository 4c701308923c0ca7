/*
 * Lays out UTF-8 text as a column of blocks, one per paragraph or per cut piece of a long
 * paragraph. Each block has its own lazily built PangoLayout, so an edit lays out again only the
 * blocks it touches. m_tops holds each block's cumulative top and is valid up to m_topsValidUpTo;
 * updateTops extends it by laying out the blocks after that point. replace, setMarkedRange,
 * setStyle and setWrapWidth drop cached layouts and tops, and the queries and draw rebuild what
 * they need on demand. Once takeChanges has been called, each partial relayout records old and new
 * vertical extents for redrawing.
 */
#include "UIKit/Text/TextBlockLayout.h"

#include "UIKit/Text/PangoSupport.h"
#include "UIKit/Text/TextBoundaries.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

constexpr CGFloat caretWidth = 2;

CGFloat points(int units) { return static_cast<CGFloat>(units) / PANGO_SCALE; }
// Clamping to ±1e6 points keeps the int conversion in range: 1e6 × 1024 ≈ 1.02e9, below 2^31.
int units(CGFloat value) { return static_cast<int>(std::lround(std::clamp(value, -1e6, 1e6) * PANGO_SCALE)); }

}

// start and length are byte offsets into m_text. A block's own line feed is outside length but
// lies between it and the next block. width and height are valid only once layoutOf has run for
// the block.
struct TextBlockLayout::Block {
    std::size_t start { 0 };
    std::size_t length { 0 };
    bool endsWithNewline { false };
    std::unique_ptr<PangoLayout, LayoutDeleter> layout;
    CGFloat width { 0 };
    CGFloat height { 0 };
};

TextBlockLayout::TextBlockLayout(std::size_t maximumBlockLength)
    : m_maximumBlockLength(std::max<std::size_t>(maximumBlockLength, 8))
{
    m_style.font = UIFont::systemFontOfSize(17);
    m_style.color = UIColor::black();
    // Empty text makes one empty block, so m_blocks is never empty; blockAt and the other queries
    // index it without checking.
    setText({});
}

TextBlockLayout::~TextBlockLayout() = default;

// Rebuilds every block. Resetting m_changes turns change tracking off until the next takeChanges,
// and -1 in m_widest means the width must be measured again.
void TextBlockLayout::setText(std::string text)
{
    m_text = std::move(text);
    m_marked.reset();
    m_blocks.clear();
    splitIntoBlocks(0, m_text.size(), m_blocks);
    m_topsValidUpTo = 0;
    m_widest = -1;
    m_changes.reset();
}

// Blocks for bytes [from, to): `from` starts a block; `to` is the text's end or follows a block
// boundary (a line feed or a cut of a long paragraph).
void TextBlockLayout::splitIntoBlocks(std::size_t from, std::size_t to, std::vector<Block>& into) const
{
    std::size_t start = from;
    while (start < to) {
        std::size_t newline = m_text.find('\n', start);
        std::size_t end = newline == std::string::npos || newline >= to ? to : newline;
        bool cut = false;
        // Cuts a paragraph longer than the maximum. limit is moved to a character start so that no
        // UTF-8 sequence is split.
        if (end - start > m_maximumBlockLength) {
            std::size_t limit = characterStart(m_text, start + m_maximumBlockLength);
            // Cut after a space when one is near, so that no word is split.
            std::size_t space = m_text.rfind(' ', limit);
            // Example with a maximum of 1000: a space at 900 cuts at 901; a space at 700 is 300
            // bytes back, not under 256, so the cut falls at limit.
            end = space != std::string::npos && space > start && limit - space < 256 ? space + 1 : limit;
            cut = true;
        }
        Block block;
        block.start = start;
        block.length = end - start;
        // Only a real line feed inside the range sets this. A cut block, or one ending at `to`,
        // keeps it false, so no byte is skipped after it.
        block.endsWithNewline = !cut && end < to;
        into.push_back(std::move(block));
        // Steps over the line feed byte, which belongs to no block.
        start = end + (into.back().endsWithNewline ? 1 : 0);
        if (start == to && to == m_text.size() && into.back().endsWithNewline)
            break;
    }
    // The text's end after a line feed (or an empty text) is an empty last line.
    if (to == m_text.size() && (into.empty() || into.back().endsWithNewline || from == to)) {
        if (into.empty() || into.back().endsWithNewline) {
            Block last;
            last.start = to;
            into.push_back(std::move(last));
        }
    }
}

// Returns the last block whose start is at or before offset. With blocks at 0 and 3, offset 2,
// which is the line feed, maps to 0, and offset 3 maps to 1.
std::size_t TextBlockLayout::blockAt(std::size_t offset) const
{
    auto found = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset, [](std::size_t value, const Block& block) { return value < block.start; });
    return found == m_blocks.begin() ? 0 : static_cast<std::size_t>(found - m_blocks.begin()) - 1;
}

// Re-splits only the region from the first touched block's start to the start of the block after
// the last one, shifted by the size change. Example: "ab\ncd" with replace(1, 1, "X\n") gives
// delta 2 and re-splits [0, 5) of "aX\nb\ncd" into "aX" and "b", both ending in a line feed; "cd"
// moves from 3 to 5.
void TextBlockLayout::replace(std::size_t start, std::size_t end, const std::string& text)
{
    start = std::min(start, m_text.size());
    end = std::clamp(end, start, m_text.size());
    std::size_t first = blockAt(start);
    std::size_t last = blockAt(end);
    std::size_t regionEnd = last + 1 < m_blocks.size() ? m_blocks[last + 1].start : m_text.size();
    std::size_t regionStart = m_blocks[first].start;
    m_text.replace(start, end - start, text);
    std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(end - start);
    std::size_t newRegionEnd = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(regionEnd) + delta);
    std::vector<Block> replacement;
    splitIntoBlocks(regionStart, newRegionEnd, replacement);
    if (newRegionEnd == m_text.size() && last + 1 < m_blocks.size()) {
        // The region reached the end: the old trailing blocks are part of it.
        last = m_blocks.size() - 1;
    }
    std::optional<CGFloat> oldBottom;
    // The old bottom is known only when tops were computed past the last replaced block; otherwise
    // noteChange stops tracking.
    if (m_topsValidUpTo >= last + 1)
        oldBottom = m_tops[last + 1];
    // Later starts are shifted while their indices are still the old ones, before the splice
    // changes them.
    for (std::size_t i = last + 1; i < m_blocks.size(); ++i)
        m_blocks[i].start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_blocks[i].start) + delta);
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(first), m_blocks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(replacement.begin()),
        std::make_move_iterator(replacement.end()));
    // Tops from the first replaced block onward are stale and are rebuilt by the next updateTops.
    m_topsValidUpTo = std::min(m_topsValidUpTo, first);
    m_widest = -1;
    // The marked range is dropped because its byte offsets no longer match the edited text.
    if (m_marked)
        m_marked.reset();
    noteChange(first, replacement.size(), oldBottom);
#ifndef NDEBUG
    // In debug builds, checks the invariant that the blocks tile the whole text, with exactly one
    // line feed between each flagged block and the next.
    std::size_t expected = 0;
    for (const auto& block : m_blocks) {
        assert(block.start == expected);
        expected = block.start + block.length + (block.endsWithNewline ? 1 : 0);
    }
    assert(expected == m_text.size());
#endif
}

// Drops every layout and top. m_changes is reset, so the next takeChanges returns nullopt, meaning
// the changes are unknown.
void TextBlockLayout::invalidateAll()
{
    for (auto& block : m_blocks)
        block.layout.reset();
    m_topsValidUpTo = 0;
    m_widest = -1;
    m_changes.reset();
}

// Blocks [first, first + count) were laid out again: where they are now, and where what
// followed them was (unknown when the text had not been laid out that far).
void TextBlockLayout::noteChange(std::size_t first, std::size_t count, std::optional<CGFloat> oldBottom)
{
    if (!m_changes)
        return;
    // An unknown old bottom means the change cannot be bounded, so tracking is cancelled for this
    // batch.
    if (!oldBottom) {
        m_changes.reset();
        return;
    }
    updateTops();
    // Records the new top of the first block, the old bottom and the new bottom. Example: a block
    // at 100 growing from 20 to 40 high gives 100, 120, 140.
    m_changes->push_back({ m_tops[first], *oldBottom, m_tops[std::min(first + count, m_blocks.size())] });
}

// Returns what was collected, or nullopt when tracking was off or a change was unknown, and
// re-arms tracking with an empty list.
std::optional<std::vector<TextBlockLayout::Change>> TextBlockLayout::takeChanges()
{
    auto taken = std::move(m_changes);
    m_changes.emplace();
    return taken;
}

// Fills in defaults so m_style.font and m_style.color are never null, because layoutOf and draw
// dereference them.
void TextBlockLayout::setStyle(Style style)
{
    if (!style.font)
        style.font = UIFont::systemFontOfSize(17);
    if (!style.color)
        style.color = UIColor::black();
    if (!std::isfinite(style.kern))
        style.kern = 0;
    m_style = std::move(style);
    invalidateAll();
}

void TextBlockLayout::setWrapWidth(CGFloat width)
{
    // A non-finite or non-positive width means no wrapping; an unchanged width keeps all caches.
    width = std::isfinite(width) && width > 0 ? width : 0;
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    invalidateAll();
}

void TextBlockLayout::setMarkedRange(std::optional<std::pair<std::size_t, std::size_t>> range)
{
    // The underline lives inside the cached layouts, so the blocks under both the old and the new
    // range are laid out again.
    auto touched = [&](const std::optional<std::pair<std::size_t, std::size_t>>& r) {
        if (!r)
            return;
        std::size_t first = blockAt(r->first), last = std::min(blockAt(r->second), m_blocks.size() - 1);
        std::optional<CGFloat> oldBottom;
        if (m_topsValidUpTo >= last + 1)
            oldBottom = m_tops[last + 1];
        for (std::size_t i = first; i <= last; ++i)
            m_blocks[i].layout.reset();
        m_topsValidUpTo = std::min(m_topsValidUpTo, first);
        noteChange(first, last + 1 - first, oldBottom);
    };
    touched(m_marked);
    m_marked = range;
    touched(m_marked);
}

// Returns the cached layout, or builds and measures it; this is the only place block.width and
// block.height are set.
PangoLayout* TextBlockLayout::layoutOf(Block& block)
{
    if (block.layout)
        return block.layout.get();
    PangoLayout* layout = pango_layout_new(pangoMeasuringContext());
    block.layout.reset(layout);
    pango_layout_set_text(layout, m_text.data() + block.start, static_cast<int>(block.length));
    PangoFontDescription* description = describeFont(*m_style.font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Alignment is applied only with a wrap width: without one, each block is as wide as its
    // longest line and there is no box to align in.
    if (m_wrapWidth > 0) {
        pango_layout_set_width(layout, units(m_wrapWidth));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        switch (m_style.alignment) {
        case NSTextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case NSTextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case NSTextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
        default: break;
        }
    }
    PangoAttrList* attributes = pango_attr_list_new();
    if (m_style.kern != 0)
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(units(m_style.kern)));
    // Underlines the marked part in block-local byte indices. Example: marked [5, 12) in a block
    // at 8 of length 10 gives [0, 4).
    if (m_marked && m_marked->second > block.start && m_marked->first < block.start + block.length) {
        PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        underline->start_index = static_cast<guint>(std::max(m_marked->first, block.start) - block.start);
        underline->end_index = static_cast<guint>(std::min(m_marked->second, block.start + block.length) - block.start);
        pango_attr_list_insert(attributes, underline);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    PangoRectangle logical;
    // The logical extents include line spacing, so stacked blocks do not overlap.
    pango_layout_get_extents(layout, nullptr, &logical);
    block.width = points(logical.width);
    block.height = points(logical.height);
    return layout;
}

// m_tops has one more entry than there are blocks, and its last entry is the total height. Only
// blocks from m_topsValidUpTo onward are laid out and summed.
void TextBlockLayout::updateTops()
{
    m_tops.resize(m_blocks.size() + 1);
    if (m_topsValidUpTo == 0)
        m_tops[0] = 0;
    for (std::size_t i = m_topsValidUpTo; i < m_blocks.size(); ++i) {
        layoutOf(m_blocks[i]);
        m_tops[i + 1] = m_tops[i] + m_blocks[i].height;
    }
    m_topsValidUpTo = m_blocks.size();
}

CGSize TextBlockLayout::size()
{
    updateTops();
    if (m_widest < 0) {
        m_widest = 0;
        for (auto& block : m_blocks)
            m_widest = std::max(m_widest, block.width);
    }
    // When wrapping, the width is the wrap width; otherwise it is the widest block, cached until
    // an edit or a style change resets it to -1.
    return { m_wrapWidth > 0 ? m_wrapWidth : m_widest, m_tops.back() };
}

CGFloat TextBlockLayout::lineHeight() const { return m_style.font->lineHeight(); }

// The search leaves out the final total. Example: tops 0, 20, 40 and y = 25 give block 1; y = -5
// gives 0; y past the end gives the last block.
std::size_t TextBlockLayout::blockAtY(CGFloat y)
{
    updateTops();
    auto found = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    if (found == m_tops.begin())
        return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(found - m_tops.begin()) - 1, m_blocks.size() - 1);
}

CGRect TextBlockLayout::caretRect(std::size_t offset)
{
    updateTops();
    offset = std::min(offset, m_text.size());
    std::size_t index = blockAt(offset);
    Block& block = m_blocks[index];
    PangoLayout* layout = layoutOf(block);
    // An offset on a block's line feed clamps to the block's end, so the caret shows after that
    // line's last character.
    int local = static_cast<int>(std::min(offset - block.start, block.length));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, local, &strong, nullptr);
    return { points(strong.x), m_tops[index] + points(strong.y), caretWidth, points(strong.height) };
}

std::size_t TextBlockLayout::offsetAtPoint(CGPoint point)
{
    updateTops();
    // Above the text is its first line, below it its last.
    point.y = std::clamp<CGFloat>(point.y, 0, std::max<CGFloat>(0, m_tops.back() - 0.5));
    std::size_t index = blockAtY(point.y);
    Block& block = m_blocks[index];
    PangoLayout* layout = layoutOf(block);
    int local = 0, trailing = 0;
    // Pango gives the byte index of the character hit plus a trailing count; advancing by that
    // count puts a click on the right half of a character after it.
    pango_layout_xy_to_index(layout, units(point.x), units(point.y - m_tops[index]), &local, &trailing);
    const char* base = m_text.data() + block.start;
    const char* at = g_utf8_offset_to_pointer(base + local, trailing);
    return block.start + std::min(static_cast<std::size_t>(at - base), block.length);
}

// Returns the start of the visual line, within a wrapped paragraph, that holds offset.
std::size_t TextBlockLayout::lineStart(std::size_t offset)
{
    offset = std::min(offset, m_text.size());
    Block& block = m_blocks[blockAt(offset)];
    PangoLayout* layout = layoutOf(block);
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(std::min(offset - block.start, block.length)), FALSE, &line, &x);
    PangoLayoutLine* found = pango_layout_get_line_readonly(layout, line);
    return block.start + (found ? static_cast<std::size_t>(found->start_index) : 0);
}

std::size_t TextBlockLayout::lineEnd(std::size_t offset)
{
    offset = std::min(offset, m_text.size());
    Block& block = m_blocks[blockAt(offset)];
    PangoLayout* layout = layoutOf(block);
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(std::min(offset - block.start, block.length)), FALSE, &line, &x);
    PangoLayoutLine* found = pango_layout_get_line_readonly(layout, line);
    if (!found)
        return block.start + block.length;
    std::size_t end = static_cast<std::size_t>(found->start_index + found->length);
    // A wrapped line ends before the space it broke at, so that the caret stays on it.
    bool lastLine = line + 1 >= pango_layout_get_line_count(layout);
    if (!lastLine && end > static_cast<std::size_t>(found->start_index) && m_text[block.start + end - 1] == ' ')
        --end;
    return block.start + end;
}

// A null or infinitely tall `within` means no limit; otherwise only blocks meeting it are laid out
// and measured.
std::vector<CGRect> TextBlockLayout::selectionRects(std::size_t start, std::size_t end, const CGRect& within)
{
    std::vector<CGRect> rects;
    if (start >= end)
        return rects;
    updateTops();
    std::size_t first = blockAt(start);
    if (!within.isNull() && !std::isinf(within.size.height))
        first = std::max(first, blockAtY(within.minY()));
    // The `<=` keeps a block that starts exactly at `end`, so a selected line feed just before it
    // is still examined.
    for (std::size_t index = first; index < m_blocks.size() && m_blocks[index].start <= end; ++index) {
        if (!within.isNull() && !std::isinf(within.size.height) && m_tops[index] > within.maxY())
            break;
        Block& block = m_blocks[index];
        PangoLayout* layout = layoutOf(block);
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            std::size_t lineStart = block.start + static_cast<std::size_t>(line->start_index);
            std::size_t lineEnd = lineStart + static_cast<std::size_t>(line->length);
            std::size_t from = std::max(start, lineStart), to = std::min(end, lineEnd);
            int top = 0, bottom = 0;
            pango_layout_iter_get_line_yrange(iter, &top, &bottom);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            CGFloat y = m_tops[index] + points(top), height = points(bottom - top);
            if (from < to) {
                int* ranges = nullptr;
                int count = 0;
                // Pango returns x start and end pairs relative to the block's left edge; there are
                // several pairs when bidirectional text splits the range.
                pango_layout_line_get_x_ranges(line, static_cast<int>(from - block.start), static_cast<int>(to - block.start), &ranges, &count);
                for (int i = 0; i < count; ++i)
                    rects.push_back({ points(ranges[2 * i]), y, points(ranges[2 * i + 1] - ranges[2 * i]), height });
                g_free(ranges);
            }
            // A selected line feed shows as a little room after the line.
            bool lastLine = line->start_index + line->length >= static_cast<int>(block.length);
            // The line feed gets a 6-point box only when the selection covers it, that is, when it
            // starts at or before it and ends after it.
            if (lastLine && block.endsWithNewline && start <= block.start + block.length && end > block.start + block.length)
                rects.push_back({ points(logical.x + logical.width), y, 6, height });
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    return rects;
}

void TextBlockLayout::draw(CGContext& context, const CGRect& visible, CGPoint origin, std::pair<std::size_t, std::size_t> selection,
    const UIColorRef& selectionColor)
{
    draw(context, std::vector<CGRect> { visible }, origin, selection, selectionColor);
}

void TextBlockLayout::draw(CGContext& context, const std::vector<CGRect>& areas, CGPoint origin, std::pair<std::size_t, std::size_t> selection,
    const UIColorRef& selectionColor)
{
    // Tops are brought up to date first, because blockAtY and the loops below index m_tops.
    updateTops();
    CGRect visible = CGRect::null();
    for (const CGRect& area : areas)
        visible = visible.unionWith(area);
    if (visible.isNull())
        return;
    // Blocks meeting the areas, in order and once each: a glyph drawn twice would darken its edges.
    std::vector<std::size_t> shown;
    for (const CGRect& area : areas) {
        if (area.isEmpty())
            continue;
        for (std::size_t index = blockAtY(area.minY()); index < m_blocks.size() && m_tops[index] <= area.maxY(); ++index)
            shown.push_back(index);
    }
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    cairo_t* cr = context.cairo();
    // The selection is filled first so the glyphs are drawn over it.
    if (selection.first < selection.second && selectionColor) {
        context.saveGState();
        context.setFillColor(selectionColor->cgColor());
        for (const CGRect& rect : selectionRects(selection.first, selection.second, visible))
            context.fill(rect.offsetBy(origin.x, origin.y));
        context.restoreGState();
    }
    CGFloat r = 0, g = 0, b = 0, a = 1;
    m_style.color->getRed(&r, &g, &b, &a);
    cairo_save(cr);
    // The text alpha is multiplied by the context's alpha, so a faded view fades its text as well.
    cairo_set_source_rgba(cr, r, g, b, a * context.alpha());
    for (std::size_t index : shown) {
        PangoLayout* layout = layoutOf(m_blocks[index]);
        cairo_move_to(cr, origin.x, origin.y + m_tops[index]);
        // A stroke width of zero or below fills the glyphs; a negative width also outlines them,
        // and a positive one outlines only, giving hollow text.
        if (m_style.strokeWidth <= 0)
            pango_cairo_show_layout(cr, layout);
        if (m_style.strokeWidth != 0 && m_style.font) {
            cairo_move_to(cr, origin.x, origin.y + m_tops[index]);
            pango_cairo_layout_path(cr, layout);
            // The width is a percentage of the point size: 3 at 17 pt gives a 0.51-point line.
            cairo_set_line_width(cr, std::abs(m_style.strokeWidth) / 100 * m_style.font->pointSize());
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}
