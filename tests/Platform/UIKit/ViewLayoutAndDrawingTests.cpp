/*
 * Checks that layout runs parents before children and only where a size change or setNeedsLayout
 * asks for it, that an installed layout engine solves and applies before layoutSubviews, and that
 * draw runs once until setNeedsDisplay with its output rendered at the requested scale.
 * LoggingView and RecordingEngine both append to the shared journal, so each check clears it first
 * and then compares the exact order of entries.
 */
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIView.h"

#include <gtest/gtest.h>

namespace {

// Shared by every test here and never reset automatically, so a test must clear it before it
// compares the order.
std::vector<std::string> journal;

// The expected journals show the parent's entry first, so children are laid out only after the
// parent's layoutSubviews has returned.
class LoggingView : public UIView {
public:
    LoggingView(std::string name, const CGRect& frame) : UIView(frame), name(std::move(name)) { }
    std::string name;
    int draws = 0;
    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        journal.push_back("layout " + name);
    }
    // Fills the left half of the given rect: for a 40-point view at scale 2, that is pixels 0 to
    // 39 of an 80-pixel row, with the white background on the right.
    void draw(const CGRect& rect) override
    {
        // Counts the calls to draw so the tests can tell a redraw from reuse of the kept picture.
        ++draws;
        UIColor::red()->setFill();
        UIGraphicsGetCurrentContext()->fill({ 0, 0, rect.width() / 2, rect.height() });
    }
};

// Records when the engine is called, so its order against layoutSubviews can be checked.
class RecordingEngine : public UIViewLayoutEngine {
public:
    void solve(UIView&) override { journal.push_back("solve"); }
    void apply(UIView&) override { journal.push_back("apply"); }
};

}

TEST(UIViewLayout, PassesRunParentsFirstAndOnlyWhereNeeded)
{
    journal.clear();
    auto root = std::make_shared<LoggingView>("root", CGRect { 0, 0, 100, 100 });
    auto child = std::make_shared<LoggingView>("child", CGRect { 0, 0, 50, 50 });
    root->addSubview(child);
    root->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string> { "layout root", "layout child" }));
    journal.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(journal.empty());
    child->setFrame({ 0, 0, 60, 50 }); // a size change needs layout
    root->layoutIfNeeded();
    EXPECT_EQ(journal, std::vector<std::string> { "layout child" });
    journal.clear();
    child->setFrame({ 10, 0, 60, 50 }); // moving does not
    root->layoutIfNeeded();
    EXPECT_TRUE(journal.empty());

    // A view made without a shared owner still lays out.
    LoggingView plain("plain", { 0, 0, 10, 10 });
    // Is appended after whatever the earlier steps left in the journal, so only the last entry is
    // checked.
    plain.layoutIfNeeded();
    EXPECT_EQ(journal.back(), "layout plain");
    journal.clear();

    // The engine is set on UIView itself, not on one view, so it is cleared again at the end of
    // the test to keep later tests free of it.
    UIView::setLayoutEngine(std::make_shared<RecordingEngine>());
    // Root was already laid out, so without this call layoutIfNeeded would do nothing and the
    // engine would not run.
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string> { "solve", "apply", "layout root" }));
    UIView::setLayoutEngine(nullptr);
}

TEST(UIViewDrawing, DrawRunsOnceUntilTheViewNeedsDisplayAgain)
{
    UIScreen::main()->setScale(2);
    auto root = UIView::make({ 0, 0, 40, 20 });
    root->setBackgroundColor(UIColor::white());
    auto drawing = std::make_shared<LoggingView>("drawing", CGRect { 0, 0, 40, 20 });
    root->addSubview(drawing);
    auto image = root->renderImage(2);
    EXPECT_EQ(drawing->draws, 1);
    EXPECT_EQ(image->width(), 80u);
    EXPECT_EQ(image->pixelAt(10, 10), (CGImage::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(image->pixelAt(70, 10), (CGImage::Pixel { 255, 255, 255, 255 }));
    // Nothing changed since the last render, so the same picture is reused and draws stays at 1.
    root->renderImage(2);
    EXPECT_EQ(drawing->draws, 1);
    drawing->setNeedsDisplay();
    // A render at a different scale redraws only because setNeedsDisplay was called; draws goes to
    // 2.
    root->renderImage(1);
    EXPECT_EQ(drawing->draws, 2);
    // Views that do not draw keep no backing picture.
    EXPECT_EQ(root->layer()->contents(), nullptr);
    EXPECT_NE(drawing->layer()->contents(), nullptr);
}

TEST(UIScreen, HeadlessPhoneUnlessSet)
{
    auto screen = UIScreen::main();
    EXPECT_EQ(screen->bounds(), (CGRect { 0, 0, 390, 844 }));
    EXPECT_EQ(screen->scale(), 2);
    // Native bounds are the point bounds times the scale: 390 by 844 at scale 2 gives 780 by 1688.
    EXPECT_EQ(screen->nativeBounds().size, (CGSize { 780, 1688 }));
    // A zero scale is refused and the previous value of 2 is kept.
    screen->setScale(0);
    EXPECT_EQ(screen->scale(), 2);
}
