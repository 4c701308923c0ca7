#include "LayoutSolver/Solver.h"
#include "ResultPrinting.h"
#include "Violation.h"

#include <gtest/gtest.h>

using namespace layout;

namespace {

void addAll(Solver& solver, std::initializer_list<Constraint> constraints)
{
    for (const Constraint& constraint : constraints)
        ASSERT_EQ(solver.addConstraint(constraint), Result::Ok);
    solver.updateVariables();
}

}

TEST(LayoutSolver, SolvesEqualitiesAndInequalities)
{
    Variable x("x"), y("y");
    struct Case {
        const char* name;
        std::vector<Constraint> constraints;
        double x, y;
    };
    const Case cases[] = {
        { "two equations", { x + y == 30, x == y + 10 }, 20, 10 },
        { "scaled terms", { 2 * x == 3 * y, x + y == 50 }, 30, 20 },
        { "upper bound holds against a weak pull", { x <= 20, x >= 10, (x == 30).withPriority(1), y == x }, 20, 20 },
        { "lower bound holds against a weak pull", { x <= 20, x >= 10, (x == -5).withPriority(1), y == 2 * x }, 10, 20 },
        { "inequality chain", { x >= y + 5, y >= 7, (x == 0).withPriority(250), (y == 0).withPriority(250) }, 12, 7 },
        { "merged terms of one variable", { x + x + y - x == 12, y == 2 }, 10, 2 },
    };
    for (const Case& test : cases) {
        Solver solver;
        for (const Constraint& constraint : test.constraints)
            ASSERT_EQ(solver.addConstraint(constraint), Result::Ok) << test.name;
        solver.updateVariables();
        EXPECT_NEAR(x.value(), test.x, 1e-9) << test.name;
        EXPECT_NEAR(y.value(), test.y, 1e-9) << test.name;
    }
}

// Two views side by side in a 300-point container: 8-point insets and gap, equal widths.
TEST(LayoutSolver, LaysOutTwoViewsInARow)
{
    Variable left1, width1, left2, width2;
    Solver solver;
    addAll(solver, {
                       left1 == 8,
                       left2 == left1 + width1 + 8,
                       left2 + width2 == 300 - 8,
                       width1 == width2,
                       (width1 == 44).withPriority(250), // a content size that must give way
                   });
    EXPECT_DOUBLE_EQ(width1.value(), 138);
    EXPECT_DOUBLE_EQ(width2.value(), 138);
    EXPECT_DOUBLE_EQ(left2.value(), 154);
}

TEST(LayoutSolver, LowerPriorityGivesWayToHigher)
{
    Variable x;
    Solver solver;
    addAll(solver, { (x == 100).withPriority(250), (x == 200).withPriority(750) });
    EXPECT_DOUBLE_EQ(x.value(), 200);

    // A required bound beats both; the closer wish then decides where x sits within it.
    addAll(solver, { x <= 150 });
    EXPECT_DOUBLE_EQ(x.value(), 150);
}

// No amount of error at a lower priority outweighs the smallest error at a higher one.
TEST(LayoutSolver, HigherPriorityOutweighsManyLowerOnes)
{
    Variable x, y;
    Solver solver;
    addAll(solver, { (x == 0).withPriority(999), (y == 0).withPriority(751) });
    std::vector<Constraint> crowd;
    for (int index = 0; index < 200; ++index) {
        crowd.push_back((x == 10).withPriority(750));
        crowd.push_back((y == 10).withPriority(750));
    }
    for (const Constraint& constraint : crowd)
        ASSERT_EQ(solver.addConstraint(constraint), Result::Ok);
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 0, 1e-9);
    EXPECT_NEAR(y.value(), 0, 1e-9);
}

// At one priority errors add up: the majority wins, and a tie may settle anywhere between.
TEST(LayoutSolver, EqualPrioritiesBalanceTheirErrors)
{
    Variable x, y;
    Solver solver;
    addAll(solver, {
                       (x == 10).withPriority(500),
                       (x == 20).withPriority(500),
                       (x == 10).withPriority(500),
                       (y == 10).withPriority(500),
                       (y == 20).withPriority(500),
                   });
    EXPECT_NEAR(x.value(), 10, 1e-9);
    EXPECT_GE(y.value(), 10 - 1e-9);
    EXPECT_LE(y.value(), 20 + 1e-9);
}

// A slider's value labels want to sit centred on their handles (750) but keep a 10-point gap.
TEST(LayoutSolver, CentredLabelsGiveWayToARequiredGap)
{
    Variable lowerLabel("lowerLabel.left"), upperLabel("upperLabel.left");
    const double labelWidth = 40, lowerHandle = 100, upperHandle = 110;
    Constraint lowerCentre = (lowerLabel + labelWidth / 2 == lowerHandle).withPriority(750);
    Constraint upperCentre = (upperLabel + labelWidth / 2 == upperHandle).withPriority(750);
    Solver solver;
    addAll(solver, { lowerCentre, upperCentre, upperLabel >= lowerLabel + labelWidth + 10 });

    EXPECT_NEAR(upperLabel.value() - lowerLabel.value(), labelWidth + 10, 1e-9);
    // The 40 points the labels must move apart are the least error the centrings can have.
    EXPECT_NEAR(violation(lowerCentre) + violation(upperCentre), 40, 1e-9);

    // Far apart, both centrings hold again.
    ASSERT_EQ(solver.setConstant(upperCentre, labelWidth / 2 - 200), Result::Ok);
    solver.updateVariables();
    EXPECT_NEAR(lowerLabel.value(), 80, 1e-9);
    EXPECT_NEAR(upperLabel.value(), 180, 1e-9);
}

// A cell pinned at 999 on both sides of its parent, with a required minimum width.
TEST(LayoutSolver, CellPinnedAt999GivesWayOnlyToRequiredWidth)
{
    Variable parentWidth, cellLeft, cellWidth;
    Constraint parent = parentWidth == 320;
    Constraint leading = (cellLeft == 16).withPriority(999);
    Constraint trailing = (cellLeft + cellWidth == parentWidth - 16).withPriority(999);
    Solver solver;
    addAll(solver, { parent, leading, trailing, cellWidth >= 100, (cellWidth == 0).withPriority(250) });
    EXPECT_DOUBLE_EQ(cellLeft.value(), 16);
    EXPECT_DOUBLE_EQ(cellWidth.value(), 288);

    // Too narrow a parent: the width holds and the two pins share the 32 points they lose.
    ASSERT_EQ(solver.setConstant(parent, -100), Result::Ok);
    solver.updateVariables();
    EXPECT_NEAR(cellWidth.value(), 100, 1e-9);
    EXPECT_NEAR(violation(leading) + violation(trailing), 32, 1e-9);
}
