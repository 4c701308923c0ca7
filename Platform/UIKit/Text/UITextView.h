#pragma once

#include "UIKit/Text/TextEditingView.h"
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
// out one paragraph again and redraws it (and the caret) in place, the text below moving as
// drawn pixels where it moves by whole pixels, so a long text types as fast as a short one.
// Return inserts a line feed (through the delegate, which may refuse it).
class UITextView : public TextEditingView<UIScrollView> {
public:
    static std::shared_ptr<UITextView> make(const CGRect& frame = {}) { return std::make_shared<UITextView>(frame); }
    explicit UITextView(const CGRect& frame = {});

    void setText(const std::string& text) override;
    UIEdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const UIEdgeInsets& insets);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    std::shared_ptr<UITextViewDelegate> textViewDelegate() const { return m_delegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate);

    bool canBecomeFirstResponder() const override;

    // In the view's (content) coordinates.
    CGRect caretRect();
    void scrollRangeToVisible(NSRange range);

    // Touches in the view's coordinates: a press puts the caret (and starts editing when
    // editable), a drag selects.
    void pressAt(CGPoint point) override;
    void dragTo(CGPoint point) override;
    void selectWordAt(CGPoint point) override;

    // The mouse is the finger: in text being edited a drag selects, as on a desktop, and the
    // wheel scrolls; other text scrolls with a drag.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

    void draw(const CGRect& rect) override;
    void layoutSubviews() override;

protected:
    bool canBeginEditing() const override { return m_editable; }
    bool editingShouldBegin() override;
    void editingDidBegin() override;
    bool editingShouldEnd() override;
    void editingDidEnd() override;
    void styleDidChange() override;

private:
    CGPoint textOrigin() const;
    void updateContentSize();
    void scrollToCaret();
    void textChanged();
    // Asks for display of what the last edits and the caret or selection changed only.
    void invalidateChangedText();
    void invalidateDecoration();
    // Where the caret or the selection shows, in the view's coordinates (null: nowhere).
    CGRect decorationArea();

    UIEdgeInsets m_textContainerInset { 8, 5, 8, 5 };
    bool m_editable { true };
    std::weak_ptr<UITextViewDelegate> m_delegate;
    CGFloat m_laidOutWidth { -1 };
    CGPoint m_drawnOffset {};
    CGRect m_drawnDecoration { CGRect::null() };
};

using UITextViewRef = std::shared_ptr<UITextView>;
