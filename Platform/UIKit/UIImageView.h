#pragma once

#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

// Shows an image as its layer's contents, placed by the content mode. A template image shows
// its shape in the view's tint colour.
class UIImageView : public UIView {
public:
    static std::shared_ptr<UIImageView> make(const CGRect& frame = {}) { return std::make_shared<UIImageView>(frame); }
    // Sized to the image, at the origin.
    static std::shared_ptr<UIImageView> make(const UIImageRef& image);
    explicit UIImageView(const CGRect& frame = {});

    const UIImageRef& image() const { return m_image; }
    void setImage(UIImageRef image);

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override { return m_image ? m_image->size() : CGSize {}; }
    void tintColorDidChange() override { updateContents(); }

private:
    void updateContents();

    UIImageRef m_image;
};

using UIImageViewRef = std::shared_ptr<UIImageView>;
