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
    static constexpr std::size_t maximumBlockLength = 16 * 1024;

    struct Style {
        UIFontRef font;
        UIColorRef color;
        NSTextAlignment alignment { NSTextAlignment::Natural };
        CGFloat kern { 0 };
        // A percentage of the font size: positive strokes the outline only, negative fills too.
        CGFloat strokeWidth { 0 };
    };

    TextBlockLayout();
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

private:
    struct Block;
    std::size_t blockAt(std::size_t offset) const;
    std::size_t blockAtY(CGFloat y);
    void splitIntoBlocks(std::size_t from, std::size_t to, std::vector<Block>& into) const;
    PangoLayout* layoutOf(Block& block);
    void updateTops();
    void invalidateAll();

    std::string m_text;
    Style m_style;
    CGFloat m_wrapWidth { 0 };
    std::optional<std::pair<std::size_t, std::size_t>> m_marked;
    std::vector<Block> m_blocks;
    std::vector<CGFloat> m_tops; // one per block, then the total height
    std::size_t m_topsValidUpTo { 0 };
    CGFloat m_widest { -1 };
};
