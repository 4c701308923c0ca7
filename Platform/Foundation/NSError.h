#pragma once

#include <string>

// An error as the platform's kits report it: a domain, a code within it and a message for people.
struct NSError {
    std::string domain;
    int code { 0 };
    std::string localizedDescription;

    bool operator==(const NSError&) const = default;
};
