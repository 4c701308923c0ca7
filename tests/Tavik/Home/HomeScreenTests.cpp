/*
 * Drives the Home screen's view controller in a phone-sized headless window and checks its layout,
 * swipes, arrow keys, taps, buttons, rating alert and picker callbacks against a presenter that
 * only records what it is asked. SetUp makes the controller around RecordingPresenter, points the
 * presenter's view back at it, wraps it in a navigation controller and shows it. Each test then
 * feeds synthesized touches or keys and advances the manual clock, so animations and run-loop work
 * finish before the records and view state are checked.
 */
#include "HomeTestSupport.h"

#include "Foundation/NSRunLoop.h"
#include "MessageUI/MFMailComposeViewController.h"
#include "MetalKit/MTKView.h"
#include "StoreKit/SKStoreReviewController.h"
#include "Tavik/Modules/Home/View/HomeCell.h"
#include "Tavik/Modules/Home/View/HomeViewController.h"
#include "TemporaryDirectory.h"
#include "UIKit/Navigation/UINavigationBarButton.h"
#include "UIKit/SystemScreens/UIAlertController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace tavik;

namespace {

// What the Home screen asks of its presenter, recorded; loading shows the sixteen thumbnails.
struct RecordingPresenter : HomePresenterContract {
    // Weak so the presenter does not own the controller; SetUp fills it before the view loads, and
    // viewDidLoad dereferences it unchecked.
    std::weak_ptr<HomeViewControllerContract> view;
    // Every index handed to selectFilter, in call order; the stepping test expects exactly one
    // entry per step, even a step that does not move.
    std::vector<long> selected;
    std::vector<NSIndexPath> shared;
    std::vector<NSURL> played;
    // Number of importVideo calls; the Import button test expects exactly one per tap.
    int imports = 0;
    int draws = 0;

    // One view model per offered shader, in the order offeredMetalShaders gives them, named by its
    // thumbnail; the first test expects sixteen.
    void viewDidLoad() override
    {
        std::vector<HomeCellViewModel> models;
        for (MetalShader shader : offeredMetalShaders())
            models.push_back({ std::string(thumbnailName(shader)) });
        view.lock()->show(models);
    }
    void shareFilter(const NSIndexPath& indexPath) override { shared.push_back(indexPath); }
    void importVideo() override { ++imports; }
    void playVideo(const NSURL& url) override { played.push_back(url); }
    // Only counted: drawing itself is not under test here.
    void draw(MTKView&) override { ++draws; }
    void selectFilter(long index) override { selected.push_back(index); }
};

class HomeScreenTest : public WindowTest {
protected:
    // The base SetUp must come first, since it provides the window, clock and synthesizer used
    // below.
    void SetUp() override
    {
        WindowTest::SetUp();
        home = HomeViewController::make(presenter);
        // Must precede show, which loads the view and so calls viewDidLoad, where an empty weak
        // pointer would be dereferenced.
        presenter->view = home;
        navigation = UINavigationController::make(home);
        show(navigation);
        // Six display refreshes, enough for the first layout and viewDidLoad's models to reach the
        // carousel.
        advance(0.1);
    }

    // Where the carousel's item is on screen now.
    CGPoint itemCentre(long item)
    {
        // Items are laid out in the carousel's scrolling content, so the frame is converted to
        // window coordinates (nullptr target) before it can be tapped or compared with the screen
        // width.
        auto& carousel = *home->collectionView();
        auto attributes = carousel.layoutAttributesForItemAtIndexPath(NSIndexPath::forItem(item, 0));
        EXPECT_TRUE(attributes);
        auto frame = attributes->frame;
        return carousel.convertPointToView({ frame.midX(), frame.midY() }, nullptr);
    }

    void swipe(bool left)
    {
        // A left swipe moves the finger from x 300 to x 90 (the next filter); a right swipe the
        // other way, both at y 400 through the screen's middle x of 195.
        CGPoint from { left ? 300.0 : 90.0, 400 };
        CGPoint to { left ? 90.0 : 300.0, 400 };
        // A three-point drag lasting 0.2 s, then half a second so the carousel's deceleration and
        // snapping end before the index is read.
        synthesizer->drag({ from, { (from.x + to.x) / 2, 400 }, to }, 0.2);
        advance(0.5);
    }
    void press(const char* input)
    {
        // One key press, with the same half-second settling as a swipe.
        synthesizer->pressKey({ input });
        advance(0.5);
    }

    // Made with the fixture so SetUp can hand it to HomeViewController::make and then set its
    // view.
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<HomeViewController> home;
    std::shared_ptr<UINavigationController> navigation;
};

}

TEST_F(HomeScreenTest, ItShowsTheCarouselOfRoundThumbnailsAboveItsButtons)
{
    EXPECT_EQ(home->viewModels().size(), 16u);
    EXPECT_EQ(home->collectionView()->numberOfItemsInSection(0), 16);
    EXPECT_EQ(home->currentIndex(), 0);
    EXPECT_TRUE(home->prefersStatusBarHidden());
    auto cell = std::dynamic_pointer_cast<HomeCell>(home->collectionView()->cellForItemAtIndexPath(NSIndexPath::forItem(0, 0)));
    ASSERT_TRUE(cell);
    // The first cell shows the first offered shader's thumbnail name as given by viewDidLoad.
    EXPECT_EQ(cell->viewModel()->imageURL, "filter20");
    ASSERT_TRUE(cell->imageView()->image()) << "the thumbnail is in the bundle";
    EXPECT_EQ(cell->frame().size, (CGSize { 80, 80 }));
    // A radius of half the 80-point side makes the thumbnail a circle.
    EXPECT_EQ(cell->contentView()->layer()->cornerRadius(), 40);
    EXPECT_EQ(cell->contentView()->layer()->borderWidth(), 3);
    EXPECT_TRUE(cell->contentView()->layer()->masksToBounds());
    EXPECT_EQ(cell->layer()->shadowOpacity(), 1);
    EXPECT_EQ(cell->layer()->shadowRadius(), 6);
    // Whole thumbnails: the carousel's height holds them.
    EXPECT_GE(cell->frame().minY(), 0);
    EXPECT_LE(cell->frame().maxY(), home->collectionView()->bounds().height());

    // Buttons at the bottom of the screen, the carousel 16 points above Import.
    auto importFrame = home->importButton()->frame();
    EXPECT_EQ(importFrame.size, (CGSize { 150, 50 }));
    // 844 is the screen height set by WindowTest::SetUp; Import sits 24 points above the bottom.
    EXPECT_EQ(importFrame.maxY(), 844 - 24);
    // 195 is half of the 390-point width: Import is centred.
    EXPECT_EQ(importFrame.midX(), 195);
    // Share is 50 × 50, 16 points from the right edge (x 324) with its bottom on Import's (y 770).
    EXPECT_EQ(home->shareButton()->frame(), (CGRect { 390 - 16 - 50, 844 - 24 - 50, 50, 50 }));
    EXPECT_EQ(home->collectionView()->frame().maxY(), importFrame.minY() - 16);
    EXPECT_EQ(home->importButton()->currentTitle(), "Import");
    // Half of Import's 50-point height, so its ends are round.
    EXPECT_EQ(home->importButton()->layer()->cornerRadius(), 25);
    EXPECT_TRUE(home->shareButton()->currentImage());
    // The preview fills the screen below the bar, which has the mail and rating buttons.
    EXPECT_EQ(home->metalView()->frame(), (CGRect { 0, 44, 390, 800 }));
    EXPECT_EQ(home->metalView()->delegate(), nullptr) << "the presenter sets it";
    // The rating test takes the last of these two as the rating button and the first as the mail
    // button.
    EXPECT_EQ(navigation->navigationBar()->buttons().size(), 2u);
}

TEST_F(HomeScreenTest, SwipesAndArrowKeysStepThroughTheFiltersAndStopAtBothEnds)
{
    // A step's label, its action, and the index expected after it.
    struct Step {
        std::string name;
        std::function<void()> act;
        long index;
    };
    // Already at the first filter, a right swipe has nowhere to go: the index stays 0.
    std::vector<Step> steps { { "right swipe on the first", [&] { swipe(false); }, 0 } };
    for (long i = 1; i <= 15; ++i)
        steps.push_back({ "left swipe " + std::to_string(i), [&] { swipe(true); }, i });
    // Index 15 is the last of sixteen, so this swipe stays.
    steps.push_back({ "a 16th left swipe", [&] { swipe(true); }, 15 });
    steps.push_back({ "Right arrow on the last", [&] { press(UIKeyInputRightArrow); }, 15 });
    steps.push_back({ "Left arrow", [&] { press(UIKeyInputLeftArrow); }, 14 });
    steps.push_back({ "Right arrow", [&] { press(UIKeyInputRightArrow); }, 15 });

    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        EXPECT_EQ(home->currentIndex(), steps[i].index) << steps[i].name;
        // Every step, even one that stays, scrolls and selects.
        ASSERT_EQ(presenter->selected.size(), i + 1) << steps[i].name;
        EXPECT_EQ(presenter->selected.back(), steps[i].index) << steps[i].name;
    }
    // The carousel went as far as it goes: the last thumbnail is on screen.
    auto last = itemCentre(15);
    // Between 0 and the 390-point width: the last item's centre is inside the screen.
    EXPECT_GT(last.x, 0);
    EXPECT_LT(last.x, 390);
}

TEST_F(HomeScreenTest, ATapOnAThumbnailSelectsItAndTapsOnThePreviewHideAndShowTheCarousel)
{
    // Item 2's centre in window coordinates, computed before any scrolling.
    synthesizer->tap(itemCentre(2));
    advance(0.5);
    EXPECT_EQ(home->currentIndex(), 2);
    // Exactly one selection: the tap selected item 2 and nothing else.
    EXPECT_EQ(presenter->selected, std::vector<long> { 2 });
    // Centred: the item's middle, 20 + 2 × 100 + 40 points into the content, at the screen's.
    EXPECT_NEAR(home->collectionView()->contentOffset().x, 260 - 195, 0.5);

    // One tap hides the carousel and the Import button, the next brings them back; Space too.
    CGPoint preview { 195, 300 };
    auto tap = [&] { synthesizer->tap(preview); advance(0.3); };
    auto space = [&] { press(" "); };
    // The pair runs once with taps and once with Space, so each input must both hide and show,
    // starting from the shown state.
    for (auto& toggle : { std::function<void()>(tap), std::function<void()>(space) }) {
        toggle();
        EXPECT_TRUE(home->collectionView()->isHidden());
        // Import fades by opacity while the carousel uses isHidden, so each is checked its own
        // way; Share stays visible throughout.
        EXPECT_EQ(home->importButton()->layer()->opacity(), 0);
        EXPECT_FALSE(home->shareButton()->isHidden());
        toggle();
        EXPECT_FALSE(home->collectionView()->isHidden());
        EXPECT_EQ(home->importButton()->layer()->opacity(), 1);
    }
    EXPECT_EQ(presenter->selected, std::vector<long> { 2 }) << "taps on the preview change no filter";
}

TEST_F(HomeScreenTest, TheButtonsAskThePresenterToImportAndToShareTheCurrentFilter)
{
    // Two left swipes from index 0 leave the current filter at 2.
    swipe(true);
    swipe(true);
    synthesizer->tap(centreInWindow(*home->importButton()));
    advance(0.1);
    EXPECT_EQ(presenter->imports, 1);
    synthesizer->tap(centreInWindow(*home->shareButton()));
    advance(0.1);
    ASSERT_EQ(presenter->shared.size(), 1u);
    // Share reports the current filter as item 2 of section 0.
    EXPECT_EQ(presenter->shared[0], NSIndexPath::forItem(2, 0));
}

TEST_F(HomeScreenTest, TheRatingAlertAsksForAReviewOrOpensTheFeedbackMail)
{
    // A desktop that can send mail: a display and a mail client that takes the message.
    TemporaryDirectory tools;
    // A shell script named xdg-email that exits successfully stands in as the mail client.
    auto client = tools.path() / "xdg-email";
    std::ofstream(client) << "#!/bin/sh\nexit 0\n";
    ::chmod(client.c_str(), 0755);
    // PATH now holds only that directory, so the mail client found is this script.
    setenv("PATH", tools.path().c_str(), 1);
    setenv("DISPLAY", ":99", 1);
    ASSERT_TRUE(MFMailComposeViewController::canSendMail());

    // Taps the rating button (the bar's last) and returns the presented alert, or null after a
    // failed expectation.
    auto openAlert = [&] {
        auto buttons = navigation->navigationBar()->buttons();
        EXPECT_EQ(buttons.size(), 2u);
        synthesizer->tap(centreInWindow(*buttons.back()));
        advance(0.5);
        auto alert = std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
        EXPECT_TRUE(alert);
        return alert;
    };
    auto alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Do you love us?");
    EXPECT_EQ(alert->message(),
        "If you love our filters, please let us know. Your opinion is so meaningful to us. Thank you deeply.");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "\U0001F60A");
    EXPECT_EQ(alert->actions()[1]->title(), "\U0001F61E");

    // 😞: the feedback mail, which goes away when it is done, whatever became of it.
    synthesizer->tap(centreInWindow(*alert->actionButtons()[1]));
    advance(1);
    auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(navigation->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Meaningful feedback");
    // The one recipient is the controller's supportAddress.
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string> { HomeViewController::supportAddress });
    // Cancelling must still dismiss the composer, as the next check requires.
    composer->cancel();
    advance(1);
    EXPECT_FALSE(navigation->presentedViewController());

    // 😊: the store's review prompt.
    int requests = SKStoreReviewController::requestCount();
    alert = openAlert();
    ASSERT_TRUE(alert);
    synthesizer->tap(centreInWindow(*alert->actionButtons()[0]));
    advance(1);
    EXPECT_EQ(SKStoreReviewController::requestCount(), requests + 1);

    // Without a mail client the mail button does nothing.
    if (auto prompt = navigation->presentedViewController())
        navigation->dismiss(false);
    // A PATH with no mail client on it.
    setenv("PATH", "/nonexistent", 1);
    // The bar's first button is the mail button.
    synthesizer->tap(centreInWindow(*navigation->navigationBar()->buttons().front()));
    advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(HomeScreenTest, APickedMovieClosesThePickerAndPlaysAPickWithoutOneLeavesItOpen)
{
    auto picker = UIImagePickerController::make();
    picker->setDelegate(home);
    navigation->present(picker, false);
    advance(0.1);

    // Info naming a movie type but no URL: the picker must stay up and nothing plays.
    home->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, { { UIImagePickerControllerMediaType, kUTTypeMovie } });
    advance(1);
    EXPECT_EQ(navigation->presentedViewController(), picker);
    EXPECT_TRUE(presenter->played.empty());

    auto movie = NSURL::fileURLWithPath("/videos/holiday.mov");
    // Only a media URL this time; play must wait for the dismissal.
    home->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, { { UIImagePickerControllerMediaURL, movie } });
    EXPECT_TRUE(presenter->played.empty()) << "only once the picker is gone";
    advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(presenter->played, std::vector<NSURL> { movie });

    // The same picker is presented again to check cancelling.
    navigation->present(picker, false);
    advance(0.1);
    home->imagePickerControllerDidCancel(*picker);
    advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    // Cancelling plays nothing: still only the one movie.
    EXPECT_EQ(presenter->played.size(), 1u);
}
