/*
 * The Home screen's view: a full-screen Metal preview with a horizontal filter carousel, an import
 * button and a share button over it. Swipes, arrow keys and taps on thumbnails all end in
 * selectCurrentFilter, which scrolls the carousel and tells the presenter the index; tapping the
 * preview shows or hides the controls. The presenter draws through drawInMTKView and sends new
 * carousel content through show. The controller also serves as picker, mail composer and carousel
 * delegate, and holds itself only weakly in every closure it hands out.
 */
#include "Tavik/Modules/Home/View/HomeViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSThread.h"
#include "QuillhammerComponents/Analytics/StoreReviewHelper.h"
#include "Tavik/Modules/Home/NavigationControllerOf.h"
#include "Tavik/Modules/Home/View/HomeCell.h"
#include "Tavik/Modules/Home/View/TavikStyle.h"
#include "UIKit/Gestures/UISwipeGestureRecognizer.h"
#include "UIKit/Gestures/UITapGestureRecognizer.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/SystemScreens/UIAlertController.h"
#include "UIKit/UIApplication.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace tavik {

namespace {

// Fixed texts of the rating alert, not passed through localized.
const char* const rateTitle = "Do you love us?";
const char* const rateMessage =
    "If you love our filters, please let us know. Your opinion is so meaningful to us. Thank you deeply.";

std::string localized(const char* key)
{
    return NSBundle::mainBundle()->localizedString(key);
}

}

std::shared_ptr<HomeViewController> HomeViewController::make(std::shared_ptr<HomePresenterContract> presenter)
{
    return std::make_shared<HomeViewController>(std::move(presenter));
}

// Builds the subviews without adding them: the carousel scrolls horizontally with 20-point insets
// and spacing, and the share button becomes a circle from its 25-point radius and the 50-point
// size set in activateLayout.
HomeViewController::HomeViewController(std::shared_ptr<HomePresenterContract> presenter)
    : m_presenter(std::move(presenter))
{
    auto layout = UICollectionViewFlowLayout::make();
    layout->setSectionInset({ 20, 20, 20, 20 });
    layout->setMinimumLineSpacing(20);
    layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    m_collectionView = UICollectionView::make({}, layout);
    m_collectionView->setBackgroundColor(UIColor::clear());
    // The thumbnails' shadows fall below the carousel.
    m_collectionView->setClipsToBounds(false);
    m_collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);

    m_metalView = MTKView::make({}, nullptr);
    m_metalView->setTranslatesAutoresizingMaskIntoConstraints(false);

    m_importButton = std::make_shared<UIButton>();
    m_importButton->setTitle(localized("Import"), UIControlStateNormal);
    applySharedButtonStyle(*m_importButton);
    m_importButton->setTranslatesAutoresizingMaskIntoConstraints(false);

    m_shareButton = std::make_shared<UIButton>();
    m_shareButton->layer()->setCornerRadius(25);
    m_shareButton->layer()->setBorderWidth(2);
    m_shareButton->layer()->setBorderColor(UIColor::black()->cgColor());
    m_shareButton->setBackgroundColor(UIColor::white());
    m_shareButton->setImage(UIImage::imageNamed("message"), UIControlStateNormal);
    m_shareButton->setTranslatesAutoresizingMaskIntoConstraints(false);
}

// Subviews are added before activateLayout because constraints need the views in one hierarchy,
// and the cell class is registered before any reload can dequeue it. Button targets hold the
// controller weakly, since the buttons it owns would otherwise keep it alive. The presenter's
// viewDidLoad comes last, when the carousel and the Metal view can take what it shows.
void HomeViewController::viewDidLoad()
{
    NSThread::assertMainThread();
    setUpNavigationBar();
    view()->setBackgroundColor(UIColor::white());
    for (const UIViewRef& subview : { UIViewRef(m_metalView), UIViewRef(m_collectionView), UIViewRef(m_importButton),
             UIViewRef(m_shareButton) })
        view()->addSubview(subview);
    m_collectionView->registerClass<HomeCell>(HomeCell::reuseIdentifier);
    m_collectionView->setDataSource(self());
    m_collectionView->setDelegate(self());
    activateLayout();
    std::weak_ptr<HomeViewController> weakSelf = self();
    m_importButton->addTarget([weakSelf](UIControl&, UIEvent*) {
        if (auto strong = weakSelf.lock())
            strong->didTapImportButton();
    }, UIControlEventTouchUpInside);
    m_shareButton->addTarget([weakSelf](UIControl&, UIEvent*) {
        if (auto strong = weakSelf.lock())
            strong->didTapShareButton();
    }, UIControlEventTouchUpInside);
    setUpGestures();
    m_presenter->viewDidLoad();
}

// The left item opens the mail composer and the right one the rating alert; with no navigation
// controller above, the bar stays unstyled but the items are still set.
void HomeViewController::setUpNavigationBar()
{
    if (auto* navigation = navigationControllerOf(*this)) {
        // An image without pixels: no hairline under the bar.
        navigation->navigationBar()->setShadowImage(UIImage::make(CGImage::make(1, 1)));
        navigation->navigationBar()->setBarTintColor(UIColor::white());
    }
    std::weak_ptr<HomeViewController> weakSelf = self();
    auto mail = UIBarButtonItem::make(UIImage::imageNamed("settings"), UIBarButtonItemStyle::plain, [weakSelf](UIBarButtonItem&) {
        if (auto strong = weakSelf.lock())
            strong->didTapMailButton();
    });
    auto rate = UIBarButtonItem::make(UIImage::imageNamed("heart"), UIBarButtonItemStyle::plain, [weakSelf](UIBarButtonItem&) {
        if (auto strong = weakSelf.lock())
            strong->showRateUs();
    });
    mail->setTintColor(UIColor::black());
    rate->setTintColor(UIColor::black());
    navigationItem()->setLeftBarButtonItem(mail);
    navigationItem()->setRightBarButtonItem(rate);
}

// The Metal view fills the safe area; the carousel, one thumbnail high, sits 16 points above the
// import button, which is centred 24 points above the safe bottom, with the share button on that
// same bottom line at the right.
void HomeViewController::activateLayout()
{
    auto safeArea = view()->safeAreaLayoutGuide();
    NSLayoutConstraint::activateConstraints({
        m_metalView->topAnchor().constraintEqualTo(safeArea->topAnchor()),
        m_metalView->leadingAnchor().constraintEqualTo(safeArea->leadingAnchor()),
        m_metalView->trailingAnchor().constraintEqualTo(safeArea->trailingAnchor()),
        m_metalView->bottomAnchor().constraintEqualTo(safeArea->bottomAnchor()),

        m_collectionView->leadingAnchor().constraintEqualTo(safeArea->leadingAnchor()),
        m_collectionView->trailingAnchor().constraintEqualTo(safeArea->trailingAnchor()),
        m_collectionView->bottomAnchor().constraintEqualTo(m_importButton->topAnchor(), -16),
        m_collectionView->heightAnchor().constraintEqualToConstant(itemSide),

        m_importButton->bottomAnchor().constraintEqualTo(safeArea->bottomAnchor(), -24),
        m_importButton->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        m_importButton->widthAnchor().constraintEqualToConstant(150),
        m_importButton->heightAnchor().constraintEqualToConstant(50),

        m_shareButton->bottomAnchor().constraintEqualTo(safeArea->bottomAnchor(), -24),
        m_shareButton->trailingAnchor().constraintEqualTo(view()->trailingAnchor(), -16),
        m_shareButton->widthAnchor().constraintEqualToConstant(50),
        m_shareButton->heightAnchor().constraintEqualToConstant(50),
    });
}

// Swipes are read on the whole view but taps only on the Metal view, so a tap on a thumbnail
// selects it instead of toggling the controls.
void HomeViewController::setUpGestures()
{
    auto left = UISwipeGestureRecognizer::make();
    left->setDirection(UISwipeGestureRecognizerDirectionLeft);
    left->addTarget([weakSelf = std::weak_ptr(self())](UIGestureRecognizer&) {
        if (auto strong = weakSelf.lock())
            strong->didSwipeLeft();
    });
    auto right = UISwipeGestureRecognizer::make();
    right->setDirection(UISwipeGestureRecognizerDirectionRight);
    right->addTarget([weakSelf = std::weak_ptr(self())](UIGestureRecognizer&) {
        if (auto strong = weakSelf.lock())
            strong->didSwipeRight();
    });
    auto tap = UITapGestureRecognizer::make();
    tap->addTarget([weakSelf = std::weak_ptr(self())](UIGestureRecognizer&) {
        if (auto strong = weakSelf.lock())
            strong->didTap();
    });
    view()->addGestureRecognizer(left);
    view()->addGestureRecognizer(right);
    m_metalView->addGestureRecognizer(tap);
}

// Each command holds the controller weakly and calls the member function it was given; the space
// bar toggles the controls as a tap does.
std::vector<std::shared_ptr<UIKeyCommand>> HomeViewController::keyCommands() const
{
    // The arrow points where the carousel moves: Right shows the next filter, as a left swipe does.
    std::weak_ptr<HomeViewController> weakSelf
        = std::static_pointer_cast<HomeViewController>(const_cast<HomeViewController*>(this)->shared_from_this());
    auto command = [weakSelf](const char* input, void (HomeViewController::*action)()) {
        return UIKeyCommand::make(input, UIKeyModifierNone, [weakSelf, action](UIKeyCommand&) {
            if (auto strong = weakSelf.lock())
                ((*strong).*action)();
        });
    };
    return {
        command(UIKeyInputRightArrow, &HomeViewController::didSwipeLeft),
        command(UIKeyInputLeftArrow, &HomeViewController::didSwipeRight),
        command(" ", &HomeViewController::didTap),
    };
}

// The models are replaced at once, while the carousel reloads on a later pass of the main queue,
// after the caller has returned.
void HomeViewController::show(const std::vector<HomeCellViewModel>& viewModels)
{
    m_viewModels = viewModels;
    std::weak_ptr<HomeViewController> weakSelf = self();
    DispatchQueue::main()->async([weakSelf] {
        if (auto strong = weakSelf.lock())
            strong->m_collectionView->reloadData();
    });
}

void HomeViewController::setNeedsRedraw()
{
    m_metalView->setNeedsDisplay();
}

void HomeViewController::drawInMTKView(MTKView& view)
{
    // Under the Share screen the preview is out of the window: drawing it would only take the
    // device from the export. The frames meanwhile are dropped by the context.
    if (!view.window())
        return;
    m_presenter->draw(view);
}

// Moves to the next filter and stops at the last. Example: with 3 filters at index 2, min(3, 2)
// keeps 2; with none, min(1, -1) gives -1, which selectCurrentFilter lifts back to 0.
void HomeViewController::didSwipeLeft()
{
    m_currentIndex = std::min(m_currentIndex + 1, static_cast<long>(m_viewModels.size()) - 1);
    selectCurrentFilter();
}

// Moves to the previous filter and stops at 0.
void HomeViewController::didSwipeRight()
{
    m_currentIndex = std::max(m_currentIndex - 1, 0L);
    selectCurrentFilter();
}

// The carousel scrolls only to an existing item, but the presenter gets the index in every case;
// with no filters it receives 0, which it treats as out of range.
void HomeViewController::selectCurrentFilter()
{
    // Without filters there is no item to go to; the index stays at the first.
    m_currentIndex = std::max(m_currentIndex, 0L);
    if (m_currentIndex < static_cast<long>(m_viewModels.size()))
        m_collectionView->scrollToItemAtIndexPath(NSIndexPath::forItem(m_currentIndex, 0),
            UICollectionViewScrollPositionCenteredHorizontally, true);
    m_presenter->selectFilter(m_currentIndex);
}

// Toggles the import button and the carousel in one animation; any opacity other than exactly 1
// counts as hidden and goes to 1. The share button stays.
void HomeViewController::didTap()
{
    auto importLayer = m_importButton->layer();
    auto carousel = m_collectionView;
    UIView::animate(tapAnimationDuration, [importLayer, carousel] {
        importLayer->setOpacity(importLayer->opacity() != 1 ? 1 : 0);
        carousel->setHidden(!carousel->isHidden());
    });
}

// Shares the filter at the current index; the presenter checks the range.
void HomeViewController::didTapShareButton()
{
    m_presenter->shareFilter(NSIndexPath::forItem(m_currentIndex, 0));
}

void HomeViewController::didTapImportButton()
{
    m_presenter->importVideo();
}

// Without a mail account nothing opens; the controller receives the composer's result and
// dismisses it.
void HomeViewController::didTapMailButton()
{
    if (!MFMailComposeViewController::canSendMail())
        return;
    auto composer = MFMailComposeViewController::make();
    composer->mailComposeDelegate = std::static_pointer_cast<MFMailComposeViewControllerDelegate>(self());
    composer->setSubject(localized("Meaningful feedback"));
    composer->setToRecipients({ supportAddress });
    present(composer, true);
}

// The first action asks for a store review and ignores its result; the second opens the feedback
// mail through a weak reference to the controller.
void HomeViewController::showRateUs()
{
    auto alert = UIAlertController::make(rateTitle, rateMessage, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("\U0001F60A", UIAlertActionStyle::defaultStyle, [](UIAlertAction&) {
        quillhammer::StoreReviewHelper::show([](bool) { });
    }));
    std::weak_ptr<HomeViewController> weakSelf = self();
    alert->addAction(UIAlertAction::make("\U0001F61E", UIAlertActionStyle::defaultStyle, [weakSelf](UIAlertAction&) {
        if (auto strong = weakSelf.lock())
            strong->didTapMailButton();
    }));
    present(alert, true);
}

long HomeViewController::collectionViewNumberOfItemsInSection(UICollectionView&, long)
{
    return static_cast<long>(m_viewModels.size());
}

// The abort fires only when the dequeued cell is no HomeCell, which the registration in
// viewDidLoad rules out for this identifier.
UICollectionViewCellRef HomeViewController::collectionViewCellForItemAt(UICollectionView& collectionView,
    const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<HomeCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(HomeCell::reuseIdentifier, indexPath));
    if (!cell) {
        std::fputs("Unable to dequeue HomeCell\n", stderr);
        std::abort();
    }
    if (indexPath.row() >= 0 && indexPath.row() < static_cast<long>(m_viewModels.size()))
        cell->setViewModel(m_viewModels[static_cast<std::size_t>(indexPath.row())]);
    return cell;
}

// A tapped thumbnail takes the same path as swipes and arrow keys.
void HomeViewController::collectionViewDidSelectItemAt(UICollectionView&, const NSIndexPath& indexPath)
{
    m_currentIndex = indexPath.row();
    selectCurrentFilter();
}

// Every thumbnail is a square of itemSide, which is also the carousel's height.
std::optional<CGSize> HomeViewController::collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&,
    const NSIndexPath&)
{
    return CGSize { itemSide, itemSide };
}

std::optional<UIEdgeInsets> HomeViewController::collectionViewLayoutInsetForSectionAt(UICollectionView& collectionView,
    UICollectionViewLayout& layout, long)
{
    // The layout's 20 points above and below leave no room for a whole thumbnail in the carousel's
    // height: they give way, so that the thumbnails are not cut off.
    auto inset = static_cast<UICollectionViewFlowLayout&>(layout).sectionInset();
    // Example: with the carousel itemSide high, room falls 40 short of itemSide, so both insets
    // become max(0, 0 / 2) = 0; before layout, at a height of 0, they clamp to 0 as well.
    CGFloat room = collectionView.bounds().height() - inset.top - inset.bottom;
    if (room < itemSide)
        inset.top = inset.bottom = std::max<CGFloat>(0, (collectionView.bounds().height() - itemSide) / 2);
    return inset;
}

// Only an NSURL stored under the media key counts, since any_cast to a pointer gives null for any
// other type. The URL is copied into the dismissal closure, and playback starts only once the
// picker has gone.
void HomeViewController::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
    const UIImagePickerInfo& info)
{
    auto found = info.find(UIImagePickerControllerMediaURL);
    const NSURL* url = found == info.end() ? nullptr : std::any_cast<NSURL>(&found->second);
    // A pick without a movie leaves the picker open.
    if (!url)
        return;
    std::weak_ptr<HomeViewController> weakSelf = self();
    picker.dismiss(true, [weakSelf, url = *url] {
        if (auto strong = weakSelf.lock())
            strong->m_presenter->playVideo(url);
    });
}

// Cancelling only closes the picker; the current video keeps playing.
void HomeViewController::imagePickerControllerDidCancel(UIImagePickerController& picker)
{
    picker.dismiss(true);
}

// The composer is dismissed whatever the result, errors included.
void HomeViewController::mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>& controller,
    MFMailComposeResult, const std::optional<std::string>&)
{
    controller->dismissViewControllerAnimated(true, {});
}

}
