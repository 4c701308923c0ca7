/*
 * Builds the built-in table of classes that interface files may name: for each class a factory, a
 * parent whose properties it inherits, property setters keyed by property name, and for stack
 * views and controls an arranger or action binder. Each setter pairs a value reader, which turns a
 * JSON Value into a typed value or nothing, with an apply step. The apply step runs only when the
 * view is of the right class and the value could be read. The readers in UINibValues are shared
 * with classes registered elsewhere. registerBuiltInNibClasses fills the table by calling the
 * three groups in turn.
 */
#include "UIKit/InterfaceFiles/UINibRegistry.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIStackView.h"

#include <cctype>

namespace UINibValues {

// Any value doubleValue accepts is taken as is; no range is enforced here, so an "alpha" of 3 or
// -1 reaches the view unchanged.
std::optional<CGFloat> number(const Value& value)
{
    return value.doubleValue();
}

// Accepts null (no colour), four components [r, g, b, a] each within 0...1, a name from the table,
// or "#RRGGBB" / "#RRGGBBAA". Anything else yields nothing, so the setter reports a wrong value.
std::optional<UIColorRef> color(const Value& value)
{
    static const std::map<std::string, std::function<UIColorRef()>> named {
        { "clear", UIColor::clear }, { "black", UIColor::black }, { "white", UIColor::white }, { "gray", UIColor::gray },
        { "darkGray", UIColor::darkGray }, { "lightGray", UIColor::lightGray }, { "red", UIColor::red },
        { "green", UIColor::green }, { "blue", UIColor::blue }, { "orange", UIColor::orange }, { "systemBlue", UIColor::systemBlue },
    };
    // Null reads as an empty colour reference, not a failure, so a colour can be cleared;
    // borderColor turns it into a null CGColor.
    if (value.isNull())
        return UIColorRef {};
    if (auto* components = value.array()) {
        // Exactly four parts are required; a three-part array is refused rather than given a
        // default alpha.
        if (components->size() != 4)
            return std::nullopt;
        CGFloat parts[4];
        for (int i = 0; i < 4; ++i) {
            auto part = (*components)[i].doubleValue();
            if (!part || *part < 0 || *part > 1)
                return std::nullopt;
            parts[i] = *part;
        }
        return UIColor::make(parts[0], parts[1], parts[2], parts[3]);
    }
    auto text = value.stringValue();
    if (!text)
        return std::nullopt;
    if (auto it = named.find(*text); it != named.end())
        return it->second();
    // The length test comes before the first character is read, so an empty string is refused
    // without indexing past its end.
    if (text->size() != 7 && text->size() != 9)
        return std::nullopt;
    if ((*text)[0] != '#')
        return std::nullopt;
    for (std::size_t i = 1; i < text->size(); ++i) {
        // Every digit is checked up front, so std::stoi below is only given valid hexadecimal
        // pairs.
        if (!std::isxdigit(static_cast<unsigned char>((*text)[i])))
            return std::nullopt;
    }
    // Each pair becomes a channel in 0...1. Example: "#FF8000" gives red 255 / 255 = 1.0, green
    // 128 / 255 ≈ 0.502, blue 0, and alpha 1.0 because the string has no fourth pair.
    auto channel = [&](std::size_t at) { return std::stoi(text->substr(at, 2), nullptr, 16) / 255.0; };
    return UIColor::make(channel(1), channel(3), channel(5), text->size() == 9 ? channel(7) : 1.0);
}

// Reads [x, y, width, height]; the origin may be negative, but a negative width or height is
// refused.
std::optional<CGRect> rect(const Value& value)
{
    auto* parts = value.array();
    if (!parts || parts->size() != 4)
        return std::nullopt;
    CGFloat numbers[4];
    for (int i = 0; i < 4; ++i) {
        auto part = (*parts)[i].doubleValue();
        if (!part)
            return std::nullopt;
        numbers[i] = *part;
    }
    if (numbers[2] < 0 || numbers[3] < 0)
        return std::nullopt;
    return CGRect { numbers[0], numbers[1], numbers[2], numbers[3] };
}

// Reads [width, height]; unlike rect, negative values are not refused.
std::optional<CGSize> size(const Value& value)
{
    auto* parts = value.array();
    if (!parts || parts->size() != 2 || !(*parts)[0].doubleValue() || !(*parts)[1].doubleValue())
        return std::nullopt;
    return CGSize { *(*parts)[0].doubleValue(), *(*parts)[1].doubleValue() };
}

}

namespace {

using namespace UINibValues;

// Wraps a reader and an apply step into a Setter. The cast is what confines a property to its
// class and subclasses: a UILabel setter given a plain UIView returns false, as does an unreadable
// value, and in both cases the view is left as it was.
template<typename View, typename Read, typename Apply>
UINib::Setter setter(Read read, Apply apply)
{
    return [read, apply](UIView& view, const Value& value) {
        auto* typed = dynamic_cast<View*>(&view);
        auto parsed = read(value);
        if (!typed || !parsed)
            return false;
        apply(*typed, *parsed);
        return true;
    };
}

std::optional<bool> boolean(const Value& value) { return value.boolValue(); }
std::optional<std::string> text(const Value& value) { return value.stringValue(); }

// Builds the reader for an enum-valued property; a name must match exactly, case included, and an
// unknown name or a non-string yields nothing.
template<typename Enum>
std::function<std::optional<Enum>(const Value&)> oneOf(std::map<std::string, Enum> names)
{
    return [names = std::move(names)](const Value& value) -> std::optional<Enum> {
        auto name = value.stringValue();
        if (!name)
            return std::nullopt;
        auto it = names.find(*name);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    };
}

// A number (the system font at that size) or { "size", "weight" (regular, medium, semibold,
// bold, heavy), "name" }.
std::optional<UIFontRef> font(const Value& value)
{
    // A bare number is tried first; zero or a negative size fails here and does not fall through
    // to the dictionary form.
    if (auto size = value.doubleValue())
        return *size > 0 ? std::optional(UIFont::systemFontOfSize(*size)) : std::nullopt;
    if (!value.isDictionary())
        return std::nullopt;
    auto size = value["size"].doubleValue();
    if (!size || *size <= 0)
        return std::nullopt;
    // A "name" takes precedence, so "weight" is ignored whenever a name is given.
    if (auto name = value["name"].stringValue())
        return UIFont::make(*name, *size);
    static const std::map<std::string, CGFloat> weights {
        { "regular", UIFontWeight::regular }, { "medium", UIFontWeight::medium }, { "semibold", UIFontWeight::semibold },
        { "bold", UIFontWeight::bold }, { "heavy", UIFontWeight::heavy },
    };
    // A missing weight means "regular"; an unknown one is a failure rather than a fallback.
    auto weight = weights.find(value["weight"].stringValue().value_or("regular"));
    if (weight == weights.end())
        return std::nullopt;
    return UIFont::systemFontOfSize(*size, weight->second);
}

std::optional<UIImageRef> image(const Value& value)
{
    auto name = value.stringValue();
    if (!name)
        return std::nullopt;
    auto loaded = UIImage::imageNamed(*name);
    // A name with no loadable image is a failure, so a missing image surfaces as an error instead
    // of an empty view.
    return loaded ? std::optional(loaded) : std::nullopt;
}

void registerView(std::map<std::string, UINibClass>& classes)
{
    // UIView is given no parent; every other built-in class reaches it through its parent chain,
    // so these properties apply to all of them. Assigning the map replaces any properties already
    // recorded under this name.
    auto& view = classes["UIView"];
    view.factory = [] { return UIView::make(); };
    // The corner and border properties go to the view's layer; "tag" reads an integer rather than
    // a number.
    view.properties = {
        { "frame", setter<UIView>(rect, [](UIView& v, CGRect r) { v.setFrame(r); }) },
        { "backgroundColor", setter<UIView>(color, [](UIView& v, UIColorRef c) { v.setBackgroundColor(c); }) },
        { "tintColor", setter<UIView>(color, [](UIView& v, UIColorRef c) { v.setTintColor(c); }) },
        { "alpha", setter<UIView>(number, [](UIView& v, CGFloat a) { v.setAlpha(a); }) },
        { "hidden", setter<UIView>(boolean, [](UIView& v, bool b) { v.setHidden(b); }) },
        { "clipsToBounds", setter<UIView>(boolean, [](UIView& v, bool b) { v.setClipsToBounds(b); }) },
        { "userInteractionEnabled", setter<UIView>(boolean, [](UIView& v, bool b) { v.setUserInteractionEnabled(b); }) },
        { "translatesAutoresizingMaskIntoConstraints",
            setter<UIView>(boolean, [](UIView& v, bool b) { v.setTranslatesAutoresizingMaskIntoConstraints(b); }) },
        { "tag", setter<UIView>([](const Value& value) { return value.integerValue(); }, [](UIView& v, std::int64_t t) { v.setTag(static_cast<int>(t)); }) },
        { "cornerRadius", setter<UIView>(number, [](UIView& v, CGFloat r) { v.layer()->setCornerRadius(r); }) },
        { "borderWidth", setter<UIView>(number, [](UIView& v, CGFloat w) { v.layer()->setBorderWidth(w); }) },
        { "borderColor", setter<UIView>(color, [](UIView& v, UIColorRef c) { v.layer()->setBorderColor(c ? c->cgColor() : nullptr); }) },
        { "contentMode", setter<UIView>(oneOf<UIViewContentMode>({ { "scaleToFill", UIViewContentMode::ScaleToFill },
                                                   { "scaleAspectFit", UIViewContentMode::ScaleAspectFit },
                                                   { "scaleAspectFill", UIViewContentMode::ScaleAspectFill },
                                                   { "center", UIViewContentMode::Center }, { "redraw", UIViewContentMode::Redraw } }),
                              [](UIView& v, UIViewContentMode m) { v.setContentMode(m); }) },
    };
}

void registerLeaves(std::map<std::string, UINibClass>& classes)
{
    // Every class in this group names UIView as parent, so a label also accepts frame,
    // backgroundColor and the rest.
    auto& label = classes["UILabel"];
    label.parent = "UIView";
    label.factory = [] { return UILabel::make(); };
    label.properties = {
        { "text", setter<UILabel>(text, [](UILabel& l, std::string t) { l.setText(std::move(t)); }) },
        { "font", setter<UILabel>(font, [](UILabel& l, UIFontRef f) { l.setFont(f); }) },
        { "textColor", setter<UILabel>(color, [](UILabel& l, UIColorRef c) { l.setTextColor(c); }) },
        { "numberOfLines", setter<UILabel>([](const Value& v) { return v.integerValue(); }, [](UILabel& l, std::int64_t n) { l.setNumberOfLines(static_cast<int>(n)); }) },
        { "textAlignment", setter<UILabel>(oneOf<NSTextAlignment>({ { "left", NSTextAlignment::Left }, { "center", NSTextAlignment::Center },
                                                 { "right", NSTextAlignment::Right }, { "natural", NSTextAlignment::Natural } }),
                               [](UILabel& l, NSTextAlignment a) { l.setTextAlignment(a); }) },
    };

    auto& imageView = classes["UIImageView"];
    imageView.parent = "UIView";
    imageView.factory = [] { return UIImageView::make(); };
    imageView.properties = { { "image", setter<UIImageView>(image, [](UIImageView& v, UIImageRef i) { v.setImage(i); }) } };

    auto& spinner = classes["UIActivityIndicatorView"];
    spinner.parent = "UIView";
    spinner.factory = [] { return std::make_shared<UIActivityIndicatorView>(); };
    spinner.properties = {
        { "style", setter<UIActivityIndicatorView>(oneOf<UIActivityIndicatorViewStyle>({ { "medium", UIActivityIndicatorViewStyle::Medium },
                                                             { "large", UIActivityIndicatorViewStyle::Large },
                                                             { "whiteLarge", UIActivityIndicatorViewStyle::WhiteLarge },
                                                             { "white", UIActivityIndicatorViewStyle::White },
                                                             { "gray", UIActivityIndicatorViewStyle::Gray } }),
                       [](UIActivityIndicatorView& v, UIActivityIndicatorViewStyle s) { v.setStyle(s); }) },
        { "color", setter<UIActivityIndicatorView>(color, [](UIActivityIndicatorView& v, UIColorRef c) { v.setColor(c); }) },
        { "hidesWhenStopped", setter<UIActivityIndicatorView>(boolean, [](UIActivityIndicatorView& v, bool b) { v.setHidesWhenStopped(b); }) },
    };

    auto& stack = classes["UIStackView"];
    stack.parent = "UIView";
    stack.factory = [] { return UIStackView::make(); };
    // Each child of a stack view given to the arranger becomes an arranged subview, which the
    // stack view then lays out; the cast makes it do nothing for a view of another class.
    stack.arranger = [](UIView& container, const UIViewRef& child) {
        if (auto* stackView = dynamic_cast<UIStackView*>(&container))
            stackView->addArrangedSubview(child);
    };
    stack.properties = {
        { "axis", setter<UIStackView>(oneOf<UILayoutConstraintAxis>({ { "horizontal", UILayoutConstraintAxis::Horizontal },
                                          { "vertical", UILayoutConstraintAxis::Vertical } }),
                      [](UIStackView& s, UILayoutConstraintAxis a) { s.setAxis(a); }) },
        { "spacing", setter<UIStackView>(number, [](UIStackView& s, CGFloat v) { s.setSpacing(v); }) },
        { "alignment", setter<UIStackView>(oneOf<UIStackViewAlignment>({ { "fill", UIStackViewAlignment::Fill },
                                               { "leading", UIStackViewAlignment::Leading }, { "center", UIStackViewAlignment::Center },
                                               { "trailing", UIStackViewAlignment::Trailing } }),
                           [](UIStackView& s, UIStackViewAlignment a) { s.setAlignment(a); }) },
        { "distribution", setter<UIStackView>(oneOf<UIStackViewDistribution>({ { "fill", UIStackViewDistribution::Fill },
                                                  { "fillEqually", UIStackViewDistribution::FillEqually },
                                                  { "equalSpacing", UIStackViewDistribution::EqualSpacing } }),
                              [](UIStackView& s, UIStackViewDistribution d) { s.setDistribution(d); }) },
    };

    auto& scroll = classes["UIScrollView"];
    scroll.parent = "UIView";
    scroll.factory = [] { return std::make_shared<UIScrollView>(); };
    scroll.properties = {
        { "contentSize", setter<UIScrollView>(size, [](UIScrollView& s, CGSize v) { s.setContentSize(v); }) },
    };
}

// Maps an action's "event" name to its control-event flag; an unknown name yields nothing, which
// makes the binder report an event the view does not send.
std::optional<UIControlEvents> controlEvent(const std::string& name)
{
    static const std::map<std::string, UIControlEvents> events {
        { "touchDown", UIControlEventTouchDown }, { "touchUpInside", UIControlEventTouchUpInside },
        { "touchUpOutside", UIControlEventTouchUpOutside }, { "touchCancel", UIControlEventTouchCancel },
        { "valueChanged", UIControlEventValueChanged }, { "touchDragInside", UIControlEventTouchDragInside },
        { "editingChanged", UIControlEventEditingChanged }, { "editingDidEnd", UIControlEventEditingDidEnd },
    };
    auto it = events.find(name);
    return it == events.end() ? std::nullopt : std::optional(it->second);
}

// UIControl carries the only action binder here; UIButton and UISlider name it as parent, which is
// how they take actions.
void registerControls(std::map<std::string, UINibClass>& classes)
{
    auto& control = classes["UIControl"];
    control.parent = "UIView";
    control.factory = [] { return std::make_shared<UIControl>(); };
    control.properties = {
        { "enabled", setter<UIControl>(boolean, [](UIControl& c, bool b) { c.setEnabled(b); }) },
        { "selected", setter<UIControl>(boolean, [](UIControl& c, bool b) { c.setSelected(b); }) },
    };
    // Returns false for a view that is not a control or for an unknown event, so the loader can
    // report it. The action is wrapped to drop the UIEvent and pass the sender on as a plain
    // UIView.
    control.actionBinder = [](UIView& view, const std::string& event, std::function<void(UIView&)> action) {
        auto* control = dynamic_cast<UIControl*>(&view);
        auto events = controlEvent(event);
        if (!control || !events)
            return false;
        control->addTarget([action = std::move(action)](UIControl& sender, UIEvent*) { action(sender); }, *events);
        return true;
    };

    auto& button = classes["UIButton"];
    button.parent = "UIControl";
    button.factory = [] { return UIButton::make(UIButtonType::System); };
    // Title, title colour and images are set for the normal state only; "font" goes to the
    // button's title label.
    button.properties = {
        { "title", setter<UIButton>(text, [](UIButton& b, std::string t) { b.setTitle(std::move(t), UIControlStateNormal); }) },
        { "titleColor", setter<UIButton>(color, [](UIButton& b, UIColorRef c) { b.setTitleColor(c, UIControlStateNormal); }) },
        { "image", setter<UIButton>(image, [](UIButton& b, UIImageRef i) { b.setImage(i, UIControlStateNormal); }) },
        { "backgroundImage", setter<UIButton>(image, [](UIButton& b, UIImageRef i) { b.setBackgroundImage(i, UIControlStateNormal); }) },
        { "font", setter<UIButton>(font, [](UIButton& b, UIFontRef f) { b.titleLabel()->setFont(f); }) },
    };

    auto& slider = classes["UISlider"];
    slider.parent = "UIControl";
    slider.factory = [] { return std::make_shared<UISlider>(); };
    // Slider numbers are read as CGFloat and narrowed to float when applied.
    slider.properties = {
        { "minimumValue", setter<UISlider>(number, [](UISlider& s, CGFloat v) { s.setMinimumValue(static_cast<float>(v)); }) },
        { "maximumValue", setter<UISlider>(number, [](UISlider& s, CGFloat v) { s.setMaximumValue(static_cast<float>(v)); }) },
        { "value", setter<UISlider>(number, [](UISlider& s, CGFloat v) { s.setValue(static_cast<float>(v)); }) },
        { "continuous", setter<UISlider>(boolean, [](UISlider& s, bool b) { s.setContinuous(b); }) },
    };
}

}

// Each group writes only its own class names and refers to parents by name, so the order of these
// calls does not change the result.
void registerBuiltInNibClasses(std::map<std::string, UINibClass>& classes)
{
    registerView(classes);
    registerLeaves(classes);
    registerControls(classes);
}
