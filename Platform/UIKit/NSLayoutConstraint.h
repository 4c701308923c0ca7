#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <memory>
#include <string>
#include <vector>

class LayoutItem;
class LayoutEngine;

enum class NSLayoutAttribute { NotAnAttribute, Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };
enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };
enum class UILayoutConstraintAxis { Horizontal, Vertical };

// 1…1000; at 1000 a constraint must hold.
using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

// firstItem.firstAttribute ⋈ multiplier × secondItem.secondAttribute + constant. Items are views or
// layout guides, held weakly: an active constraint is kept by the layout engine, and a constraint
// whose item has gone is dropped at the next layout pass.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    // A constraint that mixes a position with a size, or names no first item, is kept but never
    // becomes active.
    static std::shared_ptr<NSLayoutConstraint> make(const std::shared_ptr<LayoutItem>& firstItem, NSLayoutAttribute firstAttribute,
        NSLayoutRelation relation, const std::shared_ptr<LayoutItem>& secondItem, NSLayoutAttribute secondAttribute,
        CGFloat multiplier = 1, CGFloat constant = 0);

    std::shared_ptr<LayoutItem> firstItem() const { return m_firstItem.lock(); }
    NSLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    NSLayoutRelation relation() const { return m_relation; }
    std::shared_ptr<LayoutItem> secondItem() const { return m_secondItem.lock(); }
    NSLayoutAttribute secondAttribute() const { return m_secondAttribute; }
    CGFloat multiplier() const { return m_multiplier; }

    // Changing the constant of an active constraint re-solves cheaply at the next layout pass.
    CGFloat constant() const { return m_constant; }
    void setConstant(CGFloat constant);
    UILayoutPriority priority() const { return m_priority; }
    void setPriority(UILayoutPriority priority);

    // Activation needs the items in one view tree; otherwise it is refused with a diagnostic line.
    bool isActive() const { return m_active; }
    void setActive(bool active);
    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    std::string description() const;

    NSLayoutConstraint(const std::shared_ptr<LayoutItem>& firstItem, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
        const std::shared_ptr<LayoutItem>& secondItem, NSLayoutAttribute secondAttribute, CGFloat multiplier, CGFloat constant);

    bool isWellFormed() const;

private:
    friend class LayoutEngine;

    std::weak_ptr<LayoutItem> m_firstItem;
    NSLayoutAttribute m_firstAttribute;
    NSLayoutRelation m_relation;
    std::weak_ptr<LayoutItem> m_secondItem;
    NSLayoutAttribute m_secondAttribute;
    bool m_hasSecondItem;
    CGFloat m_multiplier;
    CGFloat m_constant;
    UILayoutPriority m_priority { UILayoutPriorityRequired };
    bool m_active { false };
    std::string m_identifier;
};

using NSLayoutConstraintRef = std::shared_ptr<NSLayoutConstraint>;
