#pragma once

#include "UIKit/Lists/UITableViewCell.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"

#include <optional>
#include <string>

namespace quillhammer {

// A row of the font picker: the font's name in its own typeface, or dimmed in the default font
// when this machine lacks it.
class FontPickerTableViewCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "FontPickerTableViewCell";
    static constexpr CGFloat fontSize = 25;

    FontPickerTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const std::optional<std::string>& fontName() const { return m_fontName; }
    // Restyles the label; none leaves it as it is.
    void setFontName(std::optional<std::string> name);
    // Whether the row's font is installed.
    bool isFontAvailable() const { return m_fontAvailable; }

    const std::shared_ptr<UIView>& heartView() const { return m_heartView; }
    void setHeartView(std::shared_ptr<UIView> view) { m_heartView = std::move(view); }
    const std::shared_ptr<UIStackView>& stackView() const { return m_stackView; }
    const std::shared_ptr<UILabel>& label() const { return m_label; }

private:
    std::optional<std::string> m_fontName;
    std::shared_ptr<UIView> m_heartView;
    std::shared_ptr<UIStackView> m_stackView { UIStackView::make() };
    std::shared_ptr<UILabel> m_label { UILabel::make() };
    bool m_fontAvailable { false };
};

}
