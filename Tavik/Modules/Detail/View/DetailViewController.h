#pragma once

#include "Tavik/Modules/Detail/StatisticsContracts.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewProtocols.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace tavik {

// The Detail screen: the author's photos in a two-column grid, the photo's counts in its footer and
// a round close button. What the presenter shows arrives off the main thread and is moved there.
class DetailViewController final : public UIViewController,
                                   public DetailsView,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegateFlowLayout {
public:
    static constexpr CGFloat closeButtonCornerRadius = 18.0;
    static constexpr CGFloat footerHeight = 100.0;
    static constexpr CGFloat lineSpacing = 4.0;
    static constexpr CGFloat margin = 4.0;

    static std::shared_ptr<DetailViewController> make() { return std::make_shared<DetailViewController>(); }
    DetailViewController();

    std::shared_ptr<DetailsPresentation> presenter;
    const UICollectionViewRef& collectionView() const { return m_collectionView; }
    const std::shared_ptr<UIButton>& closeButton() const { return m_closeButton; }
    const std::vector<Photo>& photos() const { return m_photos; }
    const std::optional<PhotoStatistic>& statistic() const { return m_statistic; }

    void viewDidLoad() override;

    // DetailsView, from any thread.
    void show(const std::vector<Photo>& photos) override;
    void show(const PhotoStatistic& statistic) override;

    void didTapCloseButton();

    // Whether an image of a shown cell is still on its way (main thread).
    bool isLoadingImages() const;

    // The grid.
    long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override;
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView&, const NSIndexPath& indexPath) override;
    UICollectionReusableViewRef collectionViewViewForSupplementaryElementOfKind(UICollectionView&, const std::string& kind,
        const NSIndexPath& indexPath) override;
    std::optional<CGSize> collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&) override;
    std::optional<CGSize> collectionViewLayoutReferenceSizeForFooterInSection(UICollectionView&, UICollectionViewLayout&, long) override;
    std::optional<CGFloat> collectionViewLayoutMinimumLineSpacingForSectionAt(UICollectionView&, UICollectionViewLayout&, long) override;
    std::optional<CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAt(UICollectionView&, UICollectionViewLayout&,
        long) override;

private:
    std::shared_ptr<DetailViewController> self();
    void configureShownFooters();

    UICollectionViewRef m_collectionView;
    std::shared_ptr<UIButton> m_closeButton;
    std::vector<Photo> m_photos;
    std::optional<PhotoStatistic> m_statistic;
};

}
