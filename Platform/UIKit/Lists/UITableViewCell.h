#pragma once

#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <string>

enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class UITableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };

// One row of a table view. The standard styles place an image view, a text label and (but for
// the default style) a detail label in the content view, with an accessory at the trailing edge
// and a separator line along the bottom.
class UITableViewCell : public UIView {
public:
    static std::shared_ptr<UITableViewCell> make(UITableViewCellStyle style, std::string reuseIdentifier)
    {
        return std::make_shared<UITableViewCell>(style, std::move(reuseIdentifier));
    }
    UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    UITableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    virtual void prepareForReuse();

    const UIViewRef& contentView() const { return m_contentView; }
    const UILabelRef& textLabel() const { return m_textLabel; }
    // Null for the default style, which has none.
    const UILabelRef& detailTextLabel() const { return m_detailTextLabel; }
    // Shown when it has an image.
    const UIImageViewRef& imageView() const { return m_imageView; }

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    // Replaces the standard accessory when set.
    const UIViewRef& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(UIViewRef view);

    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);
    const UIViewRef& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(UIViewRef view);
    const UIViewRef& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(UIViewRef view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Set by the table view.
    void setSeparator(bool shown, const UIColorRef& color, CGFloat leftInset);

    void layoutSubviews() override;

private:
    void updateSelectionLook();
    void updateAccessory();

    UITableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    UIViewRef m_contentView;
    UILabelRef m_textLabel;
    UILabelRef m_detailTextLabel;
    UIImageViewRef m_imageView;
    UITableViewCellAccessoryType m_accessoryType { UITableViewCellAccessoryType::None };
    UIViewRef m_accessoryView;
    UIViewRef m_standardAccessory;
    UITableViewCellSelectionStyle m_selectionStyle { UITableViewCellSelectionStyle::Default };
    UIViewRef m_backgroundView;
    UIViewRef m_selectedBackgroundView;
    UIViewRef m_defaultSelectedBackground;
    UIViewRef m_separator;
    CGFloat m_separatorInset { 16 };
    bool m_selected { false };
    bool m_highlighted { false };
};

using UITableViewCellRef = std::shared_ptr<UITableViewCell>;
