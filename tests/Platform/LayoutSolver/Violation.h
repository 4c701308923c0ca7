#pragma once

#include "LayoutSolver/Constraint.h"

#include <algorithm>
#include <cmath>

// How far a constraint is from holding at the variables' current values.
inline double violation(const layout::Constraint& constraint)
{
    double value = constraint.expression().value();
    switch (constraint.relation()) {
    case layout::Relation::Equal: return std::abs(value);
    case layout::Relation::LessOrEqual: return std::max(value, 0.0);
    case layout::Relation::GreaterOrEqual: return std::max(-value, 0.0);
    }
    return 0;
}
