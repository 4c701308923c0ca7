/*
 * Defines the editing behaviour that text fields and text views share over either base view.
 * Editing begins in becomeFirstResponder and ends in resignFirstResponder, which set `m_editing`.
 * Keyboard text, marked text and editing keys reach `m_editor` only while that flag is set. Style
 * setters copy the layout's style, change one field and set it back.
 */
#include "UIKit/Text/TextEditingView.h"

#include "UIKit/Events/UITouch.h"
#include "UIKit/Text/TextAttributes.h"
#include "UIKit/Text/TextKeyMapping.h"
#include "UIKit/UIScrollView.h"

template<typename Base>
TextEditingView<Base>::TextEditingView(const CGRect& frame, bool singleLine)
    : Base(frame)
    , m_editor(singleLine)
{
}

template<typename Base>
NSAttributedString TextEditingView<Base>::attributedText() const
{
    return NSAttributedString(text(), attributesOfStyle(m_editor.layout().style()));
}

template<typename Base>
void TextEditingView<Base>::setAttributedText(const NSAttributedString& text)
{
    // Only the attributes at index 0 become the style of all of the text; an empty string keeps
    // the current style.
    if (text.length() > 0)
        m_editor.layout().setStyle(styleFromAttributes(text.attributesAt(0), m_editor.layout().style()));
    setText(text.string());
}

template<typename Base>
void TextEditingView<Base>::changeStyle(const std::function<void(TextBlockLayout::Style&)>& change)
{
    // Setting the whole style makes the layout's takeChanges report all of the text as changed.
    auto style = m_editor.layout().style();
    change(style);
    m_editor.layout().setStyle(style);
    styleDidChange();
}

template<typename Base>
void TextEditingView<Base>::setFont(UIFontRef font)
{
    changeStyle([&](TextBlockLayout::Style& style) { style.font = std::move(font); });
}

template<typename Base>
void TextEditingView<Base>::setTextColor(UIColorRef color)
{
    changeStyle([&](TextBlockLayout::Style& style) { style.color = std::move(color); });
}

template<typename Base>
void TextEditingView<Base>::setTextAlignment(NSTextAlignment alignment)
{
    changeStyle([&](TextBlockLayout::Style& style) { style.alignment = alignment; });
}

template<typename Base>
bool TextEditingView<Base>::becomeFirstResponder()
{
    // Already editing: succeed without asking the delegate again.
    if (m_editing && this->isFirstResponder())
        return true;
    if (!canBeginEditing())
        return false;
    // Holds a reference so the view outlives the delegate calls below.
    auto keep = this->shared_from_this();
    if (!editingShouldBegin())
        return false;
    if (!UIResponder::becomeFirstResponder())
        return false;
    // Set before prepareForEditing and editingDidBegin, so both see isEditing() true.
    m_editing = true;
    prepareForEditing();
    m_editor.startBlinking();
    editingDidBegin();
    this->setNeedsDisplay();
    return true;
}

template<typename Base>
bool TextEditingView<Base>::resignFirstResponder()
{
    // Not editing: a plain responder change with no delegate calls.
    if (!m_editing)
        return UIResponder::resignFirstResponder();
    auto keep = this->shared_from_this();
    if (!editingShouldEnd())
        return false;
    if (!UIResponder::resignFirstResponder())
        return false;
    m_editing = false;
    m_editor.unmarkText();
    m_editor.stopBlinking();
    editingDidEnd();
    this->setNeedsDisplay();
    return true;
}

template<typename Base>
void TextEditingView<Base>::insertText(const std::string& text)
{
    if (m_editing)
        m_editor.insertText(text);
}

template<typename Base>
void TextEditingView<Base>::deleteBackward()
{
    if (m_editing)
        m_editor.deleteBackward();
}

template<typename Base>
void TextEditingView<Base>::setMarkedText(const std::string& text)
{
    if (m_editing)
        m_editor.setMarkedText(text);
}

template<typename Base>
void TextEditingView<Base>::unmarkText()
{
    m_editor.unmarkText();
}

template<typename Base>
bool TextEditingView<Base>::handleKey(TextEditKey key, bool extend, bool byWord)
{
    // False when not editing, so the caller can pass the key on.
    return m_editing && m_editor.handleKey(key, extend, byWord);
}

template<typename Base>
void TextEditingView<Base>::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto touch = touches.anyObject();
    if (!touch)
        return;
    CGPoint point = touch->locationInView(this);
    // The press places the caret first; a double tap then selects the word, only while editing.
    pressAt(point);
    if (touch->tapCount() == 2 && m_editing)
        selectWordAt(point);
}

template<typename Base>
void TextEditingView<Base>::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (auto touch = touches.anyObject())
        dragTo(touch->locationInView(this));
}

template<typename Base>
void TextEditingView<Base>::touchesEnded(const UITouchSet&, UIEvent*)
{
}

template<typename Base>
void TextEditingView<Base>::pressesBegan(const UIKey& key, UIEvent* event)
{
    // Keys with no editing action, and every key while not editing, go to the base view.
    auto action = m_editing ? textKeyAction(key) : std::nullopt;
    if (!action) {
        Base::pressesBegan(key, event);
        return;
    }
    handleKey(action->key, action->extend, action->byWord);
}

// The definitions live in this file, so only these two bases can be used.
template class TextEditingView<UIView>;
template class TextEditingView<UIScrollView>;
