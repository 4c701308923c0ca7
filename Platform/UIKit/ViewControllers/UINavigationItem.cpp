/*
 * Each setter replaces its side's whole list with the given item, or empties the list when given
 * null.
 */
#include "UIKit/ViewControllers/UINavigationItem.h"

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    m_left.clear();
    if (item)
        m_left.push_back(std::move(item));
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    m_right.clear();
    if (item)
        m_right.push_back(std::move(item));
}
