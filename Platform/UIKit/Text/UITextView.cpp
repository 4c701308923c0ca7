#include "UIKit/Text/UITextView.h"

#include "Foundation/NSNotificationCenter.h"
#include "UIKit/Text/TextAttributes.h"
#include "UIKit/Text/TextKeyMapping.h"
#include "UIKit/Events/UITouch.h"
#include "UIKit/Gestures/UIPanGestureRecognizer.h"
#include "UIKit/Text/TextBoundaries.h"
#include "UIKit/UIGraphics.h"

#include <algorithm>

UITextView::UITextView(const CGRect& frame)
    : UIScrollView(frame)
{
    setBackgroundColor(UIColor::white());
    setAlwaysBounceVertical(true);
    TextEditor::Hooks hooks;
    hooks.shouldChange = [this](NSRange range, const std::string& replacement) {
        auto delegate = m_delegate.lock();
        return !delegate || delegate->textViewShouldChangeTextInRange(*this, range, replacement);
    };
    hooks.didChange = [this] { textChanged(); };
    hooks.selectionDidChange = [this] {
        if (m_editing)
            scrollToCaret();
        if (auto delegate = m_delegate.lock(); delegate && m_editing)
            delegate->textViewDidChangeSelection(*this);
    };
    hooks.needsDisplay = [this] { setNeedsDisplay(); };
    m_editor.setHooks(std::move(hooks));
    m_editor.layout().setWrapWidth(std::max<CGFloat>(1, frame.size.width - m_textContainerInset.left - m_textContainerInset.right));
    updateContentSize();
}

void UITextView::setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate)
{
    m_delegate = delegate;
    UIScrollView::setDelegate(delegate);
}

void UITextView::setText(const std::string& text)
{
    m_editor.setText(text);
    updateContentSize();
    setNeedsDisplay();
}

NSAttributedString UITextView::attributedText() const { return NSAttributedString(text(), attributesOfStyle(m_editor.layout().style())); }

void UITextView::setAttributedText(const NSAttributedString& text)
{
    if (text.length() > 0)
        m_editor.layout().setStyle(styleFromAttributes(text.attributesAt(0), m_editor.layout().style()));
    setText(text.string());
}

void UITextView::setFont(UIFontRef font)
{
    auto style = m_editor.layout().style();
    style.font = std::move(font);
    m_editor.layout().setStyle(style);
    updateContentSize();
    setNeedsDisplay();
}

void UITextView::setTextColor(UIColorRef color)
{
    auto style = m_editor.layout().style();
    style.color = std::move(color);
    m_editor.layout().setStyle(style);
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    auto style = m_editor.layout().style();
    style.alignment = alignment;
    m_editor.layout().setStyle(style);
    setNeedsDisplay();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& insets)
{
    m_textContainerInset = insets;
    m_laidOutWidth = -1;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        resignFirstResponder();
}

bool UITextView::canBecomeFirstResponder() const { return m_editable && isUserInteractionEnabled(); }

bool UITextView::becomeFirstResponder()
{
    if (m_editing && isFirstResponder())
        return true;
    if (!m_editable)
        return false;
    auto keep = shared_from_this();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    if (!UIResponder::becomeFirstResponder())
        return false;
    m_editing = true;
    m_editor.startBlinking();
    if (delegate)
        delegate->textViewDidBeginEditing(*this);
    setNeedsDisplay();
    return true;
}

bool UITextView::resignFirstResponder()
{
    if (!m_editing)
        return UIResponder::resignFirstResponder();
    auto keep = shared_from_this();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->textViewShouldEndEditing(*this))
        return false;
    if (!UIResponder::resignFirstResponder())
        return false;
    m_editing = false;
    m_editor.unmarkText();
    m_editor.stopBlinking();
    if (delegate)
        delegate->textViewDidEndEditing(*this);
    setNeedsDisplay();
    return true;
}

void UITextView::insertText(const std::string& text)
{
    if (m_editing)
        m_editor.insertText(text);
}

void UITextView::deleteBackward()
{
    if (m_editing)
        m_editor.deleteBackward();
}

bool UITextView::handleKey(TextEditKey key, bool extend, bool byWord)
{
    if (!m_editing)
        return false;
    return m_editor.handleKey(key, extend, byWord);
}

void UITextView::textChanged()
{
    updateContentSize();
    scrollToCaret();
    setNeedsDisplay();
    if (auto delegate = m_delegate.lock())
        delegate->textViewDidChange(*this);
    NSNotificationCenter::defaultCenter()->post(UITextViewTextDidChangeNotification, this);
}

CGPoint UITextView::textOrigin() const { return { m_textContainerInset.left, m_textContainerInset.top }; }

void UITextView::updateContentSize()
{
    CGSize size = m_editor.layout().size();
    setContentSize({ bounds().width(), size.height + m_textContainerInset.top + m_textContainerInset.bottom });
}

CGRect UITextView::caretRect()
{
    CGPoint origin = textOrigin();
    return m_editor.layout().caretRect(m_editor.caret()).offsetBy(origin.x, origin.y);
}

void UITextView::scrollToCaret()
{
    CGRect caret = caretRect();
    CGRect visible = bounds();
    CGFloat y = visible.minY();
    if (caret.minY() < y)
        y = caret.minY() - m_textContainerInset.top;
    else if (caret.maxY() > visible.maxY())
        y = caret.maxY() + m_textContainerInset.bottom - visible.height();
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != visible.minY())
        setContentOffset({ contentOffset().x, y });
}

void UITextView::scrollRangeToVisible(NSRange range)
{
    std::size_t start = byteOffset(text(), range.location);
    CGPoint origin = textOrigin();
    CGRect rect = m_editor.layout().caretRect(start).offsetBy(origin.x, origin.y);
    CGRect visible = bounds();
    if (rect.minY() >= visible.minY() && rect.maxY() <= visible.maxY())
        return;
    CGFloat y = std::clamp(rect.minY() - m_textContainerInset.top, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y });
}

void UITextView::pressAt(CGPoint point)
{
    if (m_editable && !m_editing && !becomeFirstResponder())
        return;
    CGPoint origin = textOrigin();
    m_editor.pressAt({ point.x - origin.x, point.y - origin.y });
}

void UITextView::dragTo(CGPoint point)
{
    CGPoint origin = textOrigin();
    m_editor.dragTo({ point.x - origin.x, point.y - origin.y });
}

void UITextView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    CGFloat width = std::max<CGFloat>(1, bounds().width() - m_textContainerInset.left - m_textContainerInset.right);
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        m_editor.layout().setWrapWidth(width);
        updateContentSize();
        setNeedsDisplay();
    }
    // Only the part in the bounds is drawn: a scroll shows another part.
    if (contentOffset() != m_drawnOffset) {
        m_drawnOffset = contentOffset();
        setNeedsDisplay();
    }
}

void UITextView::draw(const CGRect&)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGPoint origin = textOrigin();
    CGRect visible = bounds().offsetBy(-origin.x, -origin.y);
    std::pair<std::size_t, std::size_t> selection;
    if (m_editing || m_editor.hasSelection())
        selection = { m_editor.selectionStart(), m_editor.selectionEnd() };
    m_editor.layout().draw(*context, visible, origin, selection, tintColor()->withAlphaComponent(0.25));
    if (m_editing && m_editor.isCaretVisible() && !m_editor.hasSelection()) {
        context->setFillColor(tintColor()->cgColor());
        context->fill(caretRect());
    }
}

void UITextView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto touch = touches.anyObject();
    if (!touch)
        return;
    CGPoint point = touch->locationInView(this);
    pressAt(point);
    if (touch->tapCount() == 2 && m_editing)
        selectWordAt(point);
}

void UITextView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (auto touch = touches.anyObject())
        dragTo(touch->locationInView(this));
}

void UITextView::touchesEnded(const UITouchSet&, UIEvent*) { }

bool UITextView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    if (m_editing && &recognizer == panGestureRecognizer().get())
        return false;
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

void UITextView::pressesBegan(const UIKey& key, UIEvent* event)
{
    auto action = m_editing ? textKeyAction(key) : std::nullopt;
    if (!action) {
        UIScrollView::pressesBegan(key, event);
        return;
    }
    handleKey(action->key, action->extend, action->byWord);
}

void UITextView::setMarkedText(const std::string& text)
{
    if (m_editing)
        m_editor.setMarkedText(text);
}

void UITextView::unmarkText() { m_editor.unmarkText(); }

void UITextView::selectWordAt(CGPoint point)
{
    CGPoint origin = textOrigin();
    m_editor.selectWordAt({ point.x - origin.x, point.y - origin.y });
}
