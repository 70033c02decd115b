/*
 * Tests whether a double is close to a whole number.
 */
#include "NumberUtils.h"

#include <cmath>

bool isNearlyInteger(double value, double tolerance)
{
    if (!std::isfinite(value))
        return false;
    // A value beyond float's range, such as 1e300, is rejected below.
    const float single = static_cast<float>(value);
    if (!std::isfinite(single))
        return false;
    const double nearest = std::floor(static_cast<double>(single) + 0.5);
    return std::fabs(nearest - value) < tolerance;
}
