#pragma once

#include "QuillhammerComponents/Analytics/EventRepresentable.h"
#include "QuillhammerComponents/Analytics/LogAnalytics.h"

#include <string>

namespace quillhammer::Analytics {

// What every group can record: one of its events, or the three flow steps.
template<typename Group>
struct EventGroupBase {
    template<typename Event>
    void log(const Event& event, SourceLocation location = {}) const
    {
        Log::analytics(typename Group::Event(event), self().groupKey, location);
    }
    void start(SourceLocation location = {}) const { flowStep("flow_start", location); }
    void dismiss(SourceLocation location = {}) const { flowStep("flow_dismiss", location); }
    void success(SourceLocation location = {}) const { flowStep("flow_success", location); }

private:
    const Group& self() const { return static_cast<const Group&>(*this); }
    void flowStep(const char* key, SourceLocation location) const
    {
        Log::analyticsEvent(key, std::nullopt, self().groupKey, std::nullopt, location);
    }
};

enum class RatingEventCase { notNow, rateIt, sendFeedback, showNative };
enum class NotificationEventCase { allowed, forbid };
enum class InterstitielEventCase { notReady, show, dismiss };
enum class FlowEventCase { start, dismiss, success };

// The review pre-prompt and the store prompt.
struct Rating : EventGroupBase<Rating> {
    struct Event : EventCase<RatingEventCase> {
        using enum RatingEventCase;
        using EventCase::EventCase;
        std::string key() const;
    };
    std::string groupKey = "rating.";
};

// The answer to the notification permission request.
struct Notification : EventGroupBase<Notification> {
    struct Event : EventCase<NotificationEventCase> {
        using enum NotificationEventCase;
        using EventCase::EventCase;
        std::string key() const;
    };
    std::string groupKey = "notification.";
};

// The same answer in the older form: one "Notification" event whose "choice" says which.
struct NotificationDeprecated : EventGroupBase<NotificationDeprecated> {
    struct Event : EventCase<NotificationEventCase> {
        using enum NotificationEventCase;
        using EventCase::EventCase;
        std::string key() const { return "Notification"; }
        Log::Properties properties() const;
    };
    std::string groupKey;
};

// Full-screen adverts.
struct Interstitiel : EventGroupBase<Interstitiel> {
    struct Event : EventCase<InterstitielEventCase> {
        using enum InterstitielEventCase;
        using EventCase::EventCase;
        std::string key() const;
    };
    std::string groupKey = "interstitiel.";
};

// Any host flow, named by the group key it is made with.
struct Flow : EventGroupBase<Flow> {
    struct Event : EventCase<FlowEventCase> {
        using enum FlowEventCase;
        using EventCase::EventCase;
        std::string key() const;
    };
    explicit Flow(std::string groupKey) : groupKey(std::move(groupKey)) { }
    std::string groupKey;
};

static_assert(EventGroup<Rating> && EventGroup<Notification> && EventGroup<NotificationDeprecated>
    && EventGroup<Interstitiel> && EventGroup<Flow>);

}
