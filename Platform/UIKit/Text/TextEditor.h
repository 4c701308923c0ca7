#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/Text/TextBlockLayout.h"

#include <functional>
#include <memory>
#include <optional>

class NSTimer;

// Editing keys, whatever keyboard they come from.
enum class TextEditKey { Left, Right, Up, Down, Home, End, Backspace, ForwardDelete, SelectAll, Copy, Cut, Paste };

// The editing behaviour that text fields and text views share: the text and its selection, typed
// and composed input, deletion by grapheme cluster, caret movement, the clipboard and the caret's
// blinking on the clock. The owning view supplies what differs through the hooks.
class TextEditor {
public:
    struct Hooks {
        // Asked before every change the user makes; the range counts UTF-16 units.
        std::function<bool(NSRange, const std::string&)> shouldChange;
        std::function<void()> didChange;
        std::function<void()> selectionDidChange;
        // Something drawn changed (text, selection, caret blink).
        std::function<void()> needsDisplay;
        // Return in a single-line editor: true when the owner handled it.
        std::function<void()> returnPressed;
    };

    explicit TextEditor(bool singleLine);
    // Tells the owner nothing: it is being torn down.
    ~TextEditor();
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    TextBlockLayout& layout() { return m_layout; }
    const TextBlockLayout& layout() const { return m_layout; }
    bool isSingleLine() const { return m_singleLine; }

    const std::string& text() const { return m_layout.text(); }
    // Programmatic: no delegate calls. Invalid UTF-8 is repaired; a single-line editor turns line
    // breaks into spaces. The caret goes to the end.
    void setText(const std::string& text);

    // The selection in bytes; start == end is a caret.
    std::size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    std::size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    std::size_t caret() const { return m_caret; }
    bool hasSelection() const { return m_anchor != m_caret; }
    void setSelection(std::size_t anchor, std::size_t caret);
    // In UTF-16 units, as the platform counts.
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range);

    // What the keyboard sends. insertText replaces the selection (or the text being composed).
    void insertText(const std::string& text);
    void deleteBackward();
    void deleteForward();
    // Text being composed (an input method's preedit): shown underlined in place of the selection
    // until insertText commits it or unmarkText keeps it.
    void setMarkedText(const std::string& text);
    void unmarkText();
    std::optional<NSRange> markedTextRange() const;
    // True when the key was an editing key this editor handles.
    bool handleKey(TextEditKey key, bool extend, bool byWord);

    void copy();
    void cut();
    void paste();

    // Touches, in the text's coordinates: a press puts the caret, a drag extends the selection
    // from it, a double press selects the word.
    void pressAt(CGPoint point);
    void dragTo(CGPoint point);
    void selectWordAt(CGPoint point);

    // Caret blinking while editing: on for half a second, off for half a second, restarted on
    // every change so that the caret shows while typing.
    void startBlinking();
    void stopBlinking();
    bool isCaretVisible() const { return m_blinking && m_caretOn; }
    static constexpr double blinkInterval = 0.5;

private:
    std::string cleaned(const std::string& text) const;
    // Replaces bytes [start, end) after asking the owner; false when refused.
    bool replace(std::size_t start, std::size_t end, const std::string& text);
    void moveCaret(std::size_t caret, bool extend);
    void selectionChanged();
    void restartBlink();
    void cancelBlinkTimer();

    bool m_singleLine;
    TextBlockLayout m_layout;
    Hooks m_hooks;
    std::size_t m_anchor { 0 };
    std::size_t m_caret { 0 };
    std::optional<std::pair<std::size_t, std::size_t>> m_marked;
    std::optional<CGFloat> m_preferredX;
    bool m_blinking { false };
    bool m_caretOn { true };
    std::shared_ptr<NSTimer> m_blinkTimer;
    std::shared_ptr<bool> m_alive;
};
