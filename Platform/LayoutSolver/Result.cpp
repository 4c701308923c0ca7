/*
 * Turns a solver result into a short, fixed, lowercase description.
 */
#include "LayoutSolver/Result.h"

namespace layout {

const char* describe(Result result)
{
    switch (result) {
    case Result::Ok: return "ok";
    case Result::DuplicateConstraint: return "duplicate constraint";
    case Result::UnknownConstraint: return "unknown constraint";
    case Result::UnsatisfiableConstraint: return "unsatisfiable constraint";
    case Result::DuplicateEditVariable: return "duplicate edit variable";
    case Result::UnknownEditVariable: return "unknown edit variable";
    case Result::RequiredEditVariable: return "required edit variable";
    case Result::NonFiniteValue: return "non-finite value";
    case Result::InternalError: return "internal solver error";
    }
    // Reached only for a value that is not one of the named enumerators, such as one cast from an
    // integer, since the switch returns for every named result.
    return "unknown result";
}

}
