#include "WindowFixture.h"

#include "Foundation/NSRunLoop.h"
#include "QuartzCore/CADisplayLink.h"
#include "UIKit/Application/DisplayRefreshRate.h"
#include "UIKit/Application/UIScreenSetting.h"
#include "UIKit/Application/UIWindowDisplay.h"
#include "UIKit/Application/UIInputRouter.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/ViewControllers/UIViewController.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

class DisplayTest : public WindowFixture {
protected:
    std::uint64_t frames() const { return window->host()->framesDrawn(); }
    void refresh() { synthesizer->wait(1.0 / 60); }
    // The window shows what a whole redraw of it shows, to the byte.
    void expectAsAWhole(const char* step)
    {
        auto drawn = window->host()->pixels();
        window->screenshot();
        auto whole = window->host()->pixels();
        ASSERT_EQ(drawn->bytesPerRow() * drawn->height(), whole->bytesPerRow() * whole->height());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < drawn->bytesPerRow() * drawn->height(); ++i)
            differing += drawn->data()[i] != whole->data()[i];
        EXPECT_EQ(differing, 0u) << step;
    }
    CGImage::Pixel pixelAtPoint(CGPoint point) const
    {
        double scale = window->host()->pixelsPerPoint();
        return window->host()->pixels()->pixelAt(static_cast<std::size_t>(point.x * scale), static_cast<std::size_t>(point.y * scale));
    }
};

// Draws a blue bar at `top`; whatever else it drew before stays where a redraw was not asked for.
class BarView : public UIView {
public:
    CGFloat top { 10 };
    void draw(const CGRect&) override
    {
        UIColor::blue()->setFill();
        UIGraphicsGetCurrentContext()->fill({ 10, top, 60, 8 });
    }
};

TEST_F(DisplayTest, AFrameIsDrawnOnlyAfterSomethingChanged)
{
    auto box = add(UIView::make(), { 10, 10, 50, 50 });
    refresh();
    refresh();
    auto settled = frames();
    EXPECT_GE(settled, 1u);
    for (int i = 0; i < 10; ++i)
        refresh();
    EXPECT_EQ(frames(), settled);
    EXPECT_TRUE(UIWindowDisplay::shared().isIdle());

    box->setBackgroundColor(UIColor::red());
    EXPECT_EQ(frames(), settled);
    refresh();
    EXPECT_EQ(frames(), settled + 1);
    refresh();
    EXPECT_EQ(frames(), settled + 1);
    EXPECT_EQ(window->host()->pixels()->pixelAt(30, 30), (CGImage::Pixel { 255, 0, 0, 255 }));
}

TEST_F(DisplayTest, AnAnimationIsDrawnEveryRefreshUntilItEnds)
{
    auto box = add(UIView::make(), { 0, 0, 100, 100 });
    box->setBackgroundColor(UIColor::blue());
    refresh();
    refresh();
    auto before = frames();
    UIView::animate(0.1, [&] { box->setCenter({ 250, 250 }); });
    for (int i = 0; i < 6; ++i)
        refresh();
    EXPECT_EQ(frames(), before + 6);
    for (int i = 0; i < 6; ++i)
        refresh();
    // The frame after the end shows where the view came to rest; then nothing more.
    EXPECT_LE(frames(), before + 8);
    auto rest = frames();
    refresh();
    EXPECT_EQ(frames(), rest);
    EXPECT_EQ(window->host()->pixels()->pixelAt(250, 250), (CGImage::Pixel { 0, 0, 255, 255 }));
}

// A video's frame changes only its layer's contents: the window draws again just the area where
// it shows (spread by the shadows it shapes), and the picture must be the one a whole redraw
// gives (shadows and views above included).
TEST_F(DisplayTest, AContentsChangeLooksAsAWholeRedrawWould)
{
    auto card = add(UIView::make(), { 40, 40, 240, 160 });
    card->setBackgroundColor(UIColor::white());
    card->layer()->setCornerRadius(12);
    card->layer()->setShadowOpacity(0.6);
    card->layer()->setShadowRadius(5);
    auto video = add(UIView::make(), { 20, 20, 160, 90 }, card);
    auto above = add(UIView::make(), { 150, 80, 60, 60 }, card);
    above->setBackgroundColor(UIColor::make(0, 0.6, 0, 0.5));
    auto picture = [](double red, double blue) {
        auto context = CGContext::makeBitmap(160, 90);
        context->setFillColor(CGColor::makeRGB(red, 0, blue, 1));
        context->fill({ 0, 0, 160, 90 });
        return context->bitmap();
    };
    video->layer()->setContents(picture(1, 0));
    refresh();
    refresh();
    auto before = frames();
    video->layer()->setContents(picture(0, 1));
    refresh();
    EXPECT_EQ(frames(), before + 1);
    EXPECT_EQ(window->host()->pixels()->pixelAt(100, 100), (CGImage::Pixel { 0, 0, 255, 255 }));
    // The card's shadow takes the video's shape: drawn again where it shows.
    expectAsAWhole("under a shadow shaped by the video");
    refresh();
    EXPECT_TRUE(UIWindowDisplay::shared().isIdle());

    // With a shadow of its own shape the card's kept shadow serves every frame of the video.
    card->layer()->setShadowPath(CGPath::roundedRect(card->bounds(), 12));
    refresh();
    for (double red : { 1.0, 0.5, 0.0 }) {
        video->layer()->setContents(picture(red, 1 - red));
        refresh();
        EXPECT_NEAR(window->host()->pixels()->pixelAt(60, 100).r, red * 255, 1) << red;
    }
    expectAsAWhole("over a kept shadow");
}

// A view's picture updated in place (setNeedsDisplayInRect) over a shadowed sibling and inside a
// card whose shadow it shapes: the window redraws that area only, with the new pixels, the
// shadow made again from them, and nothing else different from a whole redraw.
TEST_F(DisplayTest, APictureUpdatedInPlaceLooksAsAWholeRedrawWould)
{
    auto under = add(UIView::make(), { 30, 30, 200, 200 });
    under->setBackgroundColor(UIColor::white());
    under->layer()->setShadowOpacity(0.7);
    under->layer()->setShadowRadius(6);
    auto over = add(std::make_shared<BarView>(), { 50, 50, 120, 120 });
    auto card = add(UIView::make(), { 60, 300, 200, 150 });
    card->layer()->setShadowOpacity(0.8);
    card->layer()->setShadowRadius(4);
    auto inside = add(std::make_shared<BarView>(), { 20, 20, 120, 100 }, card);
    refresh();
    refresh();
    window->screenshot();
    auto before = frames();

    over->top = 40;
    over->setNeedsDisplayInRect({ 0, 35, 120, 20 });
    inside->top = 60;
    inside->setNeedsDisplayInRect({ 0, 55, 120, 20 });
    refresh();
    EXPECT_EQ(frames(), before + 1);
    EXPECT_EQ(pixelAtPoint({ 100, 94 }), (CGImage::Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(pixelAtPoint({ 100, 384 }), (CGImage::Pixel { 0, 0, 255, 255 }));
    // What was left alone outside the asked area (the old bars) stays, as the view drew it.
    EXPECT_EQ(pixelAtPoint({ 100, 64 }), (CGImage::Pixel { 0, 0, 255, 255 }));
    expectAsAWhole("a part drawn again in place");

    // A second change after a whole redraw kept the card's shadow again.
    inside->top = 80;
    inside->setNeedsDisplayInRect({ 0, 75, 120, 20 });
    refresh();
    EXPECT_EQ(pixelAtPoint({ 100, 404 }), (CGImage::Pixel { 0, 0, 255, 255 }));
    expectAsAWhole("again, after the shadow was kept");

    // The shadow follows its radius and path.
    card->layer()->setShadowRadius(9);
    refresh();
    expectAsAWhole("a wider blur");
    card->layer()->setShadowPath(CGPath::roundedRect({ 0, 0, 200, 150 }, 10));
    refresh();
    expectAsAWhole("a shadow path");
}

TEST_F(DisplayTest, AnimationsAreDrawnAtTheDisplaysRate)
{
    CADisplayLink::setDisplayRefreshRate(120);
    auto box = add(UIView::make(), { 0, 0, 100, 100 });
    refresh();
    auto before = frames();
    UIView::animate(0.1, [&] { box->setCenter({ 250, 250 }); });
    for (int i = 0; i < 10; ++i)
        synthesizer->wait(1.0 / 120);
    EXPECT_EQ(frames(), before + 10);
    CADisplayLink::setDisplayRefreshRate(60);
}

TEST(DisplayRefreshRateTest, UnknownOrImplausibleRatesFallBackTo60)
{
    const std::pair<int, double> cases[] = { { 0, 60 }, { -1, 60 }, { 1, 60 }, { 5000, 60 }, { 24, 24 }, { 59, 59 }, { 60, 60 },
        { 120, 120 }, { 144, 144 } };
    for (auto [reported, expected] : cases)
        EXPECT_EQ(displayRefreshRateFromReport(reported), expected) << reported;
}

TEST_F(DisplayTest, AWindowClosedDuringAnAnimationLetsItFinish)
{
    auto box = add(UIView::make(), { 0, 0, 100, 100 });
    refresh();
    bool finished = false;
    UIView::animate(0.3, [&] { box->setAlpha(0); }, [&](bool) { finished = true; });
    refresh();
    synthesizer->closeWindow();
    EXPECT_EQ(window->host(), nullptr);
    for (int i = 0; i < 30; ++i)
        refresh();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(UIWindowDisplay::shared().isIdle());
}

TEST_F(WindowFixture, TheScreenshotShowsTheWindowAtItsPixels)
{
    auto box = add(UIView::make(), { 100, 200, 40, 30 });
    box->setBackgroundColor(UIColor::green());
    auto image = window->screenshot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 390u);
    EXPECT_EQ(image->height(), 844u);
    EXPECT_EQ(image->pixelAt(120, 215), (CGImage::Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(image->pixelAt(99, 215), (CGImage::Pixel { 255, 255, 255, 255 }));
}

class Delegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching(UIApplication&, const Value::Dictionary&) override
    {
        calls.push_back("launched");
        window = UIWindow::make();
        window->makeKeyAndVisible();
        // Another thread asks the idle loop to close the window: the wait must wake for it.
        std::thread([target = window] {
            NSRunLoop::main()->perform([target] { UIEventSynthesizer(target).closeWindow(); });
        }).detach();
        return true;
    }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("terminate"); }
};

TEST(UIApplicationMainTest, RunsUntilTheLastWindowClosesOnTheScreenItWasGiven)
{
    setenv("TAVIK_SCREEN", "320x568@3", 1);
    auto delegate = std::make_shared<Delegate>();
    std::string program = "app";
    std::string option = "--screen";
    std::string value = "400x700@2";
    char* argv[] = { program.data(), option.data(), value.data(), nullptr };
    EXPECT_EQ(UIApplicationMain(3, argv, delegate), 0);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "launched", "terminate" }));
    // The command line wins over the environment.
    EXPECT_EQ(UIScreen::main()->bounds(), (CGRect { 0, 0, 400, 700 }));
    EXPECT_EQ(UIScreen::main()->scale(), 2);
    EXPECT_TRUE(UIApplication::sharedApplication()->windows().empty());
}

// Ctrl+Q quits from whichever screen is on top, a presented one included.
class QuittingDelegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching(UIApplication&, const Value::Dictionary&) override
    {
        calls.push_back("launched");
        window = UIWindow::make();
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
        window->rootViewController()->present(std::make_shared<UIViewController>(), false);
        // Straight to the input router: the synthesizer would turn the loop inside this turn.
        NSRunLoop::main()->perform([] {
            auto& router = UIApplication::sharedApplication()->inputRouter();
            router.keyDown({ "q", UIKeyModifierControl });
            router.keyUp({ "q", UIKeyModifierControl });
        });
        return true;
    }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("terminate"); }
};

TEST(UIApplicationMainTest, CtrlQQuitsFromAPresentedScreen)
{
    auto delegate = std::make_shared<QuittingDelegate>();
    std::string program = "app";
    char* argv[] = { program.data(), nullptr };
    EXPECT_EQ(UIApplicationMain(1, argv, delegate), 0);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "launched", "terminate" }));
    delegate->window->close();
}

TEST(UIScreenSettingTest, ReadsSizesAndScalesAndRefusesNonsense)
{
    struct Case {
        const char* text;
        std::optional<UIScreenSetting> expected;
    };
    const Case cases[] = {
        { "390x844@2", UIScreenSetting { 390, 844, 2 } },
        { "1024X768", UIScreenSetting { 1024, 768, 1 } },
        { "375x667@2.5", UIScreenSetting { 375, 667, 2.5 } },
        { "390x844@5", std::nullopt },
        { "0x844", std::nullopt },
        { "390x", std::nullopt },
        { "x844@2", std::nullopt },
        { "390 x 844", std::nullopt },
        { "99999x10", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIScreenSetting::parse(c.text), c.expected) << c.text;
}

}
