/*
 * Lays out and drives the range control. setUp constrains bar, segment, handles and labels once;
 * each handle's horizontal place is the constant of one centre constraint, which update writes
 * from the view model through position. touchesBegan lets a touch grab a free handle, touchesMoved
 * turns its x back into a bound through value and calls update, and releaseTouches frees the
 * handle. The mapping depends on the width, so layoutSubviews reruns update whenever the width
 * differs from the one last placed for.
 */
#include "QuillhammerComponents/UI/Controls/RangeControl.h"

#include "UIKit/Events/UITouch.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quillhammer {

namespace {

constexpr CGFloat K = RangeControl::handleSize;
// How far above and below a handle a finger still grabs it.
constexpr CGFloat grabMargin = 10;

// An expired held touch matches nothing, and touchesBegan then treats its handle as free.
bool isTouch(const std::weak_ptr<UITouch>& held, const UITouch* touch)
{
    auto strong = held.lock();
    return strong && strong.get() == touch;
}

}

std::shared_ptr<RangeHandleView> RangeHandleView::make()
{
    auto handle = std::make_shared<RangeHandleView>();
    // Handles take no touches, so touches reach the control; the dot is a centred square half the
    // handle's width, rounded in layoutSubviews.
    handle->setUserInteractionEnabled(false);
    auto& dot = handle->m_dotView;
    dot->setBackgroundColor(UIColor::white());
    dot->setClipsToBounds(true);
    dot->setTranslatesAutoresizingMaskIntoConstraints(false);
    handle->addSubview(dot);
    NSLayoutConstraint::activateConstraints({
        dot->centerXAnchor().constraintEqualTo(handle->centerXAnchor()),
        dot->centerYAnchor().constraintEqualTo(handle->centerYAnchor()),
        dot->widthAnchor().constraintEqualTo(handle->widthAnchor(), 0.5),
        dot->heightAnchor().constraintEqualTo(dot->widthAnchor()),
    });
    return handle;
}

void RangeHandleView::layoutSubviews()
{
    UIView::layoutSubviews();
    m_dotView->layer()->setCornerRadius(m_dotView->bounds().height() / 2);
}

RangeControl::RangeControl(Token, Style style)
    : m_style(std::move(style))
{
}

std::shared_ptr<RangeControl> RangeControl::make() { return make(Style {}); }

std::shared_ptr<RangeControl> RangeControl::make(Style style)
{
    // The private Token confines construction to make, the one place setUp runs.
    auto control = std::make_shared<RangeControl>(Token {}, std::move(style));
    control->setUp();
    return control;
}

void RangeControl::setUp()
{
    // One finger per handle is the only multi-touch there is: the desktop has one pointer.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>> { m_backgroundView, m_minValueLabel, m_maxValueLabel, m_selectedView,
             m_leftHandleView, m_rightHandleView, m_leftValueLabel, m_rightValueLabel }) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    m_backgroundView->setUserInteractionEnabled(false);
    m_selectedView->setUserInteractionEnabled(false);
    m_minValueLabel->setFont(UIFont::systemFontOfSize(10));
    m_maxValueLabel->setFont(UIFont::systemFontOfSize(10));

    auto& bar = m_backgroundView;
    auto& segment = m_selectedView;
    auto& left = m_leftHandleView;
    auto& right = m_rightHandleView;
    // Labels follow their handles only at DefaultHigh, so the required 10-point gap between the
    // labels wins when the handles come close.
    auto leftCentring = m_leftValueLabel->centerXAnchor().constraintEqualTo(left->centerXAnchor());
    auto rightCentring = m_rightValueLabel->centerXAnchor().constraintEqualTo(right->centerXAnchor());
    leftCentring->setPriority(UILayoutPriorityDefaultHigh);
    rightCentring->setPriority(UILayoutPriorityDefaultHigh);
    // Handles start at the two ends. Each handle is pinned to the segment's matching edge, so the
    // segment runs from the left handle's left edge to the right handle's right edge.
    m_leftCenterConstraint = left->centerXAnchor().constraintEqualTo(leadingAnchor(), K / 2);
    m_rightCenterConstraint = right->centerXAnchor().constraintEqualTo(trailingAnchor(), -K / 2);
    NSLayoutConstraint::activateConstraints({
        bar->topAnchor().constraintEqualTo(topAnchor(), 10),
        bar->bottomAnchor().constraintEqualTo(bottomAnchor(), -10),
        bar->leadingAnchor().constraintEqualTo(leadingAnchor()),
        bar->trailingAnchor().constraintEqualTo(trailingAnchor()),
        segment->topAnchor().constraintEqualTo(bar->topAnchor()),
        segment->bottomAnchor().constraintEqualTo(bar->bottomAnchor()),
        m_minValueLabel->leadingAnchor().constraintEqualTo(bar->leadingAnchor(), 8),
        m_minValueLabel->centerYAnchor().constraintEqualTo(bar->centerYAnchor()),
        m_maxValueLabel->trailingAnchor().constraintEqualTo(bar->trailingAnchor(), -8),
        m_maxValueLabel->centerYAnchor().constraintEqualTo(bar->centerYAnchor()),
        left->topAnchor().constraintEqualTo(segment->topAnchor()),
        left->bottomAnchor().constraintEqualTo(segment->bottomAnchor()),
        left->leadingAnchor().constraintEqualTo(segment->leadingAnchor()),
        left->widthAnchor().constraintEqualToConstant(K),
        right->topAnchor().constraintEqualTo(segment->topAnchor()),
        right->bottomAnchor().constraintEqualTo(segment->bottomAnchor()),
        right->trailingAnchor().constraintEqualTo(segment->trailingAnchor()),
        right->widthAnchor().constraintEqualToConstant(K),
        leftCentring,
        rightCentring,
        m_rightValueLabel->leadingAnchor().constraintGreaterThanOrEqualTo(m_leftValueLabel->trailingAnchor(), 10),
        m_leftValueLabel->bottomAnchor().constraintEqualTo(bar->topAnchor()),
        m_rightValueLabel->bottomAnchor().constraintEqualTo(bar->topAnchor()),
        m_leftCenterConstraint,
        m_rightCenterConstraint,
    });
    // Vertically only: the control is laid out at any width its owner gives it.
    setContentHuggingPriority(UILayoutPriorityRequired, UILayoutConstraintAxis::Vertical);

    bar->setBackgroundColor(m_style.backgroundColor);
    segment->setBackgroundColor(m_style.selectedColor);
    m_minValueLabel->setTextColor(m_style.labelColor);
    m_maxValueLabel->setTextColor(m_style.labelColor);
}

void RangeControl::setViewModel(const ViewModel& model)
{
    m_viewModel = model;
    update();
}

CGFloat RangeControl::position(int value) const
{
    // Values count from 0 at the far left over a track of width − K, the span being full scale.
    // Default model at width 224: span 1399, track 200, so 500 sits at round(12 + 500·200/1399) =
    // 83.
    CGFloat span = m_viewModel.boundRange.upperBound - m_viewModel.boundRange.lowerBound;
    // An empty bound range keeps the handles at the far left instead of dividing by zero.
    if (span == 0)
        return std::round(K / 2);
    return std::round(K / 2 + value * (bounds().width() - K) / span);
}

int RangeControl::value(CGFloat x) const
{
    // The inverse of position, truncated toward zero: at width 224, x = 112 gives
    // trunc(1399·100/200) = 699. With width K or less there is no track and every x reads 0.
    CGFloat span = m_viewModel.boundRange.upperBound - m_viewModel.boundRange.lowerBound;
    CGFloat track = bounds().width() - K;
    if (track <= 0)
        return 0;
    return static_cast<int>(std::trunc(span * (x - K / 2) / track));
}

void RangeControl::update()
{
    const auto& model = m_viewModel;
    m_minValueLabel->setText(std::to_string(model.boundRange.lowerBound));
    m_maxValueLabel->setText(std::to_string(model.boundRange.upperBound));
    m_leftValueLabel->setText(std::to_string(model.selectedRange.lowerBound));
    m_rightValueLabel->setText(std::to_string(model.selectedRange.upperBound));

    CGFloat width = bounds().width();
    // Recording the width stops layoutSubviews from rerunning update at the same width.
    m_placedForWidth = width;
    CGFloat left = position(model.selectedRange.lowerBound);
    if (left != m_leftCenterConstraint->constant())
        m_leftCenterConstraint->setConstant(left);
    // Width 224, upper bound 1000: the centre is 155, so the constant from the trailing edge is
    // 155 − 224 = −69.
    CGFloat right = position(model.selectedRange.upperBound);
    // Measured from the trailing edge.
    if (right != m_rightCenterConstraint->constant())
        m_rightCenterConstraint->setConstant(right - (width - K / 2) - K / 2);
    // Applies the constants now, so the handle centres touchesMoved reads for its next clamp are
    // current.
    layoutIfNeeded();
}

void RangeControl::layoutSubviews()
{
    UIControl::layoutSubviews();
    m_backgroundView->layer()->setCornerRadius(m_backgroundView->bounds().height() / 2);
    m_selectedView->layer()->setCornerRadius(m_selectedView->bounds().height() / 2);
    // The handles are placed for a width: at the first layout, and again whenever it changes.
    if (bounds().width() != m_placedForWidth)
        update();
}

void RangeControl::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // A handle grabs points in its frame stretched grabMargin above and below, not sideways.
    auto grabs = [](const UIView& handle, CGPoint point) {
        CGRect frame = handle.frame();
        return CGRect { frame.minX(), frame.minY() - grabMargin, frame.width(), frame.height() + 2 * grabMargin }.contains(point);
    };
    for (const auto& touch : touches) {
        CGPoint point = touch->locationInView(this);
        // A free left handle is tried first and wins where both grab areas hold the point; each
        // touch claims at most one handle, kept until released.
        if (!m_leftTouch.lock() && grabs(*m_leftHandleView, point)) {
            m_leftTouch = touch;
            m_leftHandleView->setHighlighted(true);
        } else if (!m_rightTouch.lock() && grabs(*m_rightHandleView, point)) {
            m_rightTouch = touch;
            m_rightHandleView->setHighlighted(true);
        }
    }
}

void RangeControl::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    CGFloat width = bounds().width();
    for (const auto& touch : touches) {
        // Clamped to the track's ends, 12…212 at width 224; the max keeps the clamp's bounds
        // ordered when the width is under K.
        CGFloat x = std::clamp(touch->locationInView(this).x, K / 2, std::max(K / 2, width - K / 2));
        if (isTouch(m_leftTouch, touch.get())) {
            // The left centre stays at least K left of the right one, and moves of one point or
            // less from its current centre change nothing.
            x = std::min(x, m_rightHandleView->center().x - K);
            if (std::abs(x - m_leftCenterConstraint->constant()) > 1) {
                m_viewModel.selectedRange.lowerBound = value(x);
                update();
            }
        } else if (isTouch(m_rightTouch, touch.get())) {
            // The right centre stays at least K right of the left one; every move recomputes the
            // upper bound.
            x = std::max(x, m_leftHandleView->center().x + K);
            m_viewModel.selectedRange.upperBound = value(x);
            update();
        }
    }
}

void RangeControl::releaseTouches(const UITouchSet& touches)
{
    // Touches holding no handle are ignored; a held handle loses its highlight and its touch.
    for (const auto& touch : touches) {
        if (isTouch(m_leftTouch, touch.get())) {
            m_leftHandleView->setHighlighted(false);
            m_leftTouch.reset();
        } else if (isTouch(m_rightTouch, touch.get())) {
            m_rightHandleView->setHighlighted(false);
            m_rightTouch.reset();
        }
    }
}

// A cancelled touch frees its handle as an ended one does, leaving the values where the drag left
// them.
void RangeControl::touchesEnded(const UITouchSet& touches, UIEvent*) { releaseTouches(touches); }
void RangeControl::touchesCancelled(const UITouchSet& touches, UIEvent*) { releaseTouches(touches); }

}
