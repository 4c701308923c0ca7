#pragma once

namespace layout {

// Priorities run from 1 to 1000. At 1000 a constraint must hold; below, any amount of error at one
// priority weighs less than the smallest error at a higher one.
inline constexpr double requiredPriority = 1000;
inline constexpr double lowestPriority = 1;

// Clamps into 1…1000; a NaN counts as required, so that bad input never silently drops a rule.
double normalizedPriority(double priority);

}
