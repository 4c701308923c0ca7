/*
 * A collection cell holding a round colour swatch whose border width marks selection.
 */
#include "QuillhammerComponents/ColorPicker/ColorCollectionViewCell.h"

#include "UIKit/NSLayoutConstraint.h"

namespace quillhammer {

ColorCollectionViewCell::ColorCollectionViewCell(Token, const CGRect& frame)
    : UICollectionViewCell(frame)
{
}

std::shared_ptr<ColorCollectionViewCell> ColorCollectionViewCell::make(const CGRect& frame)
{
    auto cell = std::make_shared<ColorCollectionViewCell>(Token {}, frame);
    const auto& swatch = cell->m_colorView;
    swatch->setTranslatesAutoresizingMaskIntoConstraints(false);
    cell->addSubview(swatch);
    // The swatch is 90% of the cell's width, square and centred, so a 50-point cell holds a
    // 45-point circle.
    NSLayoutConstraint::activateConstraints({
        swatch->widthAnchor().constraintEqualTo(cell->widthAnchor(), 0.9),
        swatch->heightAnchor().constraintEqualTo(swatch->widthAnchor(), 1.0),
        swatch->centerXAnchor().constraintEqualTo(cell->centerXAnchor()),
        swatch->centerYAnchor().constraintEqualTo(cell->centerYAnchor()),
    });
    swatch->layer()->setBorderColor(UIColor::groupTableViewBackground()->cgColor());
    swatch->layer()->setBorderWidth(borderWidth);
    return cell;
}

void ColorCollectionViewCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    // A corner radius of half the swatch's height, set after layout when the constrained size is
    // known, makes the swatch a circle.
    m_colorView->layer()->setCornerRadius(m_colorView->bounds().height() * 0.5);
}

void ColorCollectionViewCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    // Selection only changes the border width, and the border colour stays the table-background
    // one.
    m_colorView->layer()->setBorderWidth(selected ? selectedBorderWidth : borderWidth);
}

}
