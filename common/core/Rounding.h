#pragma once

#include <cmath>

namespace kelvo {

// The nearest whole number; a value exactly halfway goes to the even
// neighbour (2.5 gives 2, 3.5 gives 4), as every figure of the system rounds.
inline double roundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction < 0.5)
        return down;
    if (fraction > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

}  // namespace kelvo
