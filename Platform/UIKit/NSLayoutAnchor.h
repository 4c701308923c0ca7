/*
 * Typed anchors that build NSLayoutConstraint objects through one protected make.
 * NSLayoutPositionAnchor takes its own subclass as a template parameter, so an X-axis anchor
 * accepts only X-axis anchors and a Y-axis anchor only Y-axis ones, always with multiplier 1.
 * NSLayoutDimension alone takes multipliers and bare constants. Each anchor holds its item weakly,
 * so keeping an anchor does not keep a view alive.
 */
#pragma once

#include "UIKit/NSLayoutConstraint.h"

#include <memory>

// One attribute of a view or layout guide, for making constraints in the form they are read:
// `a.topAnchor().constraintEqualTo(b.bottomAnchor(), 8)`. The three kinds keep positions on one
// axis from being related to the other axis or to sizes.
class NSLayoutAnchor {
public:
    NSLayoutAnchor(std::weak_ptr<LayoutItem> item, NSLayoutAttribute attribute)
        : m_item(std::move(item))
        , m_attribute(attribute)
    {
    }

    // Null once the item has been destroyed.
    std::shared_ptr<LayoutItem> item() const { return m_item.lock(); }
    NSLayoutAttribute attribute() const { return m_attribute; }

protected:
    // Shared by every subclass. `other` is null for a constant-only constraint, and the result
    // reads firstItem.attribute relation multiplier × other.attribute + constant.
    NSLayoutConstraintRef make(NSLayoutRelation relation, const NSLayoutAnchor* other, CGFloat multiplier, CGFloat constant) const;

private:
    std::weak_ptr<LayoutItem> m_item;
    NSLayoutAttribute m_attribute;
};

// Self is the derived anchor class, so passing an anchor from the other axis, or a dimension, to
// these methods fails at compile time.
template<typename Self>
class NSLayoutPositionAnchor : public NSLayoutAnchor {
public:
    using NSLayoutAnchor::NSLayoutAnchor;

    // Positions relate one to one: the multiplier is fixed at 1 and only the offset varies. For
    // example, constant 8 places this edge 8 points past the other.
    NSLayoutConstraintRef constraintEqualTo(const Self& other, CGFloat constant = 0) const
    {
        return make(NSLayoutRelation::Equal, &other, 1, constant);
    }
    NSLayoutConstraintRef constraintGreaterThanOrEqualTo(const Self& other, CGFloat constant = 0) const
    {
        return make(NSLayoutRelation::GreaterThanOrEqual, &other, 1, constant);
    }
    NSLayoutConstraintRef constraintLessThanOrEqualTo(const Self& other, CGFloat constant = 0) const
    {
        return make(NSLayoutRelation::LessThanOrEqual, &other, 1, constant);
    }
};

class NSLayoutXAxisAnchor : public NSLayoutPositionAnchor<NSLayoutXAxisAnchor> {
public:
    using NSLayoutPositionAnchor::NSLayoutPositionAnchor;
};

class NSLayoutYAxisAnchor : public NSLayoutPositionAnchor<NSLayoutYAxisAnchor> {
public:
    using NSLayoutPositionAnchor::NSLayoutPositionAnchor;
};

class NSLayoutDimension : public NSLayoutAnchor {
public:
    using NSLayoutAnchor::NSLayoutAnchor;

    // Sizes may scale: multiplier 0.5 with constant 10 makes this size half the other one plus 10.
    NSLayoutConstraintRef constraintEqualTo(const NSLayoutDimension& other, CGFloat multiplier = 1, CGFloat constant = 0) const
    {
        return make(NSLayoutRelation::Equal, &other, multiplier, constant);
    }
    NSLayoutConstraintRef constraintGreaterThanOrEqualTo(const NSLayoutDimension& other, CGFloat multiplier = 1, CGFloat constant = 0) const
    {
        return make(NSLayoutRelation::GreaterThanOrEqual, &other, multiplier, constant);
    }
    NSLayoutConstraintRef constraintLessThanOrEqualTo(const NSLayoutDimension& other, CGFloat multiplier = 1, CGFloat constant = 0) const
    {
        return make(NSLayoutRelation::LessThanOrEqual, &other, multiplier, constant);
    }
    // With no second anchor the size is compared with the constant alone, the only
    // second-item-free form that NSLayoutConstraint::isWellFormed accepts.
    NSLayoutConstraintRef constraintEqualToConstant(CGFloat constant) const { return make(NSLayoutRelation::Equal, nullptr, 1, constant); }
    NSLayoutConstraintRef constraintGreaterThanOrEqualToConstant(CGFloat constant) const
    {
        return make(NSLayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
    }
    NSLayoutConstraintRef constraintLessThanOrEqualToConstant(CGFloat constant) const
    {
        return make(NSLayoutRelation::LessThanOrEqual, nullptr, 1, constant);
    }
};
