#include "UIKit/NSLayoutAnchor.h"
#include "UIKit/UIView.h"

#include <benchmark/benchmark.h>

#include <cmath>

// No other Auto Layout implementation is packaged on this machine, so these figures are absolute,
// not ratios against a peer. Targets: a full layout under 5 ms, a re-layout after one changed
// constant under 1 ms.

namespace {

// A screen of 200 views: a root of 390 × 844 and 199 views nested three to a parent, each placed
// by four constraints (leading after its parent's or previous sibling's edge, top, width and
// height, with inequalities and priorities below required among them), plus four more: 800.
struct Screen {
    std::shared_ptr<UIView> root = UIView::make({ 0, 0, 390, 844 });
    std::vector<std::shared_ptr<UIView>> views { root };
    std::vector<NSLayoutConstraintRef> constraints;
    NSLayoutConstraintRef firstLeading;

    Screen()
    {
        for (std::size_t index = 1; index < 200; ++index) {
            auto view = UIView::make();
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            auto& parent = views[(index - 1) / 3];
            parent->addSubview(view);
            bool firstChild = (index - 1) % 3 == 0;
            auto leading = firstChild ? view->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 8)
                                      : view->leadingAnchor().constraintEqualTo(views[index - 1]->trailingAnchor(), 8);
            if (index == 1)
                firstLeading = leading;
            constraints.push_back(leading);
            constraints.push_back(index % 5 == 0 ? view->topAnchor().constraintGreaterThanOrEqualTo(parent->topAnchor(), 8)
                                                 : view->topAnchor().constraintEqualTo(parent->topAnchor(), 8));
            NSLayoutConstraintRef width;
            switch (index % 4) {
            case 0:
                width = view->widthAnchor().constraintEqualTo(parent->widthAnchor(), 0.3, -4);
                width->setPriority(750);
                break;
            case 1: width = view->widthAnchor().constraintEqualTo(parent->widthAnchor(), 0.3, -4); break;
            case 2: width = view->widthAnchor().constraintLessThanOrEqualTo(parent->widthAnchor(), 0.3, -4); break;
            default:
                width = view->widthAnchor().constraintEqualToConstant(100);
                width->setPriority(999);
                break;
            }
            constraints.push_back(width);
            NSLayoutConstraintRef height;
            switch (index % 3) {
            case 0:
                height = view->heightAnchor().constraintEqualToConstant(44);
                height->setPriority(250);
                break;
            case 1: height = view->heightAnchor().constraintEqualTo(parent->heightAnchor(), 0.25); break;
            default: height = view->heightAnchor().constraintLessThanOrEqualTo(parent->heightAnchor(), 1, -16); break;
            }
            constraints.push_back(height);
            views.push_back(view);
        }
        for (std::size_t index = 196; index < 200; ++index)
            constraints.push_back(views[index]->heightAnchor().constraintGreaterThanOrEqualToConstant(1));
    }

    // The benchmark is void if the layout it times is wrong.
    bool laidOutCorrectly(CGFloat firstInset) const
    {
        const auto& first = views[1]->frame();
        return first.origin.x == firstInset && std::abs(first.size.width - (0.3 * 390 - 4)) < 1e-9 && first.size.height == 211;
    }
};

// Leaves the engine as it was before the screen came: its records and constraints swept.
void tearDown(std::unique_ptr<Screen>& screen)
{
    NSLayoutConstraint::deactivateConstraints(screen->constraints);
    screen.reset();
    UIView::make()->layoutIfNeeded();
}

void fullLayout(benchmark::State& state)
{
    bool correct = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<Screen>();
        state.ResumeTiming();
        NSLayoutConstraint::activateConstraints(screen->constraints);
        screen->root->layoutIfNeeded();
        state.PauseTiming();
        correct = correct && screen->laidOutCorrectly(8);
        tearDown(screen);
        state.ResumeTiming();
    }
    if (!correct)
        state.SkipWithError("wrong layout");
}

void relayoutAfterOneConstant(benchmark::State& state)
{
    auto screen = std::make_unique<Screen>();
    NSLayoutConstraint::activateConstraints(screen->constraints);
    screen->root->layoutIfNeeded();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        screen->firstLeading->setConstant(flip ? 9 : 8);
        screen->root->layoutIfNeeded();
    }
    if (!screen->laidOutCorrectly(flip ? 9 : 8))
        state.SkipWithError("wrong layout");
    tearDown(screen);
}

}

BENCHMARK(fullLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(relayoutAfterOneConstant)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
