/*
 * Maps any priority into the solver's range, treating NaN as required.
 */
#include "LayoutSolver/Priority.h"

#include <algorithm>
#include <cmath>

namespace layout {

double normalizedPriority(double priority)
{
    if (std::isnan(priority))
        return requiredPriority;
    return std::clamp(priority, lowestPriority, requiredPriority);
}

}
