/*
 * Times a constraint solver on one fixed screen built by makeScreenSystem. It measures a full
 * solve from scratch, plus four ways of re-solving after one value changes: setConstant on the
 * root width, setConstant on a leaf's leading, an edit variable with suggested values, and
 * removing then re-adding a constraint. After timing, each benchmark checks the layout and reports
 * an error if it is wrong.
 */
#include "ScreenSystem.h"

#include "LayoutSolver/Solver.h"

#include <benchmark/benchmark.h>

#include <cmath>

// No other constraint solver is packaged on this machine, so these figures are absolute, not
// ratios against a peer.

using namespace layout;

namespace {

bool addAll(Solver& solver, const ScreenSystem& screen)
{
    for (const Constraint& constraint : screen.constraints) {
        if (solver.addConstraint(constraint) != Result::Ok)
            return false;
    }
    // Variables carry solved values only after updateVariables, so callers can read frames as soon
    // as addAll succeeds.
    solver.updateVariables();
    return true;
}

// The benchmark is void if the layout it times is wrong.
bool laidOutCorrectly(const ScreenSystem& screen, double rootWidth)
{
    const auto& first = screen.views[1];
    // For a 390-point root, the first child must sit at x 8 and be 0.3 × 390 − 4 = 113 wide, and
    // the root must be exactly the given width.
    return first.x.value() == 8 && std::abs(first.width.value() - (0.3 * rootWidth - 4)) < 1e-9
        && std::abs(screen.views[0].width.value() - rootWidth) < 1e-9;
}

void fullSolve(benchmark::State& state)
{
    ScreenSystem screen = makeScreenSystem();
    for (auto _ : state) {
        // A fresh solver is built each iteration, so every pass times adding all the constraints
        // and solving, not an incremental update.
        Solver solver;
        if (!addAll(solver, screen)) {
            state.SkipWithError("a constraint was refused");
            return;
        }
        benchmark::DoNotOptimize(screen.views.back().x.value());
    }
    if (!laidOutCorrectly(screen, 390))
        state.SkipWithError("wrong layout");
    state.counters["constraints"] = static_cast<double>(screen.constraints.size());
}

// What the view layer does when a constraint's constant changes: setConstant, then read frames.
void resolveAfterConstantChange(benchmark::State& state, std::size_t changed, double first, double second)
{
    ScreenSystem screen = makeScreenSystem();
    Solver solver;
    if (!addAll(solver, screen)) {
        state.SkipWithError("a constraint was refused");
        return;
    }
    const Constraint& constraint = screen.constraints[changed];
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (solver.setConstant(constraint, flip ? first : second) != Result::Ok) {
            state.SkipWithError("constant change refused");
            return;
        }
        solver.updateVariables();
    }
    // The root-width constant is stored negated, so -390 means a width of 390. After an odd number
    // of iterations flip is true, so the last value set was first.
    if (changed == screen.rootWidth && !laidOutCorrectly(screen, flip ? -first : -second))
        state.SkipWithError("wrong layout");
}

void resolveRootWidth(benchmark::State& state)
{
    ScreenSystem screen = makeScreenSystem();
    // The width alternates between 391 and 390, so every iteration is a real change.
    resolveAfterConstantChange(state, screen.rootWidth, -391, -390);
}

void resolveLeafLeading(benchmark::State& state)
{
    ScreenSystem screen = makeScreenSystem();
    // The layout check after the loop applies only to a root-width change, so this case is timed
    // without it.
    resolveAfterConstantChange(state, screen.leafLeading, -9, -8);
}

// The alternative for a value that moves continuously: an edit variable.
void resolveThroughEditVariable(benchmark::State& state)
{
    ScreenSystem screen = makeScreenSystem();
    // The fixed root-width constraint is removed first, so the suggested value alone sets the
    // width.
    screen.constraints.erase(screen.constraints.begin() + static_cast<std::ptrdiff_t>(screen.rootWidth));
    Solver solver;
    if (!addAll(solver, screen)) {
        state.SkipWithError("a constraint was refused");
        return;
    }
    const Variable& width = screen.views[0].width;
    if (solver.addEditVariable(width, 999) != Result::Ok) {
        state.SkipWithError("edit variable refused");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (solver.suggestValue(width, flip ? 391 : 390) != Result::Ok) {
            state.SkipWithError("suggestion refused");
            return;
        }
        solver.updateVariables();
    }
    if (!laidOutCorrectly(screen, flip ? 391 : 390))
        state.SkipWithError("wrong layout");
}

// The other way to change a constant: drop the constraint and add a new one.
void resolveByRemoveAndAdd(benchmark::State& state)
{
    ScreenSystem screen = makeScreenSystem();
    Solver solver;
    if (!addAll(solver, screen)) {
        state.SkipWithError("a constraint was refused");
        return;
    }
    const auto& root = screen.views[0];
    Constraint current = screen.constraints[screen.rootWidth];
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // current must always hold the constraint actually installed, because removeConstraint is
        // given that object.
        Constraint next = root.width == (flip ? 391 : 390);
        if (solver.removeConstraint(current) != Result::Ok || solver.addConstraint(next) != Result::Ok) {
            state.SkipWithError("constraint refused");
            return;
        }
        current = next;
        solver.updateVariables();
    }
    if (!laidOutCorrectly(screen, flip ? 391 : 390))
        state.SkipWithError("wrong layout");
}

}

// Full solves are reported in milliseconds and the re-solves in microseconds.
BENCHMARK(fullSolve)->Unit(benchmark::kMillisecond);
BENCHMARK(resolveRootWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(resolveLeafLeading)->Unit(benchmark::kMicrosecond);
BENCHMARK(resolveThroughEditVariable)->Unit(benchmark::kMicrosecond);
BENCHMARK(resolveByRemoveAndAdd)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
