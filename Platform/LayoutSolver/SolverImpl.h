/*
 * Holds the solver's state: the tableau, the main objective, the objective used during phase one,
 * and maps from the identities of variables, constraints and edits to their entries. Variables are
 * counted by the constraint terms that mention them. Each constraint entry remembers the symbols
 * it added, so removal and constant changes can find its row.
 */
#pragma once

#include "LayoutSolver/Constraint.h"
#include "LayoutSolver/Objective.h"
#include "LayoutSolver/Result.h"
#include "LayoutSolver/Solver.h"
#include "LayoutSolver/Tableau.h"

#include <unordered_map>
#include <vector>

namespace layout {

struct Solver::Impl {
    struct VariableEntry {
        Variable variable;
        SymbolId symbol;
        // The number of constraint terms that retained this variable; at zero its symbol and entry
        // go.
        int uses;
    };

    struct ConstraintEntry {
        Constraint constraint;
        // The marker identifies the constraint's row; a constant change moves the marker.
        SymbolId marker { noSymbol };
        // The marker's sign in the row, dividing a constant change into a marker shift.
        double markerCoefficient { 1 };
        // The second symbol, an error of a non-required constraint, or noSymbol.
        SymbolId other { noSymbol };
        // The constant the tableau currently reflects, which setConstant shifts from.
        double constant { 0 };
    };

    struct EditEntry {
        Variable variable;
        Constraint constraint;
    };

    // Constraints in and out (SolverConstraints.cpp).
    Result addConstraint(const Constraint& constraint);
    Result removeConstraint(const Constraint& constraint);
    Result setConstant(const Constraint& constraint, double constant);
    Row makeRow(ConstraintEntry& entry, double& magnitude);
    SymbolId chooseSubject(const Row& row, const ConstraintEntry& entry) const;
    bool addWithArtificialVariable(Row row, double magnitude);
    void releaseConstraint(const ConstraintEntry& entry);
    SymbolId retainVariable(const Variable& variable);
    void releaseVariable(const Variable& variable);
    bool shiftMarker(const ConstraintEntry& entry, double shift);

    // The simplex (SolverSimplex.cpp).
    bool optimize(Objective& objective);
    bool dualOptimize();
    void pivot(SymbolId leaving, SymbolId entering);
    void substituteEverywhere(SymbolId symbol, const Row& expression);
    SymbolId leavingRow(SymbolId entering) const;
    SymbolId dualEnteringSymbol(const Row& row) const;
    SymbolId markerLeavingRow(SymbolId marker) const;
    bool isRoundingNoise(const Row& row) const;
    std::size_t iterationLimit() const;

    Tableau tableau;
    Objective objective;
    Objective artificialObjective;
    Objective* artificial { nullptr }; // set while a required row is being brought in
    // Restricted basic symbols whose constants went negative, for dualOptimize to repair.
    std::vector<SymbolId> infeasible;
    std::unordered_map<const void*, VariableEntry> variables;
    std::unordered_map<const void*, ConstraintEntry> constraints;
    std::unordered_map<const void*, EditEntry> edits;
};

}
