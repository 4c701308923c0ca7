#pragma once

#include "UIKit/Events/UIKey.h"
#include "UIKit/Events/UIResponder.h"
#include "UIKit/NSAttributedString.h"

#include <optional>
#include <string>

// Keys of a desktop keyboard beyond the platform's arrows.
inline constexpr const char* UIKeyInputHome = "UIKeyInputHome";
inline constexpr const char* UIKeyInputEnd = "UIKeyInputEnd";
inline constexpr const char* UIKeyInputDeleteForward = "UIKeyInputDeleteForward";

// A responder that edits text with an input method: composed text (marked) shows in place
// until it is committed with insertText or kept with unmarkText.
class UITextInput : public UIKeyInput {
public:
    virtual void setMarkedText(const std::string& text) = 0;
    virtual void unmarkText() = 0;
    virtual std::optional<NSRange> markedTextRange() const = 0;
};
