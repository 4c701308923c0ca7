#pragma once

#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIView;

enum class UIBarButtonItemStyle { plain, done };

enum class UIBarButtonSystemItem {
    done, cancel, edit, save, add, flexibleSpace, fixedSpace, compose, reply, action, organize, bookmarks, search,
    refresh, stop, camera, trash, play, pause, rewind, fastForward, undo, redo, close
};

// A button of a navigation bar: a title or an image (or a system item, shown by its title), or a
// custom view that handles its own touches. Tapping calls the action while the target is alive.
class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void(UIBarButtonItem& sender)>;

    static std::shared_ptr<UIBarButtonItem> make(std::string title, UIBarButtonItemStyle style = UIBarButtonItemStyle::plain, Action action = {});
    static std::shared_ptr<UIBarButtonItem> make(UIImageRef image, UIBarButtonItemStyle style = UIBarButtonItemStyle::plain, Action action = {});
    static std::shared_ptr<UIBarButtonItem> make(UIBarButtonSystemItem systemItem, Action action = {});
    static std::shared_ptr<UIBarButtonItem> make(std::shared_ptr<UIView> customView);

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const UIImageRef& image() const { return m_image; }
    void setImage(UIImageRef image) { m_image = std::move(image); }
    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style) { m_style = style; }
    const std::optional<UIBarButtonSystemItem>& systemItem() const { return m_systemItem; }
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<UIView> view) { m_customView = std::move(view); }
    // Null: the bar's tint.
    const UIColorRef& tintColor() const { return m_tintColor; }
    void setTintColor(UIColorRef color) { m_tintColor = std::move(color); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // For fixed spaces; 0 elsewhere means the content's width.
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    bool isSpace() const;

    // The target is held weakly: once it is gone the action no longer runs.
    void setTarget(std::weak_ptr<void> target, Action action);
    void setAction(Action action);
    bool hasAction() const { return bool(m_action); }
    // What a tap on the item does; nothing while disabled.
    void performAction();

    // The text a system item shows.
    static std::string titleOfSystemItem(UIBarButtonSystemItem item);

private:
    std::optional<std::string> m_title;
    UIImageRef m_image;
    UIBarButtonItemStyle m_style { UIBarButtonItemStyle::plain };
    std::optional<UIBarButtonSystemItem> m_systemItem;
    std::shared_ptr<UIView> m_customView;
    UIColorRef m_tintColor;
    bool m_enabled { true };
    double m_width { 0 };
    std::weak_ptr<void> m_target;
    bool m_hasTarget { false };
    Action m_action;
};

using UIBarButtonItemRef = std::shared_ptr<UIBarButtonItem>;
