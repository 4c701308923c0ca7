#pragma once

#include "CoreGraphics/CGContext.h"
#include "UIKit/NSAttributedString.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

// The text of a text field or text view, laid out with Pango in blocks: one per paragraph, and
// paragraphs longer than `maximumBlockLength` bytes in several blocks (each starts a new line),
// so that an edit lays out one block again and costs the same in 100 KB as in one line.
// Positions are byte offsets into the UTF-8 text; geometry is in points, the text's top left at 0.
class TextBlockLayout {
public:
    static constexpr std::size_t defaultMaximumBlockLength = 16 * 1024;

    // What one edit changed, in text coordinates: the blocks from `top` down to `newBottom` were
    // laid out again, and what followed them moved from `oldBottom` to `newBottom`.
    struct Change {
        CGFloat top { 0 };
        CGFloat oldBottom { 0 };
        CGFloat newBottom { 0 };
    };

    struct Style {
        UIFontRef font;
        UIColorRef color;
        NSTextAlignment alignment { NSTextAlignment::Natural };
        CGFloat kern { 0 };
        // A percentage of the font size: positive strokes the outline only, negative fills too.
        CGFloat strokeWidth { 0 };
    };

    // Tests choose short blocks to cut small texts the way long ones are cut.
    explicit TextBlockLayout(std::size_t maximumBlockLength = defaultMaximumBlockLength);
    std::size_t maximumBlockLength() const { return m_maximumBlockLength; }
    ~TextBlockLayout();
    TextBlockLayout(const TextBlockLayout&) = delete;
    TextBlockLayout& operator=(const TextBlockLayout&) = delete;

    const std::string& text() const { return m_text; }
    // `text` must be valid UTF-8.
    void setText(std::string text);
    // Replaces bytes [start, end) (character boundaries) with `text` (valid UTF-8).
    void replace(std::size_t start, std::size_t end, const std::string& text);

    const Style& style() const { return m_style; }
    void setStyle(Style style);
    // 0: lines break only at line feeds.
    CGFloat wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(CGFloat width);
    // Underlined: text being composed.
    void setMarkedRange(std::optional<std::pair<std::size_t, std::size_t>> range);

    // The edits since the last call, oldest first; nullopt when all of the text may look
    // different (text, style or width set, or an edit before the text was laid out).
    std::optional<std::vector<Change>> takeChanges();

    CGSize size();
    CGFloat lineHeight() const;
    // The caret before the byte at `offset`: a thin rectangle as tall as its line.
    CGRect caretRect(std::size_t offset);
    std::size_t offsetAtPoint(CGPoint point);
    // The start and end of the line (as laid out) holding `offset`.
    std::size_t lineStart(std::size_t offset);
    std::size_t lineEnd(std::size_t offset);
    // Rectangles covering [start, end), one per line.
    std::vector<CGRect> selectionRects(std::size_t start, std::size_t end, const CGRect& within = CGRect::infinite());

    // Draws the blocks that meet `visible` (text coordinates) with the text's origin at `origin`,
    // the selected bytes [start, end) on `selectionColor` first.
    void draw(CGContext& context, const CGRect& visible, CGPoint origin, std::pair<std::size_t, std::size_t> selection = {},
        const UIColorRef& selectionColor = nullptr);
    // The same for the blocks that meet any of `areas`, each drawn once.
    void draw(CGContext& context, const std::vector<CGRect>& areas, CGPoint origin, std::pair<std::size_t, std::size_t> selection = {},
        const UIColorRef& selectionColor = nullptr);

private:
    struct Block;
    std::size_t blockAt(std::size_t offset) const;
    std::size_t blockAtY(CGFloat y);
    void splitIntoBlocks(std::size_t from, std::size_t to, std::vector<Block>& into) const;
    PangoLayout* layoutOf(Block& block);
    void updateTops();
    void invalidateAll();
    void noteChange(std::size_t first, std::size_t count, std::optional<CGFloat> oldBottom);

    std::size_t m_maximumBlockLength;
    std::string m_text;
    Style m_style;
    CGFloat m_wrapWidth { 0 };
    std::optional<std::pair<std::size_t, std::size_t>> m_marked;
    std::vector<Block> m_blocks;
    std::vector<CGFloat> m_tops; // one per block, then the total height
    std::size_t m_topsValidUpTo { 0 };
    CGFloat m_widest { -1 };
    std::optional<std::vector<Change>> m_changes;
};
