#pragma once

#include "LayoutSolver/Constraint.h"
#include "LayoutSolver/Variable.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class LayoutItem;

// The layout engine's bookkeeping for one view or guide: its rectangle as solver variables, in the
// coordinates of its tree's root with every scroll offset taken as zero, and the constraints the
// engine itself adds for it (where a view without Auto Layout stands, its intrinsic size, the
// safe area). Outlives its item until the engine sweeps it, so that those constraints can go.
struct LayoutItemRecord {
    enum class Anchoring { Unset, Root, Frame, Free, SafeArea };

    std::weak_ptr<LayoutItem> item;
    layout::Variable left { "left" };
    layout::Variable top { "top" };
    layout::Variable width { "width" };
    layout::Variable height { "height" };

    Anchoring anchoring { Anchoring::Unset };
    std::shared_ptr<LayoutItemRecord> anchoredTo;
    std::vector<layout::Constraint> pins;
    std::array<double, 4> pinValues {};

    std::vector<layout::Constraint> intrinsic;
    bool intrinsicDirty { true };

    // Scroll views: the size of the area their content is laid out in.
    std::optional<layout::Variable> contentWidth;
    std::optional<layout::Variable> contentHeight;
    std::vector<layout::Constraint> contentFloor;

    // The layout pass that last reconciled the record and the one that last listed it in its tree.
    std::size_t reconciledInPass { 0 };
    std::size_t listedInPass { 0 };
};
