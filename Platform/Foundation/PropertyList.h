#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// Binary property lists (the "bplist00" format), the storage format of user defaults and of
// encoded models. A property list holds Booleans, integers, doubles, strings, data, dates,
// arrays and dictionaries; null and functions have no property-list form.
namespace PropertyList {

// Gives no value, and the reason in `error`, for bytes that are no binary property list or that
// are too large once read (nesting deeper than maxDepth, more than maxObjects objects).
std::optional<Value> fromBinary(const Value::Data& bytes, std::string* error = nullptr);

// Gives no value, and the reason in `error`, when `value` holds null or a function anywhere.
std::optional<Value::Data> toBinary(const Value& value, std::string* error = nullptr);

// Deeper containers are refused both ways, so that hostile files cannot exhaust the stack.
constexpr int maxDepth = 256;
// Reading refuses files that hold more objects than this once shared references are expanded.
constexpr std::uint64_t maxObjects = 4'000'000;

}
