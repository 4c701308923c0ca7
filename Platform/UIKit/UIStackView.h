#pragma once

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

#include <memory>
#include <vector>

enum class UIStackViewDistribution {
    Fill, // views keep their intrinsic sizes where they can; hugging and resistance decide the rest
    FillEqually, // every view as long as the others along the axis
    EqualSpacing, // views keep their sizes; the gaps, at least `spacing`, are equal
};

enum class UIStackViewAlignment {
    Fill, // across the axis, every view as large as the stack
    Leading, // top edges for a horizontal stack, leading edges for a vertical one
    Center,
    Trailing, // bottom edges for a horizontal stack, trailing edges for a vertical one
    Top = Leading,
    Bottom = Trailing,
};

// Lays out its arranged subviews in a row or a column with constraints of its own. Hidden arranged
// views take no room. Across the axis the stack is as large as its largest view unless constrained.
class UIStackView : public UIView {
public:
    // Views are arranged after construction: a view links its subviews only once it is shared.
    static std::shared_ptr<UIStackView> make(const std::vector<std::shared_ptr<UIView>>& arrangedSubviews = {});
    explicit UIStackView(const CGRect& frame = {});

    const std::vector<std::shared_ptr<UIView>>& arrangedSubviews() const { return m_arranged; }
    // Also adds the view as a subview when it is not one; arranging a view twice moves it.
    void addArrangedSubview(const std::shared_ptr<UIView>& view);
    void insertArrangedSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    // The view stays a subview; removing it from the stack's subviews also un-arranges it.
    void removeArrangedSubview(const UIView* view);

    UILayoutConstraintAxis axis() const { return m_axis; }
    void setAxis(UILayoutConstraintAxis axis);
    CGFloat spacing() const { return m_spacing; }
    void setSpacing(CGFloat spacing);
    UIStackViewAlignment alignment() const { return m_alignment; }
    void setAlignment(UIStackViewAlignment alignment);
    UIStackViewDistribution distribution() const { return m_distribution; }
    void setDistribution(UIStackViewDistribution distribution);

    // Hiding an arranged view is seen here, before the layout engine solves.
    void layoutEngineWillSolve() override;

    void willRemoveSubview(UIView* subview) override;

private:
    void rearrange();
    std::vector<bool> visibility() const;

    std::vector<std::shared_ptr<UIView>> m_arranged;
    UILayoutConstraintAxis m_axis { UILayoutConstraintAxis::Horizontal };
    CGFloat m_spacing { 0 };
    UIStackViewAlignment m_alignment { UIStackViewAlignment::Fill };
    UIStackViewDistribution m_distribution { UIStackViewDistribution::Fill };
    std::vector<NSLayoutConstraintRef> m_constraints;
    std::vector<std::shared_ptr<UILayoutGuide>> m_spacers;
    std::vector<bool> m_arrangedVisibility;
};

using UIStackViewRef = std::shared_ptr<UIStackView>;
