#pragma once

#include "UIKit/Lists/UICollectionViewCell.h"
#include "UIKit/NSLayoutConstraint.h"

namespace quillhammer {

// A collection cell that hosts any one view and can fix its width and height.
class ContentCell : public UICollectionViewCell {
public:
    explicit ContentCell(const CGRect& frame = {}) : UICollectionViewCell(frame) { }

    const UIViewRef& view() const { return m_view; }
    // Replaces the hosted view, pinned to the content view (trailing and bottom at priority 999).
    void setContent(const UIViewRef& view);

    // 0 until set. A size set while no view is hosted is not remembered.
    CGFloat width() const { return m_widthConstraint ? m_widthConstraint->constant() : 0; }
    void setWidth(CGFloat width);
    CGFloat height() const { return m_heightConstraint ? m_heightConstraint->constant() : 0; }
    void setHeight(CGFloat height);

    // Fades to 0.8 and shrinks to 0.9 while highlighted.
    void setHighlighted(bool highlighted) override;

private:
    UIViewRef m_view;
    NSLayoutConstraintRef m_widthConstraint;
    NSLayoutConstraintRef m_heightConstraint;
};

}
