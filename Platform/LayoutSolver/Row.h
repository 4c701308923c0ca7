#pragma once

#include "LayoutSolver/Symbol.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace layout {

// Coefficients this small are rounding noise, and values this close to zero are zero.
inline constexpr double epsilon = 1.0e-8;
inline bool nearZero(double value) { return std::abs(value) < epsilon; }
// For a value left after summing terms as large as `magnitude`, where rounding grows with size.
inline bool nearZero(double value, double magnitude) { return std::abs(value) < epsilon * std::max(1.0, magnitude); }

struct Cell {
    SymbolId symbol;
    double coefficient;
};

// `constant + Σ coefficient·symbol`, cells sorted by symbol and never near zero. As a row of the
// tableau it gives its basic symbol's value in terms of parametric symbols.
class Row {
public:
    Row() = default;
    explicit Row(double constant)
        : m_constant(constant)
    {
    }

    double constant() const { return m_constant; }
    const std::vector<Cell>& cells() const { return m_cells; }
    bool hasCells() const { return !m_cells.empty(); }
    double coefficient(SymbolId symbol) const;

    void addConstant(double delta) { m_constant += delta; }
    void insert(SymbolId symbol, double coefficient);
    bool remove(SymbolId symbol);
    void add(const Row& other, double factor);
    void reverseSign();

    // Turns `0 = this` into `symbol = this'`, dropping `symbol` from the cells.
    void solveFor(SymbolId symbol);
    // Turns `lhs = this` (lhs basic) into `rhs = this'`.
    void solveFor(SymbolId lhs, SymbolId rhs);

    // Replaces `symbol` by `expression`; false when the row had no such cell.
    bool substitute(SymbolId symbol, const Row& expression, std::vector<Cell>& scratch);

    // Adds factor·other, dropping the cell of `skip`, through `scratch` so that rows of the
    // tableau reuse their storage. `changed(symbol, appeared)` hears of every cell that appears
    // or cancels out, so the tableau can keep its column index.
    template<typename Changed>
    void add(const Row& other, double factor, SymbolId skip, std::vector<Cell>& scratch, Changed&& changed);

private:
    double m_constant { 0 };
    std::vector<Cell> m_cells;
};

template<typename Changed>
void Row::add(const Row& other, double factor, SymbolId skip, std::vector<Cell>& scratch, Changed&& changed)
{
    m_constant += factor * other.m_constant;
    scratch.clear();
    scratch.reserve(m_cells.size() + other.m_cells.size());
    auto mine = m_cells.begin();
    auto theirs = other.m_cells.begin();
    while (mine != m_cells.end() || theirs != other.m_cells.end()) {
        if (theirs == other.m_cells.end() || (mine != m_cells.end() && mine->symbol < theirs->symbol)) {
            if (mine->symbol != skip)
                scratch.push_back(*mine);
            ++mine;
            continue;
        }
        if (mine == m_cells.end() || theirs->symbol < mine->symbol) {
            double coefficient = factor * theirs->coefficient;
            if (!nearZero(coefficient)) {
                scratch.push_back({ theirs->symbol, coefficient });
                changed(theirs->symbol, true);
            }
            ++theirs;
            continue;
        }
        double coefficient = mine->coefficient + factor * theirs->coefficient;
        if (nearZero(coefficient))
            changed(mine->symbol, false);
        else
            scratch.push_back({ mine->symbol, coefficient });
        ++mine;
        ++theirs;
    }
    m_cells.swap(scratch);
}

}
