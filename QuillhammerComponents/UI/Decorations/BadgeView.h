#pragma once

#include "UIKit/UIImageView.h"

#include <memory>

namespace quillhammer {

// A 40 × 40 image marker ("new", an easter egg) shown at the top centre of a view.
class BadgeView : public UIView {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class Kind { New, Egg };

    static std::shared_ptr<BadgeView> make(Kind kind);
    BadgeView(Token, Kind kind);

    Kind kind() const { return m_kind; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }

    // "icon-new", "icon-easteregg".
    static const char* imageName(Kind kind);
    static constexpr CGFloat side = 40;

private:
    Kind m_kind;
    std::shared_ptr<UIImageView> m_imageView;
};

// A holder of a view that can carry one badge. Adopters say where the badge goes and where they
// keep it; addBadge and removeBadge come with the protocol.
class Badgeable {
public:
    virtual ~Badgeable() = default;

    virtual std::shared_ptr<UIView> badgeContainerView() const = 0;
    virtual std::shared_ptr<BadgeView> badgeView() const = 0;
    virtual void setBadgeView(std::shared_ptr<BadgeView> badge) = 0;

    // Replaces any badge with a visible one of `kind`, centred, 4 points below the container's top.
    void addBadge(BadgeView::Kind kind);
    // Hides the badge; it stays in place for the next addBadge to replace.
    void removeBadge();
};

}
