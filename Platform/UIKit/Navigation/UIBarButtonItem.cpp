/*
 * Creates bar button items in four forms and runs their action on a tap. A system item takes its
 * title from titleOfSystemItem and the done style for done and save. A custom view item gets no
 * action from make. performAction is the single entry for taps: it checks the enabled flag and the
 * action, and, if a target was ever set, that the target is still alive.
 */
#include "UIKit/Navigation/UIBarButtonItem.h"

#include "UIKit/UIView.h"

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(std::string title, UIBarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(UIImageRef image, UIBarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(UIBarButtonSystemItem systemItem, Action action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_systemItem = systemItem;
    item->m_title = titleOfSystemItem(systemItem);
    // Only done and save take the done style; every other system item is plain.
    item->m_style = systemItem == UIBarButtonSystemItem::done || systemItem == UIBarButtonSystemItem::save
        ? UIBarButtonItemStyle::done
        : UIBarButtonItemStyle::plain;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(std::shared_ptr<UIView> customView)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_customView = std::move(customView);
    return item;
}

bool UIBarButtonItem::isSpace() const
{
    return m_systemItem == UIBarButtonSystemItem::flexibleSpace || m_systemItem == UIBarButtonSystemItem::fixedSpace;
}

// Records that a target was given, so that once the weak target expires performAction stops
// running the action. A later setAction replaces the action but keeps this rule.
void UIBarButtonItem::setTarget(std::weak_ptr<void> target, Action action)
{
    m_target = std::move(target);
    m_hasTarget = true;
    m_action = std::move(action);
}

void UIBarButtonItem::setAction(Action action)
{
    m_action = std::move(action);
}

void UIBarButtonItem::performAction()
{
    if (!m_enabled || !m_action)
        return;
    // The locked target is held in `target` for the whole call, so it cannot be destroyed while
    // the action runs.
    std::shared_ptr<void> target;
    if (m_hasTarget && !(target = m_target.lock()))
        return;
    // The item and a copy of the action are kept alive for the call. The action may then release
    // the item or call setAction without destroying the std::function that is running.
    auto keepAlive = shared_from_this();
    auto action = m_action;
    action(*this);
}

std::string UIBarButtonItem::titleOfSystemItem(UIBarButtonSystemItem item)
{
    switch (item) {
    case UIBarButtonSystemItem::done: return "Done";
    case UIBarButtonSystemItem::cancel: return "Cancel";
    case UIBarButtonSystemItem::edit: return "Edit";
    case UIBarButtonSystemItem::save: return "Save";
    case UIBarButtonSystemItem::add: return "+";
    case UIBarButtonSystemItem::flexibleSpace:
    // Spaces show no text.
    case UIBarButtonSystemItem::fixedSpace: return "";
    case UIBarButtonSystemItem::compose: return "Compose";
    case UIBarButtonSystemItem::reply: return "Reply";
    case UIBarButtonSystemItem::action: return "Share";
    case UIBarButtonSystemItem::organize: return "Organize";
    case UIBarButtonSystemItem::bookmarks: return "Bookmarks";
    case UIBarButtonSystemItem::search: return "Search";
    case UIBarButtonSystemItem::refresh: return "Refresh";
    case UIBarButtonSystemItem::stop: return "Stop";
    case UIBarButtonSystemItem::camera: return "Camera";
    case UIBarButtonSystemItem::trash: return "Delete";
    case UIBarButtonSystemItem::play: return "Play";
    case UIBarButtonSystemItem::pause: return "Pause";
    case UIBarButtonSystemItem::rewind: return "Rewind";
    case UIBarButtonSystemItem::fastForward: return "Forward";
    case UIBarButtonSystemItem::undo: return "Undo";
    case UIBarButtonSystemItem::redo: return "Redo";
    case UIBarButtonSystemItem::close: return "Close";
    }
    // Reached only for a value outside the enumerators listed.
    return "";
}
