/*
 * Marks this layout stale and, when attached, asks its collection view to lay out again.
 */
#include "UIKit/Lists/UICollectionViewLayout.h"

#include "UIKit/Lists/UICollectionView.h"

void UICollectionViewLayout::invalidateLayout()
{
    m_valid = false;
    if (m_collectionView)
        m_collectionView->setNeedsLayout();
}
