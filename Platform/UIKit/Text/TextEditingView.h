#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/Text/TextEditor.h"
#include "UIKit/Text/UITextInput.h"

#include <functional>
#include <string>

// The editor wiring text fields and text views share, over their base view (`UIView` or
// `UIScrollView`): editing begins and ends with the first responder, asking the owner (its
// delegate); keyboard and composed text, editing keys, touches (a press puts the caret, a drag
// selects, a double press selects a word) and the text's style reach the editor.
template<typename Base>
class TextEditingView : public Base, public UITextInput {
public:
    TextEditingView(const CGRect& frame, bool singleLine);

    const std::string& text() const { return m_editor.text(); }
    // Takes the string and the attributes at its start (font, colour, kern, alignment).
    NSAttributedString attributedText() const;
    void setAttributedText(const NSAttributedString& text);
    virtual void setText(const std::string& text) = 0;
    UIFontRef font() const { return m_editor.layout().style().font; }
    void setFont(UIFontRef font);
    UIColorRef textColor() const { return m_editor.layout().style().color; }
    void setTextColor(UIColorRef color);
    NSTextAlignment textAlignment() const { return m_editor.layout().style().alignment; }
    void setTextAlignment(NSTextAlignment alignment);

    bool isEditing() const { return m_editing; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    NSRange selectedRange() const { return m_editor.selectedRange(); }
    void setSelectedRange(NSRange range) { m_editor.setSelectedRange(range); }
    std::optional<NSRange> markedTextRange() const override { return m_editor.markedTextRange(); }
    TextEditor& editor() { return m_editor; }

    // Keyboard input while editing.
    bool hasText() const override { return !text().empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    bool handleKey(TextEditKey key, bool extend = false, bool byWord = false);

    // Touches in the view's coordinates.
    virtual void pressAt(CGPoint point) = 0;
    virtual void dragTo(CGPoint point) = 0;
    virtual void selectWordAt(CGPoint point) = 0;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void pressesBegan(const UIKey& key, UIEvent* event) override;

protected:
    // What differs: whether editing may begin at all, and what the delegate says and hears.
    virtual bool canBeginEditing() const { return true; }
    virtual bool editingShouldBegin() = 0;
    // Editing began, before the delegate hears of it.
    virtual void prepareForEditing() { }
    virtual void editingDidBegin() = 0;
    virtual bool editingShouldEnd() = 0;
    virtual void editingDidEnd() = 0;
    // The font, colour or alignment changed.
    virtual void styleDidChange() { this->setNeedsDisplay(); }

    TextEditor m_editor;
    bool m_editing { false };

private:
    void changeStyle(const std::function<void(TextBlockLayout::Style&)>& change);
};
