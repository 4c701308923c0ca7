/*
 * Shows one line of editable text around the shared editor. It wires the editor's hooks to a
 * weakly held delegate, and scrolls the text sideways by m_scrollX so the caret stays inside the
 * text rect. It draws the border, the text or the placeholder, the selection and the caret. An
 * edit travels from the editor through the didChange hook to textChanged, which rescrolls, redraws
 * and posts the change notification. Selection changes rescroll through the selectionDidChange
 * hook. With no delegate, every should-question is answered yes.
 */
#include "UIKit/Text/UITextField.h"

#include "Foundation/NSNotificationCenter.h"
#include "UIKit/Text/TextAttributes.h"
#include "UIKit/TextLayout.h"
#include "UIKit/UIGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

// Room kept between the caret and the edge when the text scrolls.
constexpr CGFloat caretMargin = 2;
// A rectangle far larger than any text, handed to the layout as its draw area so every line is
// drawn; the clip set in draw limits what shows.
const CGRect everywhere { -1e7, -1e7, 2e7, 2e7 };

}

UITextField::UITextField(const CGRect& frame)
    : TextEditingView(frame, true)
{
    setContentMode(UIViewContentMode::Redraw);
    TextEditor::Hooks hooks;
    hooks.shouldChange = [this](NSRange range, const std::string& replacement) {
        auto delegate = m_delegate.lock();
        // A missing or already destroyed delegate lets every change through.
        return !delegate || delegate->textFieldShouldChangeCharactersInRange(*this, range, replacement);
    };
    hooks.didChange = [this] { textChanged(); };
    hooks.selectionDidChange = [this] {
        scrollToCaret();
        // Scrolling follows the caret always, but the delegate hears of selection changes only
        // while editing.
        if (auto delegate = m_delegate.lock(); delegate && m_editing)
            delegate->textFieldDidChangeSelection(*this);
    };
    hooks.needsDisplay = [this] { setNeedsDisplay(); };
    hooks.returnPressed = [this] {
        if (auto delegate = m_delegate.lock())
            delegate->textFieldShouldReturn(*this);
    };
    m_editor.setHooks(std::move(hooks));
}

void UITextField::setText(const std::string& text)
{
    m_editor.setText(text);
    // The scroll is reset before following the caret, which setText leaves at the end, so a long
    // text shows its tail.
    m_scrollX = 0;
    scrollToCaret();
    setNeedsDisplay();
}

void UITextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    m_attributedPlaceholder.reset();
    setNeedsDisplay();
}

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> placeholder)
{
    // The plain string is kept in step, so draw's check for an empty placeholder also covers an
    // attributed one.
    m_placeholder = placeholder ? placeholder->string() : std::string();
    m_attributedPlaceholder = std::move(placeholder);
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    m_borderStyle = style;
    // Only a field with no background gets white, so a colour the owner set stays.
    if (style == UITextBorderStyle::RoundedRect && !backgroundColor())
        setBackgroundColor(UIColor::white());
    setNeedsDisplay();
}

bool UITextField::canBecomeFirstResponder() const { return isUserInteractionEnabled(); }

bool UITextField::editingShouldBegin()
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->textFieldShouldBeginEditing(*this);
}

void UITextField::prepareForEditing()
{
    // Cleared through the editor directly, so no delegate question or change notification results.
    if (m_clearsOnBeginEditing && !text().empty())
        m_editor.setText({});
}

void UITextField::editingDidBegin()
{
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidBeginEditing(*this);
}

bool UITextField::editingShouldEnd()
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->textFieldShouldEndEditing(*this);
}

void UITextField::editingDidEnd()
{
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
}

void UITextField::textChanged()
{
    scrollToCaret();
    setNeedsDisplay();
    NSNotificationCenter::defaultCenter()->post(UITextFieldTextDidChangeNotification, this);
}

CGRect UITextField::textRectForBounds(const CGRect& rect) const
{
    // Bordered styles keep 7 points on each side for the text; there is no vertical inset.
    CGFloat inset = m_borderStyle == UITextBorderStyle::None ? 0 : 7;
    return rect.insetBy(inset, 0);
}

CGPoint UITextField::textOrigin()
{
    CGRect area = textRectForBounds(bounds());
    auto& layout = m_editor.layout();
    CGSize size = layout.size();
    // At least one line high, so an empty field centres its caret like a field with one line of
    // text.
    CGFloat height = std::max(size.height, layout.lineHeight());
    // Alignment uses the width plus caretMargin, leaving room for the caret after the last
    // character; m_scrollX shifts everything left.
    CGFloat x = area.minX() - m_scrollX + alignedOffset(layout.style().alignment, size.width + caretMargin, area.width());
    return { x, std::round(area.minY() + (area.height() - height) / 2) };
}

CGPoint UITextField::toText(CGPoint point)
{
    CGPoint origin = textOrigin();
    return { point.x - origin.x, point.y - origin.y };
}

void UITextField::scrollToCaret()
{
    CGRect area = textRectForBounds(bounds());
    CGFloat width = m_editor.layout().size().width;
    CGFloat caret = m_editor.layout().caretRect(m_editor.caret()).minX();
    // Example: a text area 100 wide gives visible 98. A caret at 150 with scroll 0 lies beyond it,
    // so scroll becomes 52 and the caret sits at 98. A later caret at 30 lies left of 52, so
    // scroll becomes 30.
    CGFloat visible = area.width() - caretMargin;
    if (caret - m_scrollX > visible)
        m_scrollX = caret - visible;
    if (caret < m_scrollX)
        m_scrollX = caret;
    // Scroll stays between 0 and the point where the text's end plus margin meets the right edge.
    // Text 160 wide in an area of 100 allows at most 62; text narrower than the area always gets
    // 0.
    m_scrollX = std::clamp<CGFloat>(m_scrollX, 0, std::max<CGFloat>(0, width + caretMargin - area.width()));
}

CGRect UITextField::caretRect()
{
    CGPoint origin = textOrigin();
    return m_editor.layout().caretRect(m_editor.caret()).offsetBy(origin.x, origin.y);
}

void UITextField::pressAt(CGPoint point)
{
    // The first press must start editing; if becomeFirstResponder is refused, the press does
    // nothing.
    if (!m_editing && !becomeFirstResponder())
        return;
    m_editor.pressAt(toText(point));
}

void UITextField::dragTo(CGPoint point)
{
    // Drags are ignored until editing has begun.
    if (m_editing)
        m_editor.dragTo(toText(point));
}

void UITextField::layoutSubviews()
{
    UIView::layoutSubviews();
    // New bounds change the text area, so the scroll is recomputed.
    scrollToCaret();
}

void UITextField::draw(const CGRect&)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect b = bounds();
    if (m_borderStyle != UITextBorderStyle::None) {
        context->saveGState();
        // Line is drawn black at 1 point; Bezel and RoundedRect in light gray at 0.75 point.
        context->setStrokeColor(CGColor::makeGray(m_borderStyle == UITextBorderStyle::Line ? 0 : 0.8, 1));
        context->setLineWidth(m_borderStyle == UITextBorderStyle::Line ? 1 : 0.75);
        // The half-point inset keeps the stroke inside the bounds.
        CGRect edge = b.insetBy(0.5, 0.5);
        if (m_borderStyle == UITextBorderStyle::RoundedRect) {
            context->addPath(CGPath::roundedRect(edge, 5));
            context->strokePath();
        } else {
            context->stroke(edge);
        }
        context->restoreGState();
    }
    CGRect area = textRectForBounds(b);
    // Text, placeholder and caret are clipped to the text area; the matching restore is at the
    // end.
    context->saveGState();
    context->clip(area);
    CGPoint origin = textOrigin();
    // The placeholder shows only while the text is empty. A plain one uses the field's font in
    // light gray.
    if (text().empty() && !m_placeholder.empty()) {
        NSAttributedString placeholder = m_attributedPlaceholder
            ? *m_attributedPlaceholder
            : NSAttributedString(m_placeholder, { { NSAttributedStringKey::font, font() }, { NSAttributedStringKey::foregroundColor, UIColor::makeWhite(0.7, 1) } });
        TextLayoutOptions options;
        options.defaultFont = font();
        CGSize size = measureText(placeholder, options);
        // Aligned and vertically centred like the text, but never scrolled.
        CGPoint at { area.minX() + alignedOffset(textAlignment(), size.width, area.width()), std::round(area.minY() + (area.height() - size.height) / 2) };
        drawText(placeholder, options, *context, at);
    } else {
        auto selectionColor = tintColor()->withAlphaComponent(0.25);
        // The default pair (0, 0) has equal ends, which means no highlight while not editing.
        std::pair<std::size_t, std::size_t> selection;
        if (m_editing)
            selection = { m_editor.selectionStart(), m_editor.selectionEnd() };
        m_editor.layout().draw(*context, everywhere, origin, selection, selectionColor);
    }
    // The caret is drawn only while editing, in the blink's on phase, and with no selection.
    if (m_editing && m_editor.isCaretVisible() && !m_editor.hasSelection()) {
        context->setFillColor(tintColor()->cgColor());
        context->fill(caretRect());
    }
    context->restoreGState();
}

void UITextField::selectWordAt(CGPoint point)
{
    if (m_editing)
        m_editor.selectWordAt(toText(point));
}
