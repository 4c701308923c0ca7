/*
 * Draws one carousel thumbnail: the image fills the content view, which is rounded and clipped,
 * while the cell's own layer stays unclipped so its shadow shows around it. The style is applied
 * each time a model is set, and layoutSubviews keeps the shadow path in step with the size the
 * layout gives the cell.
 */
#include "Tavik/Modules/Home/View/HomeCell.h"

#include "Tavik/Modules/Home/View/TavikStyle.h"
#include "UIKit/NSLayoutConstraint.h"

namespace tavik {

HomeCell::HomeCell(const CGRect& frame)
    : UICollectionViewCell(frame)
    , m_imageView(UIImageView::make())
{
    setBackgroundColor(UIColor::groupTableViewBackground());
    m_imageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(m_imageView);
    NSLayoutConstraint::activateConstraints({
        m_imageView->topAnchor().constraintEqualTo(contentView()->topAnchor()),
        m_imageView->bottomAnchor().constraintEqualTo(contentView()->bottomAnchor()),
        m_imageView->leadingAnchor().constraintEqualTo(contentView()->leadingAnchor()),
        m_imageView->trailingAnchor().constraintEqualTo(contentView()->trailingAnchor()),
    });
}

// A nullopt clears the image; the style is applied either way.
void HomeCell::setViewModel(std::optional<HomeCellViewModel> viewModel)
{
    m_viewModel = std::move(viewModel);
    m_imageView->setImage(m_viewModel ? UIImage::imageNamed(m_viewModel->imageURL) : nullptr);
    applyStyle();
}

// The clear background replaces the constructor's grey so only the rounded content shows; the
// shadow path uses the bounds of this moment, which layoutSubviews refreshes.
void HomeCell::applyStyle()
{
    auto content = contentView()->layer();
    content->setCornerRadius(cornerRadius);
    content->setBorderWidth(3);
    content->setBorderColor(borderGrey()->cgColor());
    content->setMasksToBounds(true);
    layer()->setShadowColor(shadowGrey()->cgColor());
    layer()->setShadowOffset({ 0, 2 });
    layer()->setShadowRadius(6);
    layer()->setShadowOpacity(1);
    layer()->setMasksToBounds(false);
    layer()->setShadowPath(CGPath::roundedRect(bounds(), cornerRadius));
    setBackgroundColor(UIColor::clear());
}

void HomeCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    // The shadow follows the cell's size, which the layout gives it after the model is set.
    if (m_viewModel)
        layer()->setShadowPath(CGPath::roundedRect(bounds(), cornerRadius));
}

}
