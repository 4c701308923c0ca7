/*
 * Tests the component buttons inside a window. Covered are IconButton's circle sizing and press
 * fade, and Button's looks by kind and enabled state. Also covered: Button restyling only on a new
 * frame, its press shrink, content placement by alignment and loading, plus ActionButton's capsule
 * and the edit panel buttons. Presses are synthesized touch-down and touch-up events. What is
 * shown mid-press is read from the presentation layer after time advances, because the model layer
 * already holds the target value.
 */
#include "ControlsFixture.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/UI/Buttons/ActionButton.h"
#include "QuillhammerComponents/UI/Buttons/Button.h"
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"
#include "QuillhammerComponents/UI/Buttons/IconButton.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "UIKit/Application/UIEventSynthesizer.h"

using namespace quillhammer;

namespace {

class Buttons : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = makeWindow();
        finger = std::make_unique<UIEventSynthesizer>(window);
    }
    // Puts `view` at `frame` in the window and lays the window out.
    template<typename View>
    std::shared_ptr<View> place(std::shared_ptr<View> view, CGRect frame)
    {
        view->setTranslatesAutoresizingMaskIntoConstraints(true);
        view->setFrame(frame);
        window->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }
    // The presentation layer shows the animated, on-screen value; the model layer would jump
    // straight to the end value.
    static double shownAlpha(const UIView& view) { return view.layer()->presentationLayer()->opacity(); }
    static CATransform3D shownTransform(const UIView& view) { return view.layer()->presentationLayer()->transform(); }

    std::shared_ptr<UIWindow> window;
    std::unique_ptr<UIEventSynthesizer> finger;
};

// Counts how often buttons ask for the primary look.
struct CountingStyles : LayerStyleProvider {
    // mutable because primaryButton is const; the call still returns the base look, so only the
    // count changes.
    mutable int primaryButtons = 0;
    LayerStyle primaryButton() const override
    {
        ++primaryButtons;
        return LayerStyleProvider::primaryButton();
    }
};

}

TEST_F(Buttons, IconButtonsAreCirclesOfTheirSize)
{
    struct Case {
        const char* name;
        IconButton::Kind kind;
        IconButton::Size size;
        CGFloat side;
    };
    // Even a style with a corner radius of 4 ends up a circle: that case expects a radius of 48 /
    // 2.
    auto squareStyle = LayerStyleProvider::fill(UIColor::red()).with(CornerRadius(kCALayerAllCorners, 4));
    const Case cases[] = {
        { "close, big", IconButton::Kind::close(), IconButton::Size::big(), 48 },
        { "back, medium", IconButton::Kind::back(), IconButton::Size::medium(), 32 },
        { "back, custom 20", IconButton::Kind::back(), IconButton::Size::custom(20), 20 },
        { "custom style with radius 4", IconButton::Kind::custom(squareStyle, UIColor::blue(), nullptr), IconButton::Size::big(), 48 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = place(IconButton::make(c.kind, c.size), { 20, 20, c.side, c.side });
        EXPECT_EQ(button->intrinsicContentSize(), (CGSize { c.side, c.side }));
        EXPECT_EQ(button->layer()->cornerRadius(), c.side / 2);
        EXPECT_TRUE(UIColorEqual(button->backgroundColor(), c.kind.backgroundColor()));
        EXPECT_TRUE(UIColorEqual(button->tintColor(), c.kind.tintColor()));
        // Removing each button keeps it from covering the ones placed after it.
        button->removeFromSuperview();
    }
    auto close = place(IconButton::make(IconButton::Kind::close(), IconButton::Size::big()), { 0, 0, 48, 48 });
    EXPECT_TRUE(UIColorEqual(close->tintColor(), Colors::textPrimary()));
    // The close button has a fully transparent background; only its tinted template image shows.
    EXPECT_EQ(close->backgroundColor()->alpha(), 0);
    ASSERT_TRUE(close->imageForState(UIControlStateNormal));
    EXPECT_EQ(close->imageForState(UIControlStateNormal)->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
}

TEST_F(Buttons, IconButtonFadesWhilePressed)
{
    auto button = place(IconButton::make(IconButton::Kind::close(), IconButton::Size::big()), { 100, 100, 48, 48 });
    int taps = 0;
    button->addTarget([&](UIControl&, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
    // 124, 124 is the centre of the 48-point button placed at 100, 100.
    finger->touchDown({ 124, 124 });
    // The fade is animated: right after the touch the shown alpha is still 1.
    EXPECT_EQ(shownAlpha(*button), 1);
    advance(0.1);
    EXPECT_NEAR(shownAlpha(*button), IconButton::pressedAlpha, 1e-9);
    finger->touchUp({ 124, 124 });
    advance(0.1);
    EXPECT_EQ(shownAlpha(*button), 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(Buttons, ButtonLooksFollowKindAndEnabledState)
{
    auto button = Button::make({}, Button::Kind::primary(), Button::Alignment::Center);
    button->setTitle("Export", UIControlStateNormal);
    // Calling UIButton's version skips Button's override and gives the platform width; Button adds
    // 32 to it and fixes the height at 60.
    CGFloat platformWidth = button->UIButton::intrinsicContentSize().width;
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize { platformWidth + 32, 60 }));
    place(button, { 20, 100, 200, 60 });
    EXPECT_TRUE(UIColorEqual(button->backgroundColor(), Colors::actionPrimary()));
    EXPECT_EQ(button->layer()->cornerRadius(), 14);
    EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal), Colors::textTertiary()));
    EXPECT_EQ(*button->titleLabel()->font(), *TextStyles::body().font());

    // Disabling swaps the fill to backgroundTertiary and the title to textSecondary; enabling
    // again restores both.
    button->setEnabled(false);
    EXPECT_TRUE(UIColorEqual(button->backgroundColor(), Colors::backgroundTertiary()));
    EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal), Colors::textSecondary()));
    button->setEnabled(true);
    EXPECT_TRUE(UIColorEqual(button->backgroundColor(), Colors::actionPrimary()));
    EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal), Colors::textTertiary()));

    // The third argument of the custom kind sets the height, 44 here.
    auto custom = Button::make({}, Button::Kind::custom(LayerStyles::secondaryBackground(), TextStyles::headline().with(UIColor::red()), 44),
        Button::Alignment::Center);
    custom->setTitle("Custom", UIControlStateNormal);
    EXPECT_EQ(custom->intrinsicContentSize().height, 44);
    place(custom, { 20, 200, 200, 44 });
    EXPECT_EQ(custom->frame().height(), 44);
    EXPECT_TRUE(UIColorEqual(custom->backgroundColor(), Colors::backgroundSecondary()));
    EXPECT_EQ(custom->layer()->shadowRadius(), 10);
    EXPECT_TRUE(UIColorEqual(custom->titleColorForState(UIControlStateNormal), UIColor::red()));
    custom->setEnabled(false);
    EXPECT_EQ(*custom->titleLabel()->font(), *TextStyles::headline().font()) << "disabled keeps the custom font";
}

TEST_F(Buttons, ButtonRestylesOnlyAtANewFrame)
{
    auto styles = std::make_shared<CountingStyles>();
    LayerStyles::setProvider(styles);
    auto button = place(Button::make({}, Button::Kind::primary(), Button::Alignment::Center), { 20, 100, 200, 60 });
    int afterFirstLayout = styles->primaryButtons;
    // Exactly one style read happens during the first layout.
    EXPECT_EQ(afterFirstLayout, 1);
    button->setNeedsLayout();
    window->layoutIfNeeded();
    // A layout pass without a frame change must not read the style again.
    EXPECT_EQ(styles->primaryButtons, 1);
    button->setFrame({ 20, 100, 240, 60 });
    window->layoutIfNeeded();
    // Widening the frame from 200 to 240 reads it a second time.
    EXPECT_EQ(styles->primaryButtons, 2);
    // Put the default provider back; EXPECT failures above do not stop this line from running.
    LayerStyles::setProvider(nullptr);
}

TEST_F(Buttons, ButtonShrinksAndDimsWhilePressedAndPlacesContentByAlignment)
{
    auto button = place(Button::make({}, Button::Kind::secondary(), Button::Alignment::Left), { 20, 100, 200, 60 });
    button->setTitle("Left", UIControlStateNormal);
    // Left alignment gives 20 points of inset to both the content and the title.
    EXPECT_EQ(button->contentEdgeInsets().left, 20);
    EXPECT_EQ(button->titleEdgeInsets().left, 20);
    EXPECT_EQ(button->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Left);

    finger->touchDown({ 120, 130 });
    advance(0.1);
    EXPECT_NEAR(shownAlpha(*button), Button::pressedAlpha, 1e-9);
    // m11 is the horizontal scale of the shown transform.
    EXPECT_NEAR(shownTransform(*button).m11, Button::pressedScale, 1e-9);
    finger->touchUp({ 120, 130 });
    advance(0.1);
    EXPECT_EQ(shownAlpha(*button), 1);
    EXPECT_EQ(shownTransform(*button).m11, 1);

    auto centred = place(Button::make({}, Button::Kind::primary(), Button::Alignment::Center), { 20, 200, 200, 60 });
    centred->setTitle("Share", UIControlStateNormal);
    EXPECT_EQ(centred->titleEdgeInsets(), UIEdgeInsets {}) << "no image";
    centred->setImage(UIImage::imageNamed("heart-icon", componentsBundle()), UIControlStateNormal);
    // With an image, 10 points separate it from the title: 10 on the image's right and 10 on the
    // title's left.
    EXPECT_EQ(centred->imageEdgeInsets(), (UIEdgeInsets { 0, 0, 0, 10 }));
    EXPECT_EQ(centred->titleEdgeInsets(), (UIEdgeInsets { 0, 10, 0, 0 }));
}

TEST_F(Buttons, LoadingShowsTheSpinnerAndIgnoresTaps)
{
    auto button = place(Button::make({}, Button::Kind::primary(), Button::Alignment::Center), { 20, 100, 200, 60 });
    button->setTitle("Export", UIControlStateNormal);
    int taps = 0;
    button->addTarget([&](UIControl&, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
    EXPECT_FALSE(button->activityIndicator()->isAnimating());
    EXPECT_TRUE(button->activityIndicator()->isHidden());

    button->startLoading();
    window->layoutIfNeeded();
    EXPECT_TRUE(button->isLoading());
    EXPECT_TRUE(button->activityIndicator()->isAnimating());
    EXPECT_FALSE(button->activityIndicator()->isHidden());
    // The spinner sits at the middle of the 200 by 60 bounds.
    EXPECT_EQ(button->activityIndicator()->center(), (CGPoint { 100, 30 }));
    EXPECT_TRUE(button->titleLabel()->isHidden());
    advance(0.25);
    finger->tap({ 120, 130 });
    // A tap while loading reaches no target, and it does not dim the button either.
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(button->alpha(), 1);

    button->stopLoading();
    EXPECT_FALSE(button->isLoading());
    EXPECT_TRUE(button->activityIndicator()->isHidden());
    EXPECT_FALSE(button->titleLabel()->isHidden());
    finger->wait(1);
    finger->tap({ 120, 130 });
    EXPECT_EQ(taps, 1);
}

TEST_F(Buttons, ActionButtonIsAnOrangeCapsuleThatSqueezesWhilePressed)
{
    // 100 by 50 with a corner radius of half the height, 25, gives the capsule shape.
    auto button = ActionButton::make("Share", UIImage::imageNamed("heart-icon", componentsBundle()));
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize { 100, 50 }));
    place(button, { 100, 100, 100, 50 });
    EXPECT_EQ(button->layer()->cornerRadius(), 25);
    EXPECT_EQ(hexCode(*button->backgroundColor()), "F86001");
    // Inside the 100-point width, the title's centre sits 16 points right of the middle, 50.
    EXPECT_NEAR(button->titleLabel()->center().x, 50 + 16, 0.5);
    // The image ends 10 points before the title starts.
    EXPECT_NEAR(button->imageView()->frame().maxX(), button->titleLabel()->frame().minX() - 10, 0.5);
    EXPECT_TRUE(UIColorEqual(button->titleLabel()->textColor(), UIColor::white()));

    int taps = 0;
    button->addTarget([&](UIControl&, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
    // 150, 125 is the button's centre; after 0.3 s it is squeezed to 0.9 wide and 0.95 high.
    finger->touchDown({ 150, 125 });
    advance(0.3);
    EXPECT_NEAR(shownTransform(*button).m11, 0.9, 1e-9);
    EXPECT_NEAR(shownTransform(*button).m22, 0.95, 1e-9);
    finger->touchUp({ 150, 125 });
    advance(0.3);
    EXPECT_EQ(shownTransform(*button).m11, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(Buttons, EditPanelButtons)
{
    auto cancel = SimpleButton::make("Cancel", UIColor::black(), 17, UIFontWeight::regular);
    EXPECT_EQ(cancel->buttonType(), UIButtonType::System);
    EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "Cancel");
    EXPECT_EQ(cancel->titleLabel()->font()->pointSize(), 17);
    EXPECT_FALSE(cancel->titleLabel()->font()->isBold());

    // The tile is 100 by 100, and its image is 80 by 80, inset 10 on each side.
    auto tile = EditIconButton::make(EditIconType::EditColor);
    EXPECT_EQ(tile->intrinsicContentSize(), (CGSize { 100, 100 }));
    place(tile, { 50, 300, 100, 100 });
    EXPECT_EQ(tile->title()->text(), "Color");
    ASSERT_TRUE(tile->imageView()->image());
    EXPECT_EQ(tile->imageView()->frame(), (CGRect { 10, 10, 80, 80 }));
    // A radius of 40, half of 80, makes the image round.
    EXPECT_EQ(tile->imageView()->layer()->cornerRadius(), 40);
    EXPECT_EQ(tile->imageView()->layer()->borderWidth(), 1);
    // The title starts at 98, 8 points below the image's bottom edge at 90.
    EXPECT_EQ(tile->title()->frame().minY(), 98);

    // 100, 350 is the tile's centre (50 + 50, 300 + 50).
    finger->touchDown({ 100, 350 });
    advance(0.3);
    EXPECT_NEAR(shownTransform(*tile->imageView()).m11, 0.8, 1e-9);
    // While pressed, the image shrinks to 0.8 and gains a visible background; after release, the
    // scale goes back to 1 and the background to alpha 0.
    EXPECT_GT(tile->imageView()->backgroundColor()->alpha(), 0);
    finger->touchUp({ 100, 350 });
    advance(0.3);
    EXPECT_EQ(shownTransform(*tile->imageView()).m11, 1);
    EXPECT_EQ(tile->imageView()->backgroundColor()->alpha(), 0);
}
