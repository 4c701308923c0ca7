/*
 * Setters for a navigation item's title, title view, bar button lists, back item and back-button
 * flag. Each stores its value and then calls the change handler, so a bar holding the item
 * re-reads it after every change. make fills only the title and fires nothing.
 */
#include "UIKit/Navigation/UINavigationItem.h"

std::shared_ptr<UINavigationItem> UINavigationItem::make(std::optional<std::string> title)
{
    auto item = std::make_shared<UINavigationItem>();
    item->m_title = std::move(title);
    return item;
}

void UINavigationItem::setTitle(std::optional<std::string> title)
{
    m_title = std::move(title);
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view)
{
    m_titleView = std::move(view);
    changed();
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items)
{
    // Null entries are dropped before storing, so a lone null passed through setLeftBarButtonItem
    // leaves the list empty rather than holding a null item.
    std::erase(items, nullptr);
    m_left = std::move(items);
    changed();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    setLeftBarButtonItems({ std::move(item) });
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items)
{
    std::erase(items, nullptr);
    m_right = std::move(items);
    changed();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    setRightBarButtonItems({ std::move(item) });
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    m_back = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}
