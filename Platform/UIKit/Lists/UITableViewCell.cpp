/*
 * Builds and lays out a table row: a cell view whose content view holds an image view and labels,
 * with an optional accessory, background views and a bottom separator. The constructor creates
 * every subview without animation and adjusts label fonts, colours and alignment per style. The
 * setters store state and then do one of three things: rebuild the accessory, refresh which
 * selection background is visible, or request layout. layoutSubviews recomputes everything from
 * the current bounds in a fixed order: accessory first, because its position fixes the content
 * width, then the image, the labels by style, and the separator.
 */
#include "UIKit/Lists/UITableViewCell.h"

#include "UIKit/Lists/SubviewSlot.h"
#include "UIKit/UIGraphics.h"

#include <cmath>

namespace {

// Horizontal inset at both edges of the row, and also the gap after an image.
constexpr CGFloat margin = 16;
// Width of a drawn accessory, which is 24 high. layoutSubviews reads this size back from its
// bounds to place it.
constexpr CGFloat accessoryWidth = 30;

// The standard accessories, drawn: a chevron, a check mark, an info button.
class StandardAccessory : public UIView {
public:
    explicit StandardAccessory(UITableViewCellAccessoryType type)
        : UIView({ 0, 0, accessoryWidth, 24 })
        , m_type(type)
    {
        // Lets touches fall through to the cell instead of stopping at the accessory.
        setUserInteractionEnabled(false);
    }

    void draw(const CGRect&) override
    {
        auto context = UIGraphicsGetCurrentContext();
        // With no current graphics context nothing is drawn.
        if (!context)
            return;
        CGRect b = bounds();
        CGFloat midY = b.midY();
        context->setLineCap(CGLineCap::Round);
        context->setLineJoin(CGLineJoin::Round);
        context->beginPath();
        // Each shape is centred on the bounds. For the default 30x24 view, midX is 15 and midY is
        // 12, so the chevron runs from (12,6) to (18,12) to (12,18).
        switch (m_type) {
        case UITableViewCellAccessoryType::DisclosureIndicator:
            context->setStrokeColor(CGColor::makeGray(0.72, 1));
            context->setLineWidth(2);
            context->moveTo({ b.midX() - 3, midY - 6 });
            context->addLineTo({ b.midX() + 3, midY });
            context->addLineTo({ b.midX() - 3, midY + 6 });
            context->strokePath();
            break;
        case UITableViewCellAccessoryType::Checkmark:
            // The check mark and the detail button use tintColor(), so they follow the cell's
            // tint, while the chevron stays a fixed grey.
            context->setStrokeColor(tintColor()->cgColor());
            context->setLineWidth(2.2);
            context->moveTo({ b.midX() - 7, midY });
            context->addLineTo({ b.midX() - 2, midY + 5 });
            context->addLineTo({ b.midX() + 7, midY - 6 });
            context->strokePath();
            break;
        case UITableViewCellAccessoryType::DetailButton:
        // Both detail types draw the same thing here: a 20-point circle outline with a 2x8 bar and
        // a small dot above it, all in the tint colour.
        case UITableViewCellAccessoryType::DetailDisclosureButton:
            context->setStrokeColor(tintColor()->cgColor());
            context->setFillColor(tintColor()->cgColor());
            context->setLineWidth(1.5);
            context->strokeEllipse({ b.midX() - 10, midY - 10, 20, 20 });
            context->fill({ b.midX() - 1, midY - 3, 2, 8 });
            context->fillEllipse({ b.midX() - 1.25, midY - 7, 2.5, 2.5 });
            break;
        case UITableViewCellAccessoryType::None:
            break;
        }
    }

private:
    UITableViewCellAccessoryType m_type;
};

// A non-interactive view of one colour, used for the default selection fill and the separator.
UIViewRef plainView(UIColorRef color)
{
    auto view = UIView::make();
    view->setBackgroundColor(std::move(color));
    view->setUserInteractionEnabled(false);
    return view;
}

}

// Starts at 320x44 with a content view of the same size; layoutSubviews resizes everything later.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView({ 0, 0, 320, 44 })
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(UIView::make({ 0, 0, 320, 44 }))
    , m_textLabel(UILabel::make())
    , m_imageView(UIImageView::make())
{
    // Set-up runs without animation, so the initial colours and subviews do not animate in.
    UIView::performWithoutAnimation([&] {
        setBackgroundColor(UIColor::white());
        m_defaultSelectedBackground = plainView(UIColor::makeWhite(0.82, 1));
        m_defaultSelectedBackground->setHidden(true);
        // Added first, so the default selection fill sits below the content view and stays behind
        // the labels.
        addSubview(m_defaultSelectedBackground);
        addSubview(m_contentView);
        m_contentView->addSubview(m_imageView);
        m_contentView->addSubview(m_textLabel);
        // Only the non-default styles get a detail label. The switch below touches it only in
        // those styles, where it exists.
        if (style != UITableViewCellStyle::Default) {
            m_detailTextLabel = UILabel::make();
            m_contentView->addSubview(m_detailTextLabel);
        }
        switch (style) {
        case UITableViewCellStyle::Value1:
            m_detailTextLabel->setTextColor(UIColor::makeWhite(0.56, 1));
            m_detailTextLabel->setTextAlignment(NSTextAlignment::Right);
            break;
        case UITableViewCellStyle::Value2:
            m_textLabel->setFont(UIFont::boldSystemFontOfSize(12));
            m_textLabel->setTextColor(tintColor());
            m_textLabel->setTextAlignment(NSTextAlignment::Right);
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(15));
            break;
        case UITableViewCellStyle::Subtitle:
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(12));
            break;
        case UITableViewCellStyle::Default:
            break;
        }
        m_separator = plainView(UIColor::makeWhite(0.78, 1));
        // Added last, so the separator draws above the content and both backgrounds.
        addSubview(m_separator);
    });
}

// Clears only the selection and highlight, so a reused cell does not show the previous row's
// state. Its labels, image and accessory are left as they were.
void UITableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type)
{
    m_accessoryType = type;
    updateAccessory();
}

void UITableViewCell::setAccessoryView(UIViewRef view)
{
    // The old view is taken out of the hierarchy before it is replaced, so it is not left behind
    // as a stray subview.
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    updateAccessory();
}

void UITableViewCell::updateAccessory()
{
    // The drawn accessory is always thrown away and rebuilt, so a change of type takes effect. A
    // custom accessory view takes precedence over the type.
    if (m_standardAccessory) {
        m_standardAccessory->removeFromSuperview();
        m_standardAccessory.reset();
    }
    if (m_accessoryView) {
        addSubview(m_accessoryView);
    } else if (m_accessoryType != UITableViewCellAccessoryType::None) {
        m_standardAccessory = std::make_shared<StandardAccessory>(m_accessoryType);
        addSubview(m_standardAccessory);
    }
    setNeedsLayout();
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    updateSelectionLook();
}

void UITableViewCell::setBackgroundView(UIViewRef view)
{
    // The inserter puts a new background at index 0, behind every other subview.
    replaceSubviewInSlot(m_backgroundView, std::move(view), [&](const UIViewRef& added) { insertSubview(added, 0); });
    setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(UIViewRef view)
{
    // Inserted directly below the content view: above the background view and the default fill,
    // and under the labels.
    replaceSubviewInSlot(m_selectedBackgroundView, std::move(view), [&](const UIViewRef& added) { insertSubviewBelow(added, m_contentView.get()); });
    updateSelectionLook();
    setNeedsLayout();
}

void UITableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateSelectionLook();
}

void UITableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateSelectionLook();
}

void UITableViewCell::updateSelectionLook()
{
    // The Blue, Gray and Default styles all look the same here. Only None suppresses the selection
    // look.
    bool shows = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyle::None;
    UIView::performWithoutAnimation([&] {
        // A custom selected background replaces the default fill, which then stays hidden whatever
        // the state.
        if (m_selectedBackgroundView) {
            m_selectedBackgroundView->setHidden(!shows);
            m_defaultSelectedBackground->setHidden(true);
        } else {
            m_defaultSelectedBackground->setHidden(!shows);
        }
    });
}

void UITableViewCell::setSeparator(bool shown, const UIColorRef& color, CGFloat leftInset)
{
    UIView::performWithoutAnimation([&] {
        m_separator->setHidden(!shown);
        // A null colour keeps the separator's current colour.
        if (color)
            m_separator->setBackgroundColor(color);
    });
    // Used only when the cell has no image. With an image, the separator lines up with the text
    // instead.
    m_separatorInset = leftInset;
    setNeedsLayout();
}

void UITableViewCell::layoutSubviews()
{
    UIView::layoutSubviews();
    // Uses the cell's own coordinates, with the origin at zero, whatever its frame in the table.
    CGRect b { CGPointZero, bounds().size };
    UIView* accessory = m_accessoryView ? m_accessoryView.get() : m_standardAccessory.get();
    CGFloat contentWidth = b.width();
    UIView::performWithoutAnimation([&] {
        if (accessory) {
            CGSize size = accessory->bounds().size;
            // Right-aligned inside the margin and centred vertically. For a 320-wide cell with the
            // 30-wide drawn accessory, x is 320-16-30 = 274 and the content width becomes 270.
            CGFloat x = b.width() - margin - size.width;
            accessory->setFrame({ x, std::round((b.height() - size.height) / 2), size.width, size.height });
            contentWidth = x - 4;
        }
        // Clamped at zero, so an accessory wider than the cell cannot give the content view a
        // negative width.
        m_contentView->setFrame({ 0, 0, std::max<CGFloat>(0, contentWidth), b.height() });
        m_defaultSelectedBackground->setFrame(b);
        if (m_backgroundView)
            m_backgroundView->setFrame(b);
        if (m_selectedBackgroundView)
            m_selectedBackgroundView->setFrame(b);

        CGFloat x = margin;
        CGFloat height = b.height();
        bool hasImage = m_imageView->image() != nullptr;
        m_imageView->setHidden(!hasImage);
        if (hasImage) {
            CGSize size = m_imageView->image()->size();
            // The image is at most 8 points shorter than the row and keeps its aspect ratio. A
            // 40x20 image in a 44-high row stays 40x20 and moves the text to x = 16+40+16 = 72.
            CGFloat side = std::min(size.height, height - 8);
            // A zero-height image gets width 0, which avoids dividing by zero.
            CGFloat width = size.height > 0 ? size.width * side / size.height : 0;
            m_imageView->setFrame({ x, std::round((height - side) / 2), width, side });
            x += width + margin;
        }
        // Next to an accessory the content view already ends 4 points short of it, so no extra
        // margin is taken. The max keeps the text width from going negative when the image fills
        // the row.
        CGFloat right = std::max(x, contentWidth - (accessory ? 0 : margin));
        CGFloat width = right - x;
        CGFloat textHeight = std::ceil(m_textLabel->font()->lineHeight());
        switch (m_style) {
        case UITableViewCellStyle::Default:
            m_textLabel->setFrame({ x, 0, width, height });
            break;
        case UITableViewCellStyle::Subtitle: {
            CGFloat detailHeight = std::ceil(m_detailTextLabel->font()->lineHeight());
            // Title and subtitle are centred as one block: each is one line of its font tall,
            // stacked with no gap between them.
            CGFloat top = std::round((height - textHeight - detailHeight) / 2);
            m_textLabel->setFrame({ x, top, width, textHeight });
            m_detailTextLabel->setFrame({ x, top + textHeight, width, detailHeight });
            break;
        }
        case UITableViewCellStyle::Value1: {
            // The detail label is right-aligned, takes at most half the text width, and the title
            // gets the rest minus an 8-point gap.
            CGFloat detailWidth = std::min(width / 2, m_detailTextLabel->intrinsicContentSize().width);
            m_detailTextLabel->setFrame({ right - detailWidth, 0, detailWidth, height });
            m_textLabel->setFrame({ x, 0, width - detailWidth - 8, height });
            break;
        }
        case UITableViewCellStyle::Value2: {
            // The title column is 30% of the width but never more than 90 points. At a width of
            // 200, for example, the column is 60 and the detail starts 66 points after x.
            CGFloat column = std::min<CGFloat>(width * 0.3, 90);
            m_textLabel->setFrame({ x, 0, column, height });
            m_detailTextLabel->setFrame({ x + column + 6, 0, std::max<CGFloat>(0, width - column - 6), height });
            break;
        }
        }
        CGFloat line = 0.5;
        CGFloat inset = hasImage ? x : m_separatorInset;
        // The separator is half a point tall, sits on the bottom edge and runs to the cell's full
        // width, past the accessory, rather than stopping at the content view.
        m_separator->setFrame({ inset, b.height() - line, std::max<CGFloat>(0, b.width() - inset), line });
    });
}
