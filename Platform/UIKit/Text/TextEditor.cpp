/*
 * Holds the text in a TextBlockLayout together with a selection kept as byte offsets (anchor and
 * caret), an optional span of text being composed, and a blinking caret. It turns keyboard,
 * input-method, clipboard and touch requests into edits of that state. User edits go through
 * replace: it asks the shouldChange hook in UTF-16 offsets before touching the layout, then
 * reports didChange and selectionChanged. setText and composition steps write the layout directly
 * without asking the hook. Every selection move ends in selectionChanged, which restarts the blink
 * so the caret shows solid, then tells the owner. Each hook is optional and skipped while empty.
 */
#include "UIKit/Text/TextEditor.h"

#include "Foundation/NSTimer.h"
#include "UIKit/Text/TextBoundaries.h"
#include "UIKit/UIPasteboard.h"

#include <algorithm>

TextEditor::TextEditor(bool singleLine)
    : m_singleLine(singleLine)
    , m_alive(std::make_shared<bool>(true))
{
}

// Calls no hook: the owning view, whose hooks they are, is already partly torn down.
TextEditor::~TextEditor() { cancelBlinkTimer(); }

std::string TextEditor::cleaned(const std::string& text) const
{
    std::string valid = NSAttributedString::validUTF8(text);
    // Windows and old Mac line ends become line feeds; a single line has none.
    std::string result;
    result.reserve(valid.size());
    // Example: "a\r\nb\rc" becomes "a\nb\nc". The '\r' of the pair is skipped, and the lone '\r'
    // turns into '\n'; a single-line editor then yields "a b c". '\r' and '\n' are ASCII, so they
    // never sit inside a multi-byte UTF-8 sequence, and scanning byte by byte is enough.
    for (std::size_t i = 0; i < valid.size(); ++i) {
        char c = valid[i];
        if (c == '\r') {
            if (i + 1 < valid.size() && valid[i + 1] == '\n')
                continue;
            c = '\n';
        }
        result.push_back(m_singleLine && c == '\n' ? ' ' : c);
    }
    return result;
}

void TextEditor::setText(const std::string& text)
{
    // The composition is dropped first because its byte offsets refer to the old text.
    m_marked.reset();
    m_layout.setText(cleaned(text));
    m_anchor = m_caret = m_layout.text().size();
    // A column remembered from Up/Down moves does not apply to the new text.
    m_preferredX.reset();
    restartBlink();
    if (m_hooks.needsDisplay)
        m_hooks.needsDisplay();
}

void TextEditor::setSelection(std::size_t anchor, std::size_t caret)
{
    const std::string& t = text();
    // Either order is allowed: an anchor after the caret is a backward selection, and
    // selectionStart/selectionEnd sort the two. Each end is passed through characterStart against
    // the current text before it is stored.
    m_anchor = characterStart(t, anchor);
    m_caret = characterStart(t, caret);
    selectionChanged();
}

NSRange TextEditor::selectedRange() const
{
    // Each byte bound is converted with utf16Offset on its own; the length is the difference of
    // the converted ends, not of the byte offsets.
    std::size_t start = utf16Offset(text(), selectionStart());
    return { start, utf16Offset(text(), selectionEnd()) - start };
}

void TextEditor::setSelectedRange(NSRange range)
{
    const std::string& t = text();
    std::size_t start = byteOffset(t, range.location);
    // The end is location + length in UTF-16 units, converted separately from the start;
    // setSelection then passes both byte offsets through characterStart.
    std::size_t end = byteOffset(t, range.location + range.length);
    setSelection(start, end);
}

void TextEditor::selectionChanged()
{
    // Restarting turns the caret on, so right after any move it shows steadily instead of possibly
    // sitting in an off phase.
    restartBlink();
    if (m_hooks.selectionDidChange)
        m_hooks.selectionDidChange();
    if (m_hooks.needsDisplay)
        m_hooks.needsDisplay();
}

bool TextEditor::replace(std::size_t start, std::size_t end, const std::string& replacement)
{
    const std::string& t = text();
    if (m_hooks.shouldChange) {
        // The range is measured on the text before the change. A false answer leaves text,
        // selection and composition untouched and returns false, which cut relies on.
        std::size_t from = utf16Offset(t, start);
        NSRange range { from, utf16Offset(t, end) - from };
        if (!m_hooks.shouldChange(range, replacement))
            return false;
    }
    m_layout.replace(start, end, replacement);
    m_marked.reset();
    // The caret lands after the inserted bytes: replacing [3, 5) with "xyz" leaves a plain caret
    // at 6.
    m_anchor = m_caret = start + replacement.size();
    m_preferredX.reset();
    // didChange fires before selectionChanged, so the owner sees the new text before its selection
    // hook runs.
    if (m_hooks.didChange)
        m_hooks.didChange();
    selectionChanged();
    return true;
}

void TextEditor::insertText(const std::string& typed)
{
    // In a single-line editor Return inserts nothing: any composition is kept as typed, then the
    // owner's returnPressed runs.
    if (m_singleLine && (typed == "\n" || typed == "\r")) {
        if (m_marked)
            unmarkText();
        if (m_hooks.returnPressed)
            m_hooks.returnPressed();
        return;
    }
    std::string text = cleaned(typed);
    // Committed text replaces the composed span, not the selection. The layout's marked range is
    // cleared first so the text no longer shows as composed.
    if (m_marked) {
        auto [start, end] = *m_marked;
        m_marked.reset();
        m_layout.setMarkedRange(std::nullopt);
        replace(start, end, text);
        return;
    }
    replace(selectionStart(), selectionEnd(), text);
}

void TextEditor::deleteBackward()
{
    if (m_marked) {
        // Backspace while composing empties the composition, removing its text, and deletes
        // nothing else.
        setMarkedText({});
        return;
    }
    if (hasSelection()) {
        replace(selectionStart(), selectionEnd(), {});
        return;
    }
    // At offset 0 nothing precedes the caret; otherwise the bytes from previousCursorPosition up
    // to the caret go.
    if (m_caret == 0)
        return;
    replace(previousCursorPosition(text(), m_caret), m_caret, {});
}

void TextEditor::deleteForward()
{
    if (hasSelection()) {
        replace(selectionStart(), selectionEnd(), {});
        return;
    }
    // With the caret at or past the end, nothing follows it.
    if (m_caret >= text().size())
        return;
    replace(m_caret, nextCursorPosition(text(), m_caret), {});
}

void TextEditor::setMarkedText(const std::string& composed)
{
    std::string text = cleaned(composed);
    // With no composition and nothing composed, there is nothing to do. An empty string during
    // composition falls through and removes the composed text.
    if (!m_marked && text.empty())
        return;
    // A new composition replaces the selection; later calls replace the previous composed span.
    // Example: selection [4, 6) and "ka" marks [4, 6); then "か" (three UTF-8 bytes) replaces [4,
    // 6) and marks [4, 7), with the caret at 7.
    std::size_t start = m_marked ? m_marked->first : selectionStart();
    std::size_t end = m_marked ? m_marked->second : selectionEnd();
    // Composition steps go straight to the layout and are not offered to shouldChange, though
    // didChange is still reported below.
    m_layout.replace(start, end, text);
    m_marked.reset();
    // An empty composed string leaves m_marked empty, which ends composition.
    if (!text.empty())
        m_marked = std::pair { start, start + text.size() };
    m_layout.setMarkedRange(m_marked);
    m_anchor = m_caret = start + text.size();
    if (m_hooks.didChange)
        m_hooks.didChange();
    selectionChanged();
}

void TextEditor::unmarkText()
{
    m_marked.reset();
    m_layout.setMarkedRange(std::nullopt);
    if (m_hooks.needsDisplay)
        m_hooks.needsDisplay();
}

std::optional<NSRange> TextEditor::markedTextRange() const
{
    if (!m_marked)
        return std::nullopt;
    std::size_t start = utf16Offset(text(), m_marked->first);
    return NSRange { start, utf16Offset(text(), m_marked->second) - start };
}

void TextEditor::moveCaret(std::size_t caret, bool extend)
{
    // Clamped to the text length; without extend the anchor follows, collapsing the selection to a
    // caret.
    m_caret = std::min(caret, text().size());
    if (!extend)
        m_anchor = m_caret;
    selectionChanged();
}

bool TextEditor::handleKey(TextEditKey key, bool extend, bool byWord)
{
    // Every key but Backspace first keeps the composition in place as plain text. Backspace is
    // excluded so it can shrink the composition through deleteBackward.
    if (m_marked && key != TextEditKey::Backspace)
        unmarkText();
    const std::string& t = text();
    bool vertical = key == TextEditKey::Up || key == TextEditKey::Down;
    // Only Up and Down keep the remembered column; any other key forgets it.
    if (!vertical)
        m_preferredX.reset();
    switch (key) {
    case TextEditKey::Left:
        // Left with a selection and no extend collapses to the selection's start instead of moving
        // one step further.
        if (hasSelection() && !extend)
            moveCaret(selectionStart(), false);
        else
            moveCaret(byWord ? previousWordStart(t, m_caret) : previousCursorPosition(t, m_caret), extend);
        return true;
    case TextEditKey::Right:
        if (hasSelection() && !extend)
            moveCaret(selectionEnd(), false);
        else
            moveCaret(byWord ? nextWordEnd(t, m_caret) : nextCursorPosition(t, m_caret), extend);
        return true;
    case TextEditKey::Up:
    case TextEditKey::Down: {
        // A single line has nothing above or below it: Up goes to the start and Down to the end.
        if (m_singleLine) {
            moveCaret(key == TextEditKey::Up ? 0 : t.size(), extend);
            return true;
        }
        CGRect caret = m_layout.caretRect(m_caret);
        // x is the column from the previous vertical move, else the caret's own; y probes half a
        // line above or below the caret. Example: caret at x 120 on a long line; Down onto a line
        // ending at x 40 lands near 40, and a second Down probes at 120 again.
        CGFloat x = m_preferredX.value_or(caret.minX());
        CGFloat y = key == TextEditKey::Up ? caret.minY() - caret.height() / 2 : caret.maxY() + caret.height() / 2;
        // A probe above the text goes to offset 0, and one at or below the layout's height goes to
        // the end.
        std::size_t target = y < 0 ? 0 : y >= m_layout.size().height ? t.size() : m_layout.offsetAtPoint({ x, y });
        moveCaret(target, extend);
        // Stored after the move, so the next Up or Down starts from this column.
        m_preferredX = x;
        return true;
    }
    case TextEditKey::Home:
        // byWord goes to the start or end of the whole text instead of the current line.
        moveCaret(byWord || m_singleLine ? 0 : m_layout.lineStart(m_caret), extend);
        return true;
    case TextEditKey::End:
        moveCaret(byWord || m_singleLine ? t.size() : m_layout.lineEnd(m_caret), extend);
        return true;
    case TextEditKey::Backspace:
        // With byWord and a plain caret, the bytes from the previous word start to the caret are
        // removed without passing through deleteBackward.
        if (byWord && !hasSelection() && !m_marked)
            replace(previousWordStart(t, m_caret), m_caret, {});
        else
            deleteBackward();
        return true;
    case TextEditKey::ForwardDelete:
        // No composition can remain here: it was ended at the top because this key is not
        // Backspace.
        if (byWord && !hasSelection())
            replace(m_caret, nextWordEnd(t, m_caret), {});
        else
            deleteForward();
        return true;
    case TextEditKey::SelectAll:
        // Anchor 0 plus an extending move to the end selects everything, because moveCaret with
        // extend keeps the anchor.
        m_anchor = 0;
        moveCaret(t.size(), true);
        return true;
    case TextEditKey::Copy: copy(); return true;
    case TextEditKey::Cut: cut(); return true;
    case TextEditKey::Paste: paste(); return true;
    }
    // Reached only for a value outside the listed keys.
    return false;
}

void TextEditor::copy()
{
    if (hasSelection())
        UIPasteboard::generalPasteboard()->setString(text().substr(selectionStart(), selectionEnd() - selectionStart()));
}

void TextEditor::cut()
{
    if (!hasSelection())
        return;
    std::string taken = text().substr(selectionStart(), selectionEnd() - selectionStart());
    // The pasteboard gets the text only if the owner allowed the deletion.
    if (replace(selectionStart(), selectionEnd(), {}))
        UIPasteboard::generalPasteboard()->setString(taken);
}

void TextEditor::paste()
{
    // Nothing happens when the pasteboard holds no string.
    auto pasted = UIPasteboard::generalPasteboard()->string();
    if (!pasted)
        return;
    if (m_marked)
        unmarkText();
    // Pasted text is cleaned like typed text, so a single-line editor turns its line breaks into
    // spaces.
    replace(selectionStart(), selectionEnd(), cleaned(*pasted));
}

void TextEditor::pressAt(CGPoint point)
{
    if (m_marked)
        unmarkText();
    // A press keeps any composition in place, forgets the vertical column, then collapses to a
    // caret at the point.
    m_preferredX.reset();
    moveCaret(m_layout.offsetAtPoint(point), false);
}

// Extends from the anchor left by the last press.
void TextEditor::dragTo(CGPoint point) { moveCaret(m_layout.offsetAtPoint(point), true); }

void TextEditor::selectWordAt(CGPoint point)
{
    const std::string& t = text();
    std::size_t at = m_layout.offsetAtPoint(point);
    // The end is found first and the start is searched back from it, so both bound the same word.
    std::size_t end = nextWordEnd(t, at);
    std::size_t start = previousWordStart(t, end);
    m_anchor = start;
    moveCaret(end, true);
}

void TextEditor::startBlinking()
{
    m_blinking = true;
    restartBlink();
}

void TextEditor::stopBlinking()
{
    m_blinking = false;
    cancelBlinkTimer();
    if (m_hooks.needsDisplay)
        m_hooks.needsDisplay();
}

void TextEditor::cancelBlinkTimer()
{
    if (!m_blinkTimer)
        return;
    m_blinkTimer->invalidate();
    m_blinkTimer.reset();
}

void TextEditor::restartBlink()
{
    // Any change shows the caret at once; with blinking off, nothing more happens.
    m_caretOn = true;
    if (!m_blinking)
        return;
    // Only one timer runs at a time: the old one is invalidated before a new one is scheduled, so
    // each call restarts the half-second phase.
    if (m_blinkTimer)
        m_blinkTimer->invalidate();
    std::weak_ptr<bool> alive = m_alive;
    m_blinkTimer = NSTimer::scheduledTimer(blinkInterval, true, [this, alive](NSTimer& timer) {
        // Once the editor is destroyed, the timer invalidates itself instead of touching the freed
        // editor.
        if (alive.expired()) {
            timer.invalidate();
            return;
        }
        m_caretOn = !m_caretOn;
        if (m_hooks.needsDisplay)
            m_hooks.needsDisplay();
    });
}
