/*
 * Copies a layout attribute's frame, hidden flag, alpha and z-index onto the view inside one
 * performWithoutAnimation block.
 */
#include "UIKit/Lists/UICollectionReusableView.h"

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes)
{
    UIView::performWithoutAnimation([&] {
        setFrame(attributes.frame);
        setHidden(attributes.hidden);
        setAlpha(attributes.alpha);
        layer()->setZPosition(attributes.zIndex);
    });
}
