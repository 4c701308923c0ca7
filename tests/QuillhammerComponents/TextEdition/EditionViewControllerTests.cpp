/*
 * Drives an EditionViewController the way a finger would: a label and the panel sit in a headless
 * window, the panel edits the label, and taps and drags are synthesized at the points where tiles,
 * slider thumbs, font rows and colour swatches are laid out. Each test opens a control by tapping
 * its tile, changes the value through that control, then closes it with Cancel, which restores the
 * value from before the control opened, or Done, which keeps it. After each gesture, settle
 * advances the manual clock and runs the loop so animations and their completions finish before
 * the next assertion.
 */
#include "EditionFixture.h"

#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"
#include "QuillhammerComponents/ColorPicker/FullColorPickerViewController.h"
#include "QuillhammerComponents/EditView/EditionViewController.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/NSAttributedStringExtensions.h"
#include "QuillhammerComponents/FontPicker/FontName.h"
#include "QuillhammerComponents/FontPicker/FontPickerTableViewCell.h"
#include "QuillhammerComponents/FontPicker/FontPickerView.h"
#include "QuillhammerComponents/Slider/SliderView.h"

#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UILabel.h"

using namespace quillhammer;

namespace {

// Counts add-text requests, so tests can check that this tile goes to the delegate instead of
// opening a control.
class Host : public EditionViewControllerDelegate {
public:
    void editionViewControllerDidAddText() override { ++addTextRequests; }
    int addTextRequests { 0 };
};

class EditionPanel : public EditionTest {
protected:
    void SetUp() override
    {
        EditionTest::SetUp();
        // The label spans y 120 to 200 and the panel y 560 to 844, so they do not overlap in the
        // 390 × 844 screen.
        label = UILabel::make({ 40, 120, 310, 80 });
        label->setText("Edit me");
        label->setFont(UIFont::systemFontOfSize(17));
        window->addSubview(label);
        panel = EditionViewController::make();
        panel->view()->setFrame({ 0, 560, 390, 284 });
        window->addSubview(panel->view());
        panel->setDelegate(host);
        panel->setEditingView(label);
        // Settles before each test, so anything set in motion by setEditingView has finished.
        settle();
    }

    std::vector<EditIconType> tileTypes() const
    {
        std::vector<EditIconType> types;
        for (const auto& button : panel->iconEditButtonsView()->buttons())
            types.push_back(std::dynamic_pointer_cast<EditIconButton>(button)->type());
        return types;
    }
    // Scrolls the row so that the tile is on screen, then taps it as a finger would.
    void tapTile(EditIconType type)
    {
        for (const auto& button : panel->iconEditButtonsView()->buttons()) {
            if (std::static_pointer_cast<EditIconButton>(button)->type() != type)
                continue;
            window->layoutIfNeeded();
            auto& row = panel->iconEditButtonsView()->scrollView();
            // The tile's centre in the row's content; the offset centres it in the visible width,
            // clamped to 0 through content width minus row width. E.g. centre 500, row width 390
            // and content 900 give clamp(305, 0, 510) = 305.
            CGPoint inRow = button->convertPointToView(button->bounds().center(), row.get());
            CGFloat maxOffset = std::max<CGFloat>(row->contentSize().width - row->bounds().width(), 0);
            row->setContentOffset({ std::clamp<CGFloat>(inRow.x - row->bounds().width() / 2, 0, maxOffset), 0 });
            tap(*button);
            settle();
            return;
        }
        // Reached only when no tile has the type, failing with the enum's number.
        FAIL() << "no tile of type " << static_cast<int>(type);
    }
    std::shared_ptr<EditViewControlItem> shown() const { return panel->currentControl(); }
    // Drags the shown slider's thumb to `value`.
    void slide(CGFloat value)
    {
        auto slider = std::dynamic_pointer_cast<SliderView>(shown()->observableControl().view);
        // ASSERT returns from this helper, not from the test, so the test keeps running after a
        // failure here.
        ASSERT_NE(slider, nullptr);
        auto& control = *slider->slider();
        window->layoutIfNeeded();
        CGRect track = control.trackRectForBounds(control.bounds());
        // Maps a slider value to the thumb's centre in window coordinates, using the slider's own
        // track and thumb geometry.
        auto at = [&](CGFloat v) {
            return control.convertPointToView(control.thumbRectForBounds(control.bounds(), track, float(v)).center(), nullptr);
        };
        CGPoint from = at(control.value());
        CGPoint to = at(value);
        // Three points through the midpoint at the start's height, so the slider sees a move
        // between press and release.
        synthesizer->drag({ from, { (from.x + to.x) / 2, from.y }, to });
        settle();
    }
    void chooseFont(const std::string& name)
    {
        auto picker = std::dynamic_pointer_cast<FontPickerView>(shown()->observableControl().view);
        ASSERT_NE(picker, nullptr);
        const auto& list = FontPickerView::fontList();
        // Finds the font's row in the same list the picker shows.
        long row = std::find_if(list.begin(), list.end(), [&](const auto& model) { return model.name == name; }) - list.begin();
        auto& table = *picker->tableView();
        // Scrolled without animation so the row is on screen; a table only has cells for visible
        // rows, so the lookup below would otherwise give null.
        table.scrollToRowAtIndexPath(NSIndexPath::forRow(row, 0), UITableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(NSIndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr);
        tap(*cell);
        settle();
    }
    void pickSwatch(long item)
    {
        auto strip = std::dynamic_pointer_cast<ColorPickerView>(shown()->observableControl().view);
        ASSERT_NE(strip, nullptr);
        window->layoutIfNeeded();
        auto& collection = *strip->collectionView();
        // The swatch is picked by its laid-out frame, so the item index, not a colour, decides
        // what is tapped.
        auto attributes = collection.layoutAttributesForItemAtIndexPath(NSIndexPath::forItem(item, 0));
        synthesizer->tap(collection.convertPointToView(attributes->frame.center(), nullptr));
        settle();
    }
    std::string textColor() const { return hexCode(*label->textColor()); }
    void cancel() { tap(*shown()->cancelButton()); settle(); }
    void done() { tap(*shown()->doneButton()); settle(); }
    bool showsTiles() const
    {
        // Tiles are showing when no control is open, the tile row is fully opaque and the control
        // stack fully transparent.
        return !shown() && panel->iconEditButtonsView()->alpha() == 1 && panel->editControlsStackView()->alpha() == 0;
    }
    // A missing kern attribute reads as 0.
    double kern() const { return attributeValue<double>(label->attributedText(), NSAttributedStringKey::kern).value_or(0); }

    std::shared_ptr<Host> host { std::make_shared<Host>() };
    std::shared_ptr<UILabel> label;
    std::shared_ptr<EditionViewController> panel;
};

}

TEST_F(EditionPanel, TilesFollowTheEditedViewsProperties)
{
    using enum EditIconType;
    // AddText comes first, then the edited view's properties in the order viewProperties gives.
    EXPECT_EQ(tileTypes(), (std::vector { EditAddText, EditColor, EditOpacity, EditSaturation, EditBrightness, EditFont, EditFontSize,
                               EditLetterSpacing, EditFontStroke }));
    // Eight controls for nine tiles: AddText opens none.
    EXPECT_EQ(panel->editControls().size(), 8u);
    EXPECT_EQ(panel->editControlsStackView()->arrangedSubviews().size(), 8u);
    EXPECT_TRUE(showsTiles());

    auto text = UITextView::make({ 0, 0, 200, 100 });
    panel->setEditingView(text);
    EXPECT_EQ(tileTypes(), (std::vector { EditAddText, EditColor, EditOpacity, EditSaturation, EditBrightness, EditFontSize,
                               EditLetterSpacing, EditFontStroke, EditFont }));
    auto plain = UIView::make();
    panel->setEditingView(plain);
    EXPECT_EQ(tileTypes(), (std::vector { EditAddText, EditColor, EditOpacity, EditSaturation, EditBrightness }));
    // Only the four common properties remain, one control each.
    EXPECT_EQ(panel->editControlsStackView()->arrangedSubviews().size(), 4u);
    panel->setEditingView(nullptr);
    // With no edited view only AddText remains, and there are no controls.
    EXPECT_EQ(tileTypes(), std::vector { EditAddText });
    EXPECT_TRUE(panel->editControls().empty());
}

TEST_F(EditionPanel, AddTextAsksTheHostAndKeepsTheTiles)
{
    tapTile(EditIconType::EditAddText);
    EXPECT_EQ(host->addTextRequests, 1);
    // Add-text opens no control, so the tiles stay.
    EXPECT_TRUE(showsTiles());
}

TEST_F(EditionPanel, OpacityChangesAtOnceCancelRestoresDoneKeeps)
{
    tapTile(EditIconType::EditOpacity);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->viewProperty()->iconType(), EditIconType::EditOpacity);
    // Opening a control hides the tile row and shows the control stack.
    EXPECT_EQ(panel->iconEditButtonsView()->alpha(), 0);
    EXPECT_EQ(panel->editControlsStackView()->alpha(), 1);
    // Only the opened item is visible among the stack's items.
    for (const auto& item : panel->editControls())
        EXPECT_EQ(item->isHidden(), item != shown());

    slide(0.3);
    // The slider changes the label live, before Done.
    EXPECT_NEAR(label->alpha(), 0.3, 0.01);
    EXPECT_FALSE(showsTiles());
    cancel();
    // Cancel restores the opacity from before the control opened.
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_TRUE(showsTiles());

    tapTile(EditIconType::EditOpacity);
    // The control opens on the value it remembers.
    EXPECT_EQ(std::get<CGFloat>(shown()->observableControl().control->value()), 1);
    slide(0.3);
    done();
    EXPECT_NEAR(label->alpha(), 0.3, 0.01);
    EXPECT_TRUE(showsTiles());

    // After Done at 0.3, a later Cancel returns to 0.3, not to the original 1.
    tapTile(EditIconType::EditOpacity);
    slide(0.8);
    EXPECT_NEAR(label->alpha(), 0.8, 0.01);
    cancel();
    EXPECT_NEAR(label->alpha(), 0.3, 0.01);
}

TEST_F(EditionPanel, SizeSpacingAndFontReachTheLabelWithDoneAndLeaveWithCancel)
{
    // Font size: 8 + 27 × value points.
    tapTile(EditIconType::EditFontSize);
    // Size 17 opens at (17 - 8) / 27.
    EXPECT_NEAR(std::get<CGFloat>(shown()->observableControl().control->value()), 9.0 / 27, 1e-6);
    slide(1);
    EXPECT_EQ(label->font()->pointSize(), 35);
    cancel();
    EXPECT_EQ(label->font()->pointSize(), 17);
    tapTile(EditIconType::EditFontSize);
    slide(0.5);
    done();
    // 0.5 gives 8 + 13.5 = 21.5 points; the tolerance allows for where the dragged thumb lands.
    EXPECT_NEAR(label->font()->pointSize(), 21.5, 0.2);

    tapTile(EditIconType::EditLetterSpacing);
    slide(1);
    // Label spacing at slider 1 is a kern of 1, and the string is unchanged.
    EXPECT_EQ(kern(), 1);
    EXPECT_EQ(label->text(), "Edit me");
    cancel();
    EXPECT_EQ(kern(), 0);
    tapTile(EditIconType::EditLetterSpacing);
    slide(0.5);
    done();
    EXPECT_NEAR(kern(), 0.5, 0.01);

    auto bebas = fontNamed("BebasNeue", 12);
    ASSERT_NE(bebas, nullptr);
    // Choosing a font keeps the current size, 21.5 points after the earlier Done.
    CGFloat size = label->font()->pointSize();
    tapTile(EditIconType::EditFont);
    chooseFont("BebasNeue");
    EXPECT_EQ(label->font()->fontName(), bebas->fontName());
    EXPECT_EQ(label->font()->pointSize(), size);
    cancel();
    // Cancel puts back the system font.
    EXPECT_EQ(label->font()->fontName(), UIFont::systemFontOfSize(17)->fontName());
    tapTile(EditIconType::EditFont);
    chooseFont("BebasNeue");
    done();
    EXPECT_EQ(label->font()->fontName(), bebas->fontName());
    // The spacing written earlier is still there under the new font.
    EXPECT_NEAR(kern(), 0.5, 0.01);
    // The attributed text's own font attribute changes too, not only label->font().
    auto drawnFont = std::get<UIFontRef>(label->attributedText().attributesAt(0).at(NSAttributedStringKey::font));
    EXPECT_EQ(drawnFont->fontName(), bebas->fontName());
}

TEST_F(EditionPanel, ANewEditedViewForgetsTheRememberedValues)
{
    tapTile(EditIconType::EditOpacity);
    slide(0.4);
    done();
    auto oldItems = panel->editControls();
    label->setAlpha(0.9);
    // Setting the same label again rebuilds the controls: the old items leave the view tree, and
    // the new opacity control starts from the label's current 0.9.
    panel->setEditingView(label);
    EXPECT_TRUE(showsTiles());
    for (const auto& item : oldItems)
        EXPECT_EQ(item->superview(), nullptr);
    tapTile(EditIconType::EditOpacity);
    EXPECT_NEAR(std::get<CGFloat>(shown()->lastValue()), 0.9, 1e-6);
    slide(0.2);
    cancel();
    // Cancel returns to 0.9, not to the 0.4 the old control kept.
    EXPECT_NEAR(label->alpha(), 0.9, 1e-6);
}

TEST_F(EditionPanel, AGoneViewIgnoresChangesAndThePanelStillCloses)
{
    tapTile(EditIconType::EditOpacity);
    auto item = shown();
    // The label is dropped while its control is open; sliding and Done still run, and editingView
    // reports null afterwards.
    label->removeFromSuperview();
    label.reset();
    slide(0.5);
    done();
    EXPECT_EQ(panel->editingView(), nullptr);
    EXPECT_TRUE(showsTiles());
    // The item still records the slider's last value with no view to write it to.
    EXPECT_NEAR(std::get<CGFloat>(item->lastValue()), 0.5, 0.01);
}

TEST_F(EditionPanel, ColourFromTheStripAndFromTheFullPicker)
{
    // Starts from a known colour and sets the edited view again, so the colour control opens on
    // it.
    label->setTextColor(colorFromHex(0x336699));
    panel->setEditingView(label);
    tapTile(EditIconType::EditColor);
    // Swatches are chosen by index; the expected code is that swatch's colour.
    pickSwatch(3);
    EXPECT_EQ(textColor(), "F4195C");
    cancel();
    EXPECT_EQ(textColor(), "336699");
    tapTile(EditIconType::EditColor);
    pickSwatch(1);
    done();
    EXPECT_EQ(textColor(), "000000");

    // The strip's button opens the full picker over the panel; its Done colours the text live.
    tapTile(EditIconType::EditColor);
    auto strip = std::dynamic_pointer_cast<ColorPickerView>(shown()->observableControl().view);
    ASSERT_NE(strip->button()->superview(), nullptr);
    tap(*strip->button());
    settle();
    auto presented = std::dynamic_pointer_cast<UINavigationController>(panel->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto full = std::dynamic_pointer_cast<FullColorPickerViewController>(presented->topViewController());
    ASSERT_NE(full, nullptr);
    // Done is called directly rather than tapped; the colour it applies is only checked to differ
    // from the black chosen before.
    full->didTapDone();
    settle();
    EXPECT_EQ(panel->presentedViewController(), nullptr);
    EXPECT_NE(textColor(), "000000");
    // Cancel also undoes the full picker's colour, back to the black kept by the earlier Done.
    cancel();
    EXPECT_EQ(textColor(), "000000");
}
