/*
 * Drives the Detail screen end to end against a local server that serves resource PNGs, a gated
 * slow image, the author's photo list and the statistics. present() assembles the module for a
 * photo "today" by user "ada" and presents it, unanimated, over a host controller in a window.
 * settleScreen waits for both answers, a main-queue round trip and every image load. Gates let a
 * test choose whether photos or statistics arrive first. Further tests check cell image reuse,
 * item and footer sizing, count formatting and how the image cache shrinks on memory warnings.
 */
#include "WebAPIFixtures.h"

#include "Tavik/Modules/Detail/ImageDataCache.h"
#include "Tavik/Modules/Detail/StatisticsPresenter.h"
#include "Tavik/Modules/Detail/StatisticsRouter.h"
#include "Tavik/Modules/Detail/View/DetailCell.h"
#include "Tavik/Modules/Detail/View/DetailFooter.h"
#include "Tavik/Modules/Detail/View/DetailViewController.h"

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationNotifications.h"
#include "UIKit/UIScreen.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

using namespace tavik;

namespace {

// Returns an empty string for a missing file, which the image handler turns into a 404.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The web API and its images on a local server, and the Detail screen presented in a window.
class DetailScreen : public testing::Test {
protected:
    void SetUp() override
    {
        // The 390×844 screen at scale 2 is what the frame numbers in the tests are derived from.
        NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR));
        UIScreen::main()->setBounds({0, 0, 390, 844});
        UIScreen::main()->setScale(2);
        // Names may hold word characters and '@', so close@2x is served too.
        local.server().Get(R"(/images/([\w@]+)\.png)", [](const httplib::Request& request, httplib::Response& response) {
            auto bytes = fileBytes(std::filesystem::path(TAVIK_RESOURCES_DIR) / (request.matches[1].str() + ".png"));
            if (bytes.empty()) {
                response.status = 404;
                return;
            }
            response.set_content(bytes, "image/png");
        });
        // Held until the "slow" gate opens, so a test can make one image arrive late.
        local.server().Get(R"(/slow/(\w+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            local.gate("slow").wait();
            response.set_content(fileBytes(std::filesystem::path(TAVIK_RESOURCES_DIR) / (request.matches[1].str() + ".png")), "image/png");
        });
        // Reads photosBody when the gate opens, so servePhotos must run before that.
        local.server().Get("/users/ada/photos", [this](const httplib::Request&, httplib::Response& response) {
            local.gate("photos").wait();
            response.set_content(photosBody, "application/json");
        });
        local.server().Get("/photos/today/statistics", [this](const httplib::Request&, httplib::Response& response) {
            local.gate("statistics").wait();
            // Lets a test make the statistics fail by setting another status before the gate
            // opens.
            response.status = statisticsStatus;
            response.set_content(statisticsJSON(56, 1234, 7).toJSON(), "application/json");
        });
        local.start();
        useWebAPIAt(local);
    }

    void TearDown() override { Clock::setCurrent(nullptr); }

    // Photos whose small images are the given addresses.
    void servePhotos(const std::vector<std::string>& smallURLs)
    {
        Value::Array photos;
        for (std::size_t i = 0; i < smallURLs.size(); ++i) {
            auto photo = photoJSON("p" + std::to_string(i));
            auto urls = photo["urls"];
            (*urls.dictionary())["small"] = smallURLs[i];
            (*photo.dictionary())["urls"] = urls;
            photos.push_back(photo);
        }
        photosBody = Value(photos).toJSON();
    }

    std::string image(const std::string& name) const { return local.url("/images/" + name + ".png"); }

    // The id "today" and user "ada" match the two gated server paths. The host's view is put in
    // the window and through its appearance transition before presenting, so the present has a
    // visible host.
    void present()
    {
        Photo today;
        today.id = "today";
        today.user.username = "ada";
        detail = StatisticsRouter::assembleModule(today);
        presenter = std::dynamic_pointer_cast<StatisticsPresenter>(detail->presenter);
        presenter->answersDidArrive = [this] { answered = true; };
        host->view()->setFrame(window->bounds());
        window->addSubview(host->view());
        host->beginAppearanceTransition(true, false);
        host->endAppearanceTransition();
        host->present(detail, false);
    }

    // Both answers in, on screen, and every shown cell's image in.
    bool settleScreen()
    {
        if (!waitFor([&] { return answered.load(); }))
            return false;
        bool posted = false;
        DispatchQueue::main()->async([&] { posted = true; });
        return waitFor([&] {
            window->layoutIfNeeded();
            return posted && !detail->isLoadingImages();
        });
    }

    std::vector<std::shared_ptr<DetailCell>> shownCells() const
    {
        std::vector<std::shared_ptr<DetailCell>> cells;
        for (const auto& path : detail->collectionView()->indexPathsForVisibleItems())
            cells.push_back(std::dynamic_pointer_cast<DetailCell>(detail->collectionView()->cellForItemAtIndexPath(path)));
        return cells;
    }

    std::shared_ptr<DetailFooter> shownFooter() const
    {
        for (const auto& subview : detail->collectionView()->subviews()) {
            if (auto footer = std::dynamic_pointer_cast<DetailFooter>(subview))
                return footer;
        }
        return nullptr;
    }

    // Installed at 100 before any request is sent.
    std::shared_ptr<ManualClock> clock = ManualClock::install(100);
    LocalHTTPServer local;
    std::string photosBody = "[]";
    int statisticsStatus = 200;
    UIWindowRef window = UIWindow::make();
    std::shared_ptr<UIViewController> host = UIViewController::make();
    std::shared_ptr<DetailViewController> detail;
    std::shared_ptr<StatisticsPresenter> presenter;
    std::atomic<bool> answered {false};
};

}

// The grid is 390 - 2·4 = 382 wide and 844 - 8 = 836 tall. Items are 382/2 - 2 = 189, the second
// column starts at 189 + 4 = 193, and rows are 193 apart. Five items make three rows, so the
// footer starts at 3·189 + 2·4 = 575.
TEST_F(DetailScreen, ShowsTheAuthorsPhotosInTwoColumnsWithTheCountsInTheFooter)
{
    servePhotos({image("filter0"), image("filter1"), image("filter2"), "not a url", image("missing")});
    local.gate("photos").open();
    local.gate("statistics").open();
    present();
    ASSERT_TRUE(settleScreen());

    auto grid = detail->collectionView();
    EXPECT_EQ(grid->frame(), (CGRect {{4, 4}, {382, 836}})) << "4 points inside the screen's edges";
    auto cells = shownCells();
    ASSERT_EQ(cells.size(), 5u);
    std::vector<bool> hasImage;
    for (const auto& cell : cells) {
        EXPECT_EQ(cell->frame().size, (CGSize {189, 189}));
        hasImage.push_back(cell->imageView()->image() != nullptr);
    }
    EXPECT_EQ(hasImage, (std::vector<bool> {true, true, true, false, false})) << "no image for a bad address or a 404";
    EXPECT_EQ(cells[0]->frame().origin, (CGPoint {0, 0}));
    EXPECT_EQ(cells[1]->frame().origin, (CGPoint {193, 0})) << "the second column";
    EXPECT_EQ(cells[2]->frame().origin, (CGPoint {0, 193})) << "lines 4 points apart";

    auto footer = shownFooter();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->frame(), (CGRect {{0, 193 * 3 - 4}, {382, 100}}));
    EXPECT_EQ(footer->titleLabel()->text(), "Picture Statistics");
    EXPECT_EQ(footer->viewLabel()->attributedText().string(), "\xEF\xBF\xBC 1234.0 views");
    EXPECT_EQ(footer->downloadLabel()->attributedText().string(), "\xEF\xBF\xBC 56.0 donwloads");
    auto attachment = footer->viewLabel()->attributedText().attributesAt(0);
    ASSERT_TRUE(attachment.contains(NSAttributedStringKey::attachment));
    EXPECT_EQ(std::get<NSTextAttachmentRef>(attachment[NSAttributedStringKey::attachment])->bounds, (CGRect {{0, -5}, {16, 16}}));

    auto png = std::filesystem::temp_directory_path() / "tavik-detail-screen.png";
    // Only whether the window renders to a PNG is checked; the file is left in the temporary
    // folder.
    EXPECT_TRUE(window->writePNG(png));
}

TEST_F(DetailScreen, TheRoundCloseButtonDismissesTheScreenWhenTapped)
{
    servePhotos({image("filter0"), image("filter1")});
    local.gate("photos").open();
    local.gate("statistics").open();
    present();
    ASSERT_TRUE(settleScreen());
    UIEventSynthesizer synthesizer(window);
    auto button = detail->closeButton();
    // The grid's trailing edge is 4 + 382 = 386, so x = 386 - 4 - 36 = 346 and y = 4 + 4 = 8. The
    // radius 18 is half the side, making the button round.
    EXPECT_EQ(button->convertRectToView(button->bounds(), nullptr), (CGRect {{346, 8}, {36, 36}}))
        << "its image's size, 4 points inside the grid's top trailing corner";
    EXPECT_EQ(button->layer()->cornerRadius(), 18);

    auto firstPhoto = shownCells().front();
    synthesizer.tap(firstPhoto->convertPointToView({20, 150}, nullptr));
    synthesizer.wait(1);
    EXPECT_EQ(host->presentedViewController(), detail) << "a tap on a photo leaves the screen open";

    // Taps the button's centre; the wait lets the dismissal animation run before polling.
    synthesizer.tap(button->convertPointToView({18, 18}, nullptr));
    synthesizer.wait(UIViewController::presentationDuration);
    ASSERT_TRUE(waitFor([&] { return host->presentedViewController() == nullptr; })) << "dismissed, animated";
    EXPECT_FALSE(detail->view()->window());
}

// Photos are released but statistics held, so the footer first appears with its title and an empty
// count. Opening the gate later must update that same footer object.
TEST_F(DetailScreen, StatisticsArrivingAfterThePhotosReachTheShownFooter)
{
    servePhotos({image("filter0")});
    local.gate("photos").open();
    present();
    ASSERT_TRUE(waitFor([&] {
        window->layoutIfNeeded();
        return shownFooter() && !shownCells().empty();
    }));
    auto footer = shownFooter();
    EXPECT_EQ(footer->titleLabel()->text(), "Picture Statistics");
    EXPECT_EQ(footer->viewLabel()->attributedText().string(), "") << "empty until the statistics arrive";

    local.gate("statistics").open();
    ASSERT_TRUE(settleScreen());
    EXPECT_EQ(footer->viewLabel()->attributedText().string(), "\xEF\xBF\xBC 1234.0 views");
}

// Photos are shown first with two cells. A failed statistics answer then empties the grid, logs a
// response error and leaves the footer with no counts.
TEST_F(DetailScreen, FailedStatisticsAfterThePhotosEmptyTheGrid)
{
    servePhotos({image("filter0"), image("filter1")});
    statisticsStatus = 500;
    local.gate("photos").open();
    present();
    ASSERT_TRUE(waitFor([&] {
        window->layoutIfNeeded();
        return shownCells().size() == 2;
    }));
    // Capture starts before the gate opens so the failure's log line is caught.
    testing::internal::CaptureStdout();
    local.gate("statistics").open();
    ASSERT_TRUE(settleScreen());
    EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with("Response error:"));
    EXPECT_TRUE(shownCells().empty());
    ASSERT_TRUE(shownFooter()) << "an empty grid keeps its footer";
    EXPECT_EQ(shownFooter()->viewLabel()->attributedText().string(), "");
}

// The cell keeps only the last address. The slow first image is still fetched into the shared
// cache, but once the main queue is drained the cell still shows close@2x. A new address, even one
// that does not parse, clears the image at once.
TEST_F(DetailScreen, ACellShowsOnlyTheImageOfTheAddressItHoldsLast)
{
    auto cell = std::make_shared<DetailCell>(CGRect {0, 0, 100, 100});
    cell->setImageURL(local.url("/slow/filter0.png"));
    cell->setImageURL(image("close@2x"));
    ASSERT_TRUE(waitFor([&] { return !cell->isLoadingImage(); }));
    ASSERT_TRUE(cell->imageView()->image());
    EXPECT_EQ(cell->imageView()->image()->size(), (CGSize {72, 72}));

    local.gate("slow").open();
    ASSERT_TRUE(waitFor([&] { return ImageDataCache::shared()->objectForKey(local.url("/slow/filter0.png")) != nullptr; }));
    bool drained = false;
    DispatchQueue::main()->async([&] { drained = true; });
    ASSERT_TRUE(waitFor([&] { return drained; }));
    EXPECT_EQ(cell->imageView()->image()->size(), (CGSize {72, 72})) << "the late bytes of the first address are dropped";

    cell->setImageURL("::not a url::");
    EXPECT_FALSE(cell->imageView()->image()) << "a new address clears the old image";
    ASSERT_TRUE(waitFor([&] { return !cell->isLoadingImage(); }));
    EXPECT_FALSE(cell->imageView()->image());
}

// Side = width / 2 - 2: 320 gives 158, 382 gives 189 and 4 gives 0. The footer asks for height 100
// whatever the width.
TEST(DetailGrid, ItemsAreHalfTheGridLessTwoPoints)
{
    auto detail = DetailViewController::make();
    auto layout = UICollectionViewFlowLayout::make();
    for (auto [width, side] : {std::pair {320.0, 158.0}, {382.0, 189.0}, {4.0, 0.0}}) {
        auto grid = UICollectionView::make({0, 0, width, 500}, layout);
        EXPECT_EQ(detail->collectionViewLayoutSizeForItemAt(*grid, *layout, {0, 0}), (CGSize {side, side})) << width;
    }
    auto grid = UICollectionView::make({0, 0, 320, 500}, layout);
    EXPECT_EQ(detail->collectionViewLayoutReferenceSizeForFooterInSection(*grid, *layout, 0), (CGSize {0, 100}));
}

// make takes downloads, then views, then a third counter. Whole numbers get a ".0", fractions
// their shortest form, and 1e21 is written as "1e+21".
TEST(DetailFooterViewModel, WritesCountsAsShortestDecimalsWithAFraction)
{
    struct Case {
        double views, downloads;
        std::string viewsText, downloadsText;
    };
    const Case cases[] = {
        {1234, 56, " 1234.0 views", " 56.0 donwloads"},
        {0, 0.5, " 0.0 views", " 0.5 donwloads"},
        {1e21, 0.1, " 1e+21 views", " 0.1 donwloads"},
    };
    for (const auto& test : cases) {
        auto model = DetailFooterViewModel::make({{test.downloads}, {test.views}, {7}});
        EXPECT_EQ(model.views, test.viewsText);
        EXPECT_EQ(model.downloads, test.downloadsText);
    }
}

// Four items of cost 200 fit the limit of 1000. Two warnings halve it, 1000 → 500 → 250, leaving
// room for one item, the last one added. A cache with no limit stays at 0, since halving 0 is 0.
TEST(ImageDataCache, EachMemoryWarningHalvesTheCostLimit)
{
    auto center = NSNotificationCenter::make();
    auto cache = ImageDataCache::make(center);
    cache->setTotalCostLimit(1000);
    for (int i = 0; i < 4; ++i)
        cache->setObjectForKey(std::make_shared<const Value::Data>(200, std::uint8_t(i)), "image" + std::to_string(i), 200);
    center->post(UIApplicationDidReceiveMemoryWarningNotification);
    center->post(UIApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache->totalCostLimit(), 250u);
    EXPECT_EQ(cache->count(), 1u) << "trimmed to the new limit, the most recent kept";
    EXPECT_TRUE(cache->objectForKey("image3"));

    auto unlimited = ImageDataCache::make(center);
    center->post(UIApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(unlimited->totalCostLimit(), 0u);
}
