#pragma once

#include <cstdint>

namespace ascapsu {

// Timing defaults of one model.
class TimingCaps {
public:
    virtual ~TimingCaps() = default;

    int32_t defaultSettlingTime = 0;  // microseconds
    int32_t secondTiming = 0;         // initial value of the module's second timing
    int32_t auxTiming1 = 0;           // carried with the model's data, not read
    int32_t auxTiming2 = 0;

protected:
    TimingCaps(int32_t settlingTime, int32_t second, int32_t aux1, int32_t aux2)
        : defaultSettlingTime(settlingTime),
          secondTiming(second),
          auxTiming1(aux1),
          auxTiming2(aux2) {}
    TimingCaps(const TimingCaps&) = default;
    TimingCaps& operator=(const TimingCaps&) = default;
};

}  // namespace ascapsu
