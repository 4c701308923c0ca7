/*
 * Maps each event case to the key that Log::analytics appends to its group's key, so Rating's
 * notNow is recorded as "event: rating.prepopup.notNow"; the deprecated notification form carries
 * its answer as a property instead.
 */
#include "QuillhammerComponents/Analytics/EventGroups.h"

namespace quillhammer::Analytics {

std::string Rating::Event::key() const
{
    switch (value) {
    case notNow: return "prepopup.notNow";
    case rateIt: return "prepopup.rateIt";
    case sendFeedback: return "prepopup.sendFeedback";
    case showNative: return "showNative";
    }
    // A value outside the listed cases gets an empty key, leaving the bare group key.
    return {};
}

std::string Notification::Event::key() const
{
    return value == allowed ? "allow" : "forbid";
}

Log::Properties NotificationDeprecated::Event::properties() const
{
    return Value::Dictionary {{"choice", Value(value == allowed ? "allowed" : "forbidden")}};
}

std::string Interstitiel::Event::key() const
{
    switch (value) {
    case notReady: return "notReady";
    case show: return "show";
    case dismiss: return "dismiss";
    }
    return {};
}

std::string Flow::Event::key() const
{
    switch (value) {
    case start: return "flow_start";
    case dismiss: return "flow_dismiss";
    case success: return "flow_success";
    }
    return {};
}

}
