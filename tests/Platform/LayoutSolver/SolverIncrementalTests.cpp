/*
 * Checks that the layout Solver keeps its solution right when constraints are removed, given new
 * constants or driven through edit variables after earlier changes. Each test adds constraints and
 * then calls updateVariables to write the solution into the Variables. It reads values only after
 * that call, so every change is followed by an update before the next expectation.
 */
#include "LayoutSolver/Solver.h"
#include "ResultPrinting.h"

#include <gtest/gtest.h>

using namespace layout;

TEST(LayoutSolverIncremental, RemovalRestoresTheEarlierSolution)
{
    Variable x, y;
    Solver solver;
    ASSERT_EQ(solver.addConstraint((x == 10).withPriority(500)), Result::Ok);
    ASSERT_EQ(solver.addConstraint(y == x + 5), Result::Ok);
    Constraint stronger = (x == 20).withPriority(750);
    Constraint bound = x >= 30;
    ASSERT_EQ(solver.addConstraint(stronger), Result::Ok);
    ASSERT_EQ(solver.addConstraint(bound), Result::Ok);
    solver.updateVariables();
    // The required x >= 30 outranks both wishes, so x settles at 30 rather than at 20 or 10.
    EXPECT_DOUBLE_EQ(x.value(), 30);
    ASSERT_EQ(solver.removeConstraint(bound), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 20);
    // Removing the 750 wish leaves only the 500 one, which puts x back at 10 and, through the
    // required equation, y at 15.
    ASSERT_EQ(solver.removeConstraint(stronger), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 10);
    EXPECT_DOUBLE_EQ(y.value(), 15);
    EXPECT_EQ(solver.constraintCount(), 2u);
}

// A required equation stated twice: removing one copy must leave the other in force, even when
// an inequality offers a cheaper way to drop the removed one.
TEST(LayoutSolverIncremental, RemovingOneOfTwoEqualRequiredEquationsKeepsTheOther)
{
    Variable x;
    Constraint first = x == 10, second = x == 10;
    Solver solver;
    for (const Constraint& constraint : { first, second, x >= 5 })
        ASSERT_EQ(solver.addConstraint(constraint), Result::Ok);
    ASSERT_EQ(solver.removeConstraint(first), Result::Ok);
    // A 999 pull toward 0 tests the surviving copy: had it gone along with the first, x would drop
    // to its bound of 5.
    ASSERT_EQ(solver.addConstraint((x == 0).withPriority(999)), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 10);

    // Once the copy is gone too, x is free to follow the 999 wish down to its bound.
    ASSERT_EQ(solver.removeConstraint(second), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 5);
}

TEST(LayoutSolverIncremental, EditVariableFollowsSuggestionsWithinRequiredBounds)
{
    Variable left, width, right;
    Solver solver;
    for (const Constraint& constraint : { left == 10, right == left + width, right <= 300, width >= 20 })
        ASSERT_EQ(solver.addConstraint(constraint), Result::Ok);
    width.setValue(50);
    // At 999 the edit ranks below the required constraints, so with left fixed at 10 and right at
    // most 300, width can range from 20 to 290.
    ASSERT_EQ(solver.addEditVariable(width, 999), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(width.value(), 50); // an edit starts where the variable is

    struct Step {
        double suggestion, width;
    };
    // Each step pairs a suggestion with the width expected: 400 is cut to 290, where right reaches
    // 300, 5 is raised to the 20 minimum, and values inside the range are taken as they are.
    for (Step step : { Step { 100, 100 }, Step { 400, 290 }, Step { 5, 20 }, Step { 290, 290 }, Step { 120.5, 120.5 } }) {
        ASSERT_EQ(solver.suggestValue(width, step.suggestion), Result::Ok);
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(width.value(), step.width) << step.suggestion;
        EXPECT_DOUBLE_EQ(right.value(), 10 + step.width) << step.suggestion;
    }

    ASSERT_EQ(solver.removeEditVariable(width), Result::Ok);
    // After removal the variable is no longer an edit, so suggestions are refused.
    EXPECT_EQ(solver.suggestValue(width, 30), Result::UnknownEditVariable);
    EXPECT_FALSE(solver.hasEditVariable(width));
}

// Two edits at different priorities: where they conflict, the stronger one wins.
TEST(LayoutSolverIncremental, StrongerEditWinsAConflict)
{
    Variable x, y;
    Solver solver;
    ASSERT_EQ(solver.addConstraint(x + y <= 100), Result::Ok);
    ASSERT_EQ(solver.addEditVariable(x, 750), Result::Ok);
    ASSERT_EQ(solver.addEditVariable(y, 500), Result::Ok);
    // Both edits are re-suggested each round without being re-added; x gets 70, 71, 72 in full and
    // y takes what the 100 limit leaves, 30, 29, 28.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(solver.suggestValue(x, 70 + round), Result::Ok);
        ASSERT_EQ(solver.suggestValue(y, 60), Result::Ok);
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(x.value(), 70 + round);
        EXPECT_DOUBLE_EQ(y.value(), 30 - round);
    }
}

TEST(LayoutSolverIncremental, ConstantChangesResolveAndConflictsKeepTheOldConstant)
{
    Variable parentWidth, left, width;
    Constraint parent = parentWidth == 320;
    Constraint leading = left == 16;
    Constraint trailing = left + width == parentWidth - 16;
    Constraint minimum = width >= 100;
    Solver solver;
    for (const Constraint& constraint : { parent, leading, trailing, minimum })
        ASSERT_EQ(solver.addConstraint(constraint), Result::Ok);

    // The new constant replaces the one in left - 16, so -40 means left == 40 and width becomes
    // 320 - 16 - 40 = 264.
    ASSERT_EQ(solver.setConstant(leading, -40), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(width.value(), 264);
    EXPECT_DOUBLE_EQ(leading.expression().constant, -40);

    // 400 - 40 - 16 = 344 > 320: the width would fall below its minimum.
    EXPECT_EQ(solver.setConstant(minimum, -300), Result::UnsatisfiableConstraint);
    EXPECT_DOUBLE_EQ(minimum.expression().constant, -100);
    ASSERT_EQ(solver.setConstant(parent, -200), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(width.value(), 144);
    // A parent of 150 would leave 150 - 56 = 94 for width, below its 100 minimum, so the change is
    // refused and the next update keeps 200 and 144.
    EXPECT_EQ(solver.setConstant(parent, -150), Result::UnsatisfiableConstraint);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(parentWidth.value(), 200);
    EXPECT_DOUBLE_EQ(width.value(), 144);
}

// Of two copies of one required equation, changing one alone contradicts the other.
TEST(LayoutSolverIncremental, ConstantChangeOfARedundantEquationIsAConflict)
{
    Variable x;
    Constraint first = x == 10, second = x == 10;
    Solver solver;
    ASSERT_EQ(solver.addConstraint(first), Result::Ok);
    ASSERT_EQ(solver.addConstraint(second), Result::Ok);
    EXPECT_EQ(solver.setConstant(second, -12), Result::UnsatisfiableConstraint);
    EXPECT_EQ(solver.setConstant(first, -12), Result::UnsatisfiableConstraint);
    ASSERT_EQ(solver.removeConstraint(first), Result::Ok);
    // With the first copy removed nothing contradicts the change, and x follows the new constant
    // to 12.
    ASSERT_EQ(solver.setConstant(second, -12), Result::Ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 12);
}
