/*
 * Shows multi-line scrolling text around the shared editor. Text wraps at the bounds width minus
 * the container insets, and the content height follows the layout's height. The delegate is held
 * weakly and is also the scroll view's delegate. Redrawing is incremental: after an edit the
 * layout reports changed spans, drawn pixels below each span shift by its height change, and only
 * the span is redrawn. The selection or caret area last drawn is kept in m_drawnDecoration, so
 * both the old and the new area get invalidated. draw asks the layout only for the clip's
 * rectangles.
 */
#include "UIKit/Text/UITextView.h"

#include "Foundation/NSNotificationCenter.h"
#include "UIKit/Gestures/UIPanGestureRecognizer.h"
#include "UIKit/Text/TextBoundaries.h"
#include "UIKit/UIGraphics.h"

#include <cairo.h>

#include <algorithm>

UITextView::UITextView(const CGRect& frame)
    : TextEditingView(frame, false)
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
        // Selection changes scroll to the caret only while editing.
        if (m_editing)
            scrollToCaret();
        if (auto delegate = m_delegate.lock(); delegate && m_editing)
            delegate->textViewDidChangeSelection(*this);
    };
    hooks.needsDisplay = [this] {
        // Instead of redrawing the whole view, this marks only the changed text and the selection
        // or caret area, so a blink redraws just the caret.
        invalidateChangedText();
        invalidateDecoration();
    };
    m_editor.setHooks(std::move(hooks));
    // The wrap width is at least 1 point, even for a zero or narrow frame.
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

void UITextView::styleDidChange()
{
    updateContentSize();
    setNeedsDisplay();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& insets)
{
    m_textContainerInset = insets;
    // -1 never equals a computed width, which is at least 1, so the next layoutSubviews rewraps
    // with the new insets.
    m_laidOutWidth = -1;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    // Making the view read-only ends any editing in progress.
    if (!editable)
        resignFirstResponder();
}

bool UITextView::canBecomeFirstResponder() const { return m_editable && isUserInteractionEnabled(); }

bool UITextView::editingShouldBegin()
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->textViewShouldBeginEditing(*this);
}

void UITextView::editingDidBegin()
{
    if (auto delegate = m_delegate.lock())
        delegate->textViewDidBeginEditing(*this);
}

bool UITextView::editingShouldEnd()
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->textViewShouldEndEditing(*this);
}

void UITextView::editingDidEnd()
{
    if (auto delegate = m_delegate.lock())
        delegate->textViewDidEndEditing(*this);
}

void UITextView::textChanged()
{
    // The decoration is invalidated first, and the text's changed spans are taken before the
    // content size changes. scrollToCaret comes after updateContentSize, so the maximum offset
    // already counts new lines.
    invalidateDecoration();
    invalidateChangedText();
    updateContentSize();
    scrollToCaret();
    if (auto delegate = m_delegate.lock())
        delegate->textViewDidChange(*this);
    NSNotificationCenter::defaultCenter()->post(UITextViewTextDidChangeNotification, this);
}

void UITextView::invalidateChangedText()
{
    auto changes = m_editor.layout().takeChanges();
    if (!changes) {
        // Without reported spans, the whole view is redrawn.
        setNeedsDisplay();
        return;
    }
    CGPoint origin = textOrigin();
    CGRect visible = bounds();
    for (const auto& change : *changes) {
        // What followed the edit moves with it, as pixels already drawn.
        if (CGFloat shift = change.newBottom - change.oldBottom; shift != 0) {
            // Example: a change with top 40, old bottom 60 and new bottom 80 has shift 20. Pixels
            // from origin.y + 60 to the visible bottom move down 20, and origin.y + 40 to origin.y
            // + 80 is redrawn.
            CGFloat below = origin.y + std::min(change.oldBottom, change.newBottom);
            layer()->moveDrawnContents({ visible.minX(), below, visible.width(), std::max<CGFloat>(0, visible.maxY() - below) }, shift);
        }
        CGFloat top = origin.y + change.top, bottom = origin.y + std::max(change.oldBottom, change.newBottom);
        setNeedsDisplayInRect({ visible.minX(), top, visible.width(), bottom - top });
    }
}

CGRect UITextView::decorationArea()
{
    CGPoint origin = textOrigin();
    if (m_editor.hasSelection()) {
        CGRect first = m_editor.layout().caretRect(m_editor.selectionStart());
        CGRect last = m_editor.layout().caretRect(m_editor.selectionEnd());
        // Whole lines: a selected line feed shows after its line's text.
        return { bounds().minX(), origin.y + first.minY(), bounds().width(), last.maxY() - first.minY() };
    }
    // A view that is not editing and has no selection has no decoration.
    if (!m_editing)
        return CGRect::null();
    return caretRect();
}

void UITextView::invalidateDecoration()
{
    // The old area is invalidated as well as the new one, so a moved caret or shrunk selection
    // leaves no trace.
    if (!m_drawnDecoration.isNull())
        setNeedsDisplayInRect(m_drawnDecoration);
    CGRect now = decorationArea();
    if (!now.isNull())
        setNeedsDisplayInRect(now);
}

CGPoint UITextView::textOrigin() const { return { m_textContainerInset.left, m_textContainerInset.top }; }

void UITextView::updateContentSize()
{
    CGSize size = m_editor.layout().size();
    // The content is exactly as wide as the bounds, so there is no horizontal scrolling; the
    // height adds the top and bottom insets.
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
    // Example: view showing 50 to 250 with insets 8. A caret whose top is at 10 gives offset 2. A
    // caret whose bottom is at 270 gives 270 + 8 - 200 = 78.
    if (caret.minY() < y)
        y = caret.minY() - m_textContainerInset.top;
    else if (caret.maxY() > visible.maxY())
        y = caret.maxY() + m_textContainerInset.bottom - visible.height();
    // Clamped to the scroll view's limits, and set only when it actually changes.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != visible.minY())
        setContentOffset({ contentOffset().x, y });
}

void UITextView::scrollRangeToVisible(NSRange range)
{
    // Only the location is used; the range's length plays no part.
    std::size_t start = byteOffset(text(), range.location);
    CGPoint origin = textOrigin();
    CGRect rect = m_editor.layout().caretRect(start).offsetBy(origin.x, origin.y);
    CGRect visible = bounds();
    // A line already fully visible causes no scroll; otherwise it is brought to the top, less the
    // top inset.
    if (rect.minY() >= visible.minY() && rect.maxY() <= visible.maxY())
        return;
    CGFloat y = std::clamp(rect.minY() - m_textContainerInset.top, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y });
}

void UITextView::pressAt(CGPoint point)
{
    // A read-only view does not start editing, but the press still places the caret so text can be
    // selected.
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

void UITextView::draw(const CGRect& rect)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    m_drawnDecoration = decorationArea();
    CGPoint origin = textOrigin();
    // Only the blocks in the areas being redrawn: an edit high up and the rows a shift uncovered
    // further down are two small areas, not the whole span between them.
    std::vector<CGRect> areas;
    // When the clip cannot be listed as rectangles the status is not success, and the whole rect
    // is drawn instead. The list is destroyed in both branches.
    if (cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(context->cairo()); clip->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < clip->num_rectangles; ++i) {
            const auto& r = clip->rectangles[i];
            // Each clip rectangle is limited to rect and moved into text coordinates.
            areas.push_back(CGRect { r.x, r.y, r.width, r.height }.intersection(rect).offsetBy(-origin.x, -origin.y));
        }
        cairo_rectangle_list_destroy(clip);
    } else {
        cairo_rectangle_list_destroy(clip);
        areas = { rect.offsetBy(-origin.x, -origin.y) };
    }
    std::pair<std::size_t, std::size_t> selection;
    // A selection shows while editing, and also in a read-only view that has one.
    if (m_editing || m_editor.hasSelection())
        selection = { m_editor.selectionStart(), m_editor.selectionEnd() };
    m_editor.layout().draw(*context, areas, origin, selection, tintColor()->withAlphaComponent(0.25));
    if (m_editing && m_editor.isCaretVisible() && !m_editor.hasSelection()) {
        context->setFillColor(tintColor()->cgColor());
        context->fill(caretRect());
    }
}

bool UITextView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    // While editing, the pan recognizer is refused, so a drag is not taken as a scroll.
    if (m_editing && &recognizer == panGestureRecognizer().get())
        return false;
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

void UITextView::selectWordAt(CGPoint point)
{
    CGPoint origin = textOrigin();
    // Converts to text coordinates; unlike the single-line field, this works even when not
    // editing.
    m_editor.selectWordAt({ point.x - origin.x, point.y - origin.y });
}
