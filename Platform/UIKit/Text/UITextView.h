#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/Text/TextEditor.h"
#include "UIKit/Text/UITextInput.h"
#include "UIKit/UIScrollView.h"

class UITextView;

inline const std::string UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// What a text view asks and tells while it is edited; also its scroll view delegate. Held weakly.
class UITextViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
    virtual void textViewDidBeginEditing(UITextView&) { }
    virtual bool textViewShouldEndEditing(UITextView&) { return true; }
    virtual void textViewDidEndEditing(UITextView&) { }
    // `range` counts UTF-16 units of the text before the change.
    virtual bool textViewShouldChangeTextInRange(UITextView&, NSRange range, const std::string& replacement) { return true; }
    virtual void textViewDidChange(UITextView&) { }
    virtual void textViewDidChangeSelection(UITextView&) { }
};

// Scrolling, wrapping, editable text. Only the part in the bounds is drawn, and an edit lays
// out one paragraph again, so a long text types as fast as a short one. Return inserts a line
// feed (through the delegate, which may refuse it).
class UITextView : public UIScrollView, public UITextInput {
public:
    static std::shared_ptr<UITextView> make(const CGRect& frame = {}) { return std::make_shared<UITextView>(frame); }
    explicit UITextView(const CGRect& frame = {});

    const std::string& text() const { return m_editor.text(); }
    void setText(const std::string& text);
    NSAttributedString attributedText() const;
    // Takes the string and the attributes at its start (font, colour, kern, alignment).
    void setAttributedText(const NSAttributedString& text);
    UIFontRef font() const { return m_editor.layout().style().font; }
    void setFont(UIFontRef font);
    UIColorRef textColor() const { return m_editor.layout().style().color; }
    void setTextColor(UIColorRef color);
    NSTextAlignment textAlignment() const { return m_editor.layout().style().alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UIEdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const UIEdgeInsets& insets);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    std::shared_ptr<UITextViewDelegate> textViewDelegate() const { return m_delegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate);

    bool isEditing() const { return m_editing; }
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    NSRange selectedRange() const { return m_editor.selectedRange(); }
    void setSelectedRange(NSRange range) { m_editor.setSelectedRange(range); }
    std::optional<NSRange> markedTextRange() const override { return m_editor.markedTextRange(); }
    TextEditor& editor() { return m_editor; }

    bool hasText() const override { return !text().empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    bool handleKey(TextEditKey key, bool extend = false, bool byWord = false);

    // In the view's (content) coordinates.
    CGRect caretRect();
    void scrollRangeToVisible(NSRange range);

    // Touches in the view's coordinates: a press puts the caret (and starts editing when
    // editable), a drag selects.
    void pressAt(CGPoint point);
    void dragTo(CGPoint point);
    void selectWordAt(CGPoint point);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    // The mouse is the finger: in text being edited a drag selects, as on a desktop, and the
    // wheel scrolls; other text scrolls with a drag.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void pressesBegan(const UIKey& key, UIEvent* event) override;

    void draw(const CGRect& rect) override;
    void layoutSubviews() override;

private:
    CGPoint textOrigin() const;
    void updateContentSize();
    void scrollToCaret();
    void textChanged();

    TextEditor m_editor { false };
    UIEdgeInsets m_textContainerInset { 8, 5, 8, 5 };
    bool m_editable { true };
    std::weak_ptr<UITextViewDelegate> m_delegate;
    bool m_editing { false };
    CGFloat m_laidOutWidth { -1 };
    CGPoint m_drawnOffset {};
};

using UITextViewRef = std::shared_ptr<UITextView>;
