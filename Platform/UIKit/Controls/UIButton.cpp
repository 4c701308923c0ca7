/*
 * Shows a per-state title, title colour, image and background image, kept in maps keyed by control
 * state and looked up with fallbacks to selected, then normal. refresh pushes the current values
 * into subviews made on first need: a label, an image view, and a background view at the back. It
 * dims images or lays a tint or fade on them by button type and state. Layout insets the bounds by
 * the content insets and places image then title side by side, aligned by the control's content
 * alignments and moved by their own insets. refresh is deferred while the button is not yet shared
 * or is already refreshing; layout, the intrinsic size and a move to a superview catch up.
 */
#include "UIKit/Controls/UIButton.h"

#include "UIKit/UIFont.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

// Room above and below a title when the content insets leave none (a 15-point title is 30 high).
constexpr CGFloat titlePadding = 6;
constexpr CGFloat titleFontSize = 15;

// Multiplies each pixel's first three bytes by the brightness and keeps byte 3, rounding to
// nearest; at 0.5 a channel of 201 becomes 101. Without a bitmap, or when the copy cannot be made,
// the image comes back as it was.
UIImageRef darkened(const UIImageRef& image, CGFloat brightness)
{
    if (!image || !image->cgImage())
        return image;
    const CGImage& source = *image->cgImage();
    auto copy = CGImage::make(source.width(), source.height());
    if (!copy)
        return image;
    const std::uint8_t* from = source.data();
    std::uint8_t* to = copy->data();
    std::size_t bytes = source.bytesPerRow() * source.height();
    for (std::size_t index = 0; index < bytes; index += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel)
            to[index + channel] = static_cast<std::uint8_t>(std::lround(from[index + channel] * brightness));
        to[index + 3] = from[index + 3];
    }
    return UIImage::make(copy, image->scale(), image->renderingMode());
}

// Offset that the insets give along one axis: the leading inset at the start, minus the trailing
// one at the end, half their difference when centred. Example: left 10 and right 4, centred, give
// 3.
CGFloat shift(CGFloat leading, CGFloat trailing, bool centred, bool atStart, bool atEnd)
{
    if (atStart)
        return leading;
    if (atEnd)
        return -trailing;
    return centred ? (leading - trailing) / 2 : 0;
}

}

UIButton::UIButton(const CGRect& frame, UIButtonType type)
    : UIControl(frame)
    , m_type(type)
{
}

UIButton::~UIButton() = default;

// An exact entry wins only when it is set (a value or non-null). Normal's entry is returned even
// when empty, and T{} comes back when there is none. Example: highlighted-and-selected with only
// normal and selected set yields selected's value.
template<typename T>
T UIButton::lookUp(const std::map<unsigned, T>& values, UIControlState state)
{
    if (auto found = values.find(state); found != values.end() && found->second)
        return found->second;
    // Highlighted while selected falls back to selected, then to normal.
    if ((state & UIControlStateSelected) && state != UIControlStateSelected) {
        if (auto found = values.find(UIControlStateSelected); found != values.end() && found->second)
            return found->second;
    }
    if (auto found = values.find(UIControlStateNormal); found != values.end())
        return found->second;
    return T {};
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state)
{
    // Storing nullopt keeps an entry that the exact-state match skips, so that state falls back to
    // normal.
    m_titles[state] = std::move(title);
    refresh();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const { return lookUp(m_titles, state); }

void UIButton::setTitleColor(UIColorRef color, UIControlState state)
{
    m_titleColors[state] = std::move(color);
    refresh();
}

// Order: colour set for the state (with lookUp's fallbacks), then the system button's default,
// then white.
UIColorRef UIButton::titleColorForState(UIControlState state) const
{
    if (auto color = lookUp(m_titleColors, state))
        return color;
    if (m_type == UIButtonType::System) {
        // A system button's title is its tint, grey when disabled.
        if (state & UIControlStateDisabled)
            return UIColor::makeWhite(0.55, 0.6);
        return tintColor();
    }
    return UIColor::white();
}

void UIButton::setImage(UIImageRef image, UIControlState state)
{
    m_images[state] = std::move(image);
    refresh();
}

UIImageRef UIButton::imageForState(UIControlState state) const { return lookUp(m_images, state); }

void UIButton::setBackgroundImage(UIImageRef image, UIControlState state)
{
    m_backgroundImages[state] = std::move(image);
    refresh();
}

UIImageRef UIButton::backgroundImageForState(UIControlState state) const { return lookUp(m_backgroundImages, state); }

// When called from inside refresh, m_refreshing makes refreshIfNeeded do nothing, and the running
// refresh fills the new label.
std::shared_ptr<UILabel> UIButton::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = UILabel::make();
        m_titleLabel->setFont(UIFont::systemFontOfSize(titleFontSize));
        m_titleLabel->setHidden(true);
        addSubview(m_titleLabel);
        m_needsRefresh = true;
        refreshIfNeeded();
    }
    return m_titleLabel;
}

std::shared_ptr<UIImageView> UIButton::imageView()
{
    if (!m_imageView) {
        m_imageView = UIImageView::make();
        m_imageView->setContentMode(UIViewContentMode::Center);
        m_imageView->setHidden(true);
        addSubview(m_imageView);
        m_needsRefresh = true;
        refreshIfNeeded();
    }
    return m_imageView;
}

// Content insets change the button's size, while image and title insets only move subviews, so the
// latter just ask for layout.
void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets)
{
    m_contentInsets = insets;
    invalidateIntrinsicContentSize();
}

void UIButton::setImageEdgeInsets(const UIEdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const UIEdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsImageWhenHighlighted = adjusts;
    refresh();
}

void UIButton::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsImageWhenDisabled = adjusts;
    refresh();
}

void UIButton::stateDidChange() { refresh(); }

void UIButton::tintColorDidChange() { refresh(); }

void UIButton::refresh()
{
    // Views are made on first use; a button being built (a subclass's constructor setting its
    // image) is not a shared object yet and catches up at its first layout.
    if (weak_from_this().expired() || m_refreshing) {
        m_needsRefresh = true;
        return;
    }
    // Guards against re-entry, since making the label or image view and the setters below can lead
    // back to refresh.
    m_refreshing = true;
    UIControlState current = state();
    bool highlighted = current & UIControlStateHighlighted;
    bool disabled = current & UIControlStateDisabled;
    bool system = m_type == UIButtonType::System;

    auto title = currentTitle();
    // A label is only made once some state has a title; after that it stays and is hidden when
    // there is none.
    if (title || m_titleLabel) {
        auto label = titleLabel();
        label->setText(title.value_or(""));
        label->setHidden(!title || title->empty());
        label->setTextColor(currentTitleColor());
        label->setAlpha(system && highlighted ? systemHighlightAlpha : 1);
    }

    auto image = currentImage();
    if (image || m_imageView) {
        auto view = imageView();
        // A system button shows its images in its tint unless they insist on their colours.
        if (image && system && image->renderingMode() == UIImageRenderingMode::Automatic)
            image = image->withRenderingMode(UIImageRenderingMode::AlwaysTemplate);
        // Only non-system buttons darken a highlighted image; system buttons fade it with alpha
        // instead.
        if (image && !system && highlighted && m_adjustsImageWhenHighlighted)
            image = darkened(image, highlightedImageBrightness);
        view->setImage(image);
        view->setHidden(!image);
        // A system button's highlight fade takes precedence over the disabled fade.
        CGFloat alpha = 1;
        if (system && highlighted)
            alpha = systemHighlightAlpha;
        else if (disabled && m_adjustsImageWhenDisabled)
            alpha = disabledImageAlpha;
        view->setAlpha(alpha);
    }

    auto background = currentBackgroundImage();
    if (background || m_backgroundView) {
        if (!m_backgroundView) {
            m_backgroundView = UIImageView::make();
            // Index 0 keeps the background behind the label and the image view.
            insertSubview(m_backgroundView, 0);
        }
        if (background && highlighted && m_adjustsImageWhenHighlighted)
            background = darkened(background, highlightedImageBrightness);
        m_backgroundView->setImage(background);
        m_backgroundView->setHidden(!background);
        m_backgroundView->setAlpha(disabled && m_adjustsImageWhenDisabled ? disabledImageAlpha : 1);
    }
    m_needsRefresh = false;
    m_refreshing = false;
    // Comes after the flags are cleared because the size and the layout read the subviews just
    // updated.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UIButton::refreshIfNeeded() const
{
    // The cast lets const callers such as intrinsicContentSize bring the subviews up to date.
    if (m_needsRefresh && !m_refreshing)
        const_cast<UIButton*>(this)->refresh();
}

void UIButton::didMoveToSuperview()
{
    UIControl::didMoveToSuperview();
    refreshIfNeeded();
}

CGSize UIButton::titleSize() const
{
    // A hidden title takes no room, and negative sizes count as zero.
    if (!m_titleLabel || m_titleLabel->isHidden())
        return {};
    CGSize size = m_titleLabel->intrinsicContentSize();
    return { std::max<CGFloat>(0, size.width), std::max<CGFloat>(0, size.height) };
}

CGSize UIButton::imageSize() const
{
    if (!m_imageView || m_imageView->isHidden() || !m_imageView->image())
        return {};
    return m_imageView->image()->size();
}

CGRect UIButton::contentRectForBounds(const CGRect& bounds) const
{
    CGRect content = UIEdgeInsetsInsetRect(bounds, m_contentInsets);
    // When the insets leave a null rectangle, content shrinks to an empty rectangle at the bounds'
    // origin.
    return content.isNull() ? CGRect { bounds.origin, {} } : content;
}

CGRect UIButton::place(CGSize size, CGFloat x, const CGRect& content, const UIEdgeInsets& insets) const
{
    using V = UIControlContentVerticalAlignment;
    using H = UIControlContentHorizontalAlignment;
    V vertical = contentVerticalAlignment();
    H horizontal = contentHorizontalAlignment();
    // Example: a content height of 44 and a centred 30-high item give y = 7; insets of top 4 and
    // bottom 2 then add 1, so y = 8.
    CGFloat height = vertical == V::Fill ? content.height() : size.height;
    CGFloat y = content.minY() + (content.height() - height) / 2;
    if (vertical == V::Top || vertical == V::Fill)
        y = content.minY();
    else if (vertical == V::Bottom)
        y = content.maxY() - height;
    x += shift(insets.left, insets.right, horizontal == H::Center, horizontal == H::Left || horizontal == H::Fill, horizontal == H::Right);
    y += shift(insets.top, insets.bottom, vertical == V::Center, vertical == V::Top || vertical == V::Fill, vertical == V::Bottom);
    return { x, y, size.width, height };
}

CGRect UIButton::imageRectForContentRect(const CGRect& content) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    // Image and title are placed as one group; the title gets only the width the image leaves.
    // Example: content 100, image 20, title 90 gives a group of 100 starting at the content's left
    // edge.
    CGFloat titleWidth = std::min(title.width, std::max<CGFloat>(0, content.width() - image.width));
    CGFloat total = image.width + titleWidth;
    using H = UIControlContentHorizontalAlignment;
    CGFloat x = content.minX() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == H::Left || contentHorizontalAlignment() == H::Fill)
        x = content.minX();
    else if (contentHorizontalAlignment() == H::Right)
        x = content.maxX() - total;
    return place(image, x, content, m_imageInsets);
}

CGRect UIButton::titleRectForContentRect(const CGRect& content) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    CGFloat room = std::max<CGFloat>(0, content.width() - image.width);
    using H = UIControlContentHorizontalAlignment;
    // Fill stretches the title over all the width the image leaves.
    if (contentHorizontalAlignment() == H::Fill)
        title.width = room;
    title.width = std::min(title.width, room);
    CGFloat total = image.width + title.width;
    CGFloat x = content.minX() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == H::Left || contentHorizontalAlignment() == H::Fill)
        x = content.minX();
    else if (contentHorizontalAlignment() == H::Right)
        x = content.maxX() - total;
    // The title starts where the image ends.
    return place(title, x + image.width, content, m_titleInsets);
}

void UIButton::layoutSubviews()
{
    // Runs first so that deferred subviews exist before their frames are set.
    refreshIfNeeded();
    UIControl::layoutSubviews();
    CGRect content = contentRectForBounds(bounds());
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_imageView)
        m_imageView->setFrame(imageRectForContentRect(content));
    if (m_titleLabel)
        m_titleLabel->setFrame(titleRectForContentRect(content));
}

CGSize UIButton::intrinsicContentSize() const
{
    refreshIfNeeded();
    CGSize image = imageSize();
    CGSize title = titleSize();
    CGSize size { image.width + title.width, std::max(image.height, title.height) };
    // Example: an 18-high title with zero insets becomes 30 high.
    if (m_contentInsets == UIEdgeInsetsZero && title.height > 0)
        size.height = std::max(size.height, title.height + 2 * titlePadding);
    size.width += m_contentInsets.left + m_contentInsets.right;
    size.height += m_contentInsets.top + m_contentInsets.bottom;
    // A background image sets the smallest size in each direction.
    if (m_backgroundView && m_backgroundView->image()) {
        CGSize background = m_backgroundView->image()->size();
        size = { std::max(size.width, background.width), std::max(size.height, background.height) };
    }
    return size;
}

// The size offered is ignored; the answer is always the intrinsic size.
CGSize UIButton::sizeThatFits(CGSize) const { return intrinsicContentSize(); }
