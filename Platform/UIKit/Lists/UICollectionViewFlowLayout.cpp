/*
 * Places items in lines along the scroll direction. Each section stacks an optional header band,
 * its leading inset, lines of items that wrap across the available room, its trailing inset and an
 * optional footer band. prepareLayout runs layoutSection for each section, taking counts from the
 * collection view and per-section values from a delegate that is also a
 * UICollectionViewDelegateFlowLayout, falling back to the layout's own properties. Lookups
 * binary-search sections and lines by their span along the flow, which relies on both being stored
 * in increasing position. Each setter cleans its value and invalidates the layout.
 */
#include "UIKit/Lists/UICollectionViewFlowLayout.h"

#include "UIKit/Lists/UICollectionView.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN, infinities and negatives all become 0; e.g. -4 gives 0, and so does an infinite width.
CGFloat nonNegative(CGFloat value) { return std::isfinite(value) && value > 0 ? value : 0; }
CGSize nonNegative(CGSize size) { return { nonNegative(size.width), nonNegative(size.height) }; }
// Insets may be negative, but a non-finite side becomes 0.
UIEdgeInsets finiteInsets(const UIEdgeInsets& insets)
{
    auto finite = [](CGFloat value) { return std::isfinite(value) ? value : 0; };
    return { finite(insets.top), finite(insets.left), finite(insets.bottom), finite(insets.right) };
}

// A little room so that items that fit exactly are not pushed to the next line by rounding.
constexpr CGFloat fitTolerance = 1e-6;

// The flow's two axes: along the scroll direction, where lines follow one another, and across
// it, where a line fills with items.
struct Axes {
    // Chooses whether "along" means y and height (true) or x and width.
    bool vertical;

    CGFloat along(CGSize size) const { return vertical ? size.height : size.width; }
    CGFloat across(CGSize size) const { return vertical ? size.width : size.height; }
    CGFloat alongMin(const CGRect& rect) const { return vertical ? rect.minY() : rect.minX(); }
    CGFloat alongMax(const CGRect& rect) const { return vertical ? rect.maxY() : rect.maxX(); }
    // The insets before and after the content, along and across.
    CGFloat alongLead(const UIEdgeInsets& insets) const { return vertical ? insets.top : insets.left; }
    CGFloat alongTrail(const UIEdgeInsets& insets) const { return vertical ? insets.bottom : insets.right; }
    CGFloat acrossLead(const UIEdgeInsets& insets) const { return vertical ? insets.left : insets.top; }
    CGFloat acrossTrail(const UIEdgeInsets& insets) const { return vertical ? insets.right : insets.bottom; }
    // For a vertical flow, along 100, across 20 and size 50 by 30 give the rect at (20, 100), 50
    // by 30.
    CGRect rect(CGFloat alongPosition, CGFloat acrossPosition, CGSize size) const
    {
        return vertical ? CGRect { acrossPosition, alongPosition, size.width, size.height }
                        : CGRect { alongPosition, acrossPosition, size.width, size.height };
    }
    // A band across the whole width of the flow (a header or a footer), `length` long along it.
    CGRect band(CGFloat alongPosition, CGFloat length, CGSize available) const
    {
        // The band starts at 0 across and spans the whole available room, ignoring the section
        // insets.
        return vertical ? CGRect { 0, alongPosition, available.width, length } : CGRect { alongPosition, 0, length, available.height };
    }
};

}

// Invalidates even when the new value equals the old one.
template<typename T>
void UICollectionViewFlowLayout::change(T& field, T value)
{
    field = value;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction)
{
    change(m_scrollDirection, direction);
}

void UICollectionViewFlowLayout::setItemSize(CGSize size)
{
    change(m_itemSize, nonNegative(size));
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing)
{
    change(m_minimumLineSpacing, nonNegative(spacing));
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing)
{
    change(m_minimumInteritemSpacing, nonNegative(spacing));
}

void UICollectionViewFlowLayout::setSectionInset(const UIEdgeInsets& insets)
{
    change(m_sectionInset, finiteInsets(insets));
}

void UICollectionViewFlowLayout::setHeaderReferenceSize(CGSize size)
{
    change(m_headerReferenceSize, nonNegative(size));
}

void UICollectionViewFlowLayout::setFooterReferenceSize(CGSize size)
{
    change(m_footerReferenceSize, nonNegative(size));
}

// Clearing first means that with no collection view the layout is empty, with a zero content size.
// The available room is the bounds minus the content inset, never below 0; e.g. width 320 with
// insets 10 and 10 gives 300.
void UICollectionViewFlowLayout::prepareLayout()
{
    m_sections.clear();
    m_contentSize = {};
    auto* view = collectionView();
    if (!view)
        return;
    CGRect bounds = view->bounds();
    UIEdgeInsets inset = view->contentInset();
    CGSize available { std::max<CGFloat>(0, bounds.width() - inset.left - inset.right),
        std::max<CGFloat>(0, bounds.height() - inset.top - inset.bottom) };
    m_preparedForSize = bounds.size;
    long sections = view->numberOfSections();
    m_sections.resize(static_cast<std::size_t>(sections));
    CGFloat offset = 0;
    // Each section starts where the previous one ended.
    for (long section = 0; section < sections; ++section)
        offset = layoutSection(section, view->numberOfItemsInSection(section), offset, available, m_sections[static_cast<std::size_t>(section)]);
    // The content size spans the available room across the flow and the summed section lengths
    // along it.
    m_contentSize = Axes { vertical() }.band(0, offset, available).size;
}

// Delegate values replace the layout's own only where the delegate returns one, and are cleaned as
// the setters clean theirs. The const_cast exists because the delegate calls take a non-const
// layout.
CGFloat UICollectionViewFlowLayout::layoutSection(long section, long count, CGFloat offset, CGSize available, Section& out) const
{
    auto& view = *collectionView();
    auto delegate = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view.delegate());
    auto& self = const_cast<UICollectionViewFlowLayout&>(*this);
    UIEdgeInsets insets = m_sectionInset;
    CGFloat lineSpacing = m_minimumLineSpacing, interSpacing = m_minimumInteritemSpacing;
    CGSize header = m_headerReferenceSize, footer = m_footerReferenceSize;
    if (delegate) {
        insets = finiteInsets(delegate->collectionViewLayoutInsetForSectionAt(view, self, section).value_or(insets));
        lineSpacing = nonNegative(delegate->collectionViewLayoutMinimumLineSpacingForSectionAt(view, self, section).value_or(lineSpacing));
        interSpacing = nonNegative(delegate->collectionViewLayoutMinimumInteritemSpacingForSectionAt(view, self, section).value_or(interSpacing));
        header = nonNegative(delegate->collectionViewLayoutReferenceSizeForHeaderInSection(view, self, section).value_or(header));
        footer = nonNegative(delegate->collectionViewLayoutReferenceSizeForFooterInSection(view, self, section).value_or(footer));
    }
    Axes axes { vertical() };
    out.start = offset;
    if (axes.along(header) > 0)
        out.header = axes.band(offset, axes.along(header), available);
    // The header's length is added even when no header frame is stored; it is 0 in that case.
    offset += axes.along(header) + axes.alongLead(insets);
    CGFloat acrossStart = axes.acrossLead(insets);
    CGFloat acrossExtent = std::max<CGFloat>(0, axes.across(available) - acrossStart - axes.acrossTrail(insets));

    // Sizes are filled in first, and the same entries are overwritten with full frames once each
    // item's line is known.
    out.itemFrames.resize(static_cast<std::size_t>(std::max<long>(count, 0)));
    for (long item = 0; item < count; ++item) {
        CGSize size = m_itemSize;
        if (delegate)
            size = nonNegative(delegate->collectionViewLayoutSizeForItemAt(view, self, NSIndexPath::forItem(item, section)).value_or(size));
        out.itemFrames[static_cast<std::size_t>(item)].size = size;
    }
    long item = 0;
    // The first item of a line is always taken, so an item wider than the room gets a line of its
    // own. Example: room 300, items 100 wide, spacing 10: the second item needs 210, the third
    // would need 320 and starts a new line.
    while (item < count) {
        if (item > 0)
            offset += lineSpacing;
        long first = item;
        CGFloat used = 0, thickness = 0;
        for (; item < count; ++item) {
            CGSize size = out.itemFrames[static_cast<std::size_t>(item)].size;
            CGFloat needed = item == first ? axes.across(size) : used + interSpacing + axes.across(size);
            if (item > first && needed > acrossExtent + fitTolerance)
                break;
            used = needed;
            thickness = std::max(thickness, axes.along(size));
        }
        long itemsInLine = item - first;
        // Full lines spread their spare room between items; the last line keeps the minimum.
        CGFloat gap = interSpacing;
        // Only full lines with more than one item widen their gaps; the last line and single items
        // keep the minimum spacing. With the example above, 2 items using 210 of 300 give a gap of
        // 10 + 90 = 100, so the second item ends at the far edge.
        if (itemsInLine > 1 && item < count && acrossExtent > used)
            gap += (acrossExtent - used) / static_cast<CGFloat>(itemsInLine - 1);
        CGFloat position = acrossStart;
        for (long k = first; k < item; ++k) {
            CGRect& frame = out.itemFrames[static_cast<std::size_t>(k)];
            // Items are centred along the line's thickness; e.g. thickness 60 and an item 40 long
            // start 10 into the line.
            frame = axes.rect(offset + (thickness - axes.along(frame.size)) / 2, position, frame.size);
            position += axes.across(frame.size) + gap;
        }
        // Each line records its span along the flow and its items as the range from first up to,
        // not including, item.
        out.lines.push_back({ offset, offset + thickness, first, item });
        offset += thickness;
    }
    // The trailing inset and the footer length are added after the last line, and the sum becomes
    // the section's end.
    offset += axes.alongTrail(insets);
    if (axes.along(footer) > 0)
        out.footer = axes.band(offset, axes.along(footer), available);
    offset += axes.along(footer);
    out.end = offset;
    return offset;
}

std::vector<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& given) const
{
    std::vector<UICollectionViewLayoutAttributes> result;
    // The rect is standardized so that negative sizes still work; a null rect gives no elements.
    CGRect rect = given.standardized();
    if (rect.isNull())
        return result;
    CGFloat low = Axes { vertical() }.alongMin(rect);
    CGFloat high = Axes { vertical() }.alongMax(rect);
    // Finds the first section that ends at or after the rect's start; sections are then taken
    // while they start at or before its end.
    auto firstSection = std::lower_bound(m_sections.begin(), m_sections.end(), low, [](const Section& s, CGFloat v) { return s.end < v; });
    for (auto section = firstSection; section != m_sections.end() && section->start <= high; ++section) {
        long index = section - m_sections.begin();
        // Headers and footers use item 0 of their section as their index path.
        auto supplementary = [&](const std::optional<CGRect>& frame, const std::string& kind) {
            if (frame && frame->intersects(rect))
                result.push_back({ NSIndexPath::forItem(0, index), UICollectionElementCategory::SupplementaryView, kind, *frame });
        };
        supplementary(section->header, UICollectionElementKindSectionHeader);
        // The same search over the section's lines; items in a matching line are still tested one
        // by one, since the rect may cover only part of the line across the flow.
        auto line = std::lower_bound(section->lines.begin(), section->lines.end(), low, [](const Line& l, CGFloat v) { return l.end < v; });
        for (; line != section->lines.end() && line->start <= high; ++line) {
            for (long item = line->firstItem; item < line->endItem; ++item) {
                const CGRect& frame = section->itemFrames[static_cast<std::size_t>(item)];
                if (frame.intersects(rect))
                    result.push_back({ NSIndexPath::forItem(item, index), UICollectionElementCategory::Cell, {}, frame });
            }
        }
        supplementary(section->footer, UICollectionElementKindSectionFooter);
    }
    return result;
}

// Paths outside the prepared sections or items give nullopt.
std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<long>(m_sections.size()))
        return std::nullopt;
    const auto& frames = m_sections[static_cast<std::size_t>(path.section)].itemFrames;
    if (path.item < 0 || path.item >= static_cast<long>(frames.size()))
        return std::nullopt;
    return UICollectionViewLayoutAttributes { path, UICollectionElementCategory::Cell, {}, frames[static_cast<std::size_t>(path.item)] };
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<long>(m_sections.size()))
        return std::nullopt;
    const auto& section = m_sections[static_cast<std::size_t>(path.section)];
    // Any kind other than header or footer gives nullopt, and so does a section whose header or
    // footer had zero length.
    const auto& frame = kind == UICollectionElementKindSectionHeader ? section.header
        : kind == UICollectionElementKindSectionFooter                 ? section.footer
                                                                        : std::optional<CGRect>();
    if (!frame)
        return std::nullopt;
    return UICollectionViewLayoutAttributes { path, UICollectionElementCategory::SupplementaryView, kind, *frame };
}

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) const
{
    // Any size change, such as a width going from 320 to 375, asks for a new layout; a change of
    // origin alone, as when scrolling, does not.
    return newBounds.size != m_preparedForSize;
}
