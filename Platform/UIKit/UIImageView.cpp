/*
 * Shows the image as its layer's contents at the image's scale, and swaps a template image for a
 * copy tinted in the view's tint colour. Setting the image also refreshes the intrinsic size.
 */
#include "UIKit/UIImageView.h"

std::shared_ptr<UIImageView> UIImageView::make(const UIImageRef& image)
{
    // A null image gives a zero-sized view.
    auto view = make(CGRect { CGPointZero, image ? image->size() : CGSize {} });
    view->setImage(image);
    return view;
}

UIImageView::UIImageView(const CGRect& frame)
    : UIView(frame)
{
    setUserInteractionEnabled(false);
}

void UIImageView::setImage(UIImageRef image)
{
    m_image = std::move(image);
    updateContents();
    invalidateIntrinsicContentSize();
}

void UIImageView::updateContents()
{
    if (!m_image) {
        layer()->setContents(nullptr);
        return;
    }
    bool isTemplate = m_image->renderingMode() == UIImageRenderingMode::AlwaysTemplate;
    // The tinted copy is rebuilt on every call, so tintColorDidChange keeps a template image in
    // step with the view's tint.
    layer()->setContents(isTemplate ? m_image->withTintColor(tintColor())->cgImage() : m_image->cgImage());
    layer()->setContentsScale(m_image->scale());
}

CGSize UIImageView::intrinsicContentSize() const
{
    if (!m_image)
        return { noIntrinsicMetric, noIntrinsicMetric };
    return m_image->size();
}
