#pragma once

#include "UIKit/SystemScreens/UIAlertController.h"

#include <optional>

class SystemScreenButton;

// The review prompt a request shows in the window: five stars to tap, then Submit, or Not Now.
// There is no store: a submitted rating is kept (lastSubmittedRating) and nothing is sent.
class SKStoreReviewPrompt : public UIAlertController {
public:
    static std::shared_ptr<SKStoreReviewPrompt> make();
    SKStoreReviewPrompt();

    int rating() const { return m_rating; }
    // What tapping the star `stars` (1…5) does.
    void rate(int stars);
    const std::vector<std::shared_ptr<SystemScreenButton>>& starButtons() const { return m_stars; }

    static std::optional<int> lastSubmittedRating();

    void loadView() override;

private:
    void updateStars();

    int m_rating { 0 };
    std::vector<std::shared_ptr<SystemScreenButton>> m_stars;
    UIAlertActionRef m_submit;
};
