#pragma once

#include "LayoutSolver/Expression.h"
#include "LayoutSolver/Priority.h"

#include <memory>

namespace layout {

enum class Relation {
    LessOrEqual,
    Equal,
    GreaterOrEqual,
};

// `expression ⋈ 0` at a priority. A handle: the solver knows a constraint by identity, so the
// same handle adds, removes and changes it. `lhs ⋈ rhs` is stored as `lhs - rhs ⋈ 0`, terms of
// one variable merged.
class Constraint {
public:
    Constraint(const Expression& lhs, Relation relation, const Expression& rhs,
        double priority = requiredPriority);
    Constraint(const Expression& expression, Relation relation, double priority = requiredPriority);

    const Expression& expression() const { return m_state->expression; }
    Relation relation() const { return m_state->relation; }
    double priority() const { return m_state->priority; }
    bool isRequired() const { return m_state->priority >= requiredPriority; }

    // A new constraint with the same expression and relation.
    Constraint withPriority(double priority) const;

    const void* identity() const { return m_state.get(); }

private:
    friend class Solver; // keeps the constant current when `Solver::setConstant` changes it

    struct State {
        Expression expression;
        Relation relation;
        double priority;
    };
    std::shared_ptr<State> m_state;
};

// Required constraints; `withPriority` lowers them.
Constraint operator==(const Expression& lhs, const Expression& rhs);
Constraint operator<=(const Expression& lhs, const Expression& rhs);
Constraint operator>=(const Expression& lhs, const Expression& rhs);

}
