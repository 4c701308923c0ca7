#pragma once

#include "UIKit/Controls/UIControl.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"

#include <memory>

namespace quillhammer {

// A handle of the range control: a white dot on the selected segment.
class RangeHandleView : public UIView {
public:
    static std::shared_ptr<RangeHandleView> make();

    // Set while its handle is dragged; it changes nothing on screen.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    const std::shared_ptr<UIView>& dotView() const { return m_dotView; }

    void layoutSubviews() override;

private:
    bool m_highlighted { false };
    std::shared_ptr<UIView> m_dotView { UIView::make() };
};

// A horizontal two-handle selector of an integer range: the bounds at the bar's ends, the
// selected values above the handles, which one finger each drags. Handle positions map to
// values from 0 (far left) to upper − lower bound (far right). It sends no control events.
class RangeControl : public UIControl {
    struct Token {
        explicit Token() = default;
    };

public:
    struct Style {
        UIColorRef backgroundColor { UIColor::darkGray() };
        UIColorRef selectedColor { UIColor::black() };
        UIColorRef labelColor { UIColor::lightGray() };
    };
    struct ClosedRange {
        int lowerBound { 0 };
        int upperBound { 0 };
        bool operator==(const ClosedRange&) const = default;
    };
    struct ViewModel {
        ClosedRange boundRange { 1, 1400 };
        ClosedRange selectedRange { 500, 1000 };
        // Kept for clients; no computation uses it.
        int valueInterval { 100 };
    };

    // Handle width, and the nearest the two handle centres come.
    static constexpr CGFloat handleSize = 24;

    static std::shared_ptr<RangeControl> make();
    static std::shared_ptr<RangeControl> make(Style style);
    RangeControl(Token, Style style);

    const Style& style() const { return m_style; }
    const ViewModel& viewModel() const { return m_viewModel; }
    // Shows a new model at once.
    void setViewModel(const ViewModel& model);

    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIView>& selectedView() const { return m_selectedView; }
    const std::shared_ptr<RangeHandleView>& leftHandleView() const { return m_leftHandleView; }
    const std::shared_ptr<RangeHandleView>& rightHandleView() const { return m_rightHandleView; }
    const std::shared_ptr<UILabel>& minValueLabel() const { return m_minValueLabel; }
    const std::shared_ptr<UILabel>& maxValueLabel() const { return m_maxValueLabel; }
    const std::shared_ptr<UILabel>& leftValueLabel() const { return m_leftValueLabel; }
    const std::shared_ptr<UILabel>& rightValueLabel() const { return m_rightValueLabel; }

    CGSize intrinsicContentSize() const override { return { 200, 44 }; }
    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    // The mapping between values and handle centres at the current width.
    CGFloat position(int value) const;
    int value(CGFloat x) const;

private:
    void setUp();
    void update();
    void releaseTouches(const UITouchSet& touches);

    Style m_style;
    ViewModel m_viewModel;
    std::shared_ptr<UIView> m_backgroundView { UIView::make() };
    std::shared_ptr<UIView> m_selectedView { UIView::make() };
    std::shared_ptr<RangeHandleView> m_leftHandleView { RangeHandleView::make() };
    std::shared_ptr<RangeHandleView> m_rightHandleView { RangeHandleView::make() };
    std::shared_ptr<UILabel> m_minValueLabel { UILabel::make() };
    std::shared_ptr<UILabel> m_maxValueLabel { UILabel::make() };
    std::shared_ptr<UILabel> m_leftValueLabel { UILabel::make() };
    std::shared_ptr<UILabel> m_rightValueLabel { UILabel::make() };
    NSLayoutConstraintRef m_leftCenterConstraint;
    NSLayoutConstraintRef m_rightCenterConstraint;
    std::weak_ptr<UITouch> m_leftTouch;
    std::weak_ptr<UITouch> m_rightTouch;
    CGFloat m_placedForWidth { -1 };
};

}
