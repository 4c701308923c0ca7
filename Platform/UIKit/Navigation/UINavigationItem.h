/*
 * Declares the item a navigation bar reads: a title and optional title view, left and right bar
 * button lists, a back item and a back-button flag, each with an accessor and a setter. Every
 * setter defined in the matching source ends in changed(), which calls the one stored handler.
 * When no handler is set, changed() does nothing. A later setChangeHandler replaces the earlier
 * handler.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIBarButtonItem;
class UIView;

// What a controller shows in a navigation bar while it is on top of a navigation stack.
class UINavigationItem {
public:
    static std::shared_ptr<UINavigationItem> make(std::optional<std::string> title = {});

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<UIView>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<UIView> view);

    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items);
    // The single-item getter is the first entry of the list, or null when the list is empty; after
    // setting a list of three it returns only the first.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return m_left.empty() ? nullptr : m_left.front(); }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return m_right.empty() ? nullptr : m_right.front(); }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item);

    // The item shown as the back button of the controller pushed above this one.
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // The bar showing the item hears of every change here.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed()
    {
        // An empty std::function means no bar is listening; calling it unchecked would throw
        // std::bad_function_call.
        if (m_changed)
            m_changed();
    }

    std::optional<std::string> m_title;
    std::shared_ptr<UIView> m_titleView;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_left;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_right;
    std::shared_ptr<UIBarButtonItem> m_back;
    bool m_hidesBackButton { false };
    std::function<void()> m_changed;
};

using UINavigationItemRef = std::shared_ptr<UINavigationItem>;
