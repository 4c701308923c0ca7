#pragma once

#include "LayoutSolver/Row.h"
#include "LayoutSolver/Symbol.h"

#include <cstdint>
#include <vector>

namespace layout {

class Tableau;

// What the simplex minimises: one row of error terms per priority in use, compared from the highest
// priority down. A symbol's cost is the column of its coefficients across those rows, so no amount
// of error at a lower priority outweighs any error at a higher one.
class Objective {
public:
    // Levels exist while constraints of their priority do.
    void retain(double priority);
    void release(double priority);

    void add(double priority, SymbolId symbol, double factor);
    void add(double priority, const Row& row, double factor);
    void substitute(SymbolId symbol, const Row& expression);
    void strip(SymbolId symbol);

    // The lowest-numbered symbol whose cost is negative (Bland's rule, so degenerate pivots cannot
    // cycle), or noSymbol when the objective is minimal.
    SymbolId enteringSymbol(const Tableau& tableau);
    // Compares cost(a)/scaleA with cost(b)/scaleB: negative, zero or positive.
    int compareScaledCosts(SymbolId a, double scaleA, SymbolId b, double scaleB) const;

    // The summed error at the highest priority, which is the whole objective when there is one level.
    double leadingConstant() const { return m_levels.empty() ? 0 : m_levels.front().row.constant(); }
    void clear();

private:
    struct Level {
        double priority;
        int users;
        Row row;
    };

    Level* level(double priority);

    std::vector<Level> m_levels; // highest priority first
    std::vector<std::uint32_t> m_seen; // stamps of enteringSymbol's scan
    std::uint32_t m_scan { 0 };
    std::vector<Cell> m_scratch;
};

}
