#pragma once

#include "UIKit/Lists/UICollectionReusableView.h"

// One item of a collection view. Content goes into `contentView`; the background views sit
// below it, the selected one shown while the cell is selected or highlighted.
class UICollectionViewCell : public UICollectionReusableView {
public:
    explicit UICollectionViewCell(const CGRect& frame = {});

    const UIViewRef& contentView() const { return m_contentView; }
    const UIViewRef& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(UIViewRef view);
    const UIViewRef& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(UIViewRef view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void updateBackgrounds();

    UIViewRef m_contentView;
    UIViewRef m_backgroundView;
    UIViewRef m_selectedBackgroundView;
    bool m_selected { false };
    bool m_highlighted { false };
};

using UICollectionViewCellRef = std::shared_ptr<UICollectionViewCell>;
