/*
 * Builds view hierarchies from JSON interface files. A process-wide registry maps class names to a
 * factory, property setters, an action binder and an arranger; each entry names a parent, which is
 * searched when the entry lacks one of these. instantiate parses the text and runs a Builder. The
 * Builder creates views depth first, then the constraints that refer to them by id, then connects
 * the owner's outlets and actions, and finally activates the constraints. Any problem throws
 * NibError with a path such as views[0].subviews[2], which instantiate turns into an error string
 * and an empty result.
 */
#include "UIKit/InterfaceFiles/UINib.h"

#include "Foundation/NSBundle.h"
#include "Foundation/NSThread.h"
#include "UIKit/InterfaceFiles/UINibRegistry.h"

#include <fstream>
#include <sstream>

namespace {

struct NibError {
    std::string message;
};

// Throwing unwinds the whole recursive build at once, so no partial result is returned.
[[noreturn]] void fail(const std::string& message) { throw NibError { message }; }

const UINibClass* findClass(const std::string& name)
{
    auto& classes = nibClasses();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : &it->second;
}

const UINib::Setter* findSetter(const std::string& className, const std::string& property)
{
    // Walks up the parent chain; the loop also ends when a parent name is not registered, because
    // findClass then returns null.
    for (const UINibClass* entry = findClass(className); entry; entry = findClass(entry->parent)) {
        if (auto it = entry->properties.find(property); it != entry->properties.end())
            return &it->second;
        if (entry->parent.empty())
            break;
    }
    return nullptr;
}

const UINib::ActionBinder* findBinder(const std::string& className)
{
    for (const UINibClass* entry = findClass(className); entry; entry = findClass(entry->parent)) {
        if (entry->actionBinder)
            return &entry->actionBinder;
        if (entry->parent.empty())
            break;
    }
    return nullptr;
}

// "none" maps to NotAnAttribute, which buildConstraint rejects as a constraint's own attribute but
// accepts as toAttribute.
std::optional<NSLayoutAttribute> attributeNamed(const std::string& name)
{
    static const std::map<std::string, NSLayoutAttribute> attributes {
        { "left", NSLayoutAttribute::Left }, { "right", NSLayoutAttribute::Right }, { "top", NSLayoutAttribute::Top },
        { "bottom", NSLayoutAttribute::Bottom }, { "leading", NSLayoutAttribute::Leading },
        { "trailing", NSLayoutAttribute::Trailing }, { "width", NSLayoutAttribute::Width },
        { "height", NSLayoutAttribute::Height }, { "centerX", NSLayoutAttribute::CenterX },
        { "centerY", NSLayoutAttribute::CenterY }, { "none", NSLayoutAttribute::NotAnAttribute },
    };
    auto it = attributes.find(name);
    return it == attributes.end() ? std::nullopt : std::optional(it->second);
}

std::optional<NSLayoutRelation> relationNamed(const std::string& name)
{
    if (name == "==" || name == "equal")
        return NSLayoutRelation::Equal;
    if (name == "<=" || name == "lessThanOrEqual")
        return NSLayoutRelation::LessThanOrEqual;
    if (name == ">=" || name == "greaterThanOrEqual")
        return NSLayoutRelation::GreaterThanOrEqual;
    return std::nullopt;
}

class Builder {
public:
    Builder(const std::string& file, UINibOwner* owner) : m_file(file), m_owner(owner) { }

    UINibContents build(const Value& root)
    {
        if (!root.isDictionary())
            fail("the file holds no JSON object");
        // Only "views" and "constraints" are allowed, so a misspelt key fails instead of being
        // ignored.
        for (auto& [key, value] : *root.dictionary()) {
            if (key != "views" && key != "constraints")
                fail("unknown key \"" + key + "\" at the top level");
        }
        const Value& views = root["views"];
        if (!views.isArray() || views.count() == 0)
            fail("\"views\" must be a non-empty array");
        for (std::size_t i = 0; i < views.count(); ++i)
            m_contents.topLevelObjects.push_back(buildView(views[i], "views[" + std::to_string(i) + "]"));
        // Constraints are built after every view, so they can name any id in the file whatever
        // order the views appear in.
        const Value& constraints = root["constraints"];
        if (!constraints.isNull() && !constraints.isArray())
            fail("\"constraints\" must be an array");
        for (std::size_t i = 0; i < constraints.count(); ++i)
            m_contents.constraints.push_back(buildConstraint(constraints[i], "constraints[" + std::to_string(i) + "]"));
        // Outlets and actions wait until the whole tree is built; an outlet the owner lacks fails
        // the instantiation.
        for (auto& [outlet, view] : m_outlets) {
            if (!m_owner->setOutletNamed(outlet, view))
                fail("the owner has no outlet \"" + outlet + "\"");
        }
        for (auto& connect : m_actions)
            connect();
        // Activation comes only after everything else has succeeded, so a failing file leaves no
        // active constraints behind.
        NSLayoutConstraint::activateConstraints(m_contents.constraints);
        return std::move(m_contents);
    }

private:
    UIViewRef buildView(const Value& description, const std::string& where)
    {
        if (!description.isDictionary())
            fail(where + " is not an object");
        for (auto& [key, value] : *description.dictionary()) {
            static const std::vector<std::string> known { "class", "id", "outlet", "properties", "subviews", "arrangedSubviews", "actions" };
            if (std::find(known.begin(), known.end(), key) == known.end())
                fail(where + ": unknown key \"" + key + "\"");
        }
        // A description without "class" builds a UIView.
        std::string className = description["class"].stringValue().value_or("UIView");
        const UINibClass* entry = findClass(className);
        // An entry created only by registerProperty or registerActionBinder has no factory, so it
        // is reported as an unknown class.
        if (!entry || !entry->factory)
            fail(where + ": unknown class \"" + className + "\"");
        UIViewRef view = entry->factory();
        std::string id = description["id"].stringValue().value_or("");
        std::string label = where + " (" + (id.empty() ? className : id) + ")";
        // Ids must be unique across the whole file, not just within a subtree, because constraints
        // look them up in one map.
        if (!id.empty()) {
            if (m_contents.viewsById.count(id))
                fail(label + ": the id \"" + id + "\" is used twice");
            m_contents.viewsById[id] = view;
        }

        const Value& properties = description["properties"];
        if (!properties.isNull() && !properties.isDictionary())
            fail(label + ": \"properties\" must be an object");
        // Properties are applied before any child is built; a setter returning false means it
        // cannot take that value.
        if (auto* dictionary = properties.dictionary()) {
            for (auto& [name, value] : *dictionary) {
                const UINib::Setter* setter = findSetter(className, name);
                if (!setter)
                    fail(label + ": " + className + " has no property \"" + name + "\"");
                if (!(*setter)(*view, value))
                    fail(label + ": " + value.description() + " is no value for \"" + name + "\"");
            }
        }
        for (const char* key : { "subviews", "arrangedSubviews" }) {
            const Value& children = description[key];
            if (!children.isNull() && !children.isArray())
                fail(label + ": \"" + key + "\" must be an array");
            for (std::size_t i = 0; i < children.count(); ++i) {
                auto child = buildView(children[i], label + "." + key + "[" + std::to_string(i) + "]");
                if (std::string(key) == "arrangedSubviews") {
                    const UINibClass* arranging = entry;
                    // Like setters, the arranger is looked up through the parent chain; a class
                    // with none anywhere in its chain cannot take arrangedSubviews.
                    while (arranging && !arranging->arranger)
                        arranging = arranging->parent.empty() ? nullptr : findClass(arranging->parent);
                    if (!arranging)
                        fail(label + ": a " + className + " arranges no subviews");
                    arranging->arranger(*view, child);
                } else {
                    view->addSubview(child);
                }
            }
        }
        // Without an owner the outlet is skipped without an error.
        if (auto outlet = description["outlet"].stringValue(); outlet && m_owner)
            m_outlets.emplace_back(*outlet, view);
        const Value& actions = description["actions"];
        if (!actions.isNull() && !actions.isArray())
            fail(label + ": \"actions\" must be an array");
        for (std::size_t i = 0; i < actions.count(); ++i) {
            auto event = actions[i]["event"].stringValue();
            auto selector = actions[i]["selector"].stringValue();
            if (!event || !selector)
                fail(label + ": an action needs an \"event\" and a \"selector\"");
            // The binder is checked even without an owner, so a file naming actions on a class
            // that sends none fails either way.
            const UINib::ActionBinder* binder = findBinder(className);
            if (!binder)
                fail(label + ": a " + className + " sends no actions");
            if (!m_owner)
                continue;
            std::weak_ptr<UIView> weakView = view;
            // The closure captures this and runs inside build, before the Builder goes away; any
            // error it throws reaches instantiate like the others.
            m_actions.push_back([this, binder, weakView, event = *event, selector = *selector, label] {
                auto action = m_owner->actionNamed(selector);
                if (!action)
                    fail(label + ": the owner has no action \"" + selector + "\"");
                auto view = weakView.lock();
                if (!view || !(*binder)(*view, event, std::move(action)))
                    fail(label + ": no event \"" + event + "\" to connect \"" + selector + "\" to");
            });
        }
        return view;
    }

    std::shared_ptr<LayoutItem> itemNamed(const std::string& name, const std::string& where)
    {
        std::string id = name;
        bool safeArea = false;
        // Only a trailing ".safeArea" of 9 characters counts: "root.safeArea" names the safe-area
        // guide of the view with id "root", while "a.safeArea.b" is looked up whole as an id.
        if (auto dot = name.rfind(".safeArea"); dot != std::string::npos && dot + 9 == name.size()) {
            id = name.substr(0, dot);
            safeArea = true;
        }
        auto it = m_contents.viewsById.find(id);
        if (it == m_contents.viewsById.end())
            fail(where + ": no view has the id \"" + id + "\"");
        if (safeArea)
            return it->second->safeAreaLayoutGuide();
        return it->second;
    }

    NSLayoutConstraintRef buildConstraint(const Value& description, const std::string& where)
    {
        if (!description.isDictionary())
            fail(where + " is not an object");
        auto itemName = description["item"].stringValue();
        auto attributeName = description["attribute"].stringValue();
        if (!itemName || !attributeName)
            fail(where + ": a constraint needs an \"item\" and an \"attribute\"");
        auto attribute = attributeNamed(*attributeName);
        if (!attribute || *attribute == NSLayoutAttribute::NotAnAttribute)
            fail(where + ": unknown attribute \"" + *attributeName + "\"");
        // The relation defaults to "==", and either the symbol or the word form is accepted.
        auto relation = relationNamed(description["relation"].stringValue().value_or("=="));
        if (!relation)
            fail(where + ": unknown relation " + description["relation"].description());
        std::shared_ptr<LayoutItem> toItem;
        NSLayoutAttribute toAttribute = NSLayoutAttribute::NotAnAttribute;
        if (auto toName = description["toItem"].stringValue()) {
            toItem = itemNamed(*toName, where);
            // A missing toAttribute reuses the first attribute's name, so item a, attribute width
            // and toItem b ties a's width to b's width.
            auto named = attributeNamed(description["toAttribute"].stringValue().value_or(*attributeName));
            if (!named)
                fail(where + ": unknown attribute " + description["toAttribute"].description());
            toAttribute = *named;
        }
        // An absent key takes the fallback (multiplier 1, constant 0, priority required); a
        // present value that is not a number fails.
        auto number = [&](const char* key, double fallback) {
            const Value& value = description[key];
            if (value.isNull())
                return fallback;
            auto read = value.doubleValue();
            if (!read)
                fail(where + ": \"" + key + "\" must be a number");
            return *read;
        };
        auto constraint = NSLayoutConstraint::make(itemNamed(*itemName, where), *attribute, *relation, toItem, toAttribute,
            number("multiplier", 1), number("constant", 0));
        if (!constraint->isWellFormed())
            fail(where + ": the constraint mixes a position with a size or lacks a second item");
        constraint->setPriority(static_cast<UILayoutPriority>(number("priority", UILayoutPriorityRequired)));
        if (auto identifier = description["identifier"].stringValue())
            constraint->setIdentifier(*identifier);
        return constraint;
    }

    std::string m_file;
    UINibOwner* m_owner;
    UINibContents m_contents;
    std::vector<std::pair<std::string, UIViewRef>> m_outlets;
    std::vector<std::function<void()>> m_actions;
};

}

std::map<std::string, UINibClass>& nibClasses()
{
    // The check runs on every access, including each registration, not only the first.
    NSThread::assertMainThread();
    // Built-in classes are registered once, on first access; later register calls add to or change
    // this same map.
    static std::map<std::string, UINibClass> classes = [] {
        std::map<std::string, UINibClass> builtIn;
        registerBuiltInNibClasses(builtIn);
        return builtIn;
    }();
    return classes;
}

std::shared_ptr<UINib> UINib::make(const std::string& name, const std::shared_ptr<NSBundle>& bundle)
{
    // A null bundle means the main bundle; a missing bundle, resource or unreadable file yields
    // null rather than an error.
    auto source = bundle ? bundle : NSBundle::mainBundle();
    if (!source)
        return nullptr;
    // A nib named "Login" is looked for as the resource "Login.interface" of type "json".
    auto path = source->pathForResource(name + ".interface", "json");
    if (!path)
        return nullptr;
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        return nullptr;
    std::ostringstream text;
    text << file.rdbuf();
    return makeWithText(text.str(), name);
}

std::shared_ptr<UINib> UINib::makeWithText(std::string text, std::string name)
{
    return std::shared_ptr<UINib>(new UINib(std::move(text), std::move(name)));
}

std::optional<UINibContents> UINib::instantiate(UINibOwner* owner, std::string* error) const
{
    std::string parseError;
    // The text is parsed again on each call, so every instantiation creates its own views.
    auto root = Value::fromJSON(m_text, &parseError);
    if (!root) {
        if (error)
            *error = m_name + ": " + parseError;
        return std::nullopt;
    }
    try {
        return Builder(m_name, owner).build(*root);
    } catch (const NibError& failure) {
        if (error)
            *error = m_name + ": " + failure.message;
        return std::nullopt;
    }
}

void UINib::registerClass(const std::string& name, const std::string& parent, Factory factory)
{
    // operator[] keeps any properties or binder already registered under this name and replaces
    // only the parent and the factory.
    auto& entry = nibClasses()[name];
    entry.parent = parent;
    entry.factory = std::move(factory);
}

void UINib::registerProperty(const std::string& className, const std::string& property, Setter setter)
{
    // Registering a property before its class creates an entry without a factory, which
    // registerClass can complete later.
    nibClasses()[className].properties[property] = std::move(setter);
}

void UINib::registerActionBinder(const std::string& className, ActionBinder binder)
{
    nibClasses()[className].actionBinder = std::move(binder);
}
