#pragma once

#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"

#include <functional>
#include <variant>

namespace quillhammer {

// The untyped value of an edition control: a number for a slider, a colour, a font; empty when
// there is none.
using ControlValue = std::variant<std::monostate, CGFloat, UIColorRef, UIFontRef>;

// What the edition panel asks of its control views.
class ControlObservableValue {
public:
    virtual ~ControlObservableValue() = default;

    // Called after every change the user makes (not after writes to `value`).
    const std::function<void()>& valueDidChangeClosure() const { return m_valueDidChangeClosure; }
    void setValueDidChangeClosure(std::function<void()> closure) { m_valueDidChangeClosure = std::move(closure); }

    virtual ControlValue value() const = 0;
    // A value of a kind the control does not show is ignored.
    virtual void setValue(const ControlValue& value) = 0;
    virtual void reload() = 0;

protected:
    void notifyValueDidChange() const
    {
        if (m_valueDidChangeClosure)
            m_valueDidChangeClosure();
    }

private:
    std::function<void()> m_valueDidChangeClosure;
};

}
