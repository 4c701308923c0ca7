#pragma once

#include "UIKit/Lists/UICollectionViewLayoutAttributes.h"
#include "UIKit/UIView.h"

#include <string>

// A view a collection view places and reuses: cells, headers, footers.
class UICollectionReusableView : public UIView {
public:
    explicit UICollectionReusableView(const CGRect& frame = {}) : UIView(frame) { }

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Called when the view is dequeued again; subclasses reset what the previous use set.
    virtual void prepareForReuse() { }
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);

private:
    std::string m_reuseIdentifier;
};

using UICollectionReusableViewRef = std::shared_ptr<UICollectionReusableView>;
