/*
 * Makes random version 4 UUIDs and converts them to and from their 36-character hyphenated
 * hexadecimal text.
 */
#include "Foundation/NSUUID.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace {

void fillRandom(NSUUID::Bytes& bytes)
{
    size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted with EINTR, so it is called
    // until all 16 bytes are filled; any other error ends the loop.
    while (filled < bytes.size()) {
        auto count = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        filled += static_cast<size_t>(count);
    }
    if (filled == bytes.size())
        return;
    // Kernels without getrandom() still have a random device.
    std::random_device device;
    // The fallback overwrites all 16 bytes, not just the unfilled tail.
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(device());
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

} // namespace

NSUUID::NSUUID()
{
    fillRandom(m_bytes);
    // Sets the version nibble of byte 6 to 4; the next line sets the top two bits of byte 8 to the
    // variant pattern 10.
    m_bytes[6] = static_cast<std::uint8_t>((m_bytes[6] & 0x0F) | 0x40);
    m_bytes[8] = static_cast<std::uint8_t>((m_bytes[8] & 0x3F) | 0x80);
}

std::optional<NSUUID> NSUUID::fromUUIDString(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Bytes bytes {};
    size_t digit = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        int value = hexValue(text[i]);
        if (value < 0)
            return std::nullopt;
        // Digit n fills byte n/2, even digits the high nibble: "E6" gives 0xE0, then 0xE6.
        bytes[digit / 2] = static_cast<std::uint8_t>(bytes[digit / 2] | (digit % 2 ? value : value << 4));
        ++digit;
    }
    return NSUUID(bytes);
}

std::string NSUUID::UUIDString() const
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        // A hyphen before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += hex[m_bytes[i] >> 4];
        text += hex[m_bytes[i] & 0xF];
    }
    return text;
}
