/*
 * Shows a grid of the author's photos with a statistics footer and a close button, acting as the
 * grid's data source and delegate. The presenter's show calls may come from another thread, so
 * each one hops to the main queue, holding the controller weakly, before touching m_photos or
 * m_statistic. Cells get their photo's small URL; footers are filled in when dequeued and, when
 * statistics arrive later, any footer already among the grid's subviews is updated.
 */
#include "Tavik/Modules/Detail/View/DetailViewController.h"

#include "Tavik/Modules/Detail/View/DetailCell.h"
#include "Tavik/Modules/Detail/View/DetailFooter.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSThread.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIColor.h"
#include "UIKit/Controls/UIButton.h"
#include "QuartzCore/CALayer.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace tavik {

namespace {

std::shared_ptr<UIButton> makeCloseButton()
{
    auto button = UIButton::make(UIButtonType::Custom);
    button->setImage(UIImage::imageNamed("close"), UIControlStateNormal);
    button->setBackgroundColor(UIColor::white());
    button->layer()->setCornerRadius(DetailViewController::closeButtonCornerRadius);
    return button;
}

}

DetailViewController::DetailViewController()
    : m_collectionView(UICollectionView::make({}, UICollectionViewFlowLayout::make()))
    , m_closeButton(makeCloseButton())
{
}

std::shared_ptr<DetailViewController> DetailViewController::self()
{
    // Requires the controller to be owned by a shared_ptr already, as shared_from_this does;
    // viewDidLoad relies on this when setting data source and delegate.
    return std::static_pointer_cast<DetailViewController>(shared_from_this());
}

void DetailViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Only a navigation controller parent hides its bar, animated; any other parent is left alone.
    if (auto* navigation = dynamic_cast<UINavigationController*>(parentViewController()))
        navigation->setNavigationBarHidden(true, true);

    const auto& root = view();
    root->setBackgroundColor(UIColor::white());
    root->addSubview(m_collectionView);
    root->addSubview(m_closeButton);

    m_collectionView->registerClass<DetailCell>(DetailCell::reuseIdentifier);
    m_collectionView->registerClassForSupplementaryViewOfKind<DetailFooter>(UICollectionElementKindSectionFooter, DetailFooter::reuseIdentifier);
    // Data source and delegate are set before the presenter starts its fetches further down.
    m_collectionView->setDataSource(self());
    m_collectionView->setDelegate(self());

    m_collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto safeArea = root->safeAreaLayoutGuide();
    // Inset by margin on each side of the safe area; the bottom and trailing constants are
    // negative to pull inward.
    NSLayoutConstraint::activateConstraints({
        m_collectionView->topAnchor().constraintEqualTo(safeArea->topAnchor(), margin),
        m_collectionView->bottomAnchor().constraintEqualTo(safeArea->bottomAnchor(), -margin),
        m_collectionView->leadingAnchor().constraintEqualTo(safeArea->leadingAnchor(), margin),
        m_collectionView->trailingAnchor().constraintEqualTo(safeArea->trailingAnchor(), -margin),
    });
    m_collectionView->setBackgroundColor(UIColor::white());

    assert(presenter && "the module is assembled before its view loads");
    presenter->viewDidLoad();

    m_closeButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Pinned inside the grid's top right corner, margin points from each edge.
    NSLayoutConstraint::activateConstraints({
        m_closeButton->topAnchor().constraintEqualTo(m_collectionView->topAnchor(), margin),
        m_closeButton->trailingAnchor().constraintEqualTo(m_collectionView->trailingAnchor(), -margin),
    });
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // Held weakly so the button, owned by the controller, does not keep it alive.
    m_closeButton->addTarget([weakSelf](UIControl&, UIEvent*) {
        if (auto controller = std::static_pointer_cast<DetailViewController>(weakSelf.lock()))
            controller->didTapCloseButton();
    }, UIControlEventTouchUpInside);
}

void DetailViewController::show(const std::vector<Photo>& photos)
{
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // photos is copied into the block because the caller's vector may be gone by the time the main
    // queue runs it.
    DispatchQueue::main()->async([weakSelf, photos] {
        auto controller = std::static_pointer_cast<DetailViewController>(weakSelf.lock());
        if (!controller)
            return;
        controller->m_photos = photos;
        controller->m_collectionView->reloadData();
    });
}

void DetailViewController::show(const PhotoStatistic& statistic)
{
    // Stored on the main queue, where the footer reads it; a footer already shown is brought up
    // to date instead of waiting for the grid to ask again.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    DispatchQueue::main()->async([weakSelf, statistic] {
        auto controller = std::static_pointer_cast<DetailViewController>(weakSelf.lock());
        if (!controller)
            return;
        controller->m_statistic = statistic;
        controller->configureShownFooters();
    });
}

void DetailViewController::configureShownFooters()
{
    // Without statistics there is nothing to show, and footers keep their current text.
    if (!m_statistic)
        return;
    // Footers are found among the grid's current subviews, so only footers already in the view are
    // updated.
    for (const auto& subview : m_collectionView->subviews()) {
        if (auto footer = std::dynamic_pointer_cast<DetailFooter>(subview))
            footer->setViewModel(DetailFooterViewModel::make(*m_statistic));
    }
}

void DetailViewController::didTapCloseButton()
{
    dismiss(true);
}

bool DetailViewController::isLoadingImages() const
{
    NSThread::assertMainThread();
    for (const auto& cell : m_collectionView->visibleCells()) {
        if (auto detail = std::dynamic_pointer_cast<DetailCell>(cell); detail && detail->isLoadingImage())
            return true;
    }
    return false;
}

long DetailViewController::collectionViewNumberOfItemsInSection(UICollectionView&, long)
{
    return static_cast<long>(m_photos.size());
}

UICollectionViewCellRef DetailViewController::collectionViewCellForItemAt(UICollectionView& collectionView, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<DetailCell>(collectionView.dequeueReusableCellWithReuseIdentifier(DetailCell::reuseIdentifier, indexPath));
    // The registration in viewDidLoad makes every dequeue under this identifier a DetailCell;
    // anything else ends the program.
    if (!cell) {
        std::fputs("Unable to dequeue DetailCell\n", stderr);
        std::abort();
    }
    // Item indexes follow collectionViewNumberOfItemsInSection, which reports m_photos.size(); at
    // throws if the two ever differ.
    cell->setImageURL(m_photos.at(static_cast<std::size_t>(indexPath.item)).urls.small);
    return cell;
}

UICollectionReusableViewRef DetailViewController::collectionViewViewForSupplementaryElementOfKind(UICollectionView& collectionView,
    const std::string& kind, const NSIndexPath& indexPath)
{
    auto view = collectionView.dequeueReusableSupplementaryViewOfKind(UICollectionElementKindSectionFooter, DetailFooter::reuseIdentifier, indexPath);
    auto footer = std::dynamic_pointer_cast<DetailFooter>(view);
    // Until statistics arrive the footer is returned with whatever model it already had; show
    // fills it in later.
    if (!footer || !m_statistic)
        return view;
    footer->setViewModel(DetailFooterViewModel::make(*m_statistic));
    return footer;
}

std::optional<CGSize> DetailViewController::collectionViewLayoutSizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout&,
    const NSIndexPath&)
{
    // Half the grid width less 2 points, e.g. a 300-point grid gives 148-point squares, two to a
    // row with 4 points left between them.
    CGFloat side = collectionView.frame().size.width / 2 - 2.0;
    return CGSize {side, side};
}

std::optional<CGSize> DetailViewController::collectionViewLayoutReferenceSizeForFooterInSection(UICollectionView&, UICollectionViewLayout&, long)
{
    // A vertical flow layout ignores the footer's width and stretches it across the grid, so only
    // the height matters.
    return CGSize {0, footerHeight};
}

std::optional<CGFloat> DetailViewController::collectionViewLayoutMinimumLineSpacingForSectionAt(UICollectionView&, UICollectionViewLayout&, long)
{
    return lineSpacing;
}

// Two items of half the width less 2 points leave 4 points between them; the default spacing of
// 10 would push the second item onto a line of its own.
std::optional<CGFloat> DetailViewController::collectionViewLayoutMinimumInteritemSpacingForSectionAt(UICollectionView&,
    UICollectionViewLayout&, long)
{
    return lineSpacing;
}

}
