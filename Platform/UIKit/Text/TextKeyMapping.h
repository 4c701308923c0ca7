#pragma once

#include "UIKit/Events/UIKey.h"
#include "UIKit/Text/TextEditor.h"

#include <optional>

// What a key means to an editor: arrows (Shift extends, Control or Alt goes by word), Home and
// End, forward delete, and Control (or Command) with A, C, X, V. Typing keys mean nothing here:
// their text arrives through insertText.
struct TextKeyAction {
    TextEditKey key;
    bool extend { false };
    bool byWord { false };
};
std::optional<TextKeyAction> textKeyAction(const UIKey& key);
