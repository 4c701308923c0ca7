/*
 * Forwards the public API to the implementation and builds edit variables on top of it. Each edit
 * is a non-required equality `variable - value == 0`, and suggesting a value rewrites that
 * constraint's constant. updateVariables reads each variable's value from the tableau, where a
 * parametric symbol counts as zero.
 */
#include "LayoutSolver/Solver.h"

#include "LayoutSolver/SolverImpl.h"

#include <cmath>

namespace layout {

Solver::Solver()
    : m_impl(std::make_unique<Impl>())
{
}

Solver::~Solver() = default;

Result Solver::addConstraint(const Constraint& constraint)
{
    return m_impl->addConstraint(constraint);
}

Result Solver::removeConstraint(const Constraint& constraint)
{
    return m_impl->removeConstraint(constraint);
}

bool Solver::hasConstraint(const Constraint& constraint) const
{
    return m_impl->constraints.contains(constraint.identity());
}

std::size_t Solver::constraintCount() const
{
    return m_impl->constraints.size();
}

Result Solver::setConstant(const Constraint& constraint, double constant)
{
    Result result = m_impl->setConstant(constraint, constant);
    // The stored expression changes only on success, so after a failure it still matches what the
    // solver holds.
    if (result == Result::Ok)
        constraint.m_state->expression.constant = constant;
    return result;
}

Result Solver::addEditVariable(const Variable& variable, double priority)
{
    if (m_impl->edits.contains(variable.identity()))
        return Result::DuplicateEditVariable;
    // Checked before any constraint is built, so a required edit never reaches the tableau.
    if (normalizedPriority(priority) >= requiredPriority)
        return Result::RequiredEditVariable;
    // The constant is minus the current value, so the edit starts out already satisfied.
    Constraint constraint(Expression(variable) - variable.value(), Relation::Equal, priority);
    if (Result result = m_impl->addConstraint(constraint); result != Result::Ok)
        return result;
    // Recorded only after the constraint is accepted, so a failed add leaves no edit entry.
    m_impl->edits.emplace(variable.identity(), Impl::EditEntry { variable, constraint });
    return Result::Ok;
}

Result Solver::removeEditVariable(const Variable& variable)
{
    auto found = m_impl->edits.find(variable.identity());
    if (found == m_impl->edits.end())
        return Result::UnknownEditVariable;
    // Copied out before the erase destroys the entry that holds it.
    Constraint constraint = found->second.constraint;
    m_impl->edits.erase(found);
    return m_impl->removeConstraint(constraint);
}

bool Solver::hasEditVariable(const Variable& variable) const
{
    return m_impl->edits.contains(variable.identity());
}

Result Solver::suggestValue(const Variable& variable, double value)
{
    auto found = m_impl->edits.find(variable.identity());
    if (found == m_impl->edits.end())
        return Result::UnknownEditVariable;
    if (!std::isfinite(value))
        return Result::NonFiniteValue;
    // The edit's constant is -value, so suggesting 40 sets it to -40.
    return setConstant(found->second.constraint, -value);
}

void Solver::updateVariables()
{
    const Tableau& tableau = m_impl->tableau;
    for (auto& [identity, entry] : m_impl->variables) {
        // A parametric symbol is zero in the current basic solution.
        double value = tableau.isBasic(entry.symbol) ? tableau.row(entry.symbol).constant() : 0.0;
        entry.variable.setValue(value == 0 ? 0.0 : value); // no -0 in frames
    }
}

void Solver::reset()
{
    // Drops every constraint, edit and variable entry at once.
    m_impl = std::make_unique<Impl>();
}

}
