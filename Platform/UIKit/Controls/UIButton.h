#pragma once

#include "UIKit/Controls/UIControl.h"
#include "UIKit/UIGeometry.h"
#include "UIKit/UIImage.h"

#include <map>
#include <optional>
#include <string>

class UILabel;
class UIImageView;

enum class UIButtonType { Custom, System };

// A control showing a title and an image (and a background image) chosen by its state: what is
// set for the current state, else what is set for normal. A system button draws its title and
// template images in its tint colour and fades them while highlighted; a custom button darkens
// its images while highlighted (adjustsImageWhenHighlighted) and fades them while disabled
// (adjustsImageWhenDisabled). Image and title sit side by side, centred in the bounds less
// contentEdgeInsets, each moved by its own insets.
class UIButton : public UIControl {
public:
    // buttonWithType:
    static std::shared_ptr<UIButton> make(UIButtonType type = UIButtonType::System)
    {
        return std::make_shared<UIButton>(CGRect {}, type);
    }
    // init(frame:) makes a custom button.
    explicit UIButton(const CGRect& frame = {}, UIButtonType type = UIButtonType::Custom);
    ~UIButton() override;

    UIButtonType buttonType() const { return m_type; }

    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    void setTitleColor(UIColorRef color, UIControlState state);
    UIColorRef titleColorForState(UIControlState state) const;
    virtual void setImage(UIImageRef image, UIControlState state);
    UIImageRef imageForState(UIControlState state) const;
    void setBackgroundImage(UIImageRef image, UIControlState state);
    UIImageRef backgroundImageForState(UIControlState state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    UIColorRef currentTitleColor() const { return titleColorForState(state()); }
    UIImageRef currentImage() const { return imageForState(state()); }
    UIImageRef currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Made on first use, as on the platform; the label's font is the button's title font.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const UIEdgeInsets& insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const UIEdgeInsets& insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const UIEdgeInsets& insets);

    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    // Where the content, the image and the title go; subclasses may move them.
    virtual CGRect contentRectForBounds(const CGRect& bounds) const;
    virtual CGRect imageRectForContentRect(const CGRect& contentRect) const;
    virtual CGRect titleRectForContentRect(const CGRect& contentRect) const;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;
    void didMoveToSuperview() override;

    // Alpha of a system button's title and image while highlighted.
    static constexpr CGFloat systemHighlightAlpha = 0.2;
    // Brightness left in a custom button's images while highlighted.
    static constexpr CGFloat highlightedImageBrightness = 0.6;
    static constexpr CGFloat disabledImageAlpha = 0.4;

protected:
    void stateDidChange() override;

private:
    template<typename T>
    static T lookUp(const std::map<unsigned, T>& values, UIControlState state);
    void refresh();
    void refreshIfNeeded() const;
    CGSize titleSize() const;
    CGSize imageSize() const;
    // Where an element of `size` goes in `content`, moved by `insets`.
    CGRect place(CGSize size, CGFloat x, const CGRect& content, const UIEdgeInsets& insets) const;

    UIButtonType m_type;
    std::map<unsigned, std::optional<std::string>> m_titles;
    std::map<unsigned, UIColorRef> m_titleColors;
    std::map<unsigned, UIImageRef> m_images;
    std::map<unsigned, UIImageRef> m_backgroundImages;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIImageView> m_backgroundView;
    UIEdgeInsets m_contentInsets {};
    UIEdgeInsets m_imageInsets {};
    UIEdgeInsets m_titleInsets {};
    bool m_adjustsImageWhenHighlighted { true };
    bool m_adjustsImageWhenDisabled { true };
    bool m_needsRefresh { false };
    bool m_refreshing { false };
};

using UIButtonRef = std::shared_ptr<UIButton>;
