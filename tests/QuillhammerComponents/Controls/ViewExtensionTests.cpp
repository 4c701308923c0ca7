/*
 * Exercises view and attributed-string helpers. On views it covers corner rounding, adding
 * subviews in order and rendering a view into a pixel image. On attributed strings it covers typed
 * attribute lookup, a copy with an added attribute, and links placed by UTF-16 offset. It also
 * loads a view from an interface file named after its class, found in a temporary directory set as
 * the main bundle, and finds the top visible view controller through a chain of presentations.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/NSAttributedStringExtensions.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/FromNib.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIViewExtensions.h"
#include "QuillhammerComponents/UI/Decorations/RippleEffect.h"
#include "QuillhammerComponents/Utils/TopVisibleViewController.h"

#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "TemporaryDirectory.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/InterfaceFiles/UINib.h"
#include "UIKit/UILabel.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <fstream>

#include <gtest/gtest.h>

using namespace quillhammer;

TEST(ViewExtensions, CornersSubviewsAndScreenGrab)
{
    auto view = UIView::make({ 0, 0, 30, 20 });
    view->setBackgroundColor(UIColor::red());
    // Only the bottom-right corner (max X, max Y) is masked, which the pixel check at (29, 19)
    // relies on.
    roundCorners(*view, kCALayerMaxXMaxYCorner, 6);
    EXPECT_EQ(view->layer()->cornerRadius(), 6);
    EXPECT_EQ(view->layer()->maskedCorners(), kCALayerMaxXMaxYCorner);

    // a covers x 0 to 10 and has no background, and b covers x 10 to 20 and is blue.
    auto a = UIView::make({ 0, 0, 10, 10 }), b = UIView::make({ 10, 0, 10, 10 });
    b->setBackgroundColor(UIColor::blue());
    addSubviews(*view, { a, b });
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->subviews()[0], a);
    EXPECT_EQ(view->subviews()[1], b);

    // The grab is 30 by 20 pixels at scale 1, one pixel per point of the view's frame.
    auto image = screenGrab(*view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    ASSERT_EQ(image->cgImage()->width(), 30u);
    ASSERT_EQ(image->cgImage()->height(), 20u);
    // (2, 2) lies inside a, which has no background, so the parent's red shows through.
    EXPECT_EQ(image->cgImage()->pixelAt(2, 2).r, 255);
    EXPECT_EQ(image->cgImage()->pixelAt(15, 5).b, 255);
    EXPECT_EQ(image->cgImage()->pixelAt(29, 19).a, 0) << "the rounded corner is cut";
    // A view made by UIView::make() with no frame gives no image.
    EXPECT_FALSE(screenGrab(*UIView::make()));
}

TEST(AttributedStringExtensions, ReadAddAndLink)
{
    // An empty string has no attribute to read, so the lookup gives an empty optional.
    EXPECT_FALSE(attributeValue<UIFontRef>(NSAttributedString(""), NSAttributedStringKey::font));

    NSAttributedString text("café au lait", { { NSAttributedStringKey::font, UIFont::systemFontOfSize(14) } });
    auto font = attributeValue<UIFontRef>(text, NSAttributedStringKey::font);
    ASSERT_TRUE(font);
    EXPECT_EQ((*font)->pointSize(), 14);
    // A value exists under the font key, but asking for it as a colour gives nothing rather than a
    // wrong cast.
    EXPECT_FALSE(attributeValue<UIColorRef>(text, NSAttributedStringKey::font)) << "another type";
    EXPECT_FALSE(attributeValue<UIColorRef>(text, NSAttributedStringKey::foregroundColor)) << "absent";

    // withAttributeComponent returns a new string with the colour over every unit. "café au lait"
    // is 12 UTF-16 units, hence the run {0, 12}.
    auto coloured = withAttributeComponent(text, NSAttributedStringKey::foregroundColor, UIColor::red());
    EXPECT_TRUE(attributeValue<UIColorRef>(coloured, NSAttributedStringKey::foregroundColor));
    NSRange run;
    coloured.attributesAt(0, &run);
    EXPECT_EQ(run, (NSRange { 0, 12 }));
    EXPECT_FALSE(attributeValue<UIColorRef>(text, NSAttributedStringKey::foregroundColor)) << "the receiver is unchanged";

    NSMutableAttributedString linked(text);
    // "tea" does not occur, so setlink reports false and the next line shows the string is
    // untouched.
    EXPECT_FALSE(setlink(linked, "tea", "https://example.org/tea"));
    EXPECT_EQ(linked, text);
    EXPECT_FALSE(setlink(linked, "", "https://example.org"));
    // "au" starts at UTF-16 offset 5, so the link covers {5, 2} and not the byte offset 6.
    EXPECT_TRUE(setlink(linked, "au", "https://example.org/au"));
    // "café " is five UTF-16 units though six bytes.
    auto attributes = linked.attributesAt(5, &run);
    EXPECT_EQ(run, (NSRange { 5, 2 }));
    EXPECT_EQ(std::get<std::string>(attributes.at(NSAttributedStringKey::link)), "https://example.org/au");
    // Index 4 is the space before "au", outside the linked range.
    EXPECT_FALSE(linked.attributesAt(4).contains(NSAttributedStringKey::link));
}

namespace {

// An empty UIView subclass in an anonymous namespace, used as the class the interface file names.
class ProfileCard : public UIView { };

}

TEST(ViewExtensions, FromNibLoadsTheFileNamedLikeTheClass)
{
    // plainTypeName drops the namespace part, both the anonymous one and quillhammer.
    EXPECT_EQ(plainTypeName(typeid(ProfileCard)), "ProfileCard");
    EXPECT_EQ(plainTypeName(typeid(quillhammer::RippleEffect)), "RippleEffect");
    // Registering the factory lets the loader create a ProfileCard when the file names that class.
    UINib::registerClass("ProfileCard", "UIView", [] { return std::make_shared<ProfileCard>(); });
    TemporaryDirectory bundle;
    // The file is named after the class with the .interface.json suffix and sits in the bundle
    // root, with one subview label inside the card.
    std::ofstream(bundle.path() / "ProfileCard.interface.json") << R"({ "views": [ { "class": "ProfileCard", "id": "card",
        "properties": { "backgroundColor": "#FF0000" },
        "subviews": [ { "class": "UILabel", "id": "name", "properties": { "text": "Ada" } } ] } ] })";
    // The main bundle is redirected only for the load and is reset to nullopt before any ASSERT,
    // so an early return from a failed assertion cannot leave the override in place.
    NSBundle::setMainBundlePathForTesting(bundle.path());
    auto card = fromNib<ProfileCard>();
    NSBundle::setMainBundlePathForTesting(std::nullopt);
    ASSERT_TRUE(card);
    EXPECT_EQ(hexCode(*card->backgroundColor()), "FF0000");
    ASSERT_EQ(card->subviews().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<UILabel>(card->subviews()[0])->text(), "Ada");
}

TEST(ViewExtensions, FromNibStopsWithoutTheFile)
{
    // With no redirected bundle the file is not found and fromNib ends the process with this
    // message. EXPECT_DEATH checks that in a child process.
    EXPECT_DEATH(fromNib<ProfileCard>(), "no interface file ProfileCard");
}

TEST(ViewControllers, TopVisibleControllerFollowsPresentations)
{
    auto window = UIWindow::make({ 0, 0, 390, 844 });
    auto root = std::make_shared<UIViewController>();
    window->addSubview(root->view());
    // With nothing presented, the root itself is the top visible controller.
    EXPECT_EQ(topVisibleViewController(root), root);
    auto modal = std::make_shared<UIViewController>(), sheet = std::make_shared<UIViewController>();
    root->present(modal, false);
    modal->present(sheet, false);
    // One run-loop turn lets both unanimated presentations complete before the queries.
    NSRunLoop::main()->runOnce();
    EXPECT_EQ(topVisibleViewController(root), sheet);
    EXPECT_EQ(topVisibleViewController(modal), sheet);
    // A null start gives null.
    EXPECT_EQ(topVisibleViewController(nullptr), nullptr);
}
