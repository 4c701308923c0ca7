/*
 * Writes and reads the maker note as a byte buffer. encode turns each dictionary entry into an IFD
 * entry through tagNumber and entryFor, orders them by tag, and lays out the header, the entry
 * table and a trailing data area. decode checks the header and walks the entry table, taking each
 * supported value inline or from its offset. Multi-byte numbers are big-endian both ways through
 * put16/put32 and get16/get32.
 */
#include "ImageIO/AppleMakerNote.h"

#include <charconv>
#include <cstring>
#include <map>

namespace AppleMakerNote {

namespace {

constexpr char signature[] = "Apple iOS"; // with its terminating NUL: 10 bytes
// The 10-byte signature, the 2-byte version and "MM" make 14 bytes; the entry count follows at
// offset 14.
constexpr std::size_t headerSize = 14;
constexpr std::uint16_t typeASCII = 2, typeUndefined = 7, typeSignedLong = 9;
// A note larger than this is not one the platform writes; reading stops there.
constexpr std::size_t largestNote = 1 << 20;

void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value >> 16));
    put16(out, static_cast<std::uint16_t>(value));
}

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t get32(const std::uint8_t* p) { return (std::uint32_t(get16(p)) << 16) | get16(p + 2); }

// Accepts plain decimal digits only: "271" gives 271, while "", "+1", "0x10" and "70000" give
// none; leading zeros pass, so "01" and "1" both name tag 1.
std::optional<std::uint16_t> tagNumber(const std::string& key)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

struct Entry {
    std::uint16_t type;
    std::vector<std::uint8_t> bytes;
    std::uint32_t count;
};

// An ASCII entry carries the text plus a terminating NUL, so "abc" counts 4 bytes and fits inline;
// integers outside int32 and other kinds give none.
std::optional<Entry> entryFor(const Value& value)
{
    if (auto text = value.stringValue(); value.isString() && text) {
        Entry entry { typeASCII, std::vector<std::uint8_t>(text->begin(), text->end()), 0 };
        entry.bytes.push_back(0);
        entry.count = static_cast<std::uint32_t>(entry.bytes.size());
        return entry;
    }
    if (value.isInteger()) {
        std::int64_t number = *value.integerValue();
        if (number < INT32_MIN || number > INT32_MAX)
            return std::nullopt;
        Entry entry { typeSignedLong, {}, 1 };
        put32(entry.bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(number)));
        return entry;
    }
    if (const auto* data = value.data()) {
        return Entry { typeUndefined, *data, static_cast<std::uint32_t>(data->size()) };
    }
    return std::nullopt;
}

}

std::optional<std::vector<std::uint8_t>> encode(const Value::Dictionary& entries)
{
    // IFD entries go in increasing tag order.
    std::map<std::uint16_t, Entry> byTag;
    for (const auto& [key, value] : entries) {
        auto tag = tagNumber(key);
        auto entry = entryFor(value);
        if (!tag || !entry)
            return std::nullopt;
        // When two keys name the same tag, the later key in dictionary order wins, so "1" replaces
        // "01".
        byTag[*tag] = std::move(*entry);
    }
    std::vector<std::uint8_t> note(signature, signature + sizeof signature);
    put16(note, 1);
    note.push_back('M');
    note.push_back('M');
    put16(note, static_cast<std::uint16_t>(byTag.size()));
    // Here note holds 16 bytes, so with two entries the data area starts at 16 + 2 × 12 + 4 = 44,
    // past the table and the next-IFD link.
    std::size_t dataOffset = note.size() + byTag.size() * 12 + 4;
    std::vector<std::uint8_t> data;
    for (const auto& [tag, entry] : byTag) {
        put16(note, tag);
        put16(note, entry.type);
        put32(note, entry.count);
        // Values of up to four bytes sit zero-padded in the entry's own value field; longer ones
        // get an offset into the data area.
        if (entry.bytes.size() <= 4) {
            std::vector<std::uint8_t> inline4 = entry.bytes;
            inline4.resize(4, 0);
            note.insert(note.end(), inline4.begin(), inline4.end());
            continue;
        }
        put32(note, static_cast<std::uint32_t>(dataOffset + data.size()));
        data.insert(data.end(), entry.bytes.begin(), entry.bytes.end());
        // Keeps every value in the data area at an even offset.
        if (data.size() % 2)
            data.push_back(0);
    }
    put32(note, 0); // no next IFD
    note.insert(note.end(), data.begin(), data.end());
    return note;
}

std::optional<Value::Dictionary> decode(const std::uint8_t* bytes, std::size_t size)
{
    // The memcmp covers the signature's NUL too; the version bytes at 10 and 11 are not checked.
    if (!bytes || size < headerSize + 2 || size > largestNote || std::memcmp(bytes, signature, sizeof signature) != 0
        || bytes[12] != 'M' || bytes[13] != 'M')
        return std::nullopt;
    std::size_t count = get16(bytes + headerSize);
    if (headerSize + 2 + count * 12 > size)
        return std::nullopt;
    Value::Dictionary entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* field = bytes + headerSize + 2 + i * 12;
        std::uint16_t tag = get16(field);
        std::uint16_t type = get16(field + 2);
        std::uint32_t components = get32(field + 4);
        std::size_t unit = type == typeSignedLong ? 4 : 1;
        if (type != typeASCII && type != typeUndefined && type != typeSignedLong)
            continue;
        // Dividing instead of multiplying keeps components × unit from overflowing, and bounds
        // length by size.
        if (components > size / unit)
            continue;
        std::size_t length = components * unit;
        const std::uint8_t* value = field + 8;
        if (length > 4) {
            std::uint32_t offset = get32(field + 8);
            // Written as a subtraction so offset + length cannot overflow.
            if (offset > size || length > size - offset)
                continue;
            value = bytes + offset;
        }
        std::string key = std::to_string(tag);
        if (type == typeASCII) {
            std::string text(reinterpret_cast<const char*>(value), length);
            if (auto end = text.find('\0'); end != std::string::npos)
                text.resize(end);
            entries[key] = Value(text);
        } else if (type == typeSignedLong && components == 1) {
            entries[key] = Value(static_cast<long long>(static_cast<std::int32_t>(get32(value))));
        } else if (type == typeUndefined) {
            entries[key] = Value(Value::Data(value, value + length));
        }
    }
    return entries;
}

}
