/*
 * Builds the gallery's control pages: RangeControl in several styles and models, and
 * ScrollableStackView strips in each scroll behaviour. range and strip wrap a control at a fixed
 * size and defer model changes and scroll offsets to the page's onceLaidOut, so they apply after
 * the first layout. card makes a numbered, rounded tile in a colour from the theme's list, and
 * cards makes a run of them with varied colours.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Controls/RangeControl.h"
#include "QuillhammerComponents/UI/Controls/ScrollableStackView.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

using namespace quillhammer;

namespace {

std::shared_ptr<UIView> range(GalleryPageBuilder& page, CGFloat width, RangeControl::Style style,
    std::optional<RangeControl::ViewModel> model = std::nullopt)
{
    auto control = RangeControl::make(std::move(style));
    // Room for the values printed above the handles.
    auto holder = GalleryPageBuilder::sized(UIView::make(), { width, 64 });
    holder->addSubview(GalleryPageBuilder::sized(control, { width, 44 }));
    // Pinned to the holder's leading and bottom edges, so the spare height sits above the control.
    NSLayoutConstraint::activateConstraints({
        control->leadingAnchor().constraintEqualTo(holder->leadingAnchor()),
        control->bottomAnchor().constraintEqualTo(holder->bottomAnchor()),
    });
    // Without a model, the control keeps the one it was made with.
    if (model)
        page.onceLaidOut([control, model] { control->setViewModel(*model); });
    return holder;
}

std::shared_ptr<UIView> rangeControlPage()
{
    GalleryPageBuilder page("RangeControl");
    page.section("Style(), default model 1…1400, selected 500…1000", { range(page, 224, {}) });
    page.section("350 points wide", { range(page, 350, {}) });
    RangeControl::Style brand { Colors::backgroundTertiary(), Colors::actionPrimary(), Colors::textSecondary() };
    page.section("custom style, 0…100 selecting 20…60", { range(page, 350, brand, RangeControl::ViewModel { { 0, 100 }, { 20, 60 }, 5 }) });
    RangeControl::Style night { ColorPalette::EastBay(), ColorPalette::DeepSkyBlue(), UIColor::white() };
    page.section("handles a handle apart: value labels give way", { range(page, 350, night, RangeControl::ViewModel { { 0, 1000 }, { 480, 550 }, 10 }) });
    page.section("at the ends", { range(page, 350, {}, RangeControl::ViewModel { { 1, 1400 }, { 0, 1399 }, 100 }) });
    return page.build();
}

// A size of zero leaves the card to be sized by its row.
std::shared_ptr<UIView> card(int number, const UIColorRef& color, CGSize size)
{
    // Only the width is tested, so any size with zero width, whatever its height, leaves the card
    // unsized.
    auto view = size.width > 0 ? GalleryPageBuilder::sized(UIView::make(), size) : UIView::make();
    view->setBackgroundColor(color);
    view->layer()->setCornerRadius(14);
    auto label = UILabel::make();
    label->setText(std::to_string(number));
    // The number is centred in the card by the two constraints below.
    setTextStyle(*label, TextStyles::title1().bold().tertiary().center());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(label);
    NSLayoutConstraint::activateConstraints({
        label->centerXAnchor().constraintEqualTo(view->centerXAnchor()),
        label->centerYAnchor().constraintEqualTo(view->centerYAnchor()),
    });
    return view;
}

std::vector<std::shared_ptr<UIView>> cards(int count, CGSize size)
{
    const auto& colors = Theme::AdobeColors();
    std::vector<std::shared_ptr<UIView>> views;
    for (int i = 0; i < count; ++i)
        views.push_back(card(i, colors[3 + (i * 7) % (colors.size() - 3)], size));
    return views;
}

std::shared_ptr<UIView> strip(GalleryPageBuilder& page, std::shared_ptr<ScrollableStackView> view, CGSize size, CGFloat offset)
{
    GalleryPageBuilder::sized(view, size);
    view->setBackgroundColor(UIColor::white());
    view->layer()->setCornerRadius(10);
    view->setClipsToBounds(true);
    // The offset is horizontal and is set after layout.
    page.onceLaidOut([view, offset] { view->scrollView()->setContentOffset({ offset, 0 }); });
    return view;
}

std::shared_ptr<UIView> scrollableStackPage()
{
    GalleryPageBuilder page("ScrollableStackView");
    auto snap = ScrollableStackView::make(cards(8, { 100, 100 }), { 10, 16, 10, 16 }, 12, UIStackViewAlignment::Center, ScrollableStackView::Mode::Intrinsic);
    page.section("snap · center · intrinsic pages (drag and let go)", { strip(page, snap, { 350, 120 }, 0) });
    // Zero-size cards have no fixed size, so each takes its size from the strip; the caption calls
    // these full pages.
    auto pages = ScrollableStackView::make(cards(5, {}), {}, 0, UIStackViewAlignment::Fill, ScrollableStackView::Mode::Full);
    pages->setScrollBehavior(ScrollableStackView::ScrollBehavior::Paginate);
    page.section("paginate · full pages (flick to the next)", { strip(page, pages, { 350, 160 }, 0) });
    auto leading = ScrollableStackView::make(cards(10, { 64, 64 }), { 8, 20, 8, 20 }, 8, UIStackViewAlignment::Center, ScrollableStackView::Mode::Intrinsic);
    leading->setScrollPosition(ScrollableStackView::ScrollPosition::Leading);
    // 144 is two 72-point steps (a 64-point card plus 8 of spacing). It brings card 2 to where
    // card 0 starts, at the 20-point margin.
    page.section("snap · leading · margins 20", { strip(page, leading, { 350, 80 }, 144) });
    auto none = ScrollableStackView::make(cards(6, { 80, 80 }), { 8, 8, 8, 8 }, 8, UIStackViewAlignment::Center, ScrollableStackView::Mode::Intrinsic);
    none->setScrollBehavior(ScrollableStackView::ScrollBehavior::None);
    // With no snapping, the strip stays 50 points in, partway through a card.
    page.section("none: scrolls freely", { strip(page, none, { 350, 96 }, 50) });
    return page.build();
}

}

std::vector<GalleryPage> controlPages()
{
    return { { "range-control", "RangeControl", rangeControlPage }, { "scrollable-stack-view", "ScrollableStackView", scrollableStackPage } };
}
