/*
 * Keeps one reference-counted cost row per priority, highest priority first, edited as the tableau
 * changes. enteringSymbol and compareScaledCosts read the levels top-down, so a difference at a
 * higher priority outweighs any difference below it.
 */
#include "LayoutSolver/Objective.h"

#include "LayoutSolver/Tableau.h"

#include <algorithm>

namespace layout {

Objective::Level* Objective::level(double priority)
{
    for (Level& level : m_levels) {
        if (level.priority == priority)
            return &level;
    }
    return nullptr;
}

void Objective::retain(double priority)
{
    if (Level* existing = level(priority)) {
        ++existing->users;
        return;
    }
    auto position = std::find_if(m_levels.begin(), m_levels.end(),
        [&](const Level& level) { return level.priority < priority; });
    // Inserted before the first lower priority, which keeps the levels in descending order: [1000,
    // 1] plus 500 gives [1000, 500, 1].
    m_levels.insert(position, Level { priority, 1, Row() });
}

void Objective::release(double priority)
{
    Level* existing = level(priority);
    if (!existing || --existing->users > 0)
        return;
    // A level is erased once its last user releases it. Releasing an unknown priority does
    // nothing.
    m_levels.erase(m_levels.begin() + (existing - m_levels.data()));
}

void Objective::add(double priority, SymbolId symbol, double factor)
{
    // Adding to a priority that has no level is ignored.
    if (Level* existing = level(priority))
        existing->row.insert(symbol, factor);
}

void Objective::add(double priority, const Row& row, double factor)
{
    if (Level* existing = level(priority))
        existing->row.add(row, factor, noSymbol, m_scratch, [](SymbolId, bool) {});
}

void Objective::substitute(SymbolId symbol, const Row& expression)
{
    for (Level& level : m_levels)
        level.row.substitute(symbol, expression, m_scratch);
}

void Objective::strip(SymbolId symbol)
{
    for (Level& level : m_levels)
        level.row.remove(symbol);
}

SymbolId Objective::enteringSymbol(const Tableau& tableau)
{
    if (m_seen.size() < tableau.symbolLimit())
        m_seen.resize(tableau.symbolLimit(), 0);
    // A scan counter marks seen symbols without clearing m_seen on each call. If the counter wraps
    // to zero, the marks are wiped and counting restarts at 1.
    if (++m_scan == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_scan = 1;
    }
    // A symbol's cost takes the sign of its first coefficient from the top; lower levels only
    // decide symbols that the levels above leave at zero.
    SymbolId best = noSymbol;
    for (const Level& level : m_levels) {
        for (const Cell& cell : level.row.cells()) {
            // The rest of this level is skipped once a cell reaches best, and best only ever moves
            // to a smaller symbol.
            if (cell.symbol >= best)
                break;
            if (m_seen[cell.symbol] == m_scan)
                continue;
            // Marked even when the coefficient is positive or the symbol is a dummy, so a lower
            // level cannot override that decision.
            m_seen[cell.symbol] = m_scan;
            if (cell.coefficient < 0 && tableau.kind(cell.symbol) != SymbolKind::Dummy)
                best = cell.symbol;
        }
    }
    return best;
}

int Objective::compareScaledCosts(SymbolId a, double scaleA, SymbolId b, double scaleB) const
{
    for (const Level& level : m_levels) {
        double costA = level.row.coefficient(a) / scaleA;
        double costB = level.row.coefficient(b) / scaleB;
        // Costs within epsilon of each other count as equal and leave the decision to the next
        // level.
        if (costA < costB - epsilon)
            return -1;
        if (costA > costB + epsilon)
            return 1;
    }
    return 0;
}

void Objective::clear()
{
    m_levels.clear();
}

}
