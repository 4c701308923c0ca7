/*
 * Implements NSLayoutConstraint: it stores the equation, checks that it is well formed, and
 * forwards changes on active constraints to the shared LayoutEngine. The setters ignore unchanged
 * values, so the engine hears only of real changes. setActive leaves m_active for the engine,
 * which is a friend, to change. description() formats the equation for diagnostics.
 */
#include "UIKit/NSLayoutConstraint.h"

#include "Foundation/Print.h"
#include "UIKit/LayoutEngine.h"

#include <cmath>

namespace {

// Groups the attributes so that isWellFormed can require both sides on the same axis or both to be
// sizes.
enum class AttributeKind { None, XAxis, YAxis, Dimension };

AttributeKind kindOf(NSLayoutAttribute attribute)
{
    using A = NSLayoutAttribute;
    switch (attribute) {
    case A::Left:
    case A::Right:
    case A::Leading:
    case A::Trailing:
    case A::CenterX: return AttributeKind::XAxis;
    case A::Top:
    case A::Bottom:
    case A::CenterY: return AttributeKind::YAxis;
    case A::Width:
    case A::Height: return AttributeKind::Dimension;
    default: return AttributeKind::None;
    }
}

const char* nameOf(NSLayoutAttribute attribute)
{
    using A = NSLayoutAttribute;
    switch (attribute) {
    case A::Left: return "left";
    case A::Right: return "right";
    case A::Top: return "top";
    case A::Bottom: return "bottom";
    case A::Leading: return "leading";
    case A::Trailing: return "trailing";
    case A::Width: return "width";
    case A::Height: return "height";
    case A::CenterX: return "centerX";
    case A::CenterY: return "centerY";
    default: return "notAnAttribute";
    }
}

// NaN becomes required; other values are pinned to 1…1000. For example, 0 becomes 1 and 2000
// becomes 1000.
UILayoutPriority clampedPriority(UILayoutPriority priority)
{
    if (std::isnan(priority))
        return UILayoutPriorityRequired;
    return std::clamp(priority, 1.0f, UILayoutPriorityRequired);
}

}

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<LayoutItem>& firstItem, NSLayoutAttribute firstAttribute,
    NSLayoutRelation relation, const std::shared_ptr<LayoutItem>& secondItem, NSLayoutAttribute secondAttribute, CGFloat multiplier,
    CGFloat constant)
    : m_firstItem(firstItem)
    , m_firstAttribute(firstAttribute)
    , m_relation(relation)
    , m_secondItem(secondItem)
    , m_secondAttribute(secondItem ? secondAttribute : NSLayoutAttribute::NotAnAttribute)
    , m_hasSecondItem(secondItem != nullptr)
    , m_multiplier(multiplier)
    , m_constant(constant)
{
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(const std::shared_ptr<LayoutItem>& firstItem,
    NSLayoutAttribute firstAttribute, NSLayoutRelation relation, const std::shared_ptr<LayoutItem>& secondItem,
    NSLayoutAttribute secondAttribute, CGFloat multiplier, CGFloat constant)
{
    return std::make_shared<NSLayoutConstraint>(firstItem, firstAttribute, relation, secondItem, secondAttribute, multiplier, constant);
}

// A constraint is well formed when it has a known first attribute, a finite multiplier and
// constant, and either a second attribute of the same kind or, with no second item, a size. For
// example, width == 100 passes, top == 100 fails, and left == top fails.
bool NSLayoutConstraint::isWellFormed() const
{
    AttributeKind first = kindOf(m_firstAttribute);
    if (first == AttributeKind::None || !std::isfinite(m_multiplier) || !std::isfinite(m_constant))
        return false;
    if (!m_hasSecondItem)
        return first == AttributeKind::Dimension;
    return kindOf(m_secondAttribute) == first;
}

void NSLayoutConstraint::setConstant(CGFloat constant)
{
    // A NaN or infinite constant is refused and logged, and the old value stays.
    if (!std::isfinite(constant)) {
        print("NSLayoutConstraint: constant not finite, kept:", description());
        return;
    }
    if (constant == m_constant)
        return;
    m_constant = constant;
    if (m_active)
        LayoutEngine::shared().constantDidChange(*this);
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority)
{
    priority = clampedPriority(priority);
    if (priority == m_priority)
        return;
    m_priority = priority;
    if (m_active)
        LayoutEngine::shared().priorityDidChange(*this);
}

void NSLayoutConstraint::setActive(bool active)
{
    // The early return keeps repeated calls from reaching the engine twice.
    if (active == m_active)
        return;
    if (active)
        LayoutEngine::shared().activate(*this);
    else
        LayoutEngine::shared().deactivate(*this);
}

void NSLayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    // Null entries are skipped; the rest are activated one by one, in order.
    for (const auto& constraint : constraints) {
        if (constraint)
            constraint->setActive(true);
    }
}

void NSLayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (const auto& constraint : constraints) {
        if (constraint)
            constraint->setActive(false);
    }
}

std::string NSLayoutConstraint::description() const
{
    // Items print as their address, or "(none)" once they have gone.
    auto itemName = [](const std::shared_ptr<LayoutItem>& item) {
        if (!item)
            return std::string("(none)");
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%p", static_cast<const void*>(item.get()));
        return std::string(buffer);
    };
    const char* relation = m_relation == NSLayoutRelation::Equal ? "==" : m_relation == NSLayoutRelation::LessThanOrEqual ? "<=" : ">=";
    std::string text = (m_identifier.empty() ? std::string() : m_identifier + " ") + itemName(firstItem()) + "." + nameOf(m_firstAttribute)
        + " " + relation + " ";
    // The multiplier term is printed whenever a second item was given, even after that item has
    // gone.
    if (m_hasSecondItem)
        text += describeItem(static_cast<double>(m_multiplier)) + "*" + itemName(secondItem()) + "." + nameOf(m_secondAttribute) + " + ";
    return text + describeItem(static_cast<double>(m_constant)) + " @" + describeItem(static_cast<double>(m_priority));
}
