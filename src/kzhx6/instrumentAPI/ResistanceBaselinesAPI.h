#pragma once

#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "deviceWindow/DeviceWindow.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap.h"
#include "sass/inputProcessor/RelayAPIInputProcessor.h"
#include "sass/structures/RelayIndexMap.h"

namespace kzhx6 {

// The relays' stored resistance baselines in the session's device window: per relay (by its
// hardware id) a count and four contact resistances in milliohms, one temperature for the map.
// Every read and write runs under the module's device-wide switch-state lock: a write rewrites
// the whole record, so two writers in different processes would otherwise each flash a copy
// without the other's relays, and a reader could load a record that a writer has half flashed.
class ResistanceBaselinesAPI : private boost::noncopyable {
public:
    // Where the map lies in the window.
    static constexpr uint64_t kMapOffset = 0x1C000;

    // None is owned; all outlive the object. The proxy serves the module's switch-state lock.
    ResistanceBaselinesAPI(kzhx6::iInterfaceProxy_switch* lockProxy,
                           const sass::RelayIndexMap& relays, devicewindow::DeviceWindow& window);
    virtual ~ResistanceBaselinesAPI() = default;

    // One element per listed relay, in list order, written as read, from the record as the module
    // holds it. A record whose checksum fails is refused (-240044) unless it is wholly erased
    // (never written), which reads as all ones.
    void read(const char* relayList, const int32_t* relayContacts, float* temperatureInDegCelsius,
              int32_t* relayCounts, double* resistancesInOhms);
    // Checks every argument before it stores anything, then updates the map from what the module
    // holds (so baselines that another process committed survive) and commits the whole record.
    // A record that a failed write left torn is not updated but started afresh from an erased
    // one: after the commit every relay not written since reads as never written (count -1,
    // 65.535 ohms), so no value of the failed call ever reads back as valid, in any process.
    void write(const char* relayList, const int32_t* relayContacts, const int32_t* relayCounts,
               const double* resistancesInOhms, float temperatureInDegCelsius);

    // Milliohms of a resistance: 0 for 0 or less; a whole number of milliohms in decimal (the
    // double nearest n / 1000, such as 1.001) gives n; any other value the exact product with
    // 1000 truncated toward zero. 65536 or more fails as a bad numeric conversion (positive
    // overflow).
    static uint16_t milliohmsOf(double ohms);

private:
    kzhx6::iInterfaceProxy_switch* lockProxy_;
    kzhx6_storagemaps::ManufacturingResistanceBaselineStorageMap map_;
    const sass::RelayIndexMap& relays_;
    sass::RelayAPIInputProcessor input_;
};

}  // namespace kzhx6
