#pragma once

#include "MessageUI/MFMailComposeViewController.h"
#include "MetalKit/MTKView.h"
#include "Tavik/Modules/Home/HomeContracts.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewProtocols.h"
#include "UIKit/SystemScreens/UIImagePickerController.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <memory>
#include <vector>

class UIAlertController;

namespace tavik {

// The Home screen: the filtered video full screen, a carousel of round filter thumbnails above
// the Import button, a round share button, and a bar with the feedback mail and the rating
// prompt. Swipes (or the arrow keys) change the filter, a tap (or Space) hides the carousel.
// Main thread only.
class HomeViewController final : public UIViewController,
                                 public HomeViewControllerContract,
                                 public MTKViewDelegate,
                                 public UICollectionViewDataSource,
                                 public UICollectionViewDelegateFlowLayout,
                                 public UIImagePickerControllerDelegate,
                                 public MFMailComposeViewControllerDelegate {
public:
    static constexpr CGFloat itemSide = 80;
    static constexpr double tapAnimationDuration = 0.25;
    // Where the feedback mail goes.
    static constexpr const char* supportAddress = "feedback@tavik.app";

    static std::shared_ptr<HomeViewController> make(std::shared_ptr<HomePresenterContract> presenter);
    explicit HomeViewController(std::shared_ptr<HomePresenterContract> presenter);

    const std::shared_ptr<HomePresenterContract>& presenter() const { return m_presenter; }
    const UICollectionViewRef& collectionView() const { return m_collectionView; }
    const UIButtonRef& importButton() const { return m_importButton; }
    const UIButtonRef& shareButton() const { return m_shareButton; }
    const std::vector<HomeCellViewModel>& viewModels() const { return m_viewModels; }
    long currentIndex() const { return m_currentIndex; }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
    std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override;

    // HomeViewControllerContract.
    std::shared_ptr<MTKView> metalView() const override { return m_metalView; }
    void show(const std::vector<HomeCellViewModel>& viewModels) override;
    void setNeedsRedraw() override;

    // What the gestures, buttons and bar items do.
    void didSwipeLeft();
    void didSwipeRight();
    void didTap();
    void didTapShareButton();
    void didTapImportButton();
    void didTapMailButton();
    void showRateUs();

    // MTKViewDelegate.
    void mtkViewDrawableSizeWillChange(MTKView&, CGSize) override { }
    void drawInMTKView(MTKView& view) override;

    // The carousel.
    long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override;
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView&, const NSIndexPath& indexPath) override;
    void collectionViewDidSelectItemAt(UICollectionView&, const NSIndexPath& indexPath) override;
    std::optional<CGSize> collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&) override;
    std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAt(UICollectionView&, UICollectionViewLayout&, long) override;

    // The video picker and the mail composer.
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker, const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override;
    void mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>& controller, MFMailComposeResult result,
        const std::optional<std::string>& error) override;

private:
    std::shared_ptr<HomeViewController> self() { return UIViewController::self<HomeViewController>(); }
    void setUpNavigationBar();
    void activateLayout();
    void setUpGestures();
    // Scrolls the carousel to the current filter and makes it the presenter's.
    void selectCurrentFilter();

    std::shared_ptr<HomePresenterContract> m_presenter;
    UICollectionViewRef m_collectionView;
    std::shared_ptr<MTKView> m_metalView;
    UIButtonRef m_importButton;
    UIButtonRef m_shareButton;
    std::vector<HomeCellViewModel> m_viewModels;
    long m_currentIndex { 0 };
};

}
