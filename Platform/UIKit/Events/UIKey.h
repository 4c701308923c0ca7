#pragma once

#include <functional>
#include <memory>
#include <string>

// Modifier keys held with a key.
enum UIKeyModifierFlags : unsigned {
    UIKeyModifierNone = 0,
    UIKeyModifierShift = 1u << 17,
    UIKeyModifierControl = 1u << 18,
    UIKeyModifierAlternate = 1u << 19,
    UIKeyModifierCommand = 1u << 20,
};

inline UIKeyModifierFlags operator|(UIKeyModifierFlags a, UIKeyModifierFlags b)
{
    return static_cast<UIKeyModifierFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The inputs of keys that type no text, as the platform names them.
inline constexpr const char* UIKeyInputUpArrow = "UIKeyInputUpArrow";
inline constexpr const char* UIKeyInputDownArrow = "UIKeyInputDownArrow";
inline constexpr const char* UIKeyInputLeftArrow = "UIKeyInputLeftArrow";
inline constexpr const char* UIKeyInputRightArrow = "UIKeyInputRightArrow";
inline constexpr const char* UIKeyInputEscape = "UIKeyInputEscape";
inline constexpr const char* UIKeyInputReturn = "\r";
inline constexpr const char* UIKeyInputTab = "\t";
inline constexpr const char* UIKeyInputDelete = "\b";

// One key of the keyboard: `input` is one of the UIKeyInput constants for a special key, else the character
// the key types without modifiers, in lower case ("a", "1", " ").
struct UIKey {
    std::string input;
    UIKeyModifierFlags modifierFlags { UIKeyModifierNone };
    bool operator==(const UIKey&) const = default;
};

// A key a responder handles (returned from UIResponder::keyCommands): pressing `input` with
// exactly `modifierFlags` calls `action`.
class UIKeyCommand {
public:
    using Action = std::function<void(UIKeyCommand&)>;
    static std::shared_ptr<UIKeyCommand> make(std::string input, UIKeyModifierFlags modifierFlags, Action action)
    {
        return std::make_shared<UIKeyCommand>(std::move(input), modifierFlags, std::move(action));
    }
    UIKeyCommand(std::string input, UIKeyModifierFlags modifierFlags, Action action)
        : m_input(std::move(input)), m_modifierFlags(modifierFlags), m_action(std::move(action))
    {
    }

    const std::string& input() const { return m_input; }
    UIKeyModifierFlags modifierFlags() const { return m_modifierFlags; }
    bool matches(const UIKey& key) const { return key.input == m_input && key.modifierFlags == m_modifierFlags; }
    void perform()
    {
        if (m_action)
            m_action(*this);
    }

private:
    std::string m_input;
    UIKeyModifierFlags m_modifierFlags;
    Action m_action;
};
