/*
 * Hosts one view in a collection cell, pinned to the content view's edges, with optional fixed
 * width and height constraints made on that view and kept for reuse.
 */
#include "QuillhammerComponents/UI/ContentCell.h"

#include "UIKit/NSLayoutAnchor.h"

namespace quillhammer {

void ContentCell::setContent(const UIViewRef& view)
{
    if (m_view)
        m_view->removeFromSuperview();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_view = view;
    contentView()->addSubview(view);
    auto trailing = view->trailingAnchor().constraintEqualTo(contentView()->trailingAnchor());
    auto bottom = view->bottomAnchor().constraintEqualTo(contentView()->bottomAnchor());
    // At 999 these pins give way to a width or height fixed by setWidth or setHeight instead of
    // conflicting with it.
    trailing->setPriority(999);
    bottom->setPriority(999);
    NSLayoutConstraint::activateConstraints({
        view->topAnchor().constraintEqualTo(contentView()->topAnchor()),
        view->leadingAnchor().constraintEqualTo(contentView()->leadingAnchor()),
        trailing,
        bottom,
    });
}

namespace {

void fix(NSLayoutConstraintRef& constraint, const UIViewRef& view, bool width, CGFloat value)
{
    // An existing constraint just gets the new constant; with neither a constraint nor a view
    // nothing is stored, so the size reads back as 0.
    if (constraint)
        constraint->setConstant(value);
    else if (view)
        constraint = (width ? view->widthAnchor() : view->heightAnchor()).constraintEqualToConstant(value);
    else
        constraint.reset();
    if (constraint)
        constraint->setActive(true);
}

}

void ContentCell::setWidth(CGFloat width) { fix(m_widthConstraint, m_view, true, width); }
void ContentCell::setHeight(CGFloat height) { fix(m_heightConstraint, m_view, false, height); }

void ContentCell::setHighlighted(bool highlighted)
{
    UICollectionViewCell::setHighlighted(highlighted);
    UIView::animate(0.15, [this, highlighted] { setAlpha(highlighted ? 0.8 : 1.0); });
    // The fade animates over 0.15 s; the 0.9 shrink happens at once.
    UIView::performWithoutAnimation([this, highlighted] {
        setTransform(highlighted ? CGAffineTransform::makeScale(0.9, 0.9) : CGAffineTransform::identity());
    });
}

}
