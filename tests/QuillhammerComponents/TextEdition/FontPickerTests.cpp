/*
 * Tests the font picker view inside the shared edition fixture: the contents of its list, its
 * starting value and which values it accepts, choosing rows by tapping cells, heart badges on
 * reused cells, and a missing font being logged only once. The FontPicker fixture puts a picker in
 * the window and lays it out in SetUp. Its cell helper scrolls a row to the middle and lays the
 * table out before asking for that row's cell, so the row is on screen when it is requested. Its
 * choose helper taps that cell and settles the run loop. rowNamed looks rows up in the static font
 * list, so these tests rely on its order matching the picker's dataSource.
 */
#include "EditionFixture.h"

#include "QuillhammerComponents/FontPicker/FontName.h"
#include "QuillhammerComponents/FontPicker/FontPickerTableViewCell.h"
#include "QuillhammerComponents/FontPicker/FontPickerView.h"
#include "QuillhammerComponents/FontPicker/FontPickerViewController.h"
#include "QuillhammerComponents/Utils/Log.h"

using namespace quillhammer;

namespace {

class FontPicker : public EditionTest {
protected:
    void SetUp() override
    {
        EditionTest::SetUp();
        // The frame is 390 wide and 300 high. The layout pass that follows gives the table its
        // rows before any test asks for a cell.
        picker = FontPickerView::make({ 0, 100, 390, 300 });
        window->addSubview(picker);
        window->layoutIfNeeded();
    }
    std::shared_ptr<FontPickerTableViewCell> cell(long row)
    {
        auto& table = *picker->tableView();
        table.scrollToRowAtIndexPath(NSIndexPath::forRow(row, 0), UITableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        // The dynamic cast gives nullptr when the cell is not a FontPickerTableViewCell, and
        // choose asserts against that case.
        return std::dynamic_pointer_cast<FontPickerTableViewCell>(table.cellForRowAtIndexPath(NSIndexPath::forRow(row, 0)));
    }
    void choose(long row)
    {
        auto shown = cell(row);
        // A failing ASSERT inside a helper returns from choose only, so the tap is skipped but the
        // test body goes on.
        ASSERT_NE(shown, nullptr);
        tap(*shown);
        settle();
    }
    // std::get throws std::bad_variant_access if the picker's value holds any alternative other
    // than a font, so every test expects a font to be there.
    UIFontRef value() const { return std::get<UIFontRef>(picker->value()); }

    std::shared_ptr<FontPickerView> picker;
};

class LinesKept : public LoggerProvider {
public:
    // Only the message is kept and the other logging fields are ignored, because
    // AMissingFontIsReportedOnce counts only the text.
    void log(const std::string& message, const Log::Properties&, Log::Level, Log::Topic, const std::string&, int) override
    {
        lines.push_back(message);
    }
    std::vector<std::string> lines;
};

// This is a linear scan that returns the first matching index, or -1 when no font in the list has
// that name.
long rowNamed(const std::string& name)
{
    const auto& list = FontPickerView::fontList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name)
            return static_cast<long>(i);
    }
    return -1;
}

}

TEST_F(FontPicker, StartsOnArialAtTheSystemSizeAndKeepsItOverReloadAndForeignValues)
{
    // These checks pin the list length and a few names at their positions, because later tests
    // index rows by number.
    EXPECT_EQ(picker->dataSource().size(), 35u);
    EXPECT_EQ(picker->dataSource()[28].name, "Lobster1.4");
    EXPECT_EQ(picker->dataSource()[29].name, "Tattoo Ink");
    EXPECT_EQ(FontName::Theme::DefaultFonts().size(), 21u);
    EXPECT_EQ(FontName::Theme::DefaultFonts()[7], "Luna");
    // Arial is not free: fontconfig's metric-compatible stand-in is what this machine has.
    auto arial = fontNamed("Arial", systemFontSize);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(value()->fontName(), arial->fontName());
    EXPECT_EQ(value()->pointSize(), systemFontSize);
    picker->reload();
    // Setting a colour and then a bare number are both ignored, so the Arial value survives both
    // calls.
    picker->setValue(UIColor::red());
    picker->setValue(CGFloat(3));
    EXPECT_EQ(value()->fontName(), arial->fontName());
    auto serif = UIFont::make("Liberation Serif", 30);
    picker->setValue(serif);
    // A font passed in does replace the value, and it compares equal to the font that was set.
    EXPECT_EQ(value(), serif);
}

TEST_F(FontPicker, ChoosingAnInstalledFontSetsItOnceAMissingOneNothing)
{
    int changes = 0;
    // The closure counts change notifications: one for an installed font and none for a missing
    // one.
    picker->setValueDidChangeClosure([&] { ++changes; });
    long bebas = rowNamed("BebasNeue");
    // The row index is pinned so the tap reaches a known cell.
    ASSERT_EQ(bebas, 23);
    auto expected = fontNamed("BebasNeue", systemFontSize);
    ASSERT_NE(expected, nullptr) << "fonts-bebas-neue is in scripts/bootstrap";
    choose(bebas);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(value()->fontName(), expected->fontName());
    EXPECT_EQ(value()->pointSize(), systemFontSize);
    ASSERT_TRUE(cell(bebas)->isFontAvailable());
    EXPECT_EQ(cell(bebas)->label()->font()->fontName(), expected->fontName());
    // The cell's label previews the font at 25 points, while the chosen value keeps the system
    // size.
    EXPECT_EQ(cell(bebas)->label()->font()->pointSize(), 25);

    long missing = rowNamed("Sunspire");
    ASSERT_EQ(fontNamed("Sunspire", 12), nullptr);
    choose(missing);
    EXPECT_EQ(changes, 1);
    // When a missing font is chosen, the value and the change count stay exactly as the BebasNeue
    // choice left them.
    EXPECT_EQ(value()->fontName(), expected->fontName());
    // The row still shows its name, in the default font.
    EXPECT_EQ(cell(missing)->label()->text(), "Sunspire");
    EXPECT_FALSE(cell(missing)->isFontAvailable());
}

TEST_F(FontPicker, HeartsOnRowsEightAndNineOnlyEvenInReusedCells)
{
    EXPECT_EQ(picker->heartIndexes(), (std::set<int> { 8, 9 }));
    // What a fresh cell's content view holds before any badge.
    auto plain = FontPickerTableViewCell(UITableViewCellStyle::Default, "plain").contentView()->subviews().size();
    // Going back and forth (8, 9, then away, then back to 9 and 8) makes the table reuse cells. So
    // a heart must not stay on rows 10, 0, 34 or 11, and it must not be added twice when rows 8
    // and 9 come back.
    for (long row : { 8L, 9L, 10L, 0L, 9L, 34L, 8L, 11L }) {
        SCOPED_TRACE(row);
        auto shown = cell(row);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->fontName(), picker->dataSource()[row].name);
        bool heart = row == 8 || row == 9;
        ASSERT_EQ(shown->heartView() != nullptr, heart);
        // A row with a heart has exactly one subview more than a fresh cell, and a row without one
        // has none more.
        EXPECT_EQ(shown->contentView()->subviews().size(), plain + (heart ? 1 : 0));
        if (heart)
            EXPECT_EQ(shown->heartView()->superview(), shown->contentView());
    }
}

TEST_F(FontPicker, AMissingFontIsReportedOnce)
{
    auto kept = std::make_shared<LinesKept>();
    Log::addLoggerProvider(kept);
    // The same missing name is asked for at two sizes. Building the controller's view then loads
    // the picker, which may look the name up again.
    EXPECT_EQ(fontNamed("No Such Face 1.0", 20), nullptr);
    EXPECT_EQ(fontNamed("No Such Face 1.0", 30), nullptr);
    auto controller = FontPickerViewController::make();
    ASSERT_NE(std::dynamic_pointer_cast<FontPickerView>(controller->view()), nullptr);
    std::size_t mentions = 0;
    for (const auto& line : kept->lines)
        mentions += line.find("No Such Face 1.0") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
}
