/*
 * Turns touches, the handle's pan and the picker's buttons into handle movement, colour updates
 * and control events. A touch that starts on the handle enlarges it and sends touchDown. Pan
 * changes move the handle around the ring and, in hue mode, feed the shade slider. The end of a
 * drag or touch sends touchUpInside and editingDidEnd and shrinks the handle back. A vertical
 * scale above 1 on the handle is the shared sign that a press on it is in progress.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include <numbers>

namespace quillhammer {

void ChromaColorPicker::scaleHandle(CGFloat scale, UIViewAnimationOptions curve)
{
    // The block holds its own reference to the handle, so the handle stays alive for the whole
    // animation.
    auto handle = m_handleView;
    UIView::animate(handleScaleDuration, 0, curve, [handle, scale] { handle->setTransform(CGAffineTransform::makeScale(scale, scale)); });
}

void ChromaColorPicker::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto touch = touches.anyObject();
    if (!touch || !m_handleView->frame().contains(touch->locationInView(this)))
        return;
    sendActionsForControlEvents(UIControlEventTouchDown);
    scaleHandle(handleTouchScale, UIViewAnimationOptionCurveEaseIn);
}

void ChromaColorPicker::touchesEnded(const UITouchSet&, UIEvent*)
{
    // transform().d is the vertical scale, and it exceeds 1 only while touchesBegan's enlargement
    // is in effect, so touches that began off the handle end silently.
    if (m_handleView->transform().d > 1)
        endHandleDrag();
}

void ChromaColorPicker::touchesCancelled(const UITouchSet&, UIEvent*)
{
    // A drag took the touch over (its end reports), or the window lost it: only the look returns.
    if (m_handleView->transform().d > 1)
        scaleHandle(1, UIViewAnimationOptionCurveEaseOut);
}

void ChromaColorPicker::endHandleDrag()
{
    sendActionsForControlEvents(UIControlEventTouchUpInside);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    scaleHandle(1, UIViewAnimationOptionCurveEaseOut);
}

void ChromaColorPicker::handleWasMoved(UIPanGestureRecognizer& recognizer)
{
    switch (recognizer.state()) {
    case UIGestureRecognizerState::Changed: {
        m_currentAngle = angleFromPoint(recognizer.locationInView(this));
        layoutHandle();
        layoutHandleLine();
        if (isHueMode()) {
            m_shadeSlider->setPrimaryColor(m_handleView->color());
            // The slider reports its shade to its delegate only when its value is not 0, so the
            // unshaded case updates the current colour here.
            if (m_shadeSlider->currentValue() == 0) {
                m_currentColor = m_shadeSlider->currentColor();
                m_addButton->setColor(m_currentColor);
                sendActionsForControlEvents(UIControlEventValueChanged);
            }
            updateHexLabel();
        }
        sendActionsForControlEvents(UIControlEventTouchDragInside);
        break;
    }
    case UIGestureRecognizerState::Ended:
        endHandleDrag();
        break;
    default:
        break;
    }
}

void ChromaColorPicker::addButtonPressed(ChromaAddButton& sender)
{
    auto button = std::static_pointer_cast<ChromaAddButton>(sender.shared_from_this());
    UIView::animate(0.2, 0, UIViewAnimationOptionCurveEaseIn, [button] { button->setTransform(CGAffineTransform::makeScale(1.1, 1.1)); },
        [button](bool) { UIView::animate(0.1, [button] { button->setTransform(CGAffineTransform::identity()); }); });
    // The chosen colour is the button's own, and nothing is sent when the delegate is gone.
    if (auto delegate = m_delegate.lock())
        delegate->colorPickerDidChooseColor(*this, sender.color());
}

void ChromaColorPicker::sliderEditingDidEnd(UIControl&)
{
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
}

void ChromaColorPicker::togglePickerColorMode(UIControl&)
{
    m_colorToggleButton->setEnabled(false);
    // The ring's colours depend on the mode, so it is drawn again.
    setNeedsDisplay();
    UIColorRef color;
    if (!isHueMode()) {
        auto hue = m_handleView->color();
        // The hue being left is kept as the first stop of the switch's hue gradient, and the
        // branch below reads it back.
        m_colorToggleButton->hueColorGradientLayer()->setColors({ hue->cgColor(), darkerColor(hue, 0.25)->cgColor() });
        color = UIColor::make(0.5, 0.5, 0.5, 1);
    } else {
        const auto& remembered = m_colorToggleButton->hueColorGradientLayer()->colors();
        if (!remembered.empty()) {
            color = UIColor::make(remembered.front());
            // Hue 0.25, for example, gives π/2, the top of the ring.
            m_currentAngle = float(2 * std::numbers::pi * hue(*color));
            layoutHandleLine();
            layoutHandle();
        } else {
            m_currentAngle = angleFromPoint(m_handleView->center());
            color = colorOfAngle(m_currentAngle);
        }
    }
    m_handleView->setColor(color);
    m_currentColor = color;
    m_addButton->setColor(color);
    sendActionsForControlEvents(UIControlEventValueChanged);
    updateHexLabel();
    m_shadeSlider->setPrimaryColor(color);
    m_colorToggleButton->setEnabled(true);
}

}
