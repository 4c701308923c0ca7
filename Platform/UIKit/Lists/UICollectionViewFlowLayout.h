#pragma once

#include "UIKit/Lists/UICollectionViewLayout.h"
#include "UIKit/UIGeometry.h"

enum class UICollectionViewScrollDirection { Vertical, Horizontal };

// Items in lines: along the cross axis until a line is full, lines one after another along the
// scroll direction, with an optional header and footer per section. Sizes, insets and spacings
// come from the collection view's flow-layout delegate where it gives them, else from here.
// A line always holds at least one item, even one larger than the line.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    static std::shared_ptr<UICollectionViewFlowLayout> make() { return std::make_shared<UICollectionViewFlowLayout>(); }

    UICollectionViewScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(UICollectionViewScrollDirection direction);
    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize size);
    CGFloat minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(CGFloat spacing);
    CGFloat minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(CGFloat spacing);
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const UIEdgeInsets& insets);
    CGSize headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(CGSize size);
    CGSize footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(CGSize size);

    void prepareLayout() override;
    CGSize collectionViewContentSize() const override { return m_contentSize; }
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const CGRect& rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& path) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
        const NSIndexPath& path) const override;
    bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) const override;

private:
    struct Line {
        CGFloat start; // along the scroll axis
        CGFloat end;
        long firstItem;
        long endItem;
    };
    struct Section {
        std::vector<CGRect> itemFrames;
        std::vector<Line> lines;
        std::optional<CGRect> header;
        std::optional<CGRect> footer;
        CGFloat start;
        CGFloat end;
    };
    bool vertical() const { return m_scrollDirection == UICollectionViewScrollDirection::Vertical; }
    // Sets a field that shapes the layout, which is then made again.
    template<typename T>
    void change(T& field, T value);
    CGFloat layoutSection(long section, long count, CGFloat offset, CGSize available, Section& out) const;

    UICollectionViewScrollDirection m_scrollDirection { UICollectionViewScrollDirection::Vertical };
    CGSize m_itemSize { 50, 50 };
    CGFloat m_minimumLineSpacing { 10 };
    CGFloat m_minimumInteritemSpacing { 10 };
    UIEdgeInsets m_sectionInset {};
    CGSize m_headerReferenceSize {};
    CGSize m_footerReferenceSize {};

    std::vector<Section> m_sections;
    CGSize m_contentSize {};
    CGSize m_preparedForSize {};
};

using UICollectionViewFlowLayoutRef = std::shared_ptr<UICollectionViewFlowLayout>;
