/*
 * Builds a constraint from this anchor and an optional other one. An expired item locks to null,
 * and without another anchor the second attribute is NotAnAttribute.
 */
#include "UIKit/NSLayoutAnchor.h"

#include "UIKit/LayoutItem.h"

NSLayoutConstraintRef NSLayoutAnchor::make(NSLayoutRelation relation, const NSLayoutAnchor* other, CGFloat multiplier, CGFloat constant) const
{
    auto first = m_item.lock();
    auto second = other ? other->m_item.lock() : nullptr;
    auto constraint = NSLayoutConstraint::make(first, m_attribute, relation, second,
        other ? other->m_attribute : NSLayoutAttribute::NotAnAttribute, multiplier, constant);
    return constraint;
}
