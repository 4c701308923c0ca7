#pragma once

#include "UIKit/Lists/ReusableViewPool.h"
#include "UIKit/Lists/SelectableListView.h"
#include "UIKit/Lists/UICollectionViewCell.h"
#include "UIKit/Lists/UICollectionViewLayout.h"
#include "UIKit/Lists/UICollectionViewProtocols.h"

#include <map>
#include <set>

enum UICollectionViewScrollPosition : unsigned {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1u << 0,
    UICollectionViewScrollPositionCenteredVertically = 1u << 1,
    UICollectionViewScrollPositionBottom = 1u << 2,
    UICollectionViewScrollPositionLeft = 1u << 3,
    UICollectionViewScrollPositionCenteredHorizontally = 1u << 4,
    UICollectionViewScrollPositionRight = 1u << 5,
};

// A scrolling list of items placed by a layout. Only the elements inside the bounds exist as
// views: leaving ones go to reuse queues by identifier, entering ones are asked from the data
// source, which dequeues them. Item counts are read at reloadData (and on first layout) and kept
// until the next reload, so a data source that changes its count is seen consistently.
class UICollectionView : public SelectableListView {
public:
    static std::shared_ptr<UICollectionView> make(const CGRect& frame, UICollectionViewLayoutRef layout)
    {
        return std::make_shared<UICollectionView>(frame, std::move(layout));
    }
    UICollectionView(const CGRect& frame, UICollectionViewLayoutRef layout);
    ~UICollectionView() override;

    const UICollectionViewLayoutRef& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(UICollectionViewLayoutRef layout);

    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return m_delegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);

    // Cells are made by `factory` with a zero frame when no cell of the identifier waits for reuse.
    void registerClass(std::function<UICollectionViewCellRef()> factory, const std::string& identifier);
    template<typename Cell>
    void registerClass(const std::string& identifier)
    {
        registerClass([] { return std::make_shared<Cell>(CGRect {}); }, identifier);
    }
    void registerClassForSupplementaryViewOfKind(std::function<UICollectionReusableViewRef()> factory, const std::string& kind,
        const std::string& identifier);
    template<typename View>
    void registerClassForSupplementaryViewOfKind(const std::string& kind, const std::string& identifier)
    {
        registerClassForSupplementaryViewOfKind([] { return std::make_shared<View>(CGRect {}); }, kind, identifier);
    }
    // For the data source. An identifier that was never registered throws
    // NSInternalInconsistencyException after printing what is missing.
    UICollectionViewCellRef dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath& indexPath);
    UICollectionReusableViewRef dequeueReusableSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
        const NSIndexPath& indexPath);

    // Reads the counts again and replaces every shown element at the next layout pass.
    void reloadData();
    long numberOfSections();
    long numberOfItemsInSection(long section);

    // Shown cells only: null for an item outside the bounds.
    UICollectionViewCellRef cellForItemAtIndexPath(const NSIndexPath& indexPath) const;
    std::vector<UICollectionViewCellRef> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleItems() const;
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    // `point` in the collection view's (content) coordinates.
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath);

    // Scrolls so that the item sits at `position` (one flag per axis; none leaves that axis),
    // within the content's limits. An index path out of range is reported and ignored.
    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, unsigned position, bool animated);

    void setAllowsSelection(bool allows);
    void setAllowsMultipleSelection(bool allows);
    std::vector<NSIndexPath> indexPathsForSelectedItems() const { return { m_selected.begin(), m_selected.end() }; }
    // Programmatic selection: no delegate calls, as on the platform.
    void selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, unsigned position);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

    UIViewRef backgroundView() const { return m_backgroundView; }
    void setBackgroundView(UIViewRef view);

    void layoutSubviews() override;

private:
    using SupplementaryKey = std::pair<std::string, NSIndexPath>;

    bool isValid(const NSIndexPath& indexPath, const char* operation);
    void readCountsIfNeeded();
    void prepareLayoutIfNeeded();
    void recycleAll();
    void recycleCell(const NSIndexPath& indexPath, const UICollectionViewCellRef& cell);
    void showElements();
    UICollectionViewCellRef cellFromDataSource(const NSIndexPath& indexPath);
    UICollectionReusableViewRef supplementaryFromDataSource(const std::string& kind, const NSIndexPath& indexPath);

    std::optional<NSIndexPath> itemAtPoint(CGPoint point) override { return indexPathForItemAtPoint(point); }
    bool hasItem(const NSIndexPath& indexPath) override;
    void showHighlighted(const NSIndexPath& indexPath, bool highlighted) override;
    void showSelected(const NSIndexPath& indexPath, bool selected) override;
    bool shouldHighlight(const NSIndexPath& indexPath) override;
    void didHighlight(const NSIndexPath& indexPath) override;
    void didUnhighlight(const NSIndexPath& indexPath) override;
    std::optional<NSIndexPath> willSelect(const NSIndexPath& indexPath) override;
    void didSelect(const NSIndexPath& indexPath) override;
    void didDeselect(const NSIndexPath& indexPath) override;

    UICollectionViewLayoutRef m_layout;
    std::weak_ptr<UICollectionViewDataSource> m_dataSource;
    std::weak_ptr<UICollectionViewDelegate> m_delegate;
    ReusableViewPool<UICollectionViewCell> m_cellPool;
    std::map<std::string, ReusableViewPool<UICollectionReusableView>> m_supplementaryPools; // by kind

    std::optional<std::vector<long>> m_counts;
    bool m_reloadPending { true };
    CGSize m_preparedSize {};
    std::map<NSIndexPath, UICollectionViewCellRef> m_visibleCells;
    std::map<SupplementaryKey, UICollectionReusableViewRef> m_visibleSupplementary;
    UIViewRef m_backgroundView;
    bool m_inLayout { false };
};

using UICollectionViewRef = std::shared_ptr<UICollectionView>;
