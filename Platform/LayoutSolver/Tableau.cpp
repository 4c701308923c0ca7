/*
 * Keeps the simplex tableau as one entry per symbol: its kind, its row when basic, and a column
 * listing the basic symbols whose rows mention it. Rows only change through insertRow, takeRow,
 * substitute and unlink, and each of these updates the column lists so they stay a reverse index
 * of the rows. Symbol numbers come from the free list before the table grows. Rows are moved in
 * and out rather than copied.
 */
#include "LayoutSolver/Tableau.h"

#include <algorithm>

namespace layout {

SymbolId Tableau::makeSymbol(SymbolKind kind)
{
    SymbolId symbol;
    if (!m_freeSymbols.empty()) {
        symbol = m_freeSymbols.back();
        m_freeSymbols.pop_back();
    } else {
        // A new number is the table's size, so numbers stay dense and symbolLimit grows by one.
        symbol = static_cast<SymbolId>(m_symbols.size());
        m_symbols.emplace_back();
    }
    // A reused entry was stripped on release, which leaves it non-basic with an empty row and
    // column, so only its kind needs setting.
    m_symbols[symbol].kind = kind;
    return symbol;
}

void Tableau::releaseSymbol(SymbolId symbol)
{
    // Stripping first means no row or column still names this number when makeSymbol hands it out
    // again.
    strip(symbol);
    m_freeSymbols.push_back(symbol);
}

void Tableau::strip(SymbolId symbol)
{
    // takeRow unlinks the symbol's own row from other columns; the loop below then removes its
    // cells from the rows where it is parametric.
    if (isBasic(symbol))
        takeRow(symbol);
    Entry& entry = m_symbols[symbol];
    for (SymbolId basic : entry.column)
        m_symbols[basic].row.remove(symbol);
    entry.column.clear();
}

void Tableau::insertRow(SymbolId basic, Row row)
{
    // Each symbol of the row records `basic` in its column, which is how substitute later finds
    // this row.
    for (const Cell& cell : row.cells())
        m_symbols[cell.symbol].column.push_back(basic);
    Entry& entry = m_symbols[basic];
    entry.basic = true;
    entry.row = std::move(row);
}

Row Tableau::takeRow(SymbolId basic)
{
    Entry& entry = m_symbols[basic];
    entry.basic = false;
    Row row = std::move(entry.row);
    // The moved-from row is reset so the entry holds a known empty row.
    entry.row = Row();
    for (const Cell& cell : row.cells())
        unlink(cell.symbol, basic);
    return row;
}

void Tableau::substitute(SymbolId symbol, const Row& expression, std::vector<SymbolId>& infeasible)
{
    // The column is taken out first because the callbacks below push into and unlink from other
    // columns while these rows are walked; once substituted, no row contains `symbol` any more.
    std::vector<SymbolId> rows = std::move(m_symbols[symbol].column);
    m_symbols[symbol].column.clear();
    for (SymbolId basic : rows) {
        Entry& entry = m_symbols[basic];
        // Worked example: a row x = 3 + 2s with s replaced by 1 + t has factor 2 and becomes x = 5
        // + 2t. In the callback, `appeared` means a symbol gained a cell in this row and `false`
        // means its cell cancelled to nothing.
        double factor = entry.row.coefficient(symbol);
        entry.row.add(expression, factor, symbol, m_scratch, [&](SymbolId changed, bool appeared) {
            if (appeared)
                m_symbols[changed].column.push_back(basic);
            else
                unlink(changed, basic);
        });
        // Slack and error symbols must stay ≥ 0, so a restricted basic row with a negative
        // constant is reported to the caller.
        if (isRestricted(entry.kind) && entry.row.constant() < 0)
            infeasible.push_back(basic);
    }
    // Hand the storage back: the symbol will be basic for a while, then parametric again.
    rows.clear();
    // The storage is reused only if nothing was pushed into this column meanwhile, so no new entry
    // is overwritten.
    if (m_symbols[symbol].column.empty())
        m_symbols[symbol].column = std::move(rows);
}

void Tableau::unlink(SymbolId symbol, SymbolId basic)
{
    std::vector<SymbolId>& column = m_symbols[symbol].column;
    // The order of a column does not matter: the found entry is overwritten by the last and the
    // last popped. An absent entry is ignored.
    auto found = std::find(column.begin(), column.end(), basic);
    if (found == column.end())
        return;
    *found = column.back();
    column.pop_back();
}

void Tableau::clear()
{
    // Numbering restarts at zero; the scratch buffer keeps its storage.
    m_symbols.clear();
    m_freeSymbols.clear();
}

}
