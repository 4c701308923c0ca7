/*
 * Tests loading a controller's views from a JSON interface file. The file describes a view tree
 * with classes, properties, arranged subviews, outlets and layout constraints, and loading it
 * connects the outlets on the owner and applies the constraints. Other cases check that each kind
 * of malformed file is refused with an error naming the problem. A missing file falls back to an
 * empty view and a log line.
 */
#include "ControllerFixture.h"

#include "Foundation/NSBundle.h"
#include "TemporaryDirectory.h"
#include "UIKit/InterfaceFiles/UINib.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The root fills a 390 by 844 screen. The stack is pinned 20 points below the root's safe-area top
// and 16 points in on the leading side; the trailing constant of -16 keeps its other edge 16
// points inside the root. The two labels stack vertically 8 points apart and carry the outlet
// names matched by setOutletNamed.
const char* cardFile = R"({
  "views": [
    { "class": "UIView", "id": "root", "properties": { "backgroundColor": "#F2F2F7", "frame": [0, 0, 390, 844] },
      "subviews": [
        { "class": "UIStackView", "id": "stack", "properties": { "axis": "vertical", "spacing": 8, "translatesAutoresizingMaskIntoConstraints": false },
          "arrangedSubviews": [
            { "class": "UILabel", "id": "title", "outlet": "titleLabel",
              "properties": { "text": "Share", "font": { "size": 22, "weight": "bold" }, "textColor": "black" } },
            { "class": "UILabel", "outlet": "subtitleLabel", "properties": { "text": "Your movie is ready", "numberOfLines": 0 } }
          ] }
      ] }
  ],
  "constraints": [
    { "item": "stack", "attribute": "top", "toItem": "root.safeArea", "constant": 20 },
    { "item": "stack", "attribute": "leading", "toItem": "root", "constant": 16 },
    { "item": "stack", "attribute": "trailing", "relation": "==", "toItem": "root", "constant": -16 }
  ]
})";

// A controller with two outlets, loading "CardViewController.interface.json".
class CardViewController : public UIViewController {
public:
    // The outlets are weak, so the controller doesn't own the labels, and lock() gives null once
    // the views are gone.
    std::weak_ptr<UILabel> titleLabel;
    std::weak_ptr<UILabel> subtitleLabel;
    int loads = 0;

    // Accepts only the two known names, and only when the view is a UILabel. Anything else returns
    // false without storing a reference.
    bool setOutletNamed(const std::string& name, const UIViewRef& view) override
    {
        auto label = std::dynamic_pointer_cast<UILabel>(view);
        if (name == "titleLabel" && label)
            titleLabel = label;
        else if (name == "subtitleLabel" && label)
            subtitleLabel = label;
        else
            return false;
        return true;
    }
    // Counts loads so the test can confirm the file is read only once.
    void viewDidLoad() override { ++loads; }
};

}

TEST_F(ControllerTest, AControllerLoadsItsViewsFromItsInterfaceFile)
{
    TemporaryDirectory bundle;
    std::ofstream(bundle.path() / "CardViewController.interface.json") << cardFile;
    // The main bundle points at the temporary folder only while install triggers the view load,
    // and it is reset right afterwards.
    NSBundle::setMainBundlePathForTesting(bundle.path());
    auto controller = std::make_shared<CardViewController>();
    controller->setNibName("CardViewController");
    install(controller);
    NSBundle::setMainBundlePathForTesting(std::nullopt);
    // Layout must run before any frames are read, so that the constraints take effect.
    window->layoutIfNeeded();

    EXPECT_EQ(controller->loads, 1);
    auto title = controller->titleLabel.lock();
    auto subtitle = controller->subtitleLabel.lock();
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(title->text(), "Share");
    EXPECT_EQ(title->font()->pointSize(), 22);
    EXPECT_TRUE(title->isDescendantOfView(controller->view().get()));
    // The constraints hold: the stack starts 16 points in and 20 below the safe area.
    CGRect frame = title->convertRectToView(title->bounds(), controller->view().get());
    EXPECT_NEAR(frame.minX(), 16, 0.5);
    EXPECT_NEAR(frame.minY(), 20, 0.5);
    // Sixteen points in on both sides of a 390-point root gives 390 - 32 = 358.
    EXPECT_NEAR(frame.width(), 390 - 32, 0.5);
    // The subtitle starts below the title's bottom edge, as a vertical stack requires.
    EXPECT_LT(frame.maxY(), subtitle->convertRectToView(subtitle->bounds(), controller->view().get()).minY());
}

TEST(InterfaceFile, MistakesAreReportedWithWhereTheyAre)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Each case pairs bad text with a substring that its error must contain. The first case
    // expects the name "Card" given to makeWithText, so errors say which file they come from.
    const Case cases[] = {
        { "not json", "Card:" },
        { "[]", "no JSON object" },
        { R"({ "views": [] })", "non-empty array" },
        { R"({ "views": [ { "class": "UIWidget" } ] })", "unknown class \"UIWidget\"" },
        { R"({ "views": [ { "class": "UILabel", "properties": { "txt": "a" } } ] })", "UILabel has no property \"txt\"" },
        { R"({ "views": [ { "class": "UILabel", "properties": { "textColor": "#12" } } ] })", "is no value for \"textColor\"" },
        { R"({ "views": [ { "class": "UIView", "properties": { "frame": [0, 0, -1, 5] } } ] })", "is no value for \"frame\"" },
        { R"({ "views": [ { "id": "a" }, { "id": "a" } ] })", "used twice" },
        { R"({ "views": [ { "id": "a" } ], "constraints": [ { "item": "b", "attribute": "top" } ] })", "no view has the id \"b\"" },
        { R"({ "views": [ { "id": "a" } ], "constraints": [ { "item": "a", "attribute": "middle" } ] })", "unknown attribute \"middle\"" },
        { R"({ "views": [ { "id": "a" } ], "constraints": [ { "item": "a", "attribute": "top", "relation": "~" } ] })", "unknown relation" },
        { R"({ "views": [ { "id": "a" }, { "id": "b" } ], "constraints": [ { "item": "a", "attribute": "top", "toItem": "b", "toAttribute": "width" } ] })",
            "mixes a position with a size" },
        { R"({ "views": [ { "outlet": "missing" } ] })", "no outlet \"missing\"" },
        { R"({ "views": [ { "class": "UIView", "actions": [ { "event": "touchUpInside", "selector": "tap:" } ] } ] })", "sends no actions" },
        { R"({ "views": [ { "class": "UILabel", "arrangedSubviews": [ {} ] } ] })", "arranges no subviews" },
        { R"({ "views": [ {} ], "extra": 1 })", "unknown key \"extra\"" },
    };
    // A plain owner has no outlets, so the case naming the outlet "missing" cannot be satisfied.
    UINibOwner owner;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        std::string error;
        // instantiate must fail and must fill in the error string.
        EXPECT_FALSE(UINib::makeWithText(test.text, "Card")->instantiate(&owner, &error));
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }
}

TEST_F(ControllerTest, AMissingInterfaceFileGivesAPlainViewAndALogLine)
{
    auto controller = UIViewController::make();
    controller->setNibName("Nowhere");
    testing::internal::CaptureStdout();
    // Asking for the view triggers the load. With no file found, a view with no subviews is still
    // returned, and the log line names the file that was looked for.
    auto view = controller->view();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Nowhere.interface.json"), std::string::npos);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->subviews().empty());
}
