#pragma once

#include "Foundation/Value.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSBundle;

// Whoever an interface file is loaded for: it receives outlets and gives actions, both by name.
class UINibOwner {
public:
    virtual ~UINibOwner() = default;
    // False when the owner has no outlet of that name (or the view is of the wrong kind).
    virtual bool setOutletNamed(const std::string& name, const UIViewRef& view) { return false; }
    // Empty when the owner has no action of that name.
    virtual std::function<void(UIView& sender)> actionNamed(const std::string& selector) { return {}; }
};

// What loading an interface file made.
struct UINibContents {
    // The top-level views, in the file's order.
    std::vector<UIViewRef> topLevelObjects;
    // Every view that has an "id", by id.
    std::map<std::string, UIViewRef> viewsById;
    // Activated once the views are built.
    std::vector<NSLayoutConstraintRef> constraints;
};

// An interface file: a JSON description of views, their properties, constraints, outlets and
// actions, found in a bundle as "<Name>.interface.json". The format:
//
//   { "views": [ { "class": "UIView", "id": "root", "properties": { "backgroundColor": "#FFFFFF" },
//                  "subviews": [ { "class": "UILabel", "id": "title", "outlet": "titleLabel",
//                                  "properties": { "text": "Hello", "font": { "size": 17, "weight": "bold" } },
//                                  "actions": [ { "event": "touchUpInside", "selector": "didTap:" } ] } ] } ],
//     "constraints": [ { "item": "title", "attribute": "top", "relation": "==", "toItem": "root.safeArea",
//                        "toAttribute": "top", "multiplier": 1, "constant": 20, "priority": 1000 } ] }
//
// Views with a "class" the loader does not know, properties a class does not have, values of the
// wrong kind, unknown ids and outlets or actions the owner lacks are errors, reported with where
// they are; nothing is half-made.
class UINib {
public:
    // Null when the bundle (the main bundle when null) has no such file.
    static std::shared_ptr<UINib> make(const std::string& name, const std::shared_ptr<NSBundle>& bundle = nullptr);
    static std::shared_ptr<UINib> makeWithText(std::string text, std::string name);

    const std::string& name() const { return m_name; }
    // Builds the views. `owner` may be null: outlets and actions are then left unconnected.
    std::optional<UINibContents> instantiate(UINibOwner* owner, std::string* error = nullptr) const;

    // Classes the files may name. A class inherits the properties and action kinds of its parent.
    using Factory = std::function<UIViewRef()>;
    // False when the value is not one the property takes.
    using Setter = std::function<bool(UIView& view, const Value& value)>;
    // Connects `action` to `event` of the view; false for an event the view does not send.
    using ActionBinder = std::function<bool(UIView& view, const std::string& event, std::function<void(UIView&)> action)>;
    static void registerClass(const std::string& name, const std::string& parent, Factory factory);
    static void registerProperty(const std::string& className, const std::string& property, Setter setter);
    static void registerActionBinder(const std::string& className, ActionBinder binder);

private:
    UINib(std::string text, std::string name) : m_text(std::move(text)), m_name(std::move(name)) { }

    std::string m_text;
    std::string m_name;
};

// Value readers the property setters share (for classes registered elsewhere too).
namespace UINibValues {
std::optional<UIColorRef> color(const Value& value);
std::optional<CGFloat> number(const Value& value);
std::optional<CGRect> rect(const Value& value);
std::optional<CGSize> size(const Value& value);
}
