/*
 * Implements a hue-wheel colour picker with a drag handle on a ring, a centre add button, a hex
 * label, a shade slider and a hue/grayscale toggle. The handle's angle fixes the hue, and each
 * change flows into m_currentColor, the add button, the slider and the hex label, with the
 * delegate told through updateHexLabel. Geometry comes from the bounds through m_radius.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "UIKit/UIFont.h"

#include <cmath>
#include <numbers>

namespace quillhammer {

namespace {

// Menlo where it is installed, else a monospaced face of this system.
UIFontRef hexFont(CGFloat size)
{
    // The faces are tried in order and the first one that loads is used; the system font is the
    // last resort.
    for (const char* name : { "Menlo-Regular", "DejaVu Sans Mono", "Liberation Mono" }) {
        if (auto font = UIFont::make(name, size))
            return font;
    }
    return UIFont::systemFontOfSize(size);
}

}

ChromaColorPicker::ChromaColorPicker(Token, const CGRect& frame)
    : UIControl(frame)
{
}

std::shared_ptr<ChromaColorPicker> ChromaColorPicker::make(const CGRect& frame)
{
    // commonInit runs only after make_shared, because it calls shared_from_this, which needs the
    // picker to be owned by a shared_ptr already.
    auto picker = std::make_shared<ChromaColorPicker>(Token {}, frame);
    picker->commonInit();
    return picker;
}

void ChromaColorPicker::commonInit()
{
    auto self = std::static_pointer_cast<ChromaColorPicker>(shared_from_this());
    setBackgroundColor(UIColor::clear());
    // The ring is drawn again for each new size, never stretched.
    setContentMode(UIViewContentMode::Redraw);
    computeRadius();
    // Recorded so that layoutSubviews at this same size does not redo the layout.
    m_laidOutSize = bounds().size;

    m_handleView = ChromaHandle::make({ { 0, 0 }, handleSize() });
    m_handleView->setShadowOffset(CGSize { 0, 2 });
    auto pan = UIPanGestureRecognizer::make();
    pan->addTarget(self, &ChromaColorPicker::handleWasMoved);
    m_handleView->addGestureRecognizer(pan);

    m_addButton = ChromaAddButton::make();
    layoutAddButton();
    m_addButton->addTarget(self, &ChromaColorPicker::addButtonPressed, UIControlEventTouchUpInside);

    // The line follows the handle at once, never fading from one path to the next.
    m_handleLine = CAShapeLayer::make();
    m_handleLine->setActions({ { "path", nullptr } });
    m_handleLine->setLineWidth(2);
    m_handleLine->setStrokeColor(UIColor::white()->withAlphaComponent(0.2)->cgColor());

    m_hexLabel = UILabel::make();
    layoutHexLabel();
    m_hexLabel->layer()->setCornerRadius(2);
    m_hexLabel->setAdjustsFontSizeToFitWidth(true);
    m_hexLabel->setTextAlignment(NSTextAlignment::Center);
    m_hexLabel->setTextColor(UIColor::make(0.2, 0.2, 0.2, 0.65));

    m_shadeSlider = ChromaShadeSlider::make();
    m_shadeSlider->setDelegate(self);
    layoutShadeSlider();
    m_shadeSlider->addTarget(self, &ChromaColorPicker::sliderEditingDidEnd, UIControlEventEditingDidEnd);

    // Registered after the switch's own toggleState, so this sees the new state.
    m_colorToggleButton = ColorModeToggleButton::make();
    layoutColorToggleButton();
    m_colorToggleButton->setColorState(ColorModeToggleButton::ColorState::hue);
    m_colorToggleButton->addTarget(self, &ChromaColorPicker::togglePickerColorMode, UIControlEventTouchUpInside);
    m_colorToggleButton->setHidden(!m_supportsShadesOfGray);

    layer()->addSublayer(m_handleLine);
    addSubview(m_shadeSlider);
    addSubview(m_hexLabel);
    addSubview(m_handleView);
    addSubview(m_addButton);
    addSubview(m_colorToggleButton);

    // Shown right from the start, before any superview: handle on the ring, parts in its colour.
    layoutHandle();
    layoutHandleLine();
    m_addButton->setColor(m_currentColor);
    m_shadeSlider->setPrimaryColor(m_currentColor);
    m_hexLabel->setText("#" + hexCode(*m_currentColor));
}

void ChromaColorPicker::computeRadius()
{
    CGRect bounds = this->bounds();
    // Half the shorter side less half the handle, so the handle stays inside the view: a 300×200
    // picker gets 100 minus half the handle width.
    m_radius = std::min(bounds.width(), bounds.height()) / 2 - handleSize().width / 2;
}

void ChromaColorPicker::setSupportsShadesOfGray(bool supports)
{
    m_supportsShadesOfGray = supports;
    m_colorToggleButton->setHidden(!supports);
}

void ChromaColorPicker::setStroke(CGFloat stroke)
{
    m_stroke = stroke;
    setNeedsDisplay();
}

void ChromaColorPicker::setPadding(CGFloat padding)
{
    m_padding = padding;
    setNeedsDisplay();
}

CGPoint ChromaColorPicker::positionOnWheelFromAngle(float angle) const
{
    CGPoint center = bounds().center();
    // Puts the handle's centre on the middle of the ring's stroke, inside the padding.
    CGFloat distance = m_radius - (m_padding + m_stroke / 2);
    // The sine is negated because y grows downwards, so angles run counter-clockwise from the
    // right, and π/2 lands straight above the centre.
    return { center.x + distance * std::cos(angle), center.y + distance * std::sin(-angle) };
}

float ChromaColorPicker::angleFromPoint(CGPoint point) const
{
    CGPoint center = bounds().center();
    // Adding π/2 gives 0 for a point right of the centre and π/2 for one above it, matching
    // positionOnWheelFromAngle; negative results are lifted by 2π into [0, 2π).
    float angle = std::atan2(float(center.x - point.x), float(center.y - point.y)) + 1.5707963f;
    if (angle < 0)
        angle += 6.283185f;
    return angle;
}

UIColorRef ChromaColorPicker::colorOfAngle(float angle)
{
    // The angle maps linearly to hue at full saturation and brightness, so π gives a hue of 0.5.
    return UIColor::makeHSBA(double(angle) / (2 * std::numbers::pi), 1, 1, 1);
}

void ChromaColorPicker::layoutAddButton()
{
    CGRect bounds = this->bounds();
    CGSize size { bounds.width() / 5, bounds.height() / 5 };
    CGPoint center = bounds.center();
    m_addButton->setFrame({ center.x - size.width / 2, center.y - size.height / 2, size.width, size.height });
    m_addButton->layoutCircleLayer();
    m_addButton->layoutPlusIconLayer();
}

void ChromaColorPicker::layoutHandle()
{
    m_handleView->setCenter(positionOnWheelFromAngle(m_currentAngle));
    // Only in hue mode does the handle take the ring's colour; otherwise it keeps its current
    // colour.
    if (isHueMode())
        m_handleView->setColor(colorOfAngle(m_currentAngle));
}

void ChromaColorPicker::layoutHandleLine()
{
    CGPath line;
    line.moveTo(m_addButton->center());
    line.addLineTo(positionOnWheelFromAngle(m_currentAngle));
    m_handleLine->setPath(line);
}

void ChromaColorPicker::layoutHexLabel()
{
    CGRect button = m_addButton->frame();
    m_hexLabel->setFrame({ 0, 0, button.width() * 1.5, button.height() / 3 });
    CGFloat handleHeight = m_handleView ? m_handleView->frame().height() : handleSize().height;
    // Centred horizontally; vertically it uses the padding, handle and stroke plus the button's
    // top, divided by 1.75.
    m_hexLabel->setCenter({ bounds().midX(), (m_padding + handleHeight / 2 + m_stroke / 2 + button.minY()) / 1.75 });
    // The font size equals the label's height, and adjustsFontSizeToFitWidth shrinks the text to
    // fit.
    m_hexLabel->setFont(hexFont(m_hexLabel->bounds().height()));
}

void ChromaColorPicker::layoutShadeSlider()
{
    CGRect bounds = this->bounds();
    CGPoint center = bounds.center();
    CGFloat distance = m_radius - m_padding;
    CGFloat height = (bounds.height() - 2 * m_padding) * 0.08;
    const double degree = std::numbers::pi / 180;
    // The chord between the ring's 210° and 330° points (≈1.732 × distance), scaled by 0.75: a
    // distance of 100 gives a slider about 130 wide, half the distance below the centre.
    CGFloat width = 0.75 * distance * (std::cos(330 * degree) - std::cos(210 * degree));
    m_shadeSlider->setFrame({ center.x - width / 2, center.y + distance / 2 - height / 2, width, height });
    m_shadeSlider->setHandleCenterX(width / 2);
    m_shadeSlider->layoutLayerFrames();
}

void ChromaColorPicker::layoutColorToggleButton()
{
    CGFloat inset = bounds().height() * 0.0625;
    CGFloat side = m_addButton->frame().width() / 2.5;
    m_colorToggleButton->setFrame({ inset, inset, side, side });
    m_colorToggleButton->layoutSubviews();
}

void ChromaColorPicker::layout()
{
    computeRadius();
    m_laidOutSize = bounds().size;
    layoutAddButton();
    // The handle is resized before it is placed, and m_currentColor is read back from it
    // afterwards, so in hue mode the colour follows the angle.
    m_handleView->setFrame({ { 0, 0 }, handleSize() });
    layoutHandle();
    m_currentColor = m_handleView->color();
    m_addButton->setColor(m_currentColor);
    sendActionsForControlEvents(UIControlEventValueChanged);
    m_shadeSlider->setPrimaryColor(m_handleView->color());
    layoutShadeSlider();
    layoutHandleLine();
    layoutHexLabel();
    layoutColorToggleButton();
}

void ChromaColorPicker::layoutSubviews()
{
    UIControl::layoutSubviews();
    // Skipped when the size is unchanged, so repeated layout passes neither reset the colour nor
    // resend ValueChanged.
    if (bounds().size != m_laidOutSize)
        layout();
}

void ChromaColorPicker::willMoveToSuperview(UIView* newSuperview)
{
    UIControl::willMoveToSuperview(newSuperview);
    // The colour is rebuilt from the angle alone, at full saturation and brightness, whenever the
    // picker moves to or from a superview.
    m_currentColor = colorOfAngle(m_currentAngle);
    m_handleView->setCenter(positionOnWheelFromAngle(m_currentAngle));
    layoutHandleLine();
    m_handleView->setColor(m_currentColor);
    m_addButton->setColor(m_currentColor);
    m_shadeSlider->setPrimaryColor(m_currentColor);
    updateHexLabel();
}

void ChromaColorPicker::adjustToColor(const UIColorRef& color)
{
    CGFloat hue = 0, saturation = 0, brightness = 0, alpha = 1;
    color->getHue(&hue, &saturation, &brightness, &alpha);
    auto exact = UIColor::makeHSBA(hue, saturation, brightness, alpha);
    // A shade left from before would otherwise be applied to the new primary colours and
    // reported as intermediate colours.
    m_shadeSlider->setCurrentValue(0);
    m_shadeSlider->setPrimaryColor(UIColor::makeHSBA(hue, 1, 1, 1));
    // The handle angle follows the hue: 0.25 puts it at π/2, straight above the centre.
    m_currentAngle = float(2 * std::numbers::pi * quillhammer::hue(*exact));
    m_currentColor = exact;
    // A full-brightness colour becomes 1 − saturation (saturation 0.4 gives 0.6), and a
    // full-saturation colour becomes brightness − 1 (brightness 0.3 gives −0.7). Any other colour
    // becomes the slider's primary colour at value 0.
    if (brightness >= 1) {
        m_shadeSlider->setCurrentValue(1 - saturation);
    } else if (saturation >= 1) {
        m_shadeSlider->setCurrentValue(brightness - 1);
    } else {
        m_shadeSlider->setPrimaryColor(UIColor::makeHSBA(hue, saturation, brightness, 1));
        m_shadeSlider->setCurrentValue(0);
    }
    m_shadeSlider->updateHandleLocation();
    m_addButton->setColor(exact);
    layoutHandle();
    layoutHandleLine();
    updateHexLabel();
}

void ChromaColorPicker::updateHexLabel()
{
    m_hexLabel->setText("#" + hexCode(*m_currentColor));
    // The delegate is told only while it can still be locked.
    if (auto delegate = m_delegate.lock())
        delegate->colorPickerColorDidChanged(*this, m_currentColor);
}

void ChromaColorPicker::shadeSliderChoseColor(ChromaShadeSlider&, const UIColorRef& color)
{
    // Only the colour changes; the handle angle, and so the hue on the ring, stays where it is.
    m_currentColor = color;
    m_addButton->setColor(color);
    sendActionsForControlEvents(UIControlEventValueChanged);
    updateHexLabel();
}

}
