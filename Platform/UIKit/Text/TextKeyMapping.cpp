/*
 * Turns a key press into an editor action. Arrows, Home, End and both deletes always map, with
 * Shift meaning extend and Control or Alt meaning by word. A, C, X and V map only with Control or
 * Command held and Shift not held. Any other key gives no action.
 */
#include "UIKit/Text/TextKeyMapping.h"

#include "UIKit/Text/UITextInput.h"

#include <map>

std::optional<TextKeyAction> textKeyAction(const UIKey& key)
{
    unsigned flags = key.modifierFlags;
    bool shift = flags & UIKeyModifierShift;
    bool command = flags & (UIKeyModifierControl | UIKeyModifierCommand);
    bool word = flags & (UIKeyModifierControl | UIKeyModifierAlternate);
    static const std::map<std::string, TextEditKey> moves {
        { UIKeyInputLeftArrow, TextEditKey::Left },
        { UIKeyInputRightArrow, TextEditKey::Right },
        { UIKeyInputUpArrow, TextEditKey::Up },
        { UIKeyInputDownArrow, TextEditKey::Down },
        { UIKeyInputHome, TextEditKey::Home },
        { UIKeyInputEnd, TextEditKey::End },
        { UIKeyInputDelete, TextEditKey::Backspace },
        { UIKeyInputDeleteForward, TextEditKey::ForwardDelete },
    };
    // Navigation keys are matched before shortcuts, so Command+Left is Left without byWord.
    if (auto found = moves.find(key.input); found != moves.end())
        return TextKeyAction { found->second, shift, word };
    // Example: Control+C gives Copy, while Control+Shift+C gives nothing.
    if (!command || shift)
        return std::nullopt;
    static const std::map<std::string, TextEditKey> commands {
        { "a", TextEditKey::SelectAll },
        { "c", TextEditKey::Copy },
        { "x", TextEditKey::Cut },
        { "v", TextEditKey::Paste },
    };
    if (auto found = commands.find(key.input); found != commands.end())
        return TextKeyAction { found->second };
    return std::nullopt;
}
