/*
 * Builds an alert with a centred row of five star buttons plus Not Now and Submit. Submit stays
 * disabled until a star is tapped. Tapping star n stores n as the rating and re-titles the
 * buttons. Submit copies the rating into a process-wide atomic, and lastSubmittedRating reads it
 * back.
 */
#include "StoreKit/SKStoreReviewPrompt.h"

#include "UIKit/SystemScreens/SystemScreenButton.h"
#include "UIKit/UILabel.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr CGFloat starSize = 44;
// 0 means nothing has been submitted yet; any submitted value is 1…5.
std::atomic<int> submitted { 0 };

}

std::shared_ptr<SKStoreReviewPrompt> SKStoreReviewPrompt::make()
{
    return std::make_shared<SKStoreReviewPrompt>();
}

SKStoreReviewPrompt::SKStoreReviewPrompt()
{
    setTitle("Enjoying the app?");
    setMessage("Tap a star to rate it.");
}

std::optional<int> SKStoreReviewPrompt::lastSubmittedRating()
{
    int rating = submitted.load();
    return rating > 0 ? std::optional(rating) : std::nullopt;
}

void SKStoreReviewPrompt::loadView()
{
    // The button and action closures hold the prompt weakly, since the prompt owns the buttons
    // through m_stars; strong captures would form a reference cycle.
    std::weak_ptr<SKStoreReviewPrompt> weakSelf = self<SKStoreReviewPrompt>();
    for (int star = 1; star <= 5; ++star) {
        m_stars.push_back(SystemScreenButton::make("\u2606", UIFont::systemFontOfSize(28), UIColor::systemBlue(), [weakSelf, star] {
            if (auto self = weakSelf.lock())
                self->rate(star);
        }));
    }
    // The stars stay centred however wide the card lays the row out.
    class StarRow : public UIView {
    public:
        std::vector<std::shared_ptr<SystemScreenButton>> stars;
        void layoutSubviews() override
        {
            UIView::layoutSubviews();
            // With bounds 300 wide and five 44-point stars, the row starts at (300 − 220) / 2 =
            // 40.
            CGFloat start = (bounds().width() - starSize * static_cast<CGFloat>(stars.size())) / 2;
            for (std::size_t i = 0; i < stars.size(); ++i)
                stars[i]->setFrame({ start + starSize * static_cast<CGFloat>(i), 0, starSize, starSize });
        }
    };
    auto centred = std::make_shared<StarRow>();
    centred->setFrame({ 0, 0, 5 * starSize, starSize });
    centred->stars = m_stars;
    for (auto& star : m_stars)
        centred->addSubview(star);
    setAccessoryView(centred);
    addAction(UIAlertAction::make("Not Now", UIAlertActionStyle::cancel));
    m_submit = UIAlertAction::make("Submit", UIAlertActionStyle::defaultStyle, [weakSelf](UIAlertAction&) {
        if (auto self = weakSelf.lock())
            submitted = self->m_rating;
    });
    // Submit can only be pressed after rate has run, so the value it stores is always 1…5.
    m_submit->setEnabled(false);
    addAction(m_submit);
    setPreferredAction(m_submit);
    // The base loadView runs only once the accessory view and all actions are set.
    UIAlertController::loadView();
}

void SKStoreReviewPrompt::rate(int stars)
{
    m_rating = std::clamp(stars, 1, 5);
    m_submit->setEnabled(true);
    // Also enables any already-built button titled Submit, not just the action.
    for (auto& button : actionButtons()) {
        if (button->title() == "Submit")
            button->setEnabled(true);
    }
    updateStars();
}

void SKStoreReviewPrompt::updateStars()
{
    for (std::size_t i = 0; i < m_stars.size(); ++i)
        m_stars[i]->titleLabel()->setText(static_cast<int>(i) < m_rating ? "\u2605" : "\u2606");
}
