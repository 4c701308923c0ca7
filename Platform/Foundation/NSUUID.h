#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit universally unique identifier. A new one is random (version 4).
class NSUUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    NSUUID();
    explicit NSUUID(const Bytes& bytes) : m_bytes(bytes) { }
    // Reads "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" in either case; empty for anything else.
    static std::optional<NSUUID> fromUUIDString(std::string_view text);

    // Upper case, 8-4-4-4-12 hexadecimal digits.
    std::string UUIDString() const;
    const Bytes& bytes() const { return m_bytes; }

    auto operator<=>(const NSUUID&) const = default;

private:
    Bytes m_bytes {};
};
