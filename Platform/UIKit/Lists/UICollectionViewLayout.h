#pragma once

#include "UIKit/Lists/UICollectionViewLayoutAttributes.h"

#include <memory>
#include <optional>
#include <vector>

class UICollectionView;

// Places a collection view's elements. The collection view asks prepareLayout() after the
// layout was invalidated (reloadData, a change of size), then only for the elements in the
// rectangle it shows, so that a layout can answer in time that does not grow with the item count.
class UICollectionViewLayout : public std::enable_shared_from_this<UICollectionViewLayout> {
public:
    virtual ~UICollectionViewLayout() = default;

    UICollectionView* collectionView() const { return m_collectionView; }

    virtual void prepareLayout() { }
    virtual CGSize collectionViewContentSize() const { return {}; }
    virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const CGRect& rect) const { return {}; }
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath&) const { return std::nullopt; }
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
        const NSIndexPath&) const
    {
        return std::nullopt;
    }
    // True when a new bounds (a scroll, a resize) needs prepareLayout() again.
    virtual bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) const { return false; }

    void invalidateLayout();
    bool isValid() const { return m_valid; }

private:
    friend class UICollectionView;
    void setCollectionView(UICollectionView* view) { m_collectionView = view; }
    void didPrepare() { m_valid = true; }
    void markInvalid() { m_valid = false; }

    UICollectionView* m_collectionView { nullptr };
    bool m_valid { false };
};

using UICollectionViewLayoutRef = std::shared_ptr<UICollectionViewLayout>;
