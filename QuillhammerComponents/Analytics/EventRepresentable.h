#pragma once

#include "QuillhammerComponents/Utils/Log.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>

namespace quillhammer {

// An event: the key it is recorded under, and its properties (none unless the type says).
template<typename Event>
concept EventRepresentable = requires(const Event& event) {
    { event.key() } -> std::convertible_to<std::string>;
    { event.properties() } -> std::same_as<Log::Properties>;
};

// A screen, named by its raw value.
template<typename View>
concept ViewRepresentable = requires(const View& view) {
    { view.rawValue() } -> std::convertible_to<std::string>;
};

// An event that carries its whole name.
template<typename Event>
concept AnalyticsEvent = requires(const Event& event) {
    { event.name() } -> std::convertible_to<std::string>;
};

// A family of events recorded under one group key.
template<typename Group>
concept EventGroup = EventRepresentable<typename Group::Event> && requires(const Group& group) {
    { group.groupKey } -> std::convertible_to<std::string>;
};

// The event types of the groups: one case of an enumeration, compared and hashed by case.
template<typename Case>
struct EventCase {
    static_assert(std::is_enum_v<Case>);
    Case value;

    constexpr EventCase(Case value) : value(value) { }
    Log::Properties properties() const { return std::nullopt; }
    bool operator==(const EventCase&) const = default;
};

template<typename Event>
concept CaseEvent = std::is_base_of_v<EventCase<decltype(Event::value)>, Event>;

}

template<quillhammer::CaseEvent Event>
struct std::hash<Event> {
    std::size_t operator()(const Event& event) const noexcept
    {
        return std::hash<std::underlying_type_t<decltype(Event::value)>>()(
            static_cast<std::underlying_type_t<decltype(Event::value)>>(event.value));
    }
};
