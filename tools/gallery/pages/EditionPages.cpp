/*
 * Builds four gallery pages around EditionViewController. One shows an editable label with the
 * panel docked at the bottom; the other three open a tile and apply a change as a finger would.
 * EditionDemo is the page's root view and the panel's delegate, and it owns the panel, so the
 * panel lives as long as the page. editionPage makes the label the panel's editing view before
 * calling prepare, which drives the panel through openTile and the panel's own handlers.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"
#include "QuillhammerComponents/EditView/EditionViewController.h"
#include "QuillhammerComponents/FontPicker/FontPickerView.h"
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include "UIKit/UILabel.h"

using namespace quillhammer;

namespace {

// A page that keeps its edition panel alive and adds a new line of text when asked.
class EditionDemo : public UIView, public EditionViewControllerDelegate {
public:
    using UIView::UIView;

    void editionViewControllerDidAddText() override
    {
        // The counter is bumped first, so the first added line reads "New text 1".
        auto text = makeText("New text " + std::to_string(++m_added), 28);
        // The y position is 130 + 70 × (count mod 4): texts 1, 2 and 3 land at 200, 270 and 340,
        // and text 4 returns to 130.
        text->setFrame({ 40, 130 + 70.0 * (m_added % 4), 310, 60 });
        addSubview(text);
        // The panel now edits the newest text.
        panel->setEditingView(text);
    }

    static std::shared_ptr<UILabel> makeText(const std::string& string, CGFloat size)
    {
        auto text = UILabel::make();
        text->setText(string);
        text->setFont(UIFont::systemFontOfSize(size, UIFontWeight::bold));
        text->setTextColor(UIColor::make(0.12, 0.35, 0.75, 1));
        text->setTextAlignment(NSTextAlignment::Center);
        return text;
    }

    std::shared_ptr<EditionViewController> panel { EditionViewController::make() };

private:
    int m_added { 0 };
};

// The editable label over its panel; `prepare` puts label and panel in a state to picture.
std::shared_ptr<UIView> editionPage(const std::function<void(EditionDemo&, UILabel&)>& prepare)
{
    auto page = std::make_shared<EditionDemo>(CGRect { { 0, 0 }, GalleryPageBuilder::pageSize });
    page->setBackgroundColor(UIColor::make(0.976, 0.976, 0.976, 1));
    auto title = UILabel::make({ 20, 54, 350, 40 });
    title->setText("EditionViewController");
    setTextStyle(*title, TextStyles::title1().bold());
    page->addSubview(title);
    auto hint = UILabel::make({ 20, 94, 350, 20 });
    hint->setText("Tap a tile, change the text, then Cancel or Done");
    setTextStyle(*hint, TextStyles::caption1().secondary());
    page->addSubview(hint);

    auto text = EditionDemo::makeText("Quillhammer", 28);
    text->setFrame({ 20, 200, 350, 120 });
    page->addSubview(text);

    auto& panel = page->panel;
    // 844 − 300 = 544 puts the 300-point panel against the bottom of an 844-point-tall page.
    panel->view()->setFrame({ 0, 844 - 300, 390, 300 });
    panel->view()->setBackgroundColor(UIColor::white());
    page->addSubview(panel->view());
    panel->setDelegate(page);
    // The label must be the editing view before prepare runs, so tiles opened there act on it.
    panel->setEditingView(text);
    prepare(*page, *text);
    return page;
}

void openTile(EditionViewController& panel, EditIconType type)
{
    // Every button whose type matches is selected, in order.
    for (const auto& button : panel.iconEditButtonsView()->buttons()) {
        // This assumes every button in the row is an EditIconButton.
        if (std::static_pointer_cast<EditIconButton>(button)->type() == type)
            panel.didSelect(*button);
    }
}

}

std::vector<GalleryPage> editionPages()
{
    return {
        { "edition-panel", "EditionViewController", [] { return editionPage([](EditionDemo&, UILabel&) { }); } },
        { "edition-font", "EditionViewController: font", [] {
             return editionPage([](EditionDemo& page, UILabel&) {
                 openTile(*page.panel, EditIconType::EditFont);
                 // As a finger choosing a row would.
                 auto picker = std::dynamic_pointer_cast<FontPickerView>(page.panel->currentControl()->observableControl().view);
                 picker->tableViewDidSelectRowAt(*picker->tableView(), NSIndexPath::forRow(23, 0));
             });
         } },
        { "edition-slider", "EditionViewController: font size", [] {
             return editionPage([](EditionDemo& page, UILabel&) {
                 openTile(*page.panel, EditIconType::EditFontSize);
                 auto item = page.panel->currentControl();
                 // As a finger moving the thumb to the end would: 35 points.
                 item->observableControl().control->setValue(CGFloat(1));
                 // The panel is told of the change as the control's own event would tell it.
                 page.panel->didChange(*item->viewProperty(), *item->observableControl().control);
             });
         } },
        { "edition-color", "EditionViewController: colour", [] {
             return editionPage([](EditionDemo& page, UILabel&) {
                 openTile(*page.panel, EditIconType::EditColor);
                 auto strip = std::dynamic_pointer_cast<ColorPickerView>(page.panel->currentControl()->observableControl().view);
                 // Picks the colour through the strip, as a tap on its swatch would.
                 strip->pickColor(ColorPalette::Razzmatazz());
             });
         } },
    };
}
