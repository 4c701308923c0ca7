#include "LayoutSolver/SolverImpl.h"

#include <algorithm>
#include <cmath>

namespace layout {

std::size_t Solver::Impl::iterationLimit() const
{
    // Bland's rule terminates; the limit only turns a numerical fault into a reported error.
    return 10'000 + 100 * static_cast<std::size_t>(tableau.symbolLimit());
}

void Solver::Impl::substituteEverywhere(SymbolId symbol, const Row& expression)
{
    tableau.substitute(symbol, expression, infeasible);
    objective.substitute(symbol, expression);
    if (artificial)
        artificial->substitute(symbol, expression);
}

void Solver::Impl::pivot(SymbolId leaving, SymbolId entering)
{
    Row row = tableau.takeRow(leaving);
    row.solveFor(leaving, entering);
    substituteEverywhere(entering, row);
    tableau.insertRow(entering, std::move(row));
}

// Primal simplex: the tableau is feasible; pivot until no symbol lowers the objective.
bool Solver::Impl::optimize(Objective& target)
{
    for (std::size_t iteration = 0; iteration < iterationLimit(); ++iteration) {
        SymbolId entering = target.enteringSymbol(tableau);
        if (entering == noSymbol)
            return true;
        SymbolId leaving = leavingRow(entering);
        if (leaving == noSymbol)
            return false; // unbounded: impossible while every cost is an error ≥ 0
        pivot(leaving, entering);
    }
    return false;
}

// Dual simplex: the objective is minimal but some rows went negative after a constant moved.
bool Solver::Impl::dualOptimize()
{
    for (std::size_t iteration = 0; iteration < iterationLimit(); ++iteration) {
        if (infeasible.empty())
            return true;
        SymbolId leaving = infeasible.back();
        infeasible.pop_back();
        if (!tableau.isBasic(leaving) || tableau.row(leaving).constant() >= -epsilon)
            continue;
        const Row& row = tableau.row(leaving);
        SymbolId entering = dualEnteringSymbol(row);
        if (entering == noSymbol) {
            if (isRoundingNoise(row)) {
                tableau.addToConstant(leaving, -row.constant());
                continue;
            }
            infeasible.push_back(leaving);
            return false; // the required constraints cannot all hold
        }
        pivot(leaving, entering);
    }
    return false;
}

// A row a hair below zero whose only way back is through dummies: rounding in a tight, ill-scaled
// row, not a conflict. Its error grows with its coefficients.
bool Solver::Impl::isRoundingNoise(const Row& row) const
{
    double largest = 0;
    for (const Cell& cell : row.cells())
        largest = std::max(largest, std::abs(cell.coefficient));
    return nearZero(row.constant(), largest);
}

// The row that first hits zero as `entering` grows; ties go to the lowest symbol (Bland's rule).
SymbolId Solver::Impl::leavingRow(SymbolId entering) const
{
    SymbolId found = noSymbol;
    double bestRatio = 0;
    for (SymbolId basic : tableau.rowsContaining(entering)) {
        if (!isRestricted(tableau.kind(basic)))
            continue;
        const Row& row = tableau.row(basic);
        double coefficient = row.coefficient(entering);
        if (coefficient >= 0)
            continue;
        double ratio = -row.constant() / coefficient;
        if (found == noSymbol || ratio < bestRatio || (ratio == bestRatio && basic < found)) {
            found = basic;
            bestRatio = ratio;
        }
    }
    return found;
}

// The symbol that repairs a negative row at the least cost to the objective.
SymbolId Solver::Impl::dualEnteringSymbol(const Row& row) const
{
    SymbolId found = noSymbol;
    double foundCoefficient = 0;
    for (const Cell& cell : row.cells()) {
        if (cell.coefficient <= 0 || tableau.kind(cell.symbol) == SymbolKind::Dummy)
            continue;
        if (found == noSymbol || objective.compareScaledCosts(cell.symbol, cell.coefficient, found, foundCoefficient) < 0) {
            found = cell.symbol;
            foundCoefficient = cell.coefficient;
        }
    }
    return found;
}

// The row through which a removed constraint's marker enters the basis, chosen so that every
// other restricted row stays feasible. Rows of dummies must keep their zero, so they come first.
SymbolId Solver::Impl::markerLeavingRow(SymbolId marker) const
{
    SymbolId dummy = noSymbol, first = noSymbol, second = noSymbol, third = noSymbol;
    double firstRatio = 0, secondRatio = 0;
    for (SymbolId basic : tableau.rowsContaining(marker)) {
        SymbolKind kind = tableau.kind(basic);
        if (kind == SymbolKind::Dummy) {
            if (basic < dummy)
                dummy = basic;
            continue;
        }
        if (kind == SymbolKind::External) {
            if (basic < third)
                third = basic;
            continue;
        }
        const Row& row = tableau.row(basic);
        double coefficient = row.coefficient(marker);
        if (coefficient < 0) {
            double ratio = -row.constant() / coefficient;
            if (first == noSymbol || ratio < firstRatio || (ratio == firstRatio && basic < first)) {
                first = basic;
                firstRatio = ratio;
            }
        } else {
            double ratio = row.constant() / coefficient;
            if (second == noSymbol || ratio < secondRatio || (ratio == secondRatio && basic < second)) {
                second = basic;
                secondRatio = ratio;
            }
        }
    }
    for (SymbolId choice : { dummy, first, second, third }) {
        if (choice != noSymbol)
            return choice;
    }
    return noSymbol;
}

}
