#pragma once

#include "LayoutSolver/Row.h"
#include "LayoutSolver/Symbol.h"

#include <vector>

namespace layout {

// The simplex tableau: one row per basic symbol, and for every symbol the basic symbols whose rows
// mention it, so that a pivot touches only the rows it changes. Symbol numbers are reused once a
// symbol is released.
class Tableau {
public:
    SymbolId makeSymbol(SymbolKind kind);
    // Removes every trace of `symbol` (its row if basic, its cells elsewhere) and frees its number.
    void releaseSymbol(SymbolId symbol);
    // Removes every trace of `symbol` but keeps it.
    void strip(SymbolId symbol);

    SymbolKind kind(SymbolId symbol) const { return m_symbols[symbol].kind; }
    bool isBasic(SymbolId symbol) const { return m_symbols[symbol].basic; }
    const Row& row(SymbolId basic) const { return m_symbols[basic].row; }
    const std::vector<SymbolId>& rowsContaining(SymbolId symbol) const { return m_symbols[symbol].column; }
    // One past the largest symbol number in use.
    SymbolId symbolLimit() const { return static_cast<SymbolId>(m_symbols.size()); }

    void insertRow(SymbolId basic, Row row);
    Row takeRow(SymbolId basic);
    void addToConstant(SymbolId basic, double delta) { m_symbols[basic].row.addConstant(delta); }

    // Replaces `symbol` by `expression` in every row; restricted rows left negative go to `infeasible`.
    void substitute(SymbolId symbol, const Row& expression, std::vector<SymbolId>& infeasible);

    std::vector<Cell>& scratch() { return m_scratch; }
    void clear();

private:
    struct Entry {
        SymbolKind kind { SymbolKind::External };
        bool basic { false };
        Row row;
        std::vector<SymbolId> column;
    };

    void unlink(SymbolId symbol, SymbolId basic);

    std::vector<Entry> m_symbols;
    std::vector<SymbolId> m_freeSymbols;
    std::vector<Cell> m_scratch;
};

}
