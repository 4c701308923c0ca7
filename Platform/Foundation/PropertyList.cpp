#include "Foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

bool fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

// Length of the well-formed UTF-8 sequence at `i` (no overlong forms, surrogates or values past
// U+10FFFF), or 0.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned lead = byte(i);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    if (n == 1)
        return 1;
    unsigned code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static const unsigned smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    return code >= smallest[n] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) ? n : 0;
}

bool isUTF8(std::string_view text)
{
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        if ((n = utf8SequenceAt(text, i)) == 0)
            return false;
    }
    return true;
}

// libplist hands over the bytes of 8-bit strings as the file has them. Text that is no UTF-8 is
// read as Latin-1, so that it survives and writes back instead of making the next file unreadable.
std::string textFrom(const char* bytes, std::size_t length)
{
    std::string_view text(bytes, length);
    if (isUTF8(text))
        return std::string(text);
    std::string converted;
    for (unsigned char c : text) {
        if (c < 0x80) {
            converted += static_cast<char>(c);
        } else {
            converted += static_cast<char>(0xC0 | (c >> 6));
            converted += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return converted;
}

int32_t clampToInt32(double value)
{
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// How libplist keeps a date: whole seconds since 2001 in 32 bits (±68 years) and microseconds.
struct StoredDate {
    int32_t seconds;
    int32_t microseconds;
};

StoredDate storedDate(double sinceReferenceDate)
{
    double whole = std::floor(sinceReferenceDate);
    int32_t seconds = clampToInt32(whole);
    if (seconds != whole)
        return { seconds, 0 };
    auto microseconds = static_cast<int32_t>(std::lround((sinceReferenceDate - whole) * 1e6));
    return { seconds, std::min(microseconds, 999'999) };
}

// libplist reads a date as the stored double's whole seconds, truncated toward zero, and the
// magnitude of its fraction in microseconds, truncated too; this undoes what can be undone (the
// sign is lost only within the second after 2001 began).
double sinceFromRead(double seconds, double microseconds)
{
    double fraction = std::abs(microseconds) / 1e6;
    return seconds < 0 ? seconds - fraction : seconds + fraction;
}

// What reading gives for a date handed to libplist as `date`, asked of libplist itself: it keeps
// the date as one double and reads it back with both truncations.
StoredDate readBack(StoredDate date)
{
    PlistPtr node(plist_new_date(date.seconds, date.microseconds));
    int32_t seconds = 0, microseconds = 0;
    plist_get_date_val(static_cast<plist_t>(node.get()), &seconds, &microseconds);
    return storedDate(sinceFromRead(seconds, microseconds));
}

// The pair to hand libplist for `date`: its truncations may read 3 µs as 2, so a neighbour is
// stored when that reads back as `date`. Some microseconds cannot be stored at all; reading
// takes what this stores, so that a date read from a file is one that writes back as itself.
StoredDate pairToWrite(StoredDate date)
{
    for (int32_t step : { 0, 1, -1 }) {
        StoredDate candidate { date.seconds, date.microseconds + step };
        if (candidate.microseconds < 0 || candidate.microseconds > 999'999)
            continue;
        auto back = readBack(candidate);
        if (back.seconds == date.seconds && back.microseconds == date.microseconds)
            return candidate;
    }
    return date;
}

bool toValue(plist_t node, Value& out, int depth, std::string* error)
{
    if (depth > PropertyList::maxDepth)
        return fail(error, "nested too deeply");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        out = Value(flag != 0);
        return true;
    }
    case PLIST_UINT: {
        // This libplist keeps every integer as 64 unsigned bits; negative numbers round-trip
        // through their two's complement.
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        out = Value(static_cast<long long>(static_cast<int64_t>(number)));
        return true;
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        out = Value(number);
        return true;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out = Value(text ? textFrom(text, length) : std::string());
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
        out = Value(bytes ? Value::Data(first, first + length) : Value::Data());
        return true;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Out-of-range or NaN dates reach us as arbitrary pairs; taken as the writer stores them,
        // a date reads back as itself once saved.
        auto stored = readBack(pairToWrite(storedDate(sinceFromRead(seconds, microseconds))));
        out = Value(NSDate::dateWithTimeIntervalSinceReferenceDate(stored.seconds + stored.microseconds / 1e6));
        return true;
    }
    case PLIST_ARRAY: {
        Value::Array items;
        uint32_t count = plist_array_get_size(node);
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            plist_t child = plist_array_get_item(node, i);
            if (!child)
                return fail(error, "missing array element");
            Value item;
            if (!toValue(child, item, depth + 1, error))
                return false;
            items.push_back(std::move(item));
        }
        out = Value(std::move(items));
        return true;
    }
    case PLIST_DICT: {
        Value::Dictionary members;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool ok = iterator != nullptr;
        while (ok) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            if (!child) {
                free(key);
                break;
            }
            Value item;
            ok = key && toValue(child, item, depth + 1, error);
            if (ok)
                members[textFrom(key, std::strlen(key))] = std::move(item);
            else if (!key)
                fail(error, "dictionary key is not a string");
            free(key);
        }
        free(iterator);
        if (!ok)
            return false;
        out = Value(std::move(members));
        return true;
    }
    default:
        return fail(error, "unsupported property-list object");
    }
}

std::uint64_t readBigEndian(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// libplist parses containers recursively and copies an object once per reference to it, so a small
// hostile file can overflow the stack or expand exponentially inside it. This walks the object
// graph first, without recursion and visiting each object once, and refuses files that nest deeper
// than maxDepth, expand beyond maxObjects, or whose references lead outside the file or in a circle.
bool nestingIsAcceptable(const Value::Data& bytes)
{
    constexpr std::size_t trailerSize = 32;
    if (bytes.size() < 8 + trailerSize)
        return false;
    const std::uint8_t* trailer = bytes.data() + bytes.size() - trailerSize;
    std::size_t offsetSize = trailer[6];
    std::size_t referenceSize = trailer[7];
    std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
    std::uint64_t topObject = readBigEndian(trailer + 16, 8);
    std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    auto isIntegerSize = [](std::size_t size) { return size == 1 || size == 2 || size == 4 || size == 8; };
    std::uint64_t tableEnd = bytes.size() - trailerSize;
    if (!isIntegerSize(offsetSize) || !isIntegerSize(referenceSize) || objectCount == 0 || topObject >= objectCount
        || tableOffset < 8 || tableOffset > tableEnd || objectCount > (tableEnd - tableOffset) / offsetSize)
        return false;

    auto objectOffset = [&](std::uint64_t index) {
        return readBigEndian(bytes.data() + tableOffset + index * offsetSize, offsetSize);
    };
    // The references of a container, as a span of the file; empty for other objects.
    struct Children {
        std::uint64_t first = 0;
        std::uint64_t count = 0;
        bool valid = true;
    };
    // An object's element count, from its marker or the integer after it, and where its body starts.
    struct Extent {
        std::uint64_t count = 0;
        std::uint64_t body = 0;
        bool valid = false;
    };
    auto extentAt = [&](std::uint64_t offset) {
        std::uint64_t count = bytes[offset] & 0x0F;
        std::uint64_t cursor = offset + 1;
        if (count == 0x0F) {
            if (cursor >= tableOffset || (bytes[cursor] >> 4) != 0x1)
                return Extent {};
            std::size_t size = std::size_t(1) << (bytes[cursor] & 0x0F);
            if (size > 8 || cursor + 1 + size > tableOffset)
                return Extent {};
            count = readBigEndian(bytes.data() + cursor + 1, size);
            cursor += 1 + size;
        }
        return Extent {count, cursor, true};
    };
    // libplist aborts on a dictionary key that is not a string or that holds a NUL character.
    auto isAcceptableKey = [&](std::uint64_t index) {
        if (index >= objectCount)
            return false;
        std::uint64_t offset = objectOffset(index);
        if (offset < 8 || offset >= tableOffset)
            return false;
        std::uint8_t kind = bytes[offset] >> 4;
        if (kind != 0x5 && kind != 0x6)
            return false;
        Extent extent = extentAt(offset);
        std::size_t unitSize = kind == 0x5 ? 1 : 2;
        if (!extent.valid || extent.count > (tableOffset - extent.body) / unitSize)
            return false;
        for (std::uint64_t unit = 0; unit < extent.count; ++unit) {
            if (readBigEndian(bytes.data() + extent.body + unit * unitSize, unitSize) == 0)
                return false;
        }
        return true;
    };
    auto childrenOf = [&](std::uint64_t index) {
        Children children;
        std::uint64_t offset = objectOffset(index);
        if (offset < 8 || offset >= tableOffset)
            return Children {0, 0, false};
        std::uint8_t kind = bytes[offset] >> 4;
        bool isContainer = kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
        if (!isContainer)
            return children;
        Extent extent = extentAt(offset);
        if (!extent.valid)
            return Children {0, 0, false};
        std::uint64_t count = extent.count;
        std::uint64_t cursor = extent.body;
        if (kind == 0xD) {
            if (count > std::numeric_limits<std::uint64_t>::max() / 2)
                return Children {0, 0, false};
            count *= 2;
        }
        if (count > (tableOffset - cursor) / referenceSize)
            return Children {0, 0, false};
        if (kind == 0xD) {
            for (std::uint64_t key = 0; key < count / 2; ++key) {
                if (!isAcceptableKey(readBigEndian(bytes.data() + cursor + key * referenceSize, referenceSize)))
                    return Children {0, 0, false};
            }
        }
        return Children {cursor, count, true};
    };

    // Heights and expanded sizes, filled in post-order; a container's height is one more than its
    // tallest child's, its size one more than the sum of its children's.
    constexpr int unknown = -1, inProgress = -2;
    std::vector<int> height(objectCount, unknown);
    std::vector<std::uint64_t> size(objectCount, 0);
    auto addSizes = [](std::uint64_t a, std::uint64_t b) {
        return std::min<std::uint64_t>(a + b, PropertyList::maxObjects + 1);
    };
    struct Frame {
        std::uint64_t object;
        Children children;
        std::uint64_t next = 0;
        int tallest = 0;
        std::uint64_t total = 1;
    };
    std::vector<Frame> path;
    auto enter = [&](std::uint64_t object) {
        Children children = childrenOf(object);
        if (!children.valid)
            return false;
        height[object] = inProgress;
        path.push_back({object, children});
        return path.size() <= static_cast<std::size_t>(PropertyList::maxDepth) + 1;
    };
    if (!enter(topObject))
        return false;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.children.count) {
            height[frame.object] = frame.tallest + (frame.children.count ? 1 : 0);
            size[frame.object] = frame.total;
            if (frame.total > PropertyList::maxObjects)
                return false;
            int finished = height[frame.object];
            std::uint64_t finishedSize = frame.total;
            path.pop_back();
            if (!path.empty()) {
                path.back().tallest = std::max(path.back().tallest, finished);
                path.back().total = addSizes(path.back().total, finishedSize);
            }
            continue;
        }
        std::uint64_t child = readBigEndian(
            bytes.data() + frame.children.first + frame.next * referenceSize, referenceSize);
        ++frame.next;
        if (child >= objectCount || height[child] == inProgress)
            return false;
        if (height[child] != unknown) {
            frame.tallest = std::max(frame.tallest, height[child]);
            frame.total = addSizes(frame.total, size[child]);
            if (frame.total > PropertyList::maxObjects)
                return false;
            continue;
        }
        if (!enter(child))
            return false;
    }
    return height[topObject] <= PropertyList::maxDepth;
}


plist_t fromValue(const Value& value, int depth, std::string* error)
{
    if (depth > PropertyList::maxDepth) {
        fail(error, "nested too deeply");
        return nullptr;
    }
    switch (value.type()) {
    case Value::Type::Boolean:
        return plist_new_bool(*value.boolValue() ? 1 : 0);
    case Value::Type::Integer:
        return plist_new_uint(static_cast<uint64_t>(*value.integerValue()));
    case Value::Type::Double:
        return plist_new_real(*value.doubleValue());
    case Value::Type::String: {
        auto text = *value.stringValue();
        if (text.find('\0') != std::string::npos) {
            fail(error, "string holds a NUL character");
            return nullptr;
        }
        if (!isUTF8(text)) {
            fail(error, "string is no UTF-8 text");
            return nullptr;
        }
        return plist_new_string(text.c_str());
    }
    case Value::Type::Data: {
        auto* bytes = value.data();
        return plist_new_data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    case Value::Type::Date: {
        auto stored = pairToWrite(storedDate(value.dateValue()->timeIntervalSinceReferenceDate()));
        return plist_new_date(stored.seconds, stored.microseconds);
    }
    case Value::Type::Array: {
        PlistPtr array(plist_new_array());
        for (auto& item : *value.array()) {
            plist_t child = fromValue(item, depth + 1, error);
            if (!child)
                return nullptr;
            plist_array_append_item(array.get(), child);
        }
        return array.release();
    }
    case Value::Type::Dictionary: {
        PlistPtr dictionary(plist_new_dict());
        for (auto& [key, item] : *value.dictionary()) {
            if (key.find('\0') != std::string::npos) {
                fail(error, "dictionary key holds a NUL character");
                return nullptr;
            }
            if (!isUTF8(key)) {
                fail(error, "dictionary key is no UTF-8 text");
                return nullptr;
            }
            plist_t child = fromValue(item, depth + 1, error);
            if (!child)
                return nullptr;
            plist_dict_set_item(dictionary.get(), key.c_str(), child);
        }
        return dictionary.release();
    }
    case Value::Type::Null:
        fail(error, "null has no property-list form");
        return nullptr;
    case Value::Type::Function:
        fail(error, "a function has no property-list form");
        return nullptr;
    }
    return nullptr;
}

}

namespace PropertyList {

std::optional<Value> fromBinary(const Value::Data& bytes, std::string* error)
{
    if (bytes.size() < 8 || std::string_view(reinterpret_cast<const char*>(bytes.data()), 8) != "bplist00") {
        fail(error, "not a binary property list");
        return std::nullopt;
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        fail(error, "too large");
        return std::nullopt;
    }
    if (!nestingIsAcceptable(bytes)) {
        fail(error, "malformed or too deeply nested binary property list");
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    if (!root) {
        fail(error, "malformed binary property list");
        return std::nullopt;
    }
    Value value;
    if (!toValue(root, value, 0, error))
        return std::nullopt;
    return value;
}

std::optional<Value::Data> toBinary(const Value& value, std::string* error)
{
    PlistPtr root(fromValue(value, 0, error));
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes) {
        fail(error, "the property list could not be written");
        return std::nullopt;
    }
    Value::Data out(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
    plist_to_bin_free(bytes);
    return out;
}

}
