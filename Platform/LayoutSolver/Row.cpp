/*
 * Implements the row operations over cells kept sorted by symbol: lookup by binary search,
 * insertion that merges and erases cancelled cells, and the solving and substitution steps that
 * pivots use.
 */
#include "LayoutSolver/Row.h"

#include <algorithm>

namespace layout {

namespace {

// Gives the first cell whose symbol is not below `symbol`, which is also the insertion point, so
// callers must still check that it matches.
template<typename Cells>
auto findCell(Cells& cells, SymbolId symbol)
{
    return std::lower_bound(cells.begin(), cells.end(), symbol,
        [](const Cell& cell, SymbolId wanted) { return cell.symbol < wanted; });
}

}

double Row::coefficient(SymbolId symbol) const
{
    auto cell = findCell(m_cells, symbol);
    if (cell == m_cells.end() || cell->symbol != symbol)
        return 0;
    return cell->coefficient;
}

void Row::insert(SymbolId symbol, double coefficient)
{
    auto cell = findCell(m_cells, symbol);
    if (cell != m_cells.end() && cell->symbol == symbol) {
        cell->coefficient += coefficient;
        // A sum that cancels to near zero is erased, keeping the rule that no cell is noise.
        if (nearZero(cell->coefficient))
            m_cells.erase(cell);
        return;
    }
    if (!nearZero(coefficient))
        m_cells.insert(cell, { symbol, coefficient });
}

bool Row::remove(SymbolId symbol)
{
    auto cell = findCell(m_cells, symbol);
    if (cell == m_cells.end() || cell->symbol != symbol)
        return false;
    m_cells.erase(cell);
    return true;
}

void Row::add(const Row& other, double factor)
{
    // A fresh scratch and a no-op callback, for rows that keep no column index.
    std::vector<Cell> scratch;
    add(other, factor, noSymbol, scratch, [](SymbolId, bool) {});
}

void Row::reverseSign()
{
    m_constant = -m_constant;
    for (Cell& cell : m_cells)
        cell.coefficient = -cell.coefficient;
}

void Row::solveFor(SymbolId symbol)
{
    // The symbol must have a cell: for `0 = 4 + 2x` the factor is -0.5, giving `x = -2`.
    double factor = -1.0 / coefficient(symbol);
    remove(symbol);
    m_constant *= factor;
    for (Cell& cell : m_cells)
        cell.coefficient *= factor;
}

void Row::solveFor(SymbolId lhs, SymbolId rhs)
{
    // Adding -lhs turns `lhs = this` into `0 = this - lhs`, which the one-symbol form solves for
    // rhs.
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool Row::substitute(SymbolId symbol, const Row& expression, std::vector<Cell>& scratch)
{
    double factor = coefficient(symbol);
    if (factor == 0)
        return false;
    // Passing `symbol` as the skip drops its own cell while factor·expression takes its place.
    add(expression, factor, symbol, scratch, [](SymbolId, bool) {});
    return true;
}

}
