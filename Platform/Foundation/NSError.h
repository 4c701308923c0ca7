#pragma once

#include "Foundation/Value.h"

#include <string>

// A failure as the platform reports it: a domain, a code and details, the text a person reads
// among them. Plain value.
struct NSError {
    std::string domain;
    long code {0};
    Value::Dictionary userInfo;

    static NSError make(std::string domain, long code, Value::Dictionary userInfo = {});

    // userInfo's description when it has one, else a generic sentence naming domain and code.
    std::string localizedDescription() const;

    bool operator==(const NSError&) const = default;
};

inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
