/*
 * Linear-expression arithmetic: operands are taken by value, changed and returned. Term lists are
 * concatenated without merging repeated variables.
 */
#include "LayoutSolver/Expression.h"

#include <cmath>

namespace layout {

double Expression::value() const
{
    double sum = constant;
    for (const Term& term : terms)
        sum += term.coefficient * term.variable.value();
    return sum;
}

bool Expression::isFinite() const
{
    // Only the constant and the coefficients are checked; variable values are not.
    if (!std::isfinite(constant))
        return false;
    for (const Term& term : terms) {
        if (!std::isfinite(term.coefficient))
            return false;
    }
    return true;
}

Expression operator+(Expression lhs, const Expression& rhs)
{
    lhs.terms.insert(lhs.terms.end(), rhs.terms.begin(), rhs.terms.end());
    lhs.constant += rhs.constant;
    return lhs;
}

Expression operator-(Expression lhs, const Expression& rhs)
{
    // Subtraction adds the negated right side, which has every coefficient and its constant
    // multiplied by −1.
    return std::move(lhs) + (-rhs);
}

Expression operator-(Expression expression)
{
    return std::move(expression) * -1.0;
}

Expression operator*(Expression expression, double factor)
{
    for (Term& term : expression.terms)
        term.coefficient *= factor;
    expression.constant *= factor;
    return expression;
}

Expression operator*(double factor, Expression expression)
{
    return std::move(expression) * factor;
}

Expression operator/(Expression expression, double divisor)
{
    // For example, (x + 4) / 2 gives 0.5x + 2. Dividing by 0 yields infinite coefficients, which
    // isFinite reports.
    return std::move(expression) * (1.0 / divisor);
}

}
