/*
 * Three key groups over UserDefaultable. Each maps its enum cases to stored raw texts and gives a
 * group name, so every entry is kept under "Quillhammer.<typeName>.<raw>" in the standard user
 * defaults.
 */
#pragma once

#include "QuillhammerComponents/Utils/UserDefaultable.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace quillhammer {

enum class AppKey { numberOfLaunches, numberOfActions };
enum class UserKey { email };
enum class RatingsKey { hasAcceptedToRateTheApp, hasAcceptedToReviewTheApp };

// Launch and action counters; the host counts, the review prompt reads numberOfActions.
struct App : UserDefaultable<App, AppKey> {
    using Key = AppKey;
    // typeName is the middle part of every stored key, so two groups may reuse a raw text without
    // colliding.
    static constexpr std::string_view typeName = "App";
    // The raw texts are the stored names. Changing one loses the value saved under the old text;
    // for example, numberOfActions reads "Quillhammer.App.app_actions_count".
    static constexpr std::array<std::pair<Key, std::string_view>, 2> keys = {{
        {Key::numberOfLaunches, "number_of_launches"},
        {Key::numberOfActions, "app_actions_count"},
    }};

    // Read-only accessors. Lookup goes through the keys table, so the enum's case order plays no
    // part.
    static std::int64_t numberOfLaunches() { return integerForKey(Key::numberOfLaunches); }
    static std::int64_t numberOfActions() { return integerForKey(Key::numberOfActions); }
};

struct User : UserDefaultable<User, UserKey> {
    using Key = UserKey;
    static constexpr std::string_view typeName = "User";
    static constexpr std::array<std::pair<Key, std::string_view>, 1> keys = {{
        {Key::email, "email"},
    }};
};

// Whether the user already went to the store from a prompt.
struct Ratings : UserDefaultable<Ratings, RatingsKey> {
    using Key = RatingsKey;
    static constexpr std::string_view typeName = "Ratings";
    static constexpr std::array<std::pair<Key, std::string_view>, 2> keys = {{
        {Key::hasAcceptedToRateTheApp, "has_accepted_to_rate_the_app"},
        {Key::hasAcceptedToReviewTheApp, "has_accepted_to_review_the_app"},
    }};
};

}
