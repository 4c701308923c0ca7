#pragma once

#include "LayoutSolver/Constraint.h"
#include "LayoutSolver/Result.h"
#include "LayoutSolver/Variable.h"

#include <cstddef>
#include <memory>

namespace layout {

// An incremental simplex solver for linear equalities and inequalities with priorities: non-required
// constraints carry error variables that the objective minimises, priority by priority. Each call
// leaves the solution optimal; `updateVariables` copies it into the variables. Failures are
// results, never exceptions.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // A required constraint that conflicts with the required ones already in is left out and
    // reported as UnsatisfiableConstraint.
    Result addConstraint(const Constraint& constraint);
    Result removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;
    std::size_t constraintCount() const;

    // Re-solves with a new constant for the constraint's expression (`lhs - rhs`): for
    // `x == y + 8` that is -8. Cheaper than removing and adding, since the tableau keeps its shape.
    // A required constraint whose new constant conflicts keeps its old one: UnsatisfiableConstraint.
    // On success `constraint.expression().constant` reads the new constant.
    Result setConstant(const Constraint& constraint, double constant);

    // An edit variable is pulled towards suggested values at its (non-required) priority, starting
    // at its current value.
    Result addEditVariable(const Variable& variable, double priority);
    Result removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    Result suggestValue(const Variable& variable, double value);

    // Writes the solved value into every variable of the constraints in the solver.
    void updateVariables();
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
