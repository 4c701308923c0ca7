#pragma once

#include "QuillhammerComponents/EditView/ControlType.h"
#include "QuillhammerComponents/EditView/EditIconType.h"
#include "QuillhammerComponents/UI/Controls/ControlObservableValue.h"

#include "UIKit/UIView.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillhammer {

// The declared kind of a property's values (informational: the edition flow does not read it).
enum class EditValueType { Number, Color, Font };

// One visual attribute of a view, read as a control's value and written back from one. Slider
// properties exchange numbers in 0…1, colour and font properties colours and fonts.
class EditViewProperty {
public:
    using Getter = std::function<ControlValue(UIView&)>;
    using Setter = std::function<void(UIView&, const ControlValue&)>;

    virtual ~EditViewProperty() = default;
    virtual EditIconType iconType() const = 0;
    virtual ControlType controlType() const = 0;
    virtual EditValueType valueType() const = 0;
    virtual const Getter& get() const = 0;
    virtual const Setter& set() const = 0;

    ControlValue getValue(UIView& view) const { return get()(view); }
    void setValue(UIView& view, const ControlValue& value) const { set()(view, value); }
};

using EditViewPropertyRef = std::shared_ptr<EditViewProperty>;

// A property over typed closures; `set` ignores a value of another type.
class TypedEditViewProperty : public EditViewProperty {
public:
    template<typename T>
    TypedEditViewProperty(EditIconType iconType, ControlType controlType, EditValueType valueType,
        std::function<void(UIView&, T)> set, std::function<T(UIView&)> get)
        : m_iconType(iconType)
        , m_controlType(controlType)
        , m_valueType(valueType)
        , m_set([set = std::move(set)](UIView& view, const ControlValue& value) {
            if (const T* typed = std::get_if<T>(&value))
                set(view, *typed);
        })
        , m_get([get = std::move(get)](UIView& view) -> ControlValue { return get(view); })
    {
    }

    EditIconType iconType() const override { return m_iconType; }
    ControlType controlType() const override { return m_controlType; }
    EditValueType valueType() const override { return m_valueType; }
    const Getter& get() const override { return m_get; }
    const Setter& set() const override { return m_set; }

private:
    EditIconType m_iconType;
    ControlType m_controlType;
    EditValueType m_valueType;
    Setter m_set;
    Getter m_get;
};

// The properties that apply to `view`, in the order the edition panel shows them: colour,
// opacity, saturation, brightness, then a label's or a text view's text properties.
std::vector<EditViewPropertyRef> viewProperties(UIView& view);

}
