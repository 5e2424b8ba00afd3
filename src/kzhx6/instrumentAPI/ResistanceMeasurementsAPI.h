#pragma once

#include <atomic>
#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"

namespace kzhx6 {

// Contact resistance through the module's measurement path: raw readings become ohms with a
// factor calibrated from the readings of test ports 1 and 2. Takes no lock.
class ResistanceMeasurementsAPI : private boost::noncopyable {
public:
    // Raw reading that means no finite resistance.
    static constexpr uint32_t kNoContact = 0xFFF;
    // Ohms between the two calibration test ports.
    static constexpr double kCalibrationOhms = 5.3126;

    // proxy: not owned; outlives the object.
    explicit ResistanceMeasurementsAPI(iInterfaceProxy_kzhx6& proxy) : proxy_(proxy) {}
    virtual ~ResistanceMeasurementsAPI() = default;

    // Reads port 1 (a) then port 2 (b) and leaves port 2 selected. Equal readings give an
    // infinite factor; b above a is refused (0xBFFA4019) and the factor stays as it was.
    void initialize();
    void configureTestPorts(uint32_t testPorts);
    uint32_t readRaw();
    // Before initialize: 0xBFFA5046 (also for a null out). No contact gives +infinity; a reading
    // that makes no number (0 times an infinite factor) is refused with 0xBFFA4019.
    void measure(double* out);

    double factor() const { return factor_.load(); }

private:
    iInterfaceProxy_kzhx6& proxy_;
    // Threads of one session may calibrate and measure at the same time.
    std::atomic<double> factor_{0.0};
};

}  // namespace kzhx6
