#include "QuillhammerComponents/EditView/EditViewControlItem.h"

namespace quillhammer {

namespace {

// Holds a colour and offers no way to change it: stands in until the colour picker view is in.
class HeldColorControl : public UIView, public ControlObservableValue {
public:
    ControlValue value() const override { return m_color; }
    void setValue(const ControlValue& value) override
    {
        if (auto color = std::get_if<UIColorRef>(&value); color && *color)
            m_color = *color;
    }
    void reload() override { }

private:
    UIColorRef m_color { UIColor::black() };
};

}

ObservableControl makeColorControl()
{
    auto control = std::make_shared<HeldColorControl>();
    return { control, control };
}

}
