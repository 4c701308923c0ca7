/*
 * Builds the single Decorations gallery page: rippling buttons, cards with badges or review-prompt
 * hearts, ContentCell normal and highlighted, and the bundled icons. Each helper returns a
 * captioned view for one section. Ripple effects are kept in a process-wide list so that nothing
 * on the page has to hold them. Card satisfies Badgeable by being its own badge container and
 * keeping the badge view in a field.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/Analytics/ReviewPromptHeart.h"
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Decorations/BadgeView.h"
#include "QuillhammerComponents/UI/ContentCell.h"
#include "QuillhammerComponents/UI/Decorations/RippleEffect.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/UIViewLayerStyle.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "UIKit/UIImageView.h"

using namespace quillhammer;

namespace {

// A ripple holds its view; the gallery keeps them, so that no view has to hold its own ripple.
std::vector<std::unique_ptr<RippleEffect>>& ripples()
{
    // A function-local static lives for the whole run; each built page appends its ripples, and
    // this code removes none.
    static std::vector<std::unique_ptr<RippleEffect>> all;
    return all;
}

std::shared_ptr<UIView> rippled(CGSize size, const std::string& caption)
{
    auto view = UIView::make({ { 0, 0 }, size });
    GalleryPageBuilder::sized(view, size);
    // The corner radius is half the shorter side: 35 for 70 × 70, which makes a circle, and 25 for
    // 150 × 50, which makes a capsule.
    setLayerStyle(*view, LayerStyles::primaryButton().with(CornerRadius(kCALayerAllCorners, std::min(size.width, size.height) / 2)), false);
    ripples().push_back(std::make_unique<RippleEffect>(view));
    return GalleryPageBuilder::captioned(view, caption);
}

struct Card : UIView, Badgeable {
    std::shared_ptr<BadgeView> badge;
    // shared_from_this in a const method yields a const pointer, hence the cast. The card must be
    // owned by a shared_ptr, as make_shared in card ensures.
    std::shared_ptr<UIView> badgeContainerView() const override { return std::const_pointer_cast<UIView>(shared_from_this()); }
    std::shared_ptr<BadgeView> badgeView() const override { return badge; }
    void setBadgeView(std::shared_ptr<BadgeView> newBadge) override { badge = std::move(newBadge); }
};

std::shared_ptr<UIView> card(const std::string& caption, const std::function<void(Card&)>& decorate)
{
    auto view = std::make_shared<Card>();
    GalleryPageBuilder::sized(view, { 100, 70 });
    setLayerStyle(*view, LayerStyles::secondaryBackground().with(CornerRadius(kCALayerAllCorners, 12)), false);
    // The decoration runs after the size and style are set, on the card itself rather than on its
    // caption wrapper.
    decorate(*view);
    return GalleryPageBuilder::captioned(view, caption);
}

std::shared_ptr<UIView> icon(const std::string& name, bool tinted)
{
    auto image = UIImage::imageNamed(name, componentsBundle());
    auto view = UIImageView::make();
    view->setContentMode(UIViewContentMode::Center);
    // Template rendering makes the tint colour draw the icon; untinted icons keep their own
    // colours. A missing image passes through as null.
    view->setImage(tinted && image ? image->withRenderingMode(UIImageRenderingMode::AlwaysTemplate) : image);
    view->setTintColor(Colors::textPrimary());
    // With centre content mode, the image keeps its natural size inside the 48 × 44 box.
    return GalleryPageBuilder::captioned(GalleryPageBuilder::sized(view, { 48, 44 }), name);
}

std::shared_ptr<UIView> contentCell(GalleryPageBuilder& page, const std::string& caption, bool highlighted)
{
    auto cell = std::make_shared<ContentCell>(CGRect { 0, 0, 100, 44 });
    GalleryPageBuilder::sized(cell, { 100, 44 });
    auto hosted = UIView::make();
    hosted->setBackgroundColor(ColorPalette::DeepSkyBlue());
    hosted->layer()->setCornerRadius(10);
    cell->setContent(hosted);
    cell->setWidth(100);
    cell->setHeight(44);
    if (highlighted)
        page.onceLaidOut([cell] { cell->setHighlighted(true); });
    return GalleryPageBuilder::captioned(cell, caption);
}

std::shared_ptr<UIView> decorationsPage()
{
    GalleryPageBuilder page("Decorations");
    page.section("RippleEffect (three staggered discs)", { rippled({ 70, 70 }, "70 × 70"), rippled({ 150, 50 }, "150 × 50") }, 60);
    page.section("Badgeable.addBadge / removeBadge",
        { card("new", [](Card& c) { c.addBadge(BadgeView::Kind::New); }), card("egg", [](Card& c) { c.addBadge(BadgeView::Kind::Egg); }),
            card("removed", [](Card& c) {
                // Adding and then removing the badge should leave the card bare.
                c.addBadge(BadgeView::Kind::New);
                c.removeBadge();
            }) });
    page.section("addReviewPromptHeart",
        { card("40, 0, 0", [](Card& c) { addReviewPromptHeart(c); }), card("28, 8, 8", [](Card& c) { addReviewPromptHeart(c, 28, 8, 8); }) });
    page.section("ContentCell", { contentCell(page, "normal", false), contentCell(page, "highlighted", true) });
    // The final argument, 8, is the spacing between the icons.
    page.section("Framework icons", { icon("close", true), icon("back", true), icon("heart-icon", false), icon("icon-new", false), icon("icon-easteregg", false) }, 8);
    auto row = [](std::vector<std::shared_ptr<UIView>> views) {
        auto line = UIStackView::make(views);
        line->setSpacing(4);
        return line;
    };
    // Two rows, of five and four icons, stacked and aligned to the leading edge.
    auto grid = UIStackView::make({ row({ icon("editColor", true), icon("editBrightness", true), icon("editSaturation", true), icon("editOpacity", true), icon("editFont", true) }),
        row({ icon("editLetterSpacing", true), icon("editFontSize", true), icon("editFontStroke", true), icon("addText", true) }) });
    grid->setAxis(UILayoutConstraintAxis::Vertical);
    grid->setAlignment(UIStackViewAlignment::Leading);
    page.section("Edit panel icons", { grid });
    return page.build();
}

}

std::vector<GalleryPage> decorationPages()
{
    return { { "decorations", "Decorations", decorationsPage } };
}
