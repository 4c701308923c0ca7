#pragma once

#include "LayoutSolver/Constraint.h"
#include "LayoutSolver/Variable.h"

#include <vector>

// A screen-like layout: 200 views in a tree (three children each), every edge tied to the parent
// or the previous sibling with constants; some inequalities, some priorities below required.
// 800 constraints in all.
struct ScreenSystem {
    struct View {
        layout::Variable x, y, width, height;
    };

    std::vector<View> views;
    std::vector<layout::Constraint> constraints;
    std::size_t rootWidth = 0; // index of `root.width == 390`, which everything depends on
    std::size_t leafLeading = 0; // index of the last view's leading edge, which nothing depends on
};

ScreenSystem makeScreenSystem();
