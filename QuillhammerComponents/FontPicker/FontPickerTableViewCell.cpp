/*
 * A table row for the font picker. The constructor lays out a horizontal stack view holding the
 * label, inset 16 points from the content view's sides, and sets a grey selected background.
 * setFontName then restyles the label for each row, using fontNamed to pick the face and falling
 * back to the system font.
 */
#include "QuillhammerComponents/FontPicker/FontPickerTableViewCell.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/FontPicker/FontName.h"

#include "UIKit/NSLayoutConstraint.h"

namespace quillhammer {

FontPickerTableViewCell::FontPickerTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    m_stackView->setAxis(UILayoutConstraintAxis::Horizontal);
    m_stackView->setDistribution(UIStackViewDistribution::Fill);
    m_stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_label->setTextAlignment(NSTextAlignment::Left);
    // This 18-point system font lasts only until setFontName sets the row's own font at fontSize.
    m_label->setFont(UIFont::systemFontOfSize(18));
    m_label->setTextColor(ColorPalette::Dark());

    auto selected = UIView::make();
    selected->setBackgroundColor(UIColor::groupTableViewBackground());
    setSelectedBackgroundView(selected);
    // The label is the stack view's only arranged subview here, so it fills the row.
    m_stackView->addArrangedSubview(m_label);
    auto& content = contentView();
    content->addSubview(m_stackView);
    NSLayoutConstraint::activateConstraints({
        m_stackView->topAnchor().constraintEqualTo(content->topAnchor()),
        m_stackView->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        m_stackView->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
        m_stackView->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -16),
    });
    // A clear background lets whatever is behind the table show through.
    setBackgroundColor(UIColor::clear());
}

void FontPickerTableViewCell::setFontName(std::optional<std::string> name)
{
    m_fontName = std::move(name);
    // No name returns before anything is touched, so a reused cell keeps the previous row's text,
    // font and availability.
    if (!m_fontName)
        return;
    // fontNamed caches its lookups, so configuring rows repeatedly resolves each name only once.
    auto font = fontNamed(*m_fontName, fontSize);
    // Recorded alongside the restyling so that isFontAvailable matches what the row shows.
    m_fontAvailable = font != nullptr;
    // A missing font shows its name dimmed in the default font, so that the row tells it apart.
    m_label->setFont(font ? font : UIFont::systemFontOfSize(fontSize));
    m_label->setTextColor(font ? ColorPalette::Dark() : Colors::textSecondary());
    m_label->setText(*m_fontName);
}

}
