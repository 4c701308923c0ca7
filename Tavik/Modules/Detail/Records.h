#pragma once

#include "Foundation/NSDate.h"

#include <functional>
#include <optional>
#include <string>

namespace tavik {

// The web API's records, field for field. Their JSON form is in RecordCoding.h.

struct Url {
    std::string raw;
    std::string full;
    std::string regular;
    std::string small;
    std::string thumb;

    bool operator==(const Url&) const = default;
};

struct ProfileImageUrl {
    std::string small;
    std::string medium;
    std::string large;

    bool operator==(const ProfileImageUrl&) const = default;
};

struct User {
    std::string username;
    ProfileImageUrl profileImage;

    bool operator==(const User&) const = default;
};

struct Photo {
    std::string id;
    NSDate createdDate;
    std::optional<std::string> description;
    Url urls;
    User user;
    double likes {0};

    // One photo is one identifier, whatever else a copy says about it.
    bool operator==(const Photo& other) const { return id == other.id; }
};

struct Statistic {
    double total {0};

    bool operator==(const Statistic&) const = default;
};

struct PhotoStatistic {
    Statistic downloads;
    Statistic views;
    Statistic likes;

    bool operator==(const PhotoStatistic&) const = default;
};

}

template<>
struct std::hash<tavik::Photo> {
    std::size_t operator()(const tavik::Photo& photo) const noexcept { return std::hash<std::string>()(photo.id); }
};
