/*
 * Reduces every constraint to one side compared with zero, with each variable appearing once,
 * before the solver sees it.
 */
#include "LayoutSolver/Constraint.h"

namespace layout {

namespace {

// Coefficients of one variable are summed and zero ones are dropped, so x + 2y − x gives 2y. The
// constant carries over unchanged.
Expression mergedTerms(const Expression& expression)
{
    Expression merged(expression.constant);
    for (const Term& term : expression.terms) {
        bool found = false;
        for (Term& existing : merged.terms) {
            if (existing.variable.isSameAs(term.variable)) {
                existing.coefficient += term.coefficient;
                found = true;
                break;
            }
        }
        if (!found)
            merged.terms.push_back(term);
    }
    std::erase_if(merged.terms, [](const Term& term) { return term.coefficient == 0; });
    return merged;
}

}

// For example, x + 10 <= y is stored as x − y + 10 <= 0.
Constraint::Constraint(const Expression& lhs, Relation relation, const Expression& rhs, double priority)
    : Constraint(lhs - rhs, relation, priority)
{
}

Constraint::Constraint(const Expression& expression, Relation relation, double priority)
    : m_state(std::make_shared<State>(State { mergedTerms(expression), relation, normalizedPriority(priority) }))
{
}

// The copy gets fresh state, so it has a new identity and is a different constraint to a solver.
Constraint Constraint::withPriority(double priority) const
{
    return Constraint(expression(), relation(), priority);
}

Constraint operator==(const Expression& lhs, const Expression& rhs)
{
    return Constraint(lhs, Relation::Equal, rhs);
}

Constraint operator<=(const Expression& lhs, const Expression& rhs)
{
    return Constraint(lhs, Relation::LessOrEqual, rhs);
}

Constraint operator>=(const Expression& lhs, const Expression& rhs)
{
    return Constraint(lhs, Relation::GreaterOrEqual, rhs);
}

}
