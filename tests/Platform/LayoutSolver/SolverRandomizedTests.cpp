/*
 * Stress-tests the layout Solver with seeded random systems and compares incremental results with
 * fresh solves. RandomSystem draws every constraint from eight variables and one std::mt19937, and
 * keeps a hidden witness point that each required constraint it makes is satisfied by. Wishes
 * carry other priorities and may conflict freely. After random adds, removals, constant changes
 * and edits, the tests use violation to check that required constraints hold within 1e-6 and that
 * the summed error at each priority matches a fresh Solver given the same constraints. Failures
 * print the seed so a run can be replayed.
 */
#include "LayoutSolver/Solver.h"
#include "ResultPrinting.h"
#include "Violation.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace layout;

namespace {

// Random systems whose required constraints all hold at a hidden point, so none may be reported
// unsatisfiable, plus random wishes at random priorities that may conflict with anything.
class RandomSystem {
public:
    // Names the variables v0 to v7 and gives each a witness value in -50..50, drawn from the
    // seeded generator so a seed always rebuilds the same system.
    explicit RandomSystem(unsigned seed)
        : m_random(seed)
    {
        for (int index = 0; index < 8; ++index) {
            m_variables.emplace_back("v" + std::to_string(index));
            m_witness.push_back(integer(-50, 50));
        }
    }

    // Shifts a random expression by its value at the witness so it is zero there, then loosens
    // inequalities by a slack of 0..10. For example 2*v0 - v3 with witness v0 = 4, v3 = -1 has
    // atWitness 9; with slack 3 the <= case is 2*v0 - v3 - 12 <= 0, which is -3 at the witness.
    Constraint required()
    {
        Expression expression = terms();
        double atWitness = witnessValue(expression);
        double slack = integer(0, 10);
        switch (integer(0, 2)) {
        case 0: return Constraint(expression - atWitness, Relation::Equal);
        case 1: return Constraint(expression - atWitness - slack, Relation::LessOrEqual);
        default: return Constraint(expression - atWitness + slack, Relation::GreaterOrEqual);
        }
    }

    Constraint wish()
    {
        static const double priorities[] = { 1, 250, 251, 500, 750, 999 };
        auto relation = static_cast<Relation>(integer(0, 2));
        // Its constant in -80..80 ignores the witness, so a wish can conflict with any other
        // constraint.
        return Constraint(terms() + integer(-80, 80), relation, priorities[integer(0, 5)]);
    }

    // A new constant for a required constraint that the hidden point still satisfies.
    double satisfiableConstant(const Constraint& constraint)
    {
        // Subtracting the current constant leaves the value the terms alone take at the witness;
        // the new constant then zeroes it for equalities or leaves up to 10 of slack, as
        // required() does.
        double atWitness = witnessValue(constraint.expression()) - constraint.expression().constant;
        switch (constraint.relation()) {
        case Relation::Equal: return -atWitness;
        case Relation::LessOrEqual: return -atWitness - integer(0, 10);
        default: return -atWitness + integer(0, 10);
        }
    }

    // Both bounds are inclusive, and every call advances the shared generator, so the order of
    // draws fixes the sequence a seed produces.
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    const Variable& variable(int index) const { return m_variables[index]; }
    std::mt19937& random() { return m_random; }

private:
    // One to three terms with coefficients ±1..3 over any of the eight variables; a variable can
    // be drawn twice, so terms may repeat or cancel.
    Expression terms()
    {
        Expression expression;
        int count = integer(1, 3);
        for (int index = 0; index < count; ++index) {
            int coefficient = integer(1, 3) * (integer(0, 1) ? 1 : -1);
            expression = expression + coefficient * Expression(m_variables[integer(0, 7)]);
        }
        return expression;
    }

    // Matches each term to its variable by identity through isSameAs, then adds the expression's
    // constant.
    double witnessValue(const Expression& expression) const
    {
        double sum = expression.constant;
        for (const Term& term : expression.terms) {
            for (std::size_t index = 0; index < m_variables.size(); ++index) {
                if (m_variables[index].isSameAs(term.variable))
                    sum += term.coefficient * m_witness[index];
            }
        }
        return sum;
    }

    std::mt19937 m_random;
    std::vector<Variable> m_variables;
    std::vector<double> m_witness;
};

// Summed error per priority: the quantity the solver minimises, highest priority first.
std::map<double, double, std::greater<>> errorsByPriority(const std::vector<Constraint>& constraints)
{
    std::map<double, double, std::greater<>> errors;
    for (const Constraint& constraint : constraints)
        errors[constraint.priority()] += violation(constraint);
    return errors;
}

void expectRequiredHold(const std::vector<Constraint>& constraints, unsigned seed)
{
    for (const Constraint& constraint : constraints) {
        if (constraint.isRequired()) {
            EXPECT_LT(violation(constraint), 1e-6) << "seed " << seed;
        }
    }
}

}

// After adds, removals, constant changes and edits in random order, the incremental solver must
// hold every required constraint and reach the same optimum as a fresh solver given the same
// constraints in the opposite order.
TEST(LayoutSolverRandomized, IncrementalSolutionsMatchFreshOnesAndHoldEveryRequiredConstraint)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomSystem system(seed);
        Solver solver;
        std::vector<Constraint> active;
        for (int step = 0; step < 40; ++step) {
            // About two in three initial constraints are required; all must be accepted because
            // the witness satisfies every required one at once.
            Constraint constraint = system.integer(0, 2) ? system.required() : system.wish();
            ASSERT_EQ(solver.addConstraint(constraint), Result::Ok) << "seed " << seed << " step " << step;
            active.push_back(constraint);
        }
        for (int step = 0; step < 40; ++step) {
            // The list starts at 40 and loses at most one per step, so before step s it holds at
            // least 40 - s entries, never fewer than one, and the index range stays valid.
            std::size_t index = system.integer(0, static_cast<int>(active.size()) - 1);
            Constraint& constraint = active[index];
            switch (system.integer(0, 3)) {
            case 0:
                // The solver removal comes first because erasing from active invalidates the
                // constraint reference.
                ASSERT_EQ(solver.removeConstraint(constraint), Result::Ok) << "seed " << seed;
                active.erase(active.begin() + index);
                break;
            case 1: {
                // Required constraints get a constant the witness still meets, so the change must
                // be accepted; wishes get any constant.
                double constant = constraint.isRequired() ? system.satisfiableConstant(constraint) : system.integer(-80, 80);
                ASSERT_EQ(solver.setConstant(constraint, constant), Result::Ok) << "seed " << seed;
                break;
            }
            default: {
                Constraint added = system.integer(0, 1) ? system.required() : system.wish();
                ASSERT_EQ(solver.addConstraint(added), Result::Ok) << "seed " << seed;
                active.push_back(added);
            }
            }
        }

        // Edits behave as wishes for their suggested values.
        const Variable& edited = system.variable(system.integer(0, 7));
        // Only the last of the five suggestions counts; the same target goes into withEdit as a
        // 500 wish so the fresh solver is asked for what the edit asked for.
        ASSERT_EQ(solver.addEditVariable(edited, 500), Result::Ok);
        double suggestion = 0;
        for (int round = 0; round < 5; ++round) {
            suggestion = system.integer(-100, 100);
            ASSERT_EQ(solver.suggestValue(edited, suggestion), Result::Ok);
        }
        std::vector<Constraint> withEdit = active;
        withEdit.push_back((Expression(edited) == suggestion).withPriority(500));

        solver.updateVariables();
        expectRequiredHold(active, seed);
        // Captured before the fresh solve, because violation reads whatever values the variables
        // hold when it is called.
        auto incremental = errorsByPriority(withEdit);

        Solver fresh;
        // Adding in reverse order checks that the optimum does not depend on insertion order.
        for (auto constraint = withEdit.rbegin(); constraint != withEdit.rend(); ++constraint)
            ASSERT_EQ(fresh.addConstraint(*constraint), Result::Ok) << "seed " << seed;
        fresh.updateVariables();
        auto reference = errorsByPriority(withEdit);
        for (auto [priority, error] : reference) {
            // The tolerance grows with the error: 1e-6 at zero, about 2e-4 at an error of 200.
            EXPECT_NEAR(incremental[priority], error, 1e-6 * (1 + error)) << "seed " << seed << " priority " << priority;
        }
    }
}

// Random required constraints that may conflict: whatever the solver accepts must hold together.
TEST(LayoutSolverRandomized, AcceptedRequiredConstraintsHoldWhenSomeConflict)
{
    // Each candidate is a wish raised to required priority, so its constant ignores the witness
    // and candidates can contradict each other.
    for (unsigned seed = 100; seed < 160; ++seed) {
        RandomSystem system(seed);
        Solver solver;
        std::vector<Constraint> accepted;
        int rejected = 0;
        for (int step = 0; step < 30; ++step) {
            Constraint candidate = system.wish().withPriority(requiredPriority);
            Result result = solver.addConstraint(candidate);
            ASSERT_TRUE(result == Result::Ok || result == Result::UnsatisfiableConstraint) << describe(result);
            if (result == Result::Ok)
                accepted.push_back(candidate);
            else
                ++rejected;
        }
        solver.updateVariables();
        expectRequiredHold(accepted, seed);
        // Each seed must produce at least one refusal, or the run never tested a conflict.
        EXPECT_GT(rejected, 0) << "seed " << seed << " made no conflict";
        for (const Constraint& constraint : accepted)
            ASSERT_EQ(solver.removeConstraint(constraint), Result::Ok);
    }
}

// View trees of the shape layouts have (unit coefficients, halves and thirds, insets, priorities
// of 250/750/999) with random activation and deactivation: the incremental solution must match a
// fresh solve of the constraints left active.
TEST(LayoutSolverRandomized, ViewTreeChurnMatchesAFreshSolve)
{
    // Three of the six entries are 1000, so half the draws get that priority; the rest are 250,
    // 750 and 999.
    static const double priorities[] = { 250, 750, 999, 1000, 1000, 1000 };
    static const double multipliers[] = { 1, 0.5, 1.0 / 3 };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        RandomSystem random(seed);
        struct View {
            Variable left, top, width, height;
        };
        std::vector<View> views(60);
        std::vector<Constraint> pool;
        pool.push_back(views[0].left == 0);
        pool.push_back(views[0].top == 0);
        pool.push_back(views[0].width == 390);
        pool.push_back(views[0].height == 844);
        for (std::size_t index = 1; index < views.size(); ++index) {
            const View& view = views[index];
            // The parent is drawn among earlier views, which keeps the views a tree rooted at view
            // 0.
            const View& parent = views[random.integer(0, static_cast<int>(index) - 1)];
            // Called once per constraint, so each of a view's seven constraints draws its own
            // priority.
            auto priority = [&] { return priorities[random.integer(0, 5)]; };
            double inset = random.integer(0, 24);
            pool.push_back((view.left == parent.left + inset).withPriority(priority()));
            pool.push_back((view.left + view.width <= parent.left + parent.width - inset).withPriority(priority()));
            pool.push_back((view.width == multipliers[random.integer(0, 2)] * parent.width).withPriority(priority()));
            pool.push_back((view.width >= 44).withPriority(priority()));
            pool.push_back((view.top >= parent.top + inset).withPriority(priority()));
            pool.push_back((view.height == random.integer(20, 80)).withPriority(priority()));
            pool.push_back((view.top + view.height <= parent.top + parent.height).withPriority(priority()));
        }

        Solver solver;
        std::vector<bool> active(pool.size(), false);
        for (int step = 0; step < 600; ++step) {
            std::size_t index = random.integer(0, static_cast<int>(pool.size()) - 1);
            // Toggles the chosen constraint: an active one is removed, an inactive one is added,
            // and a refused add leaves it inactive.
            if (active[index]) {
                ASSERT_EQ(solver.removeConstraint(pool[index]), Result::Ok);
                active[index] = false;
                continue;
            }
            Result result = solver.addConstraint(pool[index]);
            ASSERT_TRUE(result == Result::Ok || (result == Result::UnsatisfiableConstraint && pool[index].isRequired()))
                << describe(result);
            active[index] = result == Result::Ok;
        }

        std::vector<Constraint> kept;
        for (std::size_t index = 0; index < pool.size(); ++index) {
            if (active[index])
                kept.push_back(pool[index]);
        }
        solver.updateVariables();
        expectRequiredHold(kept, seed);
        auto incremental = errorsByPriority(kept);
        Solver fresh;
        // Every kept constraint coexisted in the incremental solver, so the fresh one must accept
        // all of them.
        for (const Constraint& constraint : kept)
            ASSERT_EQ(fresh.addConstraint(constraint), Result::Ok) << "seed " << seed;
        fresh.updateVariables();
        for (auto [priority, error] : errorsByPriority(kept)) {
            EXPECT_NEAR(incremental[priority], error, 1e-6 * (1 + error)) << "seed " << seed << " priority " << priority;
        }
    }
}
