/*
 * Declares the three callback interfaces a collection view talks to: a data source for section and
 * item counts, cells and supplementary views, a delegate for highlight, selection and display
 * events, and a flow-layout delegate that adds per-item and per-section sizes. The item count and
 * the cell are the only methods without a default, so an implementer overrides just those and
 * whatever else it needs. Each flow-layout method returns nullopt by default, which leaves the
 * layout's own property in force for that item or section.
 */
#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/UIGeometry.h"
#include "UIKit/UIScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;
class UICollectionReusableView;

// What a collection view shows. Held weakly by the collection view.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    // One section unless overridden, so a data source for a single list only needs to give item
    // counts and cells.
    virtual long numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
    virtual long collectionViewNumberOfItemsInSection(UICollectionView&, long section) = 0;
    // A cell dequeued from the collection view and configured for the item.
    virtual std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAt(UICollectionView&, const NSIndexPath&) = 0;
    virtual std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKind(UICollectionView&,
        const std::string& kind, const NSIndexPath&)
    {
        return nullptr;
    }
};

// What a collection view tells about selection and display; also its scroll view delegate.
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    // Both Should hooks answer true by default, so without an override every item can be
    // highlighted and selected.
    virtual bool collectionViewShouldHighlightItemAt(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void collectionViewDidHighlightItemAt(UICollectionView&, const NSIndexPath&) { }
    virtual void collectionViewDidUnhighlightItemAt(UICollectionView&, const NSIndexPath&) { }
    virtual bool collectionViewShouldSelectItemAt(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void collectionViewDidSelectItemAt(UICollectionView&, const NSIndexPath&) { }
    virtual void collectionViewDidDeselectItemAt(UICollectionView&, const NSIndexPath&) { }
    virtual void collectionViewWillDisplayCell(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) { }
    virtual void collectionViewDidEndDisplayingCell(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) { }
};

// Sizes a flow layout takes from the delegate; nullopt means "not given", and the layout's own
// property applies.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // Asked per item; a size given here applies to that item only, while the others keep the
    // layout's itemSize.
    virtual std::optional<CGSize> collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&)
    {
        return std::nullopt;
    }
    // The long argument of this and the following methods is the section index, so each section
    // can have its own insets, spacings and header and footer sizes.
    virtual std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAt(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumLineSpacingForSectionAt(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAt(UICollectionView&, UICollectionViewLayout&,
        long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForHeaderInSection(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForFooterInSection(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
};
