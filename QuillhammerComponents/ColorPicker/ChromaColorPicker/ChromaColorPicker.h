#pragma once

#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaAddButton.h"
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaHandle.h"
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaShadeSlider.h"
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ColorModeToggleButton.h"

#include "QuartzCore/CAShapeLayer.h"
#include "UIKit/Controls/UIControl.h"
#include "UIKit/Gestures/UIPanGestureRecognizer.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

class ChromaColorPicker;

class ChromaColorPickerDelegate {
public:
    virtual ~ChromaColorPickerDelegate() = default;
    // The user confirmed a colour with the centre button.
    virtual void colorPickerDidChooseColor(ChromaColorPicker& colorPicker, const UIColorRef& color) = 0;
    // The current colour changed (every time the hexadecimal label is updated).
    virtual void colorPickerColorDidChanged(ChromaColorPicker& colorPicker, const UIColorRef& color) = 0;
};

// A square colour-picking control: a ring of every hue around the centre, a handle dragged
// along it, a centre button showing the colour that confirms it, a line from the button to the
// handle, a label with the colour's hexadecimal code, a shade slider below the centre and an
// optional switch between the hue ring and a grey ring. Angles are radians counter-clockwise on
// screen from the right of the centre; hue = angle / 2π. The ring is drawn once per size and mode
// into the view's contents: moving the handle only moves views and layers above it.
class ChromaColorPicker : public UIControl, public ChromaShadeSliderDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ChromaColorPicker> make(const CGRect& frame = {});
    ChromaColorPicker(Token, const CGRect& frame);

    const std::shared_ptr<UILabel>& hexLabel() const { return m_hexLabel; }
    const std::shared_ptr<ChromaShadeSlider>& shadeSlider() const { return m_shadeSlider; }
    const std::shared_ptr<ChromaHandle>& handleView() const { return m_handleView; }
    const std::shared_ptr<CAShapeLayer>& handleLine() const { return m_handleLine; }
    const std::shared_ptr<ChromaAddButton>& addButton() const { return m_addButton; }
    const std::shared_ptr<ColorModeToggleButton>& colorToggleButton() const { return m_colorToggleButton; }

    const UIColorRef& currentColor() const { return m_currentColor; }
    void setCurrentColor(UIColorRef color) { m_currentColor = std::move(color); }
    bool supportsShadesOfGray() const { return m_supportsShadesOfGray; }
    // Shows or hides the mode switch.
    void setSupportsShadesOfGray(bool supports);
    std::shared_ptr<ChromaColorPickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ChromaColorPickerDelegate>& delegate) { m_delegate = delegate; }
    float currentAngle() const { return m_currentAngle; }
    void setCurrentAngle(float angle) { m_currentAngle = angle; }
    // Up to the outside of the handle's path; recomputed at set-up and by layout().
    CGFloat radius() const { return m_radius; }
    // Width of the coloured band and its gap to `radius`; the ring is drawn again.
    CGFloat stroke() const { return m_stroke; }
    void setStroke(CGFloat stroke);
    CGFloat padding() const { return m_padding; }
    void setPadding(CGFloat padding);
    CGSize handleSize() const { return { bounds().width() * 0.1, bounds().height() * 0.1 }; }

    // Re-lays every part for the current bounds (done by itself when its size changes).
    void layout();
    // Moves handle, slider and label to show `color`.
    void adjustToColor(const UIColorRef& color);

    // The middle of the band at `angle`.
    CGPoint positionOnWheelFromAngle(float angle) const;
    // The angle of a point around the centre, in [0, 2π).
    float angleFromPoint(CGPoint point) const;
    // Saturation and brightness 1.
    static UIColorRef colorOfAngle(float angle);

    void willMoveToSuperview(UIView* newSuperview) override;
    void layoutSubviews() override;
    void draw(const CGRect& rect) override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override { }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    void handleWasMoved(UIPanGestureRecognizer& recognizer);
    void addButtonPressed(ChromaAddButton& sender);
    void sliderEditingDidEnd(UIControl& sender);
    void togglePickerColorMode(UIControl& sender);
    void shadeSliderChoseColor(ChromaShadeSlider& slider, const UIColorRef& color) override;

    static constexpr double handleScaleDuration = 0.15;
    static constexpr CGFloat handleTouchScale = 1.45;
    // Segments of the ring at resolution 1.
    static constexpr double ringSegments = 512;

private:
    void commonInit();
    bool isHueMode() const { return m_colorToggleButton->colorState() == ColorModeToggleButton::ColorState::hue; }
    void layoutAddButton();
    void layoutHandle();
    void layoutHandleLine();
    void layoutHexLabel();
    void layoutShadeSlider();
    void layoutColorToggleButton();
    void updateHexLabel();
    void computeRadius();
    void scaleHandle(CGFloat scale, UIViewAnimationOptions curve);
    void endHandleDrag();

    std::shared_ptr<UILabel> m_hexLabel;
    std::shared_ptr<ChromaShadeSlider> m_shadeSlider;
    std::shared_ptr<ChromaHandle> m_handleView;
    std::shared_ptr<CAShapeLayer> m_handleLine;
    std::shared_ptr<ChromaAddButton> m_addButton;
    std::shared_ptr<ColorModeToggleButton> m_colorToggleButton;
    UIColorRef m_currentColor { UIColor::red() };
    bool m_supportsShadesOfGray { false };
    std::weak_ptr<ChromaColorPickerDelegate> m_delegate;
    float m_currentAngle { 0 };
    CGFloat m_radius { 0 };
    CGFloat m_stroke { 1 };
    CGFloat m_padding { 15 };
    CGSize m_laidOutSize {};
};

}
