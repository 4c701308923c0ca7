/*
 * Builds four gallery pages for the colour pickers: a swatch strip with live readouts, the hue
 * wheel, the wheel's separate parts, and the full picker screen inside a navigation controller.
 * Readout pairs a round swatch with a label, and copies of it are captured in change callbacks.
 * Picks, scrolls and colour changes that need laid-out views are deferred through the page's
 * onceLaidOut. ControllerHost is a plain view that also holds controllers, so a page that returns
 * only a view still keeps its controllers alive.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"
#include "QuillhammerComponents/ColorPicker/ColorPickerViewController.h"
#include "QuillhammerComponents/ColorPicker/FullColorPickerViewController.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include "UIKit/Navigation/UINavigationController.h"

using namespace quillhammer;

namespace {

// A view that keeps the controllers whose views it shows alive as long as the page is.
class ControllerHost : public UIView {
public:
    using UIView::UIView;
    // Holding the controllers here ties their lifetime to this view, which is all the page keeps.
    std::vector<std::shared_ptr<UIViewController>> controllers;
};

// A swatch and the colour's code, following whatever `watch` is given to.
struct Readout {
    // The members are shared pointers, so every copy of a Readout drives the same swatch and
    // label. That is how a copy inside a callback updates the views shown on the page.
    std::shared_ptr<UIView> swatch = GalleryPageBuilder::sized(UIView::make(), { 28, 28 });
    std::shared_ptr<UILabel> label = UILabel::make();
    std::shared_ptr<UIStackView> row;

    Readout()
    {
        // Half of the 28-point side, which makes the swatch a circle.
        swatch->layer()->setCornerRadius(14);
        swatch->layer()->setBorderWidth(1);
        swatch->layer()->setBorderColor(CGColor::makeGray(0, 0.15));
        setTextStyle(*label, TextStyles::body());
        row = UIStackView::make({ swatch, label });
        row->setSpacing(8);
        row->setAlignment(UIStackViewAlignment::Center);
    }
    void show(const std::string& prefix, const UIColorRef& color) const
    {
        swatch->setBackgroundColor(color);
        // For example, show("picked", c) reads "picked #" followed by c's hex code.
        label->setText(prefix + " #" + hexCode(*color));
    }
    // Shows the strip's value now and after every pick.
    void follow(const std::shared_ptr<ColorPickerView>& strip) const
    {
        // This assumes the strip's value holds a colour; std::get throws std::bad_variant_access
        // if it does not.
        show("value", std::get<UIColorRef>(strip->value()));
        // The strip stores the closure, so capturing the strip strongly would make it keep itself
        // alive.
        std::weak_ptr<ColorPickerView> weakStrip = strip;
        strip->setValueDidChangeClosure([weakStrip, readout = *this] {
            // Once the strip is gone, a late call does nothing.
            if (auto view = weakStrip.lock())
                readout.show("picked", std::get<UIColorRef>(view->value()));
        });
    }
};

std::shared_ptr<ColorPickerView> strip(const std::vector<UIColorRef>& colors = Theme::AdobeColors())
{
    auto view = ColorPickerView::make(colors);
    // sized constrains the view in place, so its return value is not needed here.
    GalleryPageBuilder::sized(view, { 350, 60 });
    view->setBackgroundColor(UIColor::white());
    view->layer()->setCornerRadius(10);
    // Clipping makes the rounded corners cut off the swatches inside.
    view->setClipsToBounds(true);
    return view;
}

std::shared_ptr<UIView> colorPickerViewPage()
{
    GalleryPageBuilder page("ColorPickerView");
    Readout readout;
    auto plain = strip();
    readout.follow(plain);
    page.section("Theme.AdobeColors: 43 swatches, tap one", { plain });
    page.section("valueDidChangeClosure", { readout.row });

    auto picked = strip();
    page.onceLaidOut([picked] {
        // Item 9 of section 0 is the tenth swatch.
        auto tenth = NSIndexPath::forItem(9, 0);
        picked->collectionView()->selectItemAtIndexPath(tenth, false, UICollectionViewScrollPositionNone);
        // In UIKit, selecting from code does not call the delegate, so the strip's own handler is
        // called as a tap would call it.
        picked->collectionViewDidSelectItemAt(*picked->collectionView(), tenth);
        // 9 × 60 + 25 − 175 = 390. That is nine 60-point steps to the tenth swatch plus 25 to its
        // centre, less half of the 350-point width, which puts its centre mid-strip.
        picked->collectionView()->setContentOffset({ 9 * 60 + 25 - 175.0, 0 });
    });
    page.section("the tenth swatch picked: Tenne, centred, thick border", { picked });

    // The screen whose strip has the button that presents the full wheel.
    auto host = std::make_shared<ControllerHost>();
    // The controller owns the strip, the host owns the controller, and the page keeps the host.
    auto controller = ColorPickerViewController::make();
    host->controllers.push_back(controller);
    auto screenStrip = controller->colorPickerView();
    GalleryPageBuilder::sized(host, { 350, 60 });
    screenStrip->setBackgroundColor(UIColor::white());
    // The strip sits in the host by frame, not by constraints, at the host's own 350 × 60 size.
    screenStrip->setFrame({ 0, 0, 350, 60 });
    host->addSubview(screenStrip);
    Readout chosen;
    chosen.follow(screenStrip);
    page.section("ColorPickerViewController: the button opens the wheel", { host });
    page.section("a swatch, or the wheel's colour on Done", { chosen.row });

    page.section("a list of its own: five greys", { strip({ UIColor::makeWhite(0.1, 1), UIColor::makeWhite(0.3, 1), UIColor::makeWhite(0.5, 1),
                                                        UIColor::makeWhite(0.7, 1), UIColor::makeWhite(0.9, 1) }) });
    return page.build();
}

std::shared_ptr<ChromaColorPicker> wheel(CGFloat side)
{
    // The wheel gets a frame as well as constraints, so it already has its size before the first
    // layout.
    auto picker = ChromaColorPicker::make({ 0, 0, side, side });
    GalleryPageBuilder::sized(picker, { side, side });
    return picker;
}

std::shared_ptr<UIView> chromaColorPickerPage()
{
    GalleryPageBuilder page("ChromaColorPicker");
    auto live = wheel(300);
    live->setSupportsShadesOfGray(true);
    live->setBackgroundColor(UIColor::makeWhite(0.86, 1));
    live->layer()->setCornerRadius(20);
    Readout readout;
    readout.label->setTextColor(Colors::textPrimary());
    // The cast holds because this target is added only to live. readout is a copy that shares its
    // views with the one shown on the page.
    live->addTarget([readout](UIControl& sender, UIEvent*) {
        readout.show("valueChanged", static_cast<ChromaColorPicker&>(sender).currentColor());
    }, UIControlEventValueChanged);
    page.section("drag the handle or the shade; top left: grey ring", { live });
    page.section("valueChanged", { readout.row });
    page.onceLaidOut([live, readout] {
        live->adjustToColor(ColorPalette::DeepSkyBlue());
        // The readout is set from currentColor directly after the adjustment.
        readout.show("adjustToColor", live->currentColor());
    });

    auto pastel = wheel(160);
    auto dark = wheel(160);
    dark->setStroke(6);
    dark->setPadding(8);
    page.onceLaidOut([pastel, dark] {
        // Hue 0.9 at saturation 0.4 and full brightness gives a pale colour; hue 0.33 at full
        // saturation and brightness 0.45 gives a dark one.
        pastel->adjustToColor(UIColor::makeHSBA(0.9, 0.4, 1, 1));
        dark->adjustToColor(UIColor::makeHSBA(0.33, 1, 0.45, 1));
    });
    page.section("160 points: a pastel; a dark shade on a thicker ring",
        { GalleryPageBuilder::captioned(pastel, "stroke 1, padding 15"), GalleryPageBuilder::captioned(dark, "stroke 6, padding 8") });
    return page.build();
}

std::shared_ptr<UIView> sliderAt(CGFloat value, const UIColorRef& color)
{
    auto slider = ChromaShadeSlider::make({ 0, 0, 300, 28 });
    GalleryPageBuilder::sized(slider, { 300, 28 });
    slider->setPrimaryColor(color);
    slider->setCurrentValue(value);
    // The handle is moved only after the colour and value are set, so it lands at the new value.
    slider->updateHandleLocation();
    return slider;
}

std::shared_ptr<UIView> chromaPartsPage()
{
    GalleryPageBuilder page("Chroma parts");
    std::vector<UIViewRef> handles;
    // Each pair gives a handle's side in points and its fill colour.
    for (auto [side, color] : { std::pair { 20.0, UIColor::black() }, std::pair { 30.0, ColorPalette::Razzmatazz() }, std::pair { 44.0, ColorPalette::Gold() },
             std::pair { 60.0, ColorPalette::NeonBlue() } }) {
        auto handle = ChromaHandle::make({ 0, 0, side, side });
        GalleryPageBuilder::sized(handle, { side, side });
        handle->setColor(color);
        handle->setShadowOffset(CGSize { 0, 2 });
        handles.push_back(handle);
    }
    page.section("ChromaHandle: 20, 30, 44, 60 points, shadow (0, 2)", handles);
    std::vector<UIViewRef> sliders;
    // These five values span the slider's range from −1 to 1, which the caption pictures end to
    // end.
    for (CGFloat value : { -1.0, -0.5, 0.0, 0.5, 1.0 })
        sliders.push_back(sliderAt(value, ColorPalette::DeepSkyBlue()));
    sliders.push_back(sliderAt(0.3, ColorPalette::Razzmataz()));
    auto column = UIStackView::make(sliders);
    column->setAxis(UILayoutConstraintAxis::Vertical);
    column->setSpacing(14);
    page.section("ChromaShadeSlider at −1, −0.5, 0, 0.5, 1; Razzmataz at 0.3 (drag; double-tap centres)", { column });

    std::vector<UIViewRef> buttons;
    for (const auto& color : { UIColor::gray(), ColorPalette::SafetyOrange(), ColorPalette::Turquoise() }) {
        auto button = ChromaAddButton::make({ 0, 0, 60, 60 });
        GalleryPageBuilder::sized(button, { 60, 60 });
        button->setColor(color);
        buttons.push_back(button);
    }
    page.section("ChromaAddButton: grey, SafetyOrange, Turquoise", buttons);

    // The names give what a tap switches to: toHue is set to grayscale, and toGrey keeps the
    // starting state, which the caption calls hue.
    auto toHue = ColorModeToggleButton::make({ 0, 0, 30, 30 });
    auto toGrey = ColorModeToggleButton::make({ 0, 0, 30, 30 });
    toHue->setColorState(ColorModeToggleButton::ColorState::grayscale);
    for (auto& toggle : { toHue, toGrey })
        GalleryPageBuilder::sized(toggle, { 30, 30 });
    page.section("ColorModeToggleButton: in hue mode (tap: grey), in grey mode (tap: hue)",
        { GalleryPageBuilder::captioned(toGrey, "hue"), GalleryPageBuilder::captioned(toHue, "grayscale") });
    return page.build();
}

std::shared_ptr<UIView> fullColorPickerPage()
{
    // The host fills a whole page, and the navigation view is then laid out to the host's bounds.
    auto host = std::make_shared<ControllerHost>(CGRect { { 0, 0 }, GalleryPageBuilder::pageSize });
    auto full = FullColorPickerViewController::make();
    auto navigation = UINavigationController::make(full);
    // The navigation controller holds full, and the host holds the navigation controller.
    host->controllers.push_back(navigation);
    navigation->view()->setFrame(host->bounds());
    host->addSubview(navigation->view());
    // Laying out now means the returned view already shows the screen in place.
    host->layoutIfNeeded();
    return host;
}

}

std::vector<GalleryPage> colorPickerPages()
{
    // Slug, title and builder for each of the four pages.
    return {
        { "color-picker-view", "ColorPickerView", colorPickerViewPage },
        { "chroma-color-picker", "ChromaColorPicker", chromaColorPickerPage },
        { "chroma-parts", "Chroma parts", chromaPartsPage },
        { "full-color-picker", "FullColorPickerViewController", fullColorPickerPage },
    };
}
