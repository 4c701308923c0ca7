#pragma once

#include "UIKit/UIFont.h"
#include "UIKit/UIView.h"

#include <functional>
#include <string>

class UILabel;

// A row or tile of a system screen (an alert's action, a share sheet's activity, a picker's
// movie): it darkens while a finger is on it and runs its action when the finger lifts inside.
// A finger that slides off and lifts outside, or a cancelled touch, does nothing.
class SystemScreenButton : public UIView {
public:
    static std::shared_ptr<SystemScreenButton> make(std::string title, UIFontRef font, UIColorRef color, std::function<void()> action);
    explicit SystemScreenButton(const CGRect& frame = {});

    const std::shared_ptr<UILabel>& titleLabel() const { return m_label; }
    std::string title() const;
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool isHighlighted() const { return m_highlighted; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // What a finished tap does (also for keys that stand for the button).
    void sendAction();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;
    void draw(const CGRect& rect) override;

protected:
    // Buttons showing something else (an image, a custom view) leave the label out.
    void setShowsLabel(bool shows) { m_showsLabel = shows; }

private:
    void setHighlighted(bool highlighted);
    bool touchIsInside(const UITouchSet& touches) const;

    std::shared_ptr<UILabel> m_label;
    std::function<void()> m_action;
    bool m_highlighted { false };
    bool m_enabled { true };
    bool m_showsLabel { true };
};
