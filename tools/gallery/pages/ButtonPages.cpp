/*
 * Builds the two button pages of the gallery. Each page function fills a GalleryPageBuilder with
 * sections of buttons held to fixed sizes. States such as disabled, pressed, loading and a slider
 * value are queued with onceLaidOut, so they are applied only after build has laid the page out.
 * buttonPages exposes the two pages as "buttons" and "small-buttons".
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Slider/SliderView.h"
#include "QuillhammerComponents/UI/Buttons/ActionButton.h"
#include "QuillhammerComponents/UI/Buttons/Button.h"
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"
#include "QuillhammerComponents/UI/Buttons/IconButton.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"

using namespace quillhammer;

namespace {

// The optional state is not applied now; it is queued on the page, and the queued work keeps both
// the view and the function alive until build runs.
std::shared_ptr<UIView> button(GalleryPageBuilder& page, Button::Kind kind, Button::Alignment alignment, const std::string& title,
    std::function<void(Button&)> state = {}, UIImageRef image = nullptr)
{
    auto view = Button::make({}, std::move(kind), alignment);
    view->setTitle(title, UIControlStateNormal);
    if (image)
        view->setImage(image, UIControlStateNormal);
    // The height is read after the title and image are set, so it reflects them; the width is
    // fixed at 168 for every button.
    GalleryPageBuilder::sized(view, { 168, view->intrinsicContentSize().height });
    if (state)
        page.onceLaidOut([view, state] { state(*view); });
    return view;
}

std::shared_ptr<UIView> buttonsPage()
{
    GalleryPageBuilder page("Button");
    auto heart = UIImage::imageNamed("heart-icon", componentsBundle());
    page.section("primary · secondary", { button(page, Button::Kind::primary(), Button::Alignment::Center, "Export"),
                                            button(page, Button::Kind::secondary(), Button::Alignment::Center, "Share") });
    page.section("disabled · pressed", { button(page, Button::Kind::primary(), Button::Alignment::Center, "Disabled", [](Button& b) { b.setEnabled(false); }),
                                           button(page, Button::Kind::primary(), Button::Alignment::Center, "Pressed", [](Button& b) { b.setHighlighted(true); }) });
    page.section("loading (tap the second to toggle)", { button(page, Button::Kind::secondary(), Button::Alignment::Center, "Export", [](Button& b) { b.startLoading(); }),
                                                           button(page, Button::Kind::primary(), Button::Alignment::Center, "Load", [](Button& b) {
                                                               // The callback only receives a reference, so
                                                               // shared_from_this recovers the owning pointer. The
                                                               // target captures only a weak pointer, so a button
                                                               // does not keep itself alive through its own target.
                                                               auto self = std::static_pointer_cast<Button>(b.shared_from_this());
                                                               std::weak_ptr<Button> weak = self;
                                                               b.addTarget([weak](UIControl&, UIEvent*) {
                                                                   // Each tap flips the state: a loading button stops
                                                                   // and an idle one starts.
                                                                   if (auto strong = weak.lock())
                                                                       strong->isLoading() ? strong->stopLoading() : strong->startLoading();
                                                               }, UIControlEventTouchUpInside);
                                                           }) });
    page.section("alignment left · centre with image", { button(page, Button::Kind::secondary(), Button::Alignment::Left, "Left"),
                                                           button(page, Button::Kind::primary(), Button::Alignment::Center, "Love", {}, heart) });
    // A corner radius of 22 is half the preferred height of 44, so the ends of the custom button
    // are fully round.
    auto outline = LayerStyles::primaryBackground().with(CornerRadius(kCALayerAllCorners, 22)).with(1.5, Colors::actionSecondary());
    page.section("custom (preferedHeight 44)", { button(page, Button::Kind::custom(outline, TextStyles::headline(), 44), Button::Alignment::Center, "Custom"),
                                                   button(page, Button::Kind::custom(LayerStyles::primaryFill().with(ColorPalette::PigmentGreen()).with(CornerRadius(kCALayerAllCorners, 8)),
                                                                TextStyles::subheadline().bold().tertiary(), 44),
                                                       Button::Alignment::Center, "Go") });
    auto action = ActionButton::make("Share", heart);
    auto plain = ActionButton::make("Start", nullptr);
    auto pressed = ActionButton::make("Pressed", nullptr);
    // Highlighting is queued too, so it is applied to the laid-out button.
    page.onceLaidOut([pressed] { pressed->setHighlighted(true); });
    page.section("ActionButton", { GalleryPageBuilder::sized(action, { 110, 50 }), GalleryPageBuilder::sized(plain, { 100, 50 }),
                                     GalleryPageBuilder::sized(pressed, { 110, 50 }) });
    return page.build();
}

std::shared_ptr<UIView> icon(IconButton::Kind kind, IconButton::Size size, const std::string& caption, bool pressed = false)
{
    auto view = IconButton::make(std::move(kind), size);
    // The view is held to the point size of its Size; captioned then puts it in a stack, and that
    // stack is what the section receives.
    GalleryPageBuilder::sized(view, size.cg());
    if (pressed)
        view->setAlpha(IconButton::pressedAlpha);
    return GalleryPageBuilder::captioned(view, caption);
}

std::shared_ptr<UIView> smallButtonsPage()
{
    GalleryPageBuilder page("Icon and edit buttons");
    page.section("IconButton: close · back, big · medium · custom 24",
        { icon(IconButton::Kind::close(), IconButton::Size::big(), "close big"), icon(IconButton::Kind::back(), IconButton::Size::big(), "back big"),
            icon(IconButton::Kind::close(), IconButton::Size::medium(), "medium"), icon(IconButton::Kind::back(), IconButton::Size::custom(24), "custom 24") });
    auto filled = LayerStyles::secondaryFill().withShadowStyle(LayerStyles::primaryBackground());
    auto heart = UIImage::imageNamed("heart-icon", componentsBundle());
    page.section("IconButton: custom kinds (radius always half the height)",
        { icon(IconButton::Kind::custom(filled, UIColor::white(), UIImage::imageNamed("close", componentsBundle())->withRenderingMode(UIImageRenderingMode::AlwaysTemplate)),
              IconButton::Size::big(), "dark"),
            icon(IconButton::Kind::custom(LayerStyles::primaryButton(), UIColor::white(), heart), IconButton::Size::big(), "primary, r14→24"),
            icon(IconButton::Kind::custom(LayerStyles::primaryBackground(), Colors::textPrimary(), heart), IconButton::Size::custom(40), "pressed", true) });
    page.section("SimpleButton", { SimpleButton::make("Cancel", UIColor::black(), 17, UIFontWeight::regular),
                                     SimpleButton::make("Done", UIColor::black(), 17, UIFontWeight::semibold) }, 40);
    std::vector<std::shared_ptr<UIView>> tiles;
    for (auto type : { EditIconType::EditColor, EditIconType::EditBrightness, EditIconType::EditSaturation })
        tiles.push_back(GalleryPageBuilder::sized(EditIconButton::make(type), { 100, 124 }));
    page.section("EditIconButton (100 × 124: at its intrinsic 100 × 100 the caption gets 2 points)", tiles, 10);
    std::vector<std::shared_ptr<UIView>> more;
    for (auto type : { EditIconType::EditFont, EditIconType::EditFontSize, EditIconType::EditAddText })
        more.push_back(GalleryPageBuilder::sized(EditIconButton::make(type), { 100, 124 }));
    // The cast is valid because sized returns the same view it was given: the last tile,
    // EditAddText.
    auto pressedTile = std::static_pointer_cast<EditIconButton>(more.back());
    page.onceLaidOut([pressedTile] { pressedTile->setHighlighted(true); });
    page.section("(the last one pressed)", more, 10);
    // The frame passed to make and the one set by sized are both 350 × 40, and the constraints
    // hold that size.
    auto slider = SliderView::make({ 0, 0, 350, 40 });
    GalleryPageBuilder::sized(slider, { 350, 40 });
    // The value is set after layout, when the slider already has its 350-point width.
    page.onceLaidOut([slider] { slider->setValue(CGFloat(0.35)); });
    page.section("SliderView (0…1, inset 32)", { slider });
    return page.build();
}

}

std::vector<GalleryPage> buttonPages()
{
    // The first string of each page is its file and command-line name, and the second is the title
    // shown in the list.
    return { { "buttons", "Button, ActionButton", buttonsPage }, { "small-buttons", "Icon and edit buttons, slider", smallButtonsPage } };
}
