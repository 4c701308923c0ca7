/*
 * Checks how the constraint Solver reports and recovers from bad input. The cases are conflicting
 * required constraints, duplicates, unknown constraints or edit variables, non-finite values,
 * degenerate constraints, clamped priorities, long add/remove churn and reset. After each failure
 * the test confirms the rejected constraint was not kept and that the remaining system still
 * solves. Variable values change only when updateVariables is called, so every value check follows
 * that call.
 */
#include "LayoutSolver/Solver.h"
#include "ResultPrinting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace layout;

// Each conflicting set is reported at its last constraint, which is left out while the rest solve.
TEST(LayoutSolverFailures, ConflictingRequiredConstraintsAreReportedAndLeftOut)
{
    Variable x, y, z;
    struct Case {
        const char* name;
        std::vector<Constraint> accepted;
        Constraint conflicting;
    };
    // In each case the last constraint contradicts the accepted ones: for example, x <= y and y <=
    // z imply x <= z, which z <= x - 1 turns into x <= x - 1.
    const Case cases[] = {
        { "equation against equation", { x == 10, y == x }, y == 20 },
        { "inequality against inequality", { x >= 10 }, x <= 5 },
        { "cycle of inequalities", { x <= y, y <= z }, z <= x - 1 },
        { "equation against bounds", { x >= 0, y >= 0, x + y <= 10 }, x + y == 11 },
        { "constant contradiction", {}, Expression(0) == 5 },
    };
    for (const Case& test : cases) {
        Solver solver;
        for (const Constraint& constraint : test.accepted)
            ASSERT_EQ(solver.addConstraint(constraint), Result::Ok) << test.name;
        EXPECT_EQ(solver.addConstraint(test.conflicting), Result::UnsatisfiableConstraint) << test.name;
        EXPECT_FALSE(solver.hasConstraint(test.conflicting)) << test.name;
        // Removing it reports UnknownConstraint, which shows the failed add left nothing behind.
        EXPECT_EQ(solver.removeConstraint(test.conflicting), Result::UnknownConstraint) << test.name;

        // The rest keeps solving: pin the free variables and check every accepted constraint.
        for (const Variable& variable : { x, y, z })
            ASSERT_EQ(solver.addConstraint((Expression(variable) == 3).withPriority(100)), Result::Ok) << test.name;
        solver.updateVariables();
        for (const Constraint& constraint : test.accepted) {
            // The expression is the left side minus the right, so each relation holds when this
            // value compares to zero within 1e-9; for example x <= y with both at 3 gives 0.
            double value = constraint.expression().value();
            switch (constraint.relation()) {
            case Relation::Equal: EXPECT_NEAR(value, 0, 1e-9) << test.name; break;
            case Relation::LessOrEqual: EXPECT_LE(value, 1e-9) << test.name; break;
            case Relation::GreaterOrEqual: EXPECT_GE(value, -1e-9) << test.name; break;
            }
        }
    }
}

TEST(LayoutSolverFailures, RejectsDuplicatesUnknownsAndBadValues)
{
    Variable x, y;
    Constraint constraint = x == 1;
    Solver solver;
    ASSERT_EQ(solver.addConstraint(constraint), Result::Ok);
    EXPECT_EQ(solver.addConstraint(constraint), Result::DuplicateConstraint);
    // A new x == 1 is a different constraint from the stored one, because the solver matches
    // constraints by identity, not by equal terms.
    EXPECT_EQ(solver.removeConstraint(x == 1), Result::UnknownConstraint);
    EXPECT_EQ(solver.setConstant(x == 1, 4), Result::UnknownConstraint);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(solver.addConstraint(x == nan), Result::NonFiniteValue);
    EXPECT_EQ(solver.addConstraint(infinity * y == 2), Result::NonFiniteValue);
    EXPECT_EQ(solver.setConstant(constraint, infinity), Result::NonFiniteValue);

    // Edit variables cannot be required: 1000 is the required strength, and a NaN strength is
    // reported the same way.
    EXPECT_EQ(solver.addEditVariable(y, 1000), Result::RequiredEditVariable);
    EXPECT_EQ(solver.addEditVariable(y, nan), Result::RequiredEditVariable);
    EXPECT_EQ(solver.suggestValue(y, 3), Result::UnknownEditVariable);
    EXPECT_EQ(solver.removeEditVariable(y), Result::UnknownEditVariable);
    ASSERT_EQ(solver.addEditVariable(y, 500), Result::Ok);
    EXPECT_EQ(solver.addEditVariable(y, 400), Result::DuplicateEditVariable);
    EXPECT_EQ(solver.suggestValue(y, nan), Result::NonFiniteValue);

    // The suggested 7 holds because nothing else constrains y.
    ASSERT_EQ(solver.suggestValue(y, 7), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 1);
    EXPECT_DOUBLE_EQ(y.value(), 7);
    EXPECT_EQ(solver.constraintCount(), 2u); // the constraint and the edit's
}

// Constraints without variables, terms that cancel, and priorities out of range.
TEST(LayoutSolverFailures, DegenerateConstraintsAreHandled)
{
    Variable x;
    Solver solver;
    struct Case {
        Constraint constraint;
        Result expected;
    };
    // Constraints with no variable left are judged on their constants: 4 <= 3 is refused when
    // required but accepted at priority 10, and x - x == 0 and x + 1 >= x cancel to true
    // statements.
    const Case cases[] = {
        { Expression(0) == 0, Result::Ok },
        { Expression(0) <= 3, Result::Ok },
        { Expression(4) <= 3, Result::UnsatisfiableConstraint },
        { (Expression(4) == 3).withPriority(10), Result::Ok },
        { x - x == 0, Result::Ok },
        { x + 1 >= x, Result::Ok },
        { (x == 6).withPriority(-5), Result::Ok }, // clamped to the lowest priority
        { (x == 8).withPriority(5000), Result::Ok }, // clamped to required
    };
    std::vector<Constraint> added;
    for (const Case& test : cases) {
        EXPECT_EQ(solver.addConstraint(test.constraint), test.expected);
        if (test.expected == Result::Ok)
            added.push_back(test.constraint);
    }
    solver.updateVariables();
    // The required x == 8 overrides x == 6, which was clamped to the lowest priority, 1.
    EXPECT_DOUBLE_EQ(x.value(), 8);
    EXPECT_DOUBLE_EQ(cases[6].constraint.priority(), 1);
    EXPECT_TRUE(cases[7].constraint.isRequired());

    // Every accepted constraint, degenerate ones included, can still be removed, leaving none.
    for (const Constraint& constraint : added)
        ASSERT_EQ(solver.removeConstraint(constraint), Result::Ok);
    EXPECT_EQ(solver.constraintCount(), 0u);
}

// Long add/remove churn with rejected conflicts in between keeps solving; reset starts over.
TEST(LayoutSolverFailures, ChurnAndResetLeaveAWorkingSolver)
{
    Variable x, y;
    Solver solver;
    ASSERT_EQ(solver.addConstraint(x >= 0), Result::Ok);
    for (int round = 0; round < 1000; ++round) {
        // Odd rounds pin at 750 and even rounds at the required 1000, so both kinds are added and
        // removed.
        Constraint pin = (x == round).withPriority(round % 2 ? 750 : 1000);
        Constraint link = y == x + 1;
        ASSERT_EQ(solver.addConstraint(pin), Result::Ok);
        ASSERT_EQ(solver.addConstraint(link), Result::Ok);
        // Each round the conflict with x >= 0 is refused and must not disturb the next solve.
        EXPECT_EQ(solver.addConstraint(x <= -1), Result::UnsatisfiableConstraint);
        solver.updateVariables();
        // The link makes y one more than the pinned x.
        ASSERT_DOUBLE_EQ(y.value(), round + 1);
        ASSERT_EQ(solver.removeConstraint(pin), Result::Ok);
        ASSERT_EQ(solver.removeConstraint(link), Result::Ok);
    }
    // Reset drops every constraint, x >= 0 included, so x == -4 is now accepted.
    solver.reset();
    EXPECT_EQ(solver.constraintCount(), 0u);
    ASSERT_EQ(solver.addConstraint(x == -4), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), -4);
}
