#pragma once

#include "QuillhammerComponents/Analytics/EventGroups.h"
#include "QuillhammerComponents/Analytics/ReviewRequestMode.h"

#include "MessageUI/MFMailComposeViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace quillhammer {

// One request to the store, in one mode: the platform's review prompt, or the store's review page.
class ReviewRequest : public MFMailComposeViewControllerDelegate, public std::enable_shared_from_this<ReviewRequest> {
public:
    using Mode = ReviewRequestMode;

    static std::shared_ptr<ReviewRequest> make(Mode mode);

    Mode mode() const { return m_mode; }
    Analytics::Rating analytics;

    // Texts for a host's alert, from the localisation tables.
    std::string title() const;
    std::string message() const;
    std::string okTitle() const;
    bool isRemindMeEnabled() const { return m_mode == Mode::rating; }

    // Asks the store, reports true and records "event: rating.showNative". Flags are not touched.
    void request(std::function<void(bool)> completion);
    // Asks the store; nothing else.
    void requestRating();
    // Opens the store page of Remote::itunesURL; without one, falls back to the review prompt.
    void requestWriteReview();

    void mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>& controller,
        MFMailComposeResult result, const std::optional<std::string>& error) override;

    // The review prompt where the system has one, the store page otherwise.
    void storeRequest();

private:
    explicit ReviewRequest(Mode mode) : m_mode(mode) { }

    Mode m_mode;
};

}
