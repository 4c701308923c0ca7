/*
 * Builds a cell from a content view that fills it and two optional background views beneath it,
 * showing the selected background while the cell is selected or highlighted. Both state setters
 * lead to updateBackgrounds, and layoutSubviews sizes all three views to the cell's bounds before
 * the base layout runs.
 */
#include "UIKit/Lists/UICollectionViewCell.h"

#include "UIKit/Lists/SubviewSlot.h"

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UICollectionReusableView(frame)
    , m_contentView(UIView::make({ CGPointZero, frame.size }))
{
    UIView::performWithoutAnimation([&] { addSubview(m_contentView); });
}

void UICollectionViewCell::setBackgroundView(UIViewRef view)
{
    replaceSubviewInSlot(m_backgroundView, std::move(view), [&](const UIViewRef& added) { insertSubview(added, 0); });
    setNeedsLayout();
}

void UICollectionViewCell::setSelectedBackgroundView(UIViewRef view)
{
    // Goes just below the content view, which leaves it above a background view inserted at index
    // 0.
    replaceSubviewInSlot(m_selectedBackgroundView, std::move(view), [&](const UIViewRef& added) { insertSubviewBelow(added, m_contentView.get()); });
    updateBackgrounds();
    setNeedsLayout();
}

void UICollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds()
{
    // Hidden only when the cell is neither selected nor highlighted, so a highlight on a selected
    // cell keeps it shown.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

void UICollectionViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews()
{
    CGRect area { CGPointZero, bounds().size };
    UIView::performWithoutAnimation([&] {
        m_contentView->setFrame(area);
        if (m_backgroundView)
            m_backgroundView->setFrame(area);
        if (m_selectedBackgroundView)
            m_selectedBackgroundView->setFrame(area);
    });
    UICollectionReusableView::layoutSubviews();
}
