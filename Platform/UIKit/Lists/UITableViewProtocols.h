#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/UIScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class UITableView;
class UITableViewCell;
class UIView;

// What a table view shows. Held weakly by the table view.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual long tableViewNumberOfRowsInSection(UITableView&, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAt(UITableView&, const NSIndexPath&) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(UITableView&, long) { return std::nullopt; }
};

// Row sizes, section views and selection; also the scroll view delegate. nullopt sizes mean
// "not given": the table's own heights apply.
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<double> tableViewHeightForRowAt(UITableView&, const NSIndexPath&) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForHeaderInSection(UITableView&, long) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForFooterInSection(UITableView&, long) { return std::nullopt; }
    virtual std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView&, long) { return nullptr; }
    virtual std::shared_ptr<UIView> tableViewViewForFooterInSection(UITableView&, long) { return nullptr; }
    virtual bool tableViewShouldHighlightRowAt(UITableView&, const NSIndexPath&) { return true; }
    // May redirect the selection to another row, or refuse it with nullopt.
    virtual std::optional<NSIndexPath> tableViewWillSelectRowAt(UITableView&, const NSIndexPath& indexPath) { return indexPath; }
    virtual void tableViewDidSelectRowAt(UITableView&, const NSIndexPath&) { }
    virtual void tableViewDidDeselectRowAt(UITableView&, const NSIndexPath&) { }
    virtual void tableViewWillDisplayCell(UITableView&, UITableViewCell&, const NSIndexPath&) { }
    virtual void tableViewDidEndDisplayingCell(UITableView&, UITableViewCell&, const NSIndexPath&) { }
};
