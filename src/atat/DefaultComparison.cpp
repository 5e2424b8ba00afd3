#include "atat/DefaultComparison.h"

#include <algorithm>
#include <cmath>

namespace atat {

int32_t DefaultComparison<double>::compare(double lhs, double rhs) {
    if (lhs == rhs) {
        return 0;
    }
    double difference = 0;
    if (lhs == 0) {
        difference = std::fabs(rhs);
    } else if (rhs == 0) {
        difference = std::fabs(lhs);
    } else {
        difference = std::fabs(lhs - rhs) / std::max(std::fabs(lhs), std::fabs(rhs));
    }
    // A NaN makes the difference NaN, so it never counts as equal.
    if (difference < kDoubleComparisonTolerance) {
        return 0;
    }
    return rhs > lhs ? -1 : 1;
}

}  // namespace atat
