#pragma once

#include "UIKit/Text/TextEditingView.h"
#include "UIKit/UIView.h"

#include <optional>

class UITextField;

inline const std::string UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

enum class UITextBorderStyle { None, Line, Bezel, RoundedRect };

// What a text field asks and tells while it is edited. Held weakly.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) { }
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) { }
    // `range` counts UTF-16 units of the text before the change.
    virtual bool textFieldShouldChangeCharactersInRange(UITextField&, NSRange range, const std::string& replacement) { return true; }
    virtual void textFieldDidChangeSelection(UITextField&) { }
    // Return pressed; the field does nothing more itself.
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

// One line of editable text, scrolled sideways to keep the caret in sight, with a placeholder
// while empty. Editing starts with becomeFirstResponder (a tap) and ends with
// resignFirstResponder.
class UITextField : public TextEditingView<UIView> {
public:
    static std::shared_ptr<UITextField> make(const CGRect& frame = {}) { return std::make_shared<UITextField>(frame); }
    explicit UITextField(const CGRect& frame = {});

    void setText(const std::string& text) override;
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    std::optional<NSAttributedString> attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<NSAttributedString> placeholder);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }

    std::shared_ptr<UITextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { m_delegate = delegate; }

    bool canBecomeFirstResponder() const override;

    // Where the text goes inside the bounds, and the caret there (view coordinates).
    virtual CGRect textRectForBounds(const CGRect& bounds) const;
    CGRect caretRect();

    // Touch handling: a press puts the caret (and starts editing), a drag selects.
    void pressAt(CGPoint point) override;
    void dragTo(CGPoint point) override;
    void selectWordAt(CGPoint point) override;

    void draw(const CGRect& rect) override;
    void layoutSubviews() override;

protected:
    bool editingShouldBegin() override;
    void prepareForEditing() override;
    void editingDidBegin() override;
    bool editingShouldEnd() override;
    void editingDidEnd() override;

private:
    CGPoint textOrigin();
    CGPoint toText(CGPoint point);
    void scrollToCaret();
    void textChanged();

    std::string m_placeholder;
    std::optional<NSAttributedString> m_attributedPlaceholder;
    UITextBorderStyle m_borderStyle { UITextBorderStyle::None };
    bool m_clearsOnBeginEditing { false };
    std::weak_ptr<UITextFieldDelegate> m_delegate;
    CGFloat m_scrollX { 0 };
};

using UITextFieldRef = std::shared_ptr<UITextField>;
