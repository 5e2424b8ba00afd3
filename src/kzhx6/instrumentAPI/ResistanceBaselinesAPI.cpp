#include "kzhx6/instrumentAPI/ResistanceBaselinesAPI.h"

#include <cmath>
#include <vector>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/instrumentAPI/ResistanceErrors.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"
#include "kzvold/Clock.h"
#include "kzvold/ThrowingStatus.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "storageMap/StorageMapUpdate.h"

namespace kzhx6 {

namespace {

constexpr char kInvalidValue[] = "kUsageTypeInvalidValue";
constexpr int32_t kContactCount = 4;

void requireContact(int32_t contact) {
    if (contact < 0 || contact >= kContactCount) {
        kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_VALUE"));
        error.data().addUsageInt32(kInvalidValue, contact);
        error.raise();
    }
}

// Finite: magnitude at most the largest value of the stored type.
void requireFinite(double value) {
    if (!std::isfinite(value)) {
        kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_VALUE"));
        error.data().addUsageFloat(kInvalidValue, value);
        error.raise();
    }
}

using Storage = kzhx6_storagemaps::ManufacturingResistanceBaselineStorageMap;

uint16_t readContact(Storage& map, int32_t contact, uint64_t entry) {
    nKZVOLDS100::ThrowingStatus status;
    switch (contact) {
        case 0:
            return map.getContact0ResistancesInMilliohms(entry, status);
        case 1:
            return map.getContact1ResistancesInMilliohms(entry, status);
        case 2:
            return map.getContact2ResistancesInMilliohms(entry, status);
        default:
            return map.getContact3ResistancesInMilliohms(entry, status);
    }
}

void writeContact(Storage& map, int32_t contact, uint64_t entry, uint16_t milliohms,
                  nKZVOLDS100::tStatus& status) {
    switch (contact) {
        case 0:
            map.setContact0ResistancesInMilliohms(milliohms, entry, status);
            break;
        case 1:
            map.setContact1ResistancesInMilliohms(milliohms, entry, status);
            break;
        case 2:
            map.setContact2ResistancesInMilliohms(milliohms, entry, status);
            break;
        default:
            map.setContact3ResistancesInMilliohms(milliohms, entry, status);
            break;
    }
}

}  // namespace

ResistanceBaselinesAPI::ResistanceBaselinesAPI(kzhx6::iInterfaceProxy_switch* lockProxy,
                                               const sass::RelayIndexMap& relays,
                                               devicewindow::DeviceWindow& window)
    : lockProxy_(lockProxy), map_(kMapOffset, &window), relays_(relays), input_(&relays) {}

uint16_t ResistanceBaselinesAPI::milliohmsOf(double ohms) {
    if (!(ohms > 0.0)) {
        return 0;
    }
    // Far above the range: the rounded product cannot be mistaken, and the cast below stays
    // defined.
    if (ohms * 1000.0 >= 65537.0) {
        throw boost::numeric::positive_overflow();
    }
    // The rounded product may have been rounded up onto a whole number that the exact product
    // lies below; fma's one rounding keeps the sign of ohms * 1000 - n and finds that case.
    auto milliohms = static_cast<int64_t>(ohms * 1000.0);
    if (std::fma(ohms, 1000.0, -static_cast<double>(milliohms)) < 0.0) {
        --milliohms;
    }
    // A value written as a whole number of milliohms in decimal is the double nearest n / 1000,
    // which may lie just below it: it stores n.
    if (static_cast<double>(milliohms + 1) / 1000.0 == ohms) {
        ++milliohms;
    }
    if (milliohms >= 65536) {
        throw boost::numeric::positive_overflow();
    }
    return static_cast<uint16_t>(milliohms);
}

void ResistanceBaselinesAPI::read(const char* relayList, const int32_t* relayContacts,
                                  float* temperatureInDegCelsius, int32_t* relayCounts,
                                  double* resistancesInOhms) {
    requirePointer(relayContacts, "relayContacts");
    requirePointer(temperatureInDegCelsius, "temperatureInDegCelsius");
    requirePointer(relayCounts, "relayCounts");
    requirePointer(resistancesInOhms, "resistancesInOhms");
    const std::vector<uint64_t> relays = input_.parseRelayList(relayList);
    // Held while reading, so no writer's commit is seen half done.
    sass::AutoSwitchStateBufferLock lock(lockProxy_, false);
    {
        // What the module holds now, not a copy loaded before another process's commit.
        nKZVOLDS100::ThrowingStatus status;
        map_.refresh(status);
        map_.checkStoredRecord(status);
    }
    for (size_t i = 0; i < relays.size(); ++i) {
        const uint64_t entry = relays_.hardwareIdOf(relays[i]);
        {
            nKZVOLDS100::ThrowingStatus status;
            relayCounts[i] = static_cast<int32_t>(map_.getRelayCounts(entry, status));
        }
        requireContact(relayContacts[i]);
        resistancesInOhms[i] = readContact(map_, relayContacts[i], entry) / 1000.0;
    }
    {
        nKZVOLDS100::ThrowingStatus status;
        *temperatureInDegCelsius = map_.getTemperature(status);
    }
    lock.release();
}

void ResistanceBaselinesAPI::write(const char* relayList, const int32_t* relayContacts,
                                   const int32_t* relayCounts, const double* resistancesInOhms,
                                   float temperatureInDegCelsius) {
    requirePointer(relayContacts, "relayContacts");
    requirePointer(relayCounts, "relayCounts");
    requirePointer(resistancesInOhms, "resistancesInOhms");
    requireFinite(temperatureInDegCelsius);
    const std::vector<uint64_t> relays = input_.parseRelayList(relayList);

    // Every value is checked and converted before the first store.
    std::vector<uint16_t> milliohms(relays.size());
    for (size_t i = 0; i < relays.size(); ++i) {
        requireFinite(resistancesInOhms[i]);
        milliohms[i] = milliohmsOf(resistancesInOhms[i]);
        requireContact(relayContacts[i]);
    }

    // Held from the reload to the commit: no other writer's commit can fall in between.
    sass::AutoSwitchStateBufferLock lock(lockProxy_, false);
    {
        nKZVOLDS100::ThrowingStatus status;
        storagemap::StorageMapUpdate update(map_, status);
        // A torn record holds values of a call that failed: this update starts from an erased
        // record instead of sealing them with a fresh checksum.
        map_.eraseIfTorn(status);
        for (size_t i = 0; i < relays.size() && !status.isError(); ++i) {
            const uint64_t entry = relays_.hardwareIdOf(relays[i]);
            map_.setRelayCounts(static_cast<uint32_t>(relayCounts[i]), entry, status);
            writeContact(map_, relayContacts[i], entry, milliohms[i], status);
        }
        map_.setTemperature(temperatureInDegCelsius, status);
        ::nKZVOLD000::AbsoluteTimestamp now{};
        map_.setTime(::nKZVOLD000::currentTimestamp(now), status);
        // The whole record, so one commit rewrites every byte of the record.
        update.commit(true, status);
    }
    // The lock guarded the record only: the switch state stays as it was.
    lock.release();
}

}  // namespace kzhx6
