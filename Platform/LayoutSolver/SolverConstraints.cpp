#include "LayoutSolver/SolverImpl.h"

#include <algorithm>
#include <cmath>

namespace layout {

SymbolId Solver::Impl::retainVariable(const Variable& variable)
{
    auto [entry, added] = variables.try_emplace(variable.identity(), VariableEntry { variable, noSymbol, 0 });
    if (added)
        entry->second.symbol = tableau.makeSymbol(SymbolKind::External);
    ++entry->second.uses;
    return entry->second.symbol;
}

void Solver::Impl::releaseVariable(const Variable& variable)
{
    auto entry = variables.find(variable.identity());
    if (entry == variables.end() || --entry->second.uses > 0)
        return;
    // No constraint mentions it any more, so it is free: dropping its row loses nothing.
    objective.strip(entry->second.symbol);
    tableau.releaseSymbol(entry->second.symbol);
    variables.erase(entry);
}

// The constraint as a row `0 = expression + slack/error/dummy terms`, in parametric symbols only.
// `magnitude` is the size of the values summed into its constant, which bounds its rounding.
Row Solver::Impl::makeRow(ConstraintEntry& entry, double& magnitude)
{
    const Constraint& constraint = entry.constraint;
    const Expression& expression = constraint.expression();
    Row row(expression.constant);
    magnitude = std::abs(expression.constant);
    for (const Term& term : expression.terms) {
        SymbolId symbol = retainVariable(term.variable);
        if (tableau.isBasic(symbol)) {
            row.add(tableau.row(symbol), term.coefficient, noSymbol, tableau.scratch(), [](SymbolId, bool) {});
            magnitude += std::abs(term.coefficient * tableau.row(symbol).constant());
        } else {
            row.insert(symbol, term.coefficient);
        }
    }

    double priority = constraint.priority();
    bool required = constraint.isRequired();
    if (!required)
        objective.retain(priority);
    switch (constraint.relation()) {
    case Relation::LessOrEqual:
    case Relation::GreaterOrEqual: {
        double sign = constraint.relation() == Relation::LessOrEqual ? 1.0 : -1.0;
        entry.marker = tableau.makeSymbol(SymbolKind::Slack);
        entry.markerCoefficient = sign;
        row.insert(entry.marker, sign);
        if (!required) {
            entry.other = tableau.makeSymbol(SymbolKind::Error);
            row.insert(entry.other, -sign);
            objective.add(priority, entry.other, 1.0);
        }
        break;
    }
    case Relation::Equal:
        if (required) {
            entry.marker = tableau.makeSymbol(SymbolKind::Dummy);
            entry.markerCoefficient = 1.0;
            row.insert(entry.marker, 1.0);
            break;
        }
        entry.marker = tableau.makeSymbol(SymbolKind::Error);
        entry.markerCoefficient = -1.0;
        entry.other = tableau.makeSymbol(SymbolKind::Error);
        row.insert(entry.marker, -1.0);
        row.insert(entry.other, 1.0);
        objective.add(priority, entry.marker, 1.0);
        objective.add(priority, entry.other, 1.0);
        break;
    }
    if (row.constant() < 0)
        row.reverseSign();
    return row;
}

// The symbol the new row is solved for: a user variable if any, else a restricted marker whose
// negative coefficient keeps the row's value non-negative.
SymbolId Solver::Impl::chooseSubject(const Row& row, const ConstraintEntry& entry) const
{
    // Of several, the largest coefficient: dividing by it rounds least.
    SymbolId external = noSymbol;
    double largest = 0;
    for (const Cell& cell : row.cells()) {
        if (tableau.kind(cell.symbol) == SymbolKind::External && std::abs(cell.coefficient) > largest) {
            external = cell.symbol;
            largest = std::abs(cell.coefficient);
        }
    }
    if (external != noSymbol)
        return external;
    for (SymbolId marker : { entry.marker, entry.other }) {
        if (marker != noSymbol && isRestricted(tableau.kind(marker)) && row.coefficient(marker) < 0)
            return marker;
    }
    return noSymbol;
}

// Phase one for a row with no obvious subject: minimise an artificial variable equal to the row;
// the constraint can hold exactly when that minimum is zero.
bool Solver::Impl::addWithArtificialVariable(Row row, double magnitude)
{
    SymbolId art = tableau.makeSymbol(SymbolKind::Slack);
    artificialObjective.clear();
    artificialObjective.retain(0);
    artificialObjective.add(0, row, 1.0);
    tableau.insertRow(art, std::move(row));
    artificial = &artificialObjective;
    bool optimized = optimize(artificialObjective);
    artificial = nullptr;
    bool satisfied = optimized && nearZero(artificialObjective.leadingConstant(), magnitude);
    artificialObjective.clear();

    if (tableau.isBasic(art)) {
        Row artRow = tableau.takeRow(art);
        // Unsatisfied: dropping the row restores the system without the constraint.
        if (satisfied && artRow.hasCells()) {
            SymbolId entering = noSymbol;
            double largest = 0;
            for (const Cell& cell : artRow.cells()) {
                if (isRestricted(tableau.kind(cell.symbol)) && std::abs(cell.coefficient) > largest) {
                    entering = cell.symbol;
                    largest = std::abs(cell.coefficient);
                }
            }
            // Only dummies left: the constraint is implied; keep it as a dummy row so that it
            // takes over when the constraints that imply it go.
            if (entering == noSymbol) {
                entering = artRow.cells().front().symbol;
                artRow.addConstant(-artRow.constant());
            }
            artRow.solveFor(art, entering);
            substituteEverywhere(entering, artRow);
            tableau.insertRow(entering, std::move(artRow));
        }
    }
    // The artificial variable is zero from now on, which is the constraint holding.
    objective.strip(art);
    tableau.releaseSymbol(art);
    return satisfied;
}

Result Solver::Impl::addConstraint(const Constraint& constraint)
{
    if (constraints.contains(constraint.identity()))
        return Result::DuplicateConstraint;
    if (!constraint.expression().isFinite())
        return Result::NonFiniteValue;

    ConstraintEntry entry { constraint };
    entry.constant = constraint.expression().constant;
    double magnitude = 0;
    Row row = makeRow(entry, magnitude);
    SymbolId subject = chooseSubject(row, entry);
    bool onlyDummies = std::all_of(row.cells().begin(), row.cells().end(),
        [&](const Cell& cell) { return tableau.kind(cell.symbol) == SymbolKind::Dummy; });
    if (subject == noSymbol && onlyDummies) {
        if (!nearZero(row.constant(), magnitude)) {
            releaseConstraint(entry);
            return Result::UnsatisfiableConstraint;
        }
        row.addConstant(-row.constant()); // rounding: the row is zero by meaning
        subject = entry.marker;
    }

    if (subject == noSymbol) {
        if (!addWithArtificialVariable(std::move(row), magnitude)) {
            releaseConstraint(entry);
            optimize(objective);
            return Result::UnsatisfiableConstraint;
        }
    } else {
        row.solveFor(subject);
        substituteEverywhere(subject, row);
        tableau.insertRow(subject, std::move(row));
    }
    constraints.emplace(constraint.identity(), std::move(entry));
    return optimize(objective) ? Result::Ok : Result::InternalError;
}

Result Solver::Impl::removeConstraint(const Constraint& constraint)
{
    auto found = constraints.find(constraint.identity());
    if (found == constraints.end())
        return Result::UnknownConstraint;
    ConstraintEntry entry = std::move(found->second);
    constraints.erase(found);

    if (!entry.constraint.isRequired()) {
        double priority = entry.constraint.priority();
        for (SymbolId error : { entry.marker, entry.other }) {
            if (error == noSymbol || tableau.kind(error) != SymbolKind::Error)
                continue;
            if (tableau.isBasic(error))
                objective.add(priority, tableau.row(error), -1.0);
            else
                objective.add(priority, error, -1.0);
        }
    }
    // Bring the marker into the basis and drop its row: what remains is the system without it.
    if (!tableau.isBasic(entry.marker)) {
        SymbolId leaving = markerLeavingRow(entry.marker);
        if (leaving != noSymbol)
            pivot(leaving, entry.marker);
    }
    releaseConstraint(entry);
    return optimize(objective) ? Result::Ok : Result::InternalError;
}

// Frees what `makeRow` took: the variables, the constraint's own symbols and its priority level.
void Solver::Impl::releaseConstraint(const ConstraintEntry& entry)
{
    for (SymbolId symbol : { entry.marker, entry.other }) {
        if (symbol == noSymbol)
            continue;
        objective.strip(symbol);
        tableau.releaseSymbol(symbol);
    }
    if (!entry.constraint.isRequired())
        objective.release(entry.constraint.priority());
    for (const Term& term : entry.constraint.expression().terms)
        releaseVariable(term.variable);
}

// A new constant c' for a row with marker coefficient m is the old system with the marker shifted
// by (c' - c)/m. False when a row of dummies, which must stay zero, would move.
bool Solver::Impl::shiftMarker(const ConstraintEntry& entry, double shift)
{
    SymbolId marker = entry.marker;
    auto move = [&](SymbolId basic, double delta) {
        tableau.addToConstant(basic, delta);
        SymbolKind kind = tableau.kind(basic);
        if (kind == SymbolKind::Dummy)
            return nearZero(delta);
        if (isRestricted(kind) && tableau.row(basic).constant() < 0)
            infeasible.push_back(basic);
        return true;
    };
    if (tableau.isBasic(marker))
        return move(marker, -shift);
    bool consistent = true;
    for (SymbolId basic : tableau.rowsContaining(marker))
        consistent = move(basic, tableau.row(basic).coefficient(marker) * shift) && consistent;
    return consistent;
}

Result Solver::Impl::setConstant(const Constraint& constraint, double constant)
{
    auto found = constraints.find(constraint.identity());
    if (found == constraints.end())
        return Result::UnknownConstraint;
    if (!std::isfinite(constant))
        return Result::NonFiniteValue;
    ConstraintEntry& entry = found->second;
    double shift = (constant - entry.constant) / entry.markerCoefficient;
    if (shiftMarker(entry, shift) && dualOptimize()) {
        entry.constant = constant;
        return Result::Ok;
    }
    shiftMarker(entry, -shift);
    return dualOptimize() ? Result::UnsatisfiableConstraint : Result::InternalError;
}

}
