/*
 * Builds screen-sized views of a collection grid, a grouped table, text entry and a web page, each
 * on a 390 by 844 white root made by screen. The grid and table take their content from Palette
 * and Settings. These answer the data-source and delegate calls and fill cells dequeued by the
 * reuse identifiers that the make functions register. Each make function lays out the root and
 * then sets the state to show, such as a scroll position, a selection or typed text, before
 * returning it.
 */
#include "ListCompositions.h"

#include "Foundation/NSRunLoop.h"
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/Lists/UITableView.h"
#include "UIKit/Text/UITextField.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UILabel.h"
#include "UIKit/WebView/UIWebView.h"

#include <cmath>

namespace {

// A swatch cell with rounded, clipped content and a centred white number. Selection is drawn as a
// border on the cell's own layer, not on the content view.
class SwatchCell : public UICollectionViewCell {
public:
    explicit SwatchCell(const CGRect& frame)
        : UICollectionViewCell(frame)
        , label(UILabel::make())
    {
        contentView()->layer()->setCornerRadius(10);
        contentView()->setClipsToBounds(true);
        label->setTextColor(UIColor::white());
        label->setFont(UIFont::boldSystemFontOfSize(15));
        label->setTextAlignment(NSTextAlignment::Center);
        contentView()->addSubview(label);
    }
    void layoutSubviews() override
    {
        UICollectionViewCell::layoutSubviews();
        label->setFrame(contentView()->bounds());
    }
    // The border goes on the outer layer with radius 12, against the content's 10. Width 0 removes
    // the border again when the cell is deselected.
    void setSelected(bool selected) override
    {
        UICollectionViewCell::setSelected(selected);
        layer()->setBorderWidth(selected ? 4 : 0);
        layer()->setBorderColor(CGColor::makeGray(0.1, 1));
        layer()->setCornerRadius(12);
    }
    UILabelRef label;
};

class Header : public UICollectionReusableView {
public:
    explicit Header(const CGRect& frame) : UICollectionReusableView(frame), label(UILabel::make())
    {
        label->setFont(UIFont::boldSystemFontOfSize(20));
        addSubview(label);
    }
    // The header label fills the header minus 12 points on each side.
    void layoutSubviews() override { label->setFrame(bounds().insetBy(12, 0)); }
    UILabelRef label;
};

class Palette : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // Reports 100000 items for whatever section is asked about.
    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return 100000; }
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView& view, const NSIndexPath& path) override
    {
        // The cast relies on "Swatch" being registered to SwatchCell, as makeGridComposition does
        // before setting this data source.
        auto cell = std::static_pointer_cast<SwatchCell>(view.dequeueReusableCellWithReuseIdentifier("Swatch", path));
        // The hue steps by 0.037 and wraps at 1. Item 27 gets 0.999 and item 28 about 0.036, so
        // the colours repeat roughly every 27 items.
        double hue = std::fmod(path.item * 0.037, 1.0);
        cell->contentView()->setBackgroundColor(UIColor::makeHSBA(hue, 0.65, 0.85, 1));
        cell->label->setText(std::to_string(path.item));
        return cell;
    }
    UICollectionReusableViewRef collectionViewViewForSupplementaryElementOfKind(UICollectionView& view, const std::string& kind,
        const NSIndexPath& path) override
    {
        auto header = std::static_pointer_cast<Header>(view.dequeueReusableSupplementaryViewOfKind(kind, "Header", path));
        header->label->setText("100,000 colours");
        return header;
    }
};

class Settings : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    // The counts 3 and 5 must match the lengths of exportRows and fonts, since rows index those
    // arrays directly.
    long tableViewNumberOfRowsInSection(UITableView&, long section) override { return section == 0 ? 3 : 5; }
    std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long section) override
    {
        return section == 0 ? "Export" : "Fonts";
    }
    UITableViewCellRef tableViewCellForRowAt(UITableView& table, const NSIndexPath& path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Row", path);
        static const char* exportRows[] = { "Quality", "Frame rate", "Keep originals" };
        static const char* fonts[] = { "Arial", "Pacifico", "Bree-Regular", "Lobster1.4", "Freshman" };
        if (path.section == 0) {
            cell->textLabel()->setText(exportRows[path.row()]);
            cell->setAccessoryType(path.row() == 2 ? UITableViewCellAccessoryType::Checkmark : UITableViewCellAccessoryType::DisclosureIndicator);
            // Draws a 28-point rounded-square icon for each export row, where scale 0 means the
            // screen's scale. The hue is 0.1 + 0.3 × row, which gives 0.1, 0.4 and 0.7 for rows 0
            // to 2.
            UIGraphicsBeginImageContextWithOptions({ 28, 28 }, false, 0);
            auto context = UIGraphicsGetCurrentContext();
            context->setFillColor(UIColor::makeHSBA(0.1 + 0.3 * path.row(), 0.7, 0.9, 1)->cgColor());
            context->addPath(CGPath::roundedRect({ 0, 0, 28, 28 }, 6));
            context->fillPath();
            cell->imageView()->setImage(UIGraphicsGetImageFromCurrentImageContext());
            UIGraphicsEndImageContext();
        } else {
            // Both sections share the "Row" identifier, so font rows clear the accessory and image
            // that a reused export cell may still carry.
            cell->textLabel()->setText(fonts[path.row()]);
            cell->setAccessoryType(UITableViewCellAccessoryType::None);
            cell->imageView()->setImage(nullptr);
        }
        return cell;
    }
};

std::shared_ptr<UIView> screen()
{
    auto root = UIView::make({ 0, 0, 390, 844 });
    root->setBackgroundColor(UIColor::white());
    return root;
}

}

std::shared_ptr<UIView> makeGridComposition()
{
    // The static keeps one Palette for the whole run, and every grid made here shares it.
    static auto palette = std::make_shared<Palette>();
    auto root = screen();
    auto layout = UICollectionViewFlowLayout::make();
    // After the 12-point side insets, 366 of the 390 points remain. Four items would need 4 × 86 +
    // 3 × 8 = 368 points, so each row holds three.
    layout->setItemSize({ 86, 86 });
    layout->setSectionInset({ 8, 12, 8, 12 });
    layout->setMinimumInteritemSpacing(8);
    layout->setMinimumLineSpacing(8);
    layout->setHeaderReferenceSize({ 0, 44 });
    auto grid = UICollectionView::make(root->bounds(), layout);
    grid->setBackgroundColor(UIColor::white());
    grid->registerClass<SwatchCell>("Swatch");
    grid->registerClassForSupplementaryViewOfKind<Header>(UICollectionElementKindSectionHeader, "Header");
    grid->setDataSource(palette);
    grid->setDelegate(palette);
    root->addSubview(grid);
    // Layout runs first so the grid has its size before it scrolls to item 50000 and selects item
    // 50001. It runs again afterwards so the cells are placed for the new offset.
    root->layoutIfNeeded();
    grid->scrollToItemAtIndexPath(NSIndexPath::forItem(50000, 0), UICollectionViewScrollPositionCenteredVertically, false);
    grid->selectItemAtIndexPath(NSIndexPath::forItem(50001, 0), false, UICollectionViewScrollPositionNone);
    root->layoutIfNeeded();
    return root;
}

std::shared_ptr<UIView> makeTableComposition()
{
    static auto settings = std::make_shared<Settings>();
    auto root = screen();
    auto table = UITableView::make(root->bounds(), UITableViewStyle::Grouped);
    table->registerClass<UITableViewCell>("Row");
    table->setDataSource(settings);
    table->setDelegate(settings);
    root->addSubview(table);
    root->layoutIfNeeded();
    // Selects row 1 of section 1, the "Pacifico" row, without animation or scrolling.
    table->selectRowAtIndexPath(NSIndexPath::forRow(1, 1), false, UITableViewScrollPosition::None);
    return root;
}

std::shared_ptr<UIView> makeTextEditingComposition()
{
    auto root = screen();
    root->setBackgroundColor(UIColor::makeWhite(0.95, 1));
    auto title = UILabel::make({ 20, 40, 350, 30 });
    title->setText("Caption");
    title->setFont(UIFont::boldSystemFontOfSize(22));
    root->addSubview(title);
    auto field = UITextField::make({ 20, 80, 350, 40 });
    field->setBorderStyle(UITextBorderStyle::RoundedRect);
    field->setFont(UIFont::systemFontOfSize(18));
    field->setPlaceholder("Type a caption");
    root->addSubview(field);
    auto empty = UITextField::make({ 20, 132, 350, 40 });
    empty->setBorderStyle(UITextBorderStyle::RoundedRect);
    empty->setPlaceholder("An empty field shows its placeholder");
    root->addSubview(empty);
    auto view = UITextView::make({ 20, 190, 350, 300 });
    view->setFont(UIFont::systemFontOfSize(17));
    view->setText("Text views wrap long lines at their width and scroll when the text is taller than they are.\n\n"
                  "Composed characters such as e\xCC\x81, flags \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 and scripts like "
                  "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E or \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 are "
                  "edited one grapheme at a time.");
    view->layer()->setCornerRadius(8);
    root->addSubview(view);
    root->layoutIfNeeded();
    // The field becomes first responder before any text goes in, so the inserted text and the
    // selection below appear in a field that is being edited.
    field->becomeFirstResponder();
    field->insertText("Sunset over the harbour");
    // "over" selected, as after a double tap.
    field->setSelectedRange({ 7, 4 });
    return root;
}

std::shared_ptr<UIView> makeWebPageComposition()
{
    auto root = screen();
    auto web = UIWebView::make(root->bounds());
    root->addSubview(web);
    // The page path comes from the TAVIK_RENDER_VIEW_PAGE macro, which string literal
    // concatenation joins to "/index.html" at compile time.
    auto url = NSURL::fileURLWithPath(TAVIK_RENDER_VIEW_PAGE "/index.html");
    web->loadRequest(NSURLRequest(url));
    // Pumps the main run loop until loading has stopped and the page has a non-empty title, so the
    // returned view shows the loaded page. The lambda captures web by reference, which is valid
    // because runUntil returns before this function does.
    NSRunLoop::main()->runUntil([&] { return !web->isLoading() && !web->title().empty(); }, 10);
    root->layoutIfNeeded();
    return root;
}
