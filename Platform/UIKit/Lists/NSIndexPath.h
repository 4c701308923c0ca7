#pragma once

#include <compare>
#include <cstddef>
#include <functional>

// A position in a list: a section and an item (a row, for tables) within it. Index paths order
// by section, then item.
struct NSIndexPath {
    long section { 0 };
    long item { 0 };

    static NSIndexPath forItem(long item, long section) { return { section, item }; }
    static NSIndexPath forRow(long row, long section) { return { section, row }; }
    long row() const { return item; }

    auto operator<=>(const NSIndexPath&) const = default;
};

template<>
struct std::hash<NSIndexPath> {
    std::size_t operator()(const NSIndexPath& path) const noexcept
    {
        return std::hash<long>()(path.section) * 1000003u ^ std::hash<long>()(path.item);
    }
};
