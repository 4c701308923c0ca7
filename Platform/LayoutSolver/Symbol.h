#pragma once

#include <cstdint>
#include <limits>

namespace layout {

// Columns of the simplex tableau, numbered densely so that tables index them directly.
using SymbolId = std::uint32_t;
inline constexpr SymbolId noSymbol = std::numeric_limits<SymbolId>::max();

enum class SymbolKind : std::uint8_t {
    External, // a user variable: unrestricted in sign
    Slack, // turns an inequality into an equation; ≥ 0
    Error, // how far a non-required constraint is from holding; ≥ 0, costs in the objective
    Dummy, // marks a required equation; always 0, never enters the basis
};

inline bool isRestricted(SymbolKind kind) { return kind == SymbolKind::Slack || kind == SymbolKind::Error; }

}
