#pragma once

#include "QuillhammerComponents/FontPicker/FontPickerViewModel.h"
#include "QuillhammerComponents/UI/Controls/ControlObservableValue.h"

#include "UIKit/Lists/UITableView.h"
#include "UIKit/Lists/UITableViewProtocols.h"

#include <set>
#include <vector>

namespace quillhammer {

// The edition panel's font control: a list of font names, each in its own typeface; choosing a
// row whose font is installed makes that font, at the system font size, the value.
class FontPickerView : public UIView, public ControlObservableValue, public UITableViewDataSource, public UITableViewDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<FontPickerView> make(const CGRect& frame = {});
    FontPickerView(Token, const CGRect& frame);

    // The rows, in order.
    static const std::vector<FontPickerViewModel>& fontList();
    static constexpr CGFloat rowHeight = 50;

    const std::set<int>& heartIndexes() const { return m_heartIndexes; }
    const UIFontRef& selectedFont() const { return m_selectedFont; }
    const std::vector<FontPickerViewModel>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    // A font; anything else is ignored. Writing moves nothing and calls no closure.
    ControlValue value() const override { return m_selectedFont; }
    void setValue(const ControlValue& value) override;
    void reload() override { m_tableView->reloadData(); }

    long tableViewNumberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAt(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAt(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    std::set<int> m_heartIndexes { 8, 9 };
    UIFontRef m_selectedFont;
    std::vector<FontPickerViewModel> m_dataSource { fontList() };
    std::shared_ptr<UITableView> m_tableView;
};

}
