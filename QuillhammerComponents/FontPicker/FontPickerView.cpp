/*
 * A picker view listing fonts in a table. make builds the picker, sets it as the table's data
 * source and delegate and pins the table to its edges. Rows come from m_dataSource and are drawn
 * by FontPickerTableViewCell, with a heart badge on rows in m_heartIndexes. The current choice
 * lives in m_selectedFont; setValue sets it, and so does selecting a row whose font is installed,
 * which then notifies listeners.
 */
#include "QuillhammerComponents/FontPicker/FontPickerView.h"

#include "QuillhammerComponents/Analytics/ReviewPromptHeart.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIViewExtensions.h"
#include "QuillhammerComponents/FontPicker/FontName.h"
#include "QuillhammerComponents/FontPicker/FontPickerTableViewCell.h"
#include "QuillhammerComponents/Utils/FatalError.h"

#include "Foundation/NSThread.h"

#include <cassert>

namespace quillhammer {

const std::vector<FontPickerViewModel>& FontPickerView::fontList()
{
    // Built once; entries carry names only, resolved per row through fontNamed.
    static const std::vector<FontPickerViewModel> list {
        { "Arial" }, { "Bree-Regular" }, { "Pacifico" }, { "ChunkfiveEx" }, { "COCKTAIL" }, { "DIMITRI" }, { "Nervous" },
        { "NixieOne" }, { "Sunspire" }, { "Trender" }, { "Turnaround" }, { "Vogue" }, { "beyondTheMountains" }, { "University" },
        { "Adonais" }, { "BodySoulPersonalUse" }, { "Championship" }, { "Edosz" }, { "Charlemagne-Regular" }, { "Giddyup-Web" },
        { "Belacu" }, { "Bungasai" }, { "TheBoldFont" }, { "BebasNeue" }, { "BrokenGlass" }, { "CaviarDreams" }, { "ParkLaneNF" },
        { "Code-Light" }, { "Lobster1.4" }, { "Tattoo Ink" }, { "KomikaTitle-Axis" }, { "LittleLordFontleroy" }, { "TrashHand" },
        { "angelina" }, { "Freshman" },
    };
    return list;
}

std::shared_ptr<FontPickerView> FontPickerView::make(const CGRect& frame)
{
    // The picker must already be held in a shared_ptr before it can be handed to the table, which
    // the constructor cannot do for itself, so the wiring happens here.
    auto picker = std::make_shared<FontPickerView>(Token {}, frame);
    auto& table = picker->m_tableView;
    // The table asks the picker for its rows and reports selections to it.
    table->setDataSource(picker);
    table->setDelegate(picker);
    // Constraints need the picker owned: its subviews know it as their parent only then.
    picker->addSubview(table);
    pinEdges(*table, *picker);
    return picker;
}

FontPickerView::FontPickerView(Token, const CGRect& frame)
    : UIView(frame)
    // Arial, or the system font when no face stands for it here (reported by fontNamed).
    , m_selectedFont(fontNamed(fontList().front().name, systemFontSize))
    , m_tableView(UITableView::make({}, UITableViewStyle::Plain))
{
    // Falling back to the system font keeps m_selectedFont non-null after construction.
    if (!m_selectedFont)
        m_selectedFont = UIFont::systemFontOfSize(systemFontSize);
    // Registration lets the dequeue below hand back a FontPickerTableViewCell for this identifier.
    m_tableView->registerClass<FontPickerTableViewCell>(FontPickerTableViewCell::reuseIdentifier);
    m_tableView->setBackgroundColor(UIColor::clear());
    m_tableView->setRowHeight(rowHeight);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Off, so that the constraints from pinEdges decide the table's frame.
    m_tableView->setTranslatesAutoresizingMaskIntoConstraints(false);
}

void FontPickerView::setValue(const ControlValue& value)
{
    // Only a non-null font replaces the selection; any other kind of value, or a null font, leaves
    // it as it is.
    if (auto font = std::get_if<UIFontRef>(&value); font && *font)
        m_selectedFont = *font;
}

long FontPickerView::tableViewNumberOfRowsInSection(UITableView&, long)
{
    // The count is m_dataSource's size, which bounds the row indexes used below.
    return static_cast<long>(m_dataSource.size());
}

std::shared_ptr<UITableViewCell> FontPickerView::tableViewCellForRowAt(UITableView& tableView, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<FontPickerTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(FontPickerTableViewCell::reuseIdentifier, indexPath));
    // A cell of any other class stops the program.
    if (!cell)
        fatalError("Unable to dequeue");
    cell->setFontName(m_dataSource[indexPath.row()].name);
    // A reused cell loses the badge of its earlier row; a heart row gets exactly one.
    if (auto heart = cell->heartView()) {
        heart->removeFromSuperview();
        cell->setHeartView(nullptr);
    }
    if (m_heartIndexes.contains(static_cast<int>(indexPath.row())))
        cell->setHeartView(addReviewPromptHeart(*cell->contentView(), 30, 10, 15));
    return cell;
}

void FontPickerView::tableViewDidSelectRowAt(UITableView& tableView, const NSIndexPath& indexPath)
{
    // fontNamed's cache requires the main thread.
    NSThread::assertMainThread();
    // The row scrolls to the middle even when its font then turns out to be missing.
    tableView.scrollToRowAtIndexPath(indexPath, UITableViewScrollPosition::Middle, true);
    auto font = fontNamed(m_dataSource[indexPath.row()].name, systemFontSize);
    // A missing font changes nothing and sends no notification, so the previous choice stays.
    if (!font)
        return;
    m_selectedFont = std::move(font);
    // Listeners are told only once m_selectedFont holds the new font.
    notifyValueDidChange();
}

}
