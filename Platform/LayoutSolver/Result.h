#pragma once

namespace layout {

// What a solver operation did. Anything but `Ok` and `InternalError` leaves the solution as it was
// before the call.
enum class Result {
    Ok,
    DuplicateConstraint,
    UnknownConstraint,
    // Required constraints that cannot all hold; the one being added or changed is left out.
    UnsatisfiableConstraint,
    DuplicateEditVariable,
    UnknownEditVariable,
    // An edit variable must give way to required constraints.
    RequiredEditVariable,
    // A NaN or infinite coefficient, constant or suggested value.
    NonFiniteValue,
    // The simplex failed to converge; a fault of the solver, reported rather than crashing.
    InternalError,
};

const char* describe(Result result);

}
