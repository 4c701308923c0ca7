/*
 * A variable–coefficient pair, and a list of them plus a constant. Implicit conversions from
 * numbers, variables and terms let the operators accept any of these as operands.
 */
#pragma once

#include "LayoutSolver/Variable.h"

#include <vector>

namespace layout {

struct Term {
    // Not explicit, so a Variable converts to a Term with coefficient 1.
    Term(Variable variable, double coefficient = 1)
        : variable(std::move(variable))
        , coefficient(coefficient)
    {
    }

    Variable variable;
    double coefficient { 1 };
};

// `constant + Σ coefficient·variable`. Built with the operators below: `2 * x + y - 10`.
struct Expression {
    Expression(double constant = 0)
        : constant(constant)
    {
    }
    Expression(Variable variable)
        : terms { Term(std::move(variable)) }
    {
    }
    Expression(Term term)
        : terms { std::move(term) }
    {
    }
    Expression(std::vector<Term> terms, double constant)
        : terms(std::move(terms))
        , constant(constant)
    {
    }

    // Evaluated from the variables' current values.
    double value() const;
    bool isFinite() const;

    // A variable may appear in several terms until a Constraint merges them.
    std::vector<Term> terms;
    double constant { 0 };
};

Expression operator+(Expression lhs, const Expression& rhs);
Expression operator-(Expression lhs, const Expression& rhs);
Expression operator-(Expression expression);
Expression operator*(Expression expression, double factor);
Expression operator*(double factor, Expression expression);
Expression operator/(Expression expression, double divisor);

}
