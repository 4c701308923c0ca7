/*
 * Decodes the photo API's JSON into records and encodes records back into the same shape. Each
 * decode reads every member through a Members, which returns a default for a missing or mistyped
 * member and remembers the failure, so one result() call at the end yields the record or none.
 * Dates travel as internet date-time text: dateFromInternetDateTime parses it into an NSDate, and
 * internetDateTime writes UTC back in a form the parser accepts.
 */
#include "Tavik/Modules/Detail/RecordCoding.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace tavik {

namespace {

// Reads required members of one JSON object; the first one missing or of the wrong type makes
// the whole object fail.
class Members {
public:
    // Anything but a JSON object fails at once, before any member is read.
    explicit Members(const Value& json) : m_json(json), m_ok(json.isDictionary()) { }

    bool ok() const { return m_ok; }

    std::string string(const char* key)
    {
        // Only a string member passes; a number or null fails the object.
        return require(m_json[key].stringValue()).value_or(std::string());
    }

    double number(const char* key)
    {
        const Value& member = m_json[key];
        // Only a JSON number passes; the text "5" fails.
        return require(member.isNumber() ? member.doubleValue() : std::nullopt).value_or(0);
    }

    // Absent or null gives none; any other type fails.
    std::optional<std::string> optionalString(const char* key)
    {
        const Value& member = m_json[key];
        if (member.isNull())
            return std::nullopt;
        return require(member.stringValue());
    }

    NSDate date(const char* key)
    {
        auto text = m_json[key].stringValue();
        return require(text ? dateFromInternetDateTime(*text) : std::nullopt).value_or(NSDate());
    }

    template<typename Record>
    Record record(const char* key)
    {
        // A nested object goes through its own decode, and its failure fails the outer object too.
        return require(JSONCoding<Record>::decode(m_json[key])).value_or(Record());
    }

    template<typename Record>
    std::optional<Record> result(Record record) const
    {
        // The record was filled with defaults where members failed, so it is dropped whole.
        if (!m_ok)
            return std::nullopt;
        return record;
    }

private:
    template<typename T>
    std::optional<T> require(std::optional<T> value)
    {
        // Failure sticks: a later member that decodes does not set m_ok back.
        if (!value)
            m_ok = false;
        return value;
    }

    // A reference to the caller's value, so a Members lives only inside one decode call.
    const Value& m_json;
    bool m_ok;
};

bool digits(const std::string& text, std::size_t at, std::size_t count)
{
    // The length is checked first, so the loop never reads past the end.
    if (at + count > text.size())
        return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

int number(const std::string& text, std::size_t at, std::size_t count)
{
    // Every caller checks these characters with digits first, so stoi only sees digits.
    return std::stoi(text.substr(at, count));
}

bool isLeapYear(int year)
{
    // 1900 is not a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; in the parser the month test comes earlier in the same ||, so
    // days[month − 1] stays in range.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}

// Accepts YYYY-MM-DDTHH:MM:SS with T or t, an optional fraction, then Z, z or ±HH:MM, and nothing
// after. In the first test digits(text, 0, 4) only proves four characters, so text.size() < 19
// must come before text[4] is read.
std::optional<NSDate> dateFromInternetDateTime(const std::string& text)
{
    // YYYY-MM-DDTHH:MM:SS
    if (!digits(text, 0, 4) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2) || text[7] != '-'
        || !digits(text, 8, 2) || (text[10] != 'T' && text[10] != 't') || !digits(text, 11, 2) || text[13] != ':'
        || !digits(text, 14, 2) || text[16] != ':' || !digits(text, 17, 2))
        return std::nullopt;
    int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    int hour = number(text, 11, 2), minute = number(text, 14, 2), second = number(text, 17, 2);
    // Seconds up to 60 let a leap second through; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // A dot needs at least one digit after it; "0" + ".25" reads as 0.25.
        if (end == at + 1)
            return std::nullopt;
        fraction = std::stod("0" + text.substr(at, end - at));
        at = end;
    }
    int offset = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        // at + 3 >= size rejects a cut-off offset before text[at + 3] is read, and digits checks
        // the rest.
        if (!digits(text, at + 1, 2) || at + 3 >= text.size() || text[at + 3] != ':' || !digits(text, at + 4, 2))
            return std::nullopt;
        int hours = number(text, at + 1, 2), minutes = number(text, at + 4, 2);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // East of UTC is positive: "+05:30" gives 19800 s, so 12:00+05:30 becomes 06:30 UTC once
        // offset is subtracted below.
        offset = (hours * 3600 + minutes * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Trailing text of any kind rejects the whole string.
    if (at != text.size())
        return std::nullopt;
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the parts as UTC; the fraction and the offset are applied to its whole seconds.
    return NSDate {static_cast<double>(timegm(&parts)) + fraction - offset};
}

std::string internetDateTime(NSDate date)
{
    double whole = std::floor(date.timeIntervalSince1970);
    // Milliseconds are rounded, and a round up to 1000 carries into the next second: 12.9996 s
    // becomes 13 s with no fraction.
    int millis = static_cast<int>(std::lround((date.timeIntervalSince1970 - whole) * 1000));
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    auto seconds = static_cast<std::time_t>(whole);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[64];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    // A zero fraction is left out, so whole seconds print as …:13Z.
    if (millis)
        std::snprintf(text + length, sizeof text - length, ".%03d", millis);
    return std::string(text) + "Z";
}

std::optional<Url> JSONCoding<Url>::decode(const Value& json)
{
    Members members(json);
    Url url;
    url.raw = members.string("raw");
    url.full = members.string("full");
    url.regular = members.string("regular");
    url.small = members.string("small");
    url.thumb = members.string("thumb");
    return members.result(std::move(url));
}

Value JSONCoding<Url>::encode(const Url& url)
{
    return Value::dictionary({{"raw", url.raw}, {"full", url.full}, {"regular", url.regular}, {"small", url.small}, {"thumb", url.thumb}});
}

std::optional<ProfileImageUrl> JSONCoding<ProfileImageUrl>::decode(const Value& json)
{
    Members members(json);
    ProfileImageUrl image;
    image.small = members.string("small");
    image.medium = members.string("medium");
    image.large = members.string("large");
    return members.result(std::move(image));
}

Value JSONCoding<ProfileImageUrl>::encode(const ProfileImageUrl& image)
{
    return Value::dictionary({{"small", image.small}, {"medium", image.medium}, {"large", image.large}});
}

std::optional<User> JSONCoding<User>::decode(const Value& json)
{
    Members members(json);
    User user;
    user.username = members.string("username");
    user.profileImage = members.record<ProfileImageUrl>("profile_image");
    return members.result(std::move(user));
}

Value JSONCoding<User>::encode(const User& user)
{
    return Value::dictionary({{"username", user.username}, {"profile_image", JSONCoding<ProfileImageUrl>::encode(user.profileImage)}});
}

std::optional<Photo> JSONCoding<Photo>::decode(const Value& json)
{
    Members members(json);
    Photo photo;
    photo.id = members.string("id");
    // description may be null or absent; every other member is required.
    photo.description = members.optionalString("description");
    photo.createdDate = members.date("created_at");
    photo.urls = members.record<Url>("urls");
    photo.user = members.record<User>("user");
    photo.likes = members.number("likes");
    return members.result(std::move(photo));
}

Value JSONCoding<Photo>::encode(const Photo& photo)
{
    Value::Dictionary json {
        {"id", photo.id},
        {"created_at", internetDateTime(photo.createdDate)},
        {"urls", JSONCoding<Url>::encode(photo.urls)},
        {"user", JSONCoding<User>::encode(photo.user)},
        {"likes", photo.likes},
    };
    // None is written by leaving the key out, which decode reads back as none.
    if (photo.description)
        json["description"] = *photo.description;
    return Value(std::move(json));
}

std::optional<Statistic> JSONCoding<Statistic>::decode(const Value& json)
{
    Members members(json);
    Statistic statistic;
    statistic.total = members.number("total");
    return members.result(statistic);
}

Value JSONCoding<Statistic>::encode(const Statistic& statistic)
{
    return Value::dictionary({{"total", statistic.total}});
}

std::optional<PhotoStatistic> JSONCoding<PhotoStatistic>::decode(const Value& json)
{
    Members members(json);
    PhotoStatistic statistic;
    statistic.downloads = members.record<Statistic>("downloads");
    statistic.views = members.record<Statistic>("views");
    statistic.likes = members.record<Statistic>("likes");
    return members.result(statistic);
}

Value JSONCoding<PhotoStatistic>::encode(const PhotoStatistic& statistic)
{
    return Value::dictionary({
        {"downloads", JSONCoding<Statistic>::encode(statistic.downloads)},
        {"views", JSONCoding<Statistic>::encode(statistic.views)},
        {"likes", JSONCoding<Statistic>::encode(statistic.likes)},
    });
}

std::optional<std::vector<Photo>> JSONCoding<std::vector<Photo>>::decode(const Value& json)
{
    // Anything but an array fails.
    const auto* items = json.array();
    if (!items)
        return std::nullopt;
    std::vector<Photo> photos;
    photos.reserve(items->size());
    for (const auto& item : *items) {
        auto photo = JSONCoding<Photo>::decode(item);
        // One bad photo fails the whole list rather than being skipped.
        if (!photo)
            return std::nullopt;
        photos.push_back(std::move(*photo));
    }
    return photos;
}

Value JSONCoding<std::vector<Photo>>::encode(const std::vector<Photo>& photos)
{
    Value::Array items;
    for (const auto& photo : photos)
        items.push_back(JSONCoding<Photo>::encode(photo));
    return Value(std::move(items));
}

}
