#pragma once

#include "QuillhammerComponents/UI/Controls/ControlObservableValue.h"

#include "UIKit/Controls/UISlider.h"

namespace quillhammer {

// The edition panel's numeric control: a platform slider over 0…1, inset 32 points on each side.
class SliderView : public UIView, public ControlObservableValue {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<SliderView> make(const CGRect& frame = {});
    SliderView(Token, const CGRect& frame);

    const std::shared_ptr<UISlider>& slider() const { return m_slider; }

    // A CGFloat in 0…1 (the slider clamps); anything else is ignored. Writing calls no closure.
    ControlValue value() const override { return CGFloat(m_slider->value()); }
    void setValue(const ControlValue& value) override;
    void reload() override { }

    void didChangedValue();

private:
    std::shared_ptr<UISlider> m_slider { UISlider::make() };
};

}
