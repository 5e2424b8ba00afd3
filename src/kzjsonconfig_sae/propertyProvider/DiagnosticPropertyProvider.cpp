/*
 * Publishes a device's diagnostic and calibration capabilities and values, and passes
 * external-calibration changes on to the device. The constructor queries the capabilities once. It
 * sorts the tags it serves into constant ones, answered with kHandled, and ones reread on request,
 * answered with kHandledVolatile. `updateProperties` reads the reread values from the device into
 * cells and reports whether any changed. `writeProperties` copies the cells out under the mutex.
 * Device calls run outside the mutex, and only the compare-and-store steps run inside it.
 * `setProperties` accepts calibration-time and password changes only when external calibration is
 * both supported and writable, and each change must pass the current password.
 */
#include "kzjsonconfig_sae/propertyProvider/DiagnosticPropertyProvider.h"

#include <cstring>
#include <exception>

#include "errors/Exception.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kResetModesTag = 0x1085000;
constexpr uint32_t kSelfTestModesTag = 0x1086000;
constexpr uint32_t kSelfCalibrationTag = 0x1010000;
constexpr uint32_t kExternalCalibrationTag = 0x1014000;
constexpr uint32_t kAnyCalibrationTag = 0x1020000;
constexpr uint32_t kWritableTag = 0x106b000;
constexpr uint32_t kIntervalTag = 0x1069000;
constexpr uint32_t kLastSelfCalibrationTag = 0x1011000;
constexpr uint32_t kSelfCalibrationTemperatureTag = 0x1012000;
constexpr uint32_t kLastExternalCalibrationTag = 0x1015000;
constexpr uint32_t kNextExternalCalibrationTag = 0x1017000;
constexpr uint32_t kExternalCalibrationTemperatureTag = 0x1016000;
constexpr uint32_t kCalibrationTextTag = 0x102d000;
constexpr uint32_t kCredentialTag = 0x10a0000;
// Only in change requests: the password that authorises the change, and a new one.
constexpr uint32_t kCurrentPasswordTag = 0x106d000;
constexpr uint32_t kNewPasswordTag = 0x106e000;
// `HasTag` results are HRESULTs, so S_OK is compared against this constant.
constexpr HRESULT kS_OK = 0;

// A device's failing read stands for a missing value, never for a failed query.
template <typename T, typename Read>
bool readOrFallback(Read&& read, T& value) {
    try {
        value = read();
        return true;
    } catch (const kzerr::ExceptionBase&) {
    } catch (const std::exception&) {
    }
    value = T{};
    return false;
}

// A NaN on either side counts as a change.
bool sameTemperature(double lhs, double rhs) {
    // The comparison is exact, so even the smallest difference counts as a change, while -0.0 and
    // 0.0 count as equal.
    return lhs == rhs;
}

}  // namespace

// Every capability query runs once here, and the answers stay fixed for the provider's lifetime.
DiagnosticPropertyProvider::DiagnosticPropertyProvider(DiagnosticDeviceInterface* device)
    : device_(device) {
    const bool reset = device_->canReset();
    const bool resetMode1 = device_->canResetMode1();
    const bool selfTest = device_->canSelfTest();
    const bool selfTestMode1 = device_->canSelfTestMode1();
    const bool selfTestMode2 = device_->canSelfTestMode2();
    selfCalibration_ = device_->canSelfCalibrate();
    externalCalibration_ = device_->supportsExternalCalibration();
    // Each supported mode sets one bit. Reset together with reset mode 1 gives 3, and self-test
    // mode 2 alone gives 4.
    resetModes_ = (reset ? 1u : 0u) | (resetMode1 ? 2u : 0u);
    selfTestModes_ = (selfTest ? 1u : 0u) | (selfTestMode1 ? 2u : 0u) | (selfTestMode2 ? 4u : 0u);
    // These five tags are always served as constants, whatever the device supports.
    constantTags_ = {kResetModesTag, kSelfTestModesTag, kSelfCalibrationTag,
                     kExternalCalibrationTag, kAnyCalibrationTag};

    // The last self-calibration time is served whenever self-calibration is; its temperature only
    // when the device reports having one.
    if (selfCalibration_) {
        lastSelfCalibration_.served = true;
        selfCalibrationTemperature_.served = device_->hasSelfCalibrationTemperature();
        rereadTags_.insert(kLastSelfCalibrationTag);
        if (selfCalibrationTemperature_.served) {
            rereadTags_.insert(kSelfCalibrationTemperatureTag);
        }
    }
    if (externalCalibration_) {
        // The writable flag and the interval are read only here, so a later change on the device
        // is not seen.
        writable_ = device_->canWriteExternalCalibration();
        intervalMonths_ = device_->getExternalCalibrationInterval();
        externalCalibrationTemperature_.served = device_->hasExternalCalibrationTemperature();
        calibrationText_.served = device_->hasCalibrationText();
        lastExternalCalibration_.served = true;
        nextExternalCalibration_.served = true;
        credential_.served = true;
        constantTags_.insert({kWritableTag, kIntervalTag});
        rereadTags_.insert({kLastExternalCalibrationTag, kNextExternalCalibrationTag});
        if (externalCalibrationTemperature_.served) {
            rereadTags_.insert(kExternalCalibrationTemperatureTag);
        }
        if (calibrationText_.served) {
            rereadTags_.insert(kCalibrationTextTag);
        }
        // The credential tag is served whenever external calibration is. Whether a credential
        // exists is asked again at each update.
        rereadTags_.insert(kCredentialTag);
    }
}

// Tags are matched exactly against the two sets, and the constant set is checked first.
int32_t DiagnosticPropertyProvider::handles(uint32_t tag) {
    if (constantTags_.count(tag) != 0) {
        return kHandled;
    }
    return rereadTags_.count(tag) != 0 ? kHandledVolatile : kNotHandled;
}

// The capability fields are set only in the constructor, so they are written without the lock.
void DiagnosticPropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    const sysapix::PropertyBagHandle handle(bag);
    handle.set(kResetModesTag, resetModes_);
    handle.set(kSelfTestModesTag, selfTestModes_);
    handle.set(kSelfCalibrationTag, selfCalibration_);
    handle.set(kExternalCalibrationTag, externalCalibration_);
    handle.set(kAnyCalibrationTag, selfCalibration_ || externalCalibration_);
    if (externalCalibration_) {
        handle.set(kWritableTag, writable_);
        handle.set(kIntervalTag, intervalMonths_);
    }

    const std::lock_guard<std::mutex> lock(mutex_);
    // Time cells are written whenever they are served, even after a failed read, which leaves a
    // zeroed timestamp. Temperatures and the text also need `valid`.
    if (lastSelfCalibration_.served) {
        handle.set(kLastSelfCalibrationTag, lastSelfCalibration_.value);
    }
    if (selfCalibrationTemperature_.served && selfCalibrationTemperature_.valid) {
        handle.set(kSelfCalibrationTemperatureTag, selfCalibrationTemperature_.value);
    }
    if (lastExternalCalibration_.served) {
        handle.set(kLastExternalCalibrationTag, lastExternalCalibration_.value);
    }
    if (nextExternalCalibration_.served) {
        handle.set(kNextExternalCalibrationTag, nextExternalCalibration_.value);
    }
    if (externalCalibrationTemperature_.served && externalCalibrationTemperature_.valid) {
        handle.set(kExternalCalibrationTemperatureTag, externalCalibrationTemperature_.value);
    }
    if (calibrationText_.served && calibrationText_.valid) {
        handle.set(kCalibrationTextTag, calibrationText_.value);
    }
    if (credential_.served) {
        handle.set(kCredentialTag, credential_.value);
    }
}

bool DiagnosticPropertyProvider::updateProperties(const std::vector<uint32_t>& tags) {
    bool changed = false;
    for (const uint32_t tag : tags) {
        // Masking the low twelve bits sends any tag of a range to its base cell; for example
        // 0x1011003 becomes 0x1011000. A cell that is not served reports no change.
        switch (tag & 0xFFFFF000u) {
            case kLastSelfCalibrationTag:
                changed |= updateTime(lastSelfCalibration_,
                                      &DiagnosticDeviceInterface::getLastSelfCalibrationTime);
                break;
            case kLastExternalCalibrationTag:
                changed |= updateTime(lastExternalCalibration_,
                                      &DiagnosticDeviceInterface::getLastExternalCalibrationTime);
                break;
            case kNextExternalCalibrationTag:
                changed |= updateTime(nextExternalCalibration_,
                                      &DiagnosticDeviceInterface::getNextExternalCalibrationTime);
                break;
            case kSelfCalibrationTemperatureTag:
                changed |= updateTemperature(
                    selfCalibrationTemperature_,
                    &DiagnosticDeviceInterface::getSelfCalibrationTemperature);
                break;
            case kExternalCalibrationTemperatureTag:
                changed |= updateTemperature(
                    externalCalibrationTemperature_,
                    &DiagnosticDeviceInterface::getExternalCalibrationTemperature);
                break;
            case kCalibrationTextTag:
                changed |= updateCalibrationText();
                break;
            case kCredentialTag:
                changed |= updateCredential();
                break;
            default:
                break;
        }
    }
    return changed;
}

bool DiagnosticPropertyProvider::updateTime(
    Time& cell, pqSysAttrTimestampUTC (DiagnosticDeviceInterface::*read)()) {
    if (!cell.served) {  // fixed at construction
        return false;
    }
    // Zero-initialised, so a failed read stores a zeroed timestamp. The result of `readOrFallback`
    // is not used here.
    pqSysAttrTimestampUTC fresh{};
    readOrFallback([&] { return (device_->*read)(); }, fresh);
    // The lock is taken only after the device call, so a slow device does not block
    // `writeProperties`.
    const std::lock_guard<std::mutex> lock(mutex_);
    // Compares the raw bytes, so a difference in any field counts as a change.
    const bool changed = std::memcmp(&fresh, &cell.value, sizeof fresh) != 0;
    cell.value = fresh;
    return changed;
}

bool DiagnosticPropertyProvider::updateTemperature(Temperature& cell,
                                                   double (DiagnosticDeviceInterface::*read)()) {
    if (!cell.served) {
        return false;
    }
    double fresh = 0.0;
    const bool valid = readOrFallback([&] { return (device_->*read)(); }, fresh);
    const std::lock_guard<std::mutex> lock(mutex_);
    // A change is either a new value or a flip of validity. Two failed reads in a row, each giving
    // 0.0 with invalid, report no change.
    const bool changed = !sameTemperature(fresh, cell.value) || valid != cell.valid;
    cell.value = fresh;
    cell.valid = valid;
    return changed;
}

bool DiagnosticPropertyProvider::updateCalibrationText() {
    if (!calibrationText_.served) {
        return false;
    }
    std::string fresh;
    const bool valid = readOrFallback([&] { return device_->getCalibrationText(); }, fresh);
    const std::lock_guard<std::mutex> lock(mutex_);
    const bool changed = fresh != calibrationText_.value || valid != calibrationText_.valid;
    // Swapping moves the new text in without a copy, and `fresh` gets the old text, which is then
    // discarded.
    calibrationText_.value.swap(fresh);
    calibrationText_.valid = valid;
    return changed;
}

bool DiagnosticPropertyProvider::updateCredential() {
    // When the device says it has no credential, the cached value is kept and no change is
    // reported.
    if (!credential_.served || !device_->hasCalibrationCredential()) {
        return false;
    }
    std::string fresh;
    readOrFallback([&] { return device_->getCalibrationCredential(); }, fresh);
    const std::lock_guard<std::mutex> lock(mutex_);
    // The credential has no validity flag, so a failed read replaces it with an empty string.
    const bool changed = fresh != credential_.value;
    credential_.value.swap(fresh);
    return changed;
}

// A missing current password and a wrong one both raise the credentials exception. The accepted
// password is returned so that a password change can pass it to the device.
std::string DiagnosticPropertyProvider::checkCredentials(IpqSysPropertyBag4* request) const {
    if (request->HasTag(kCurrentPasswordTag) != kS_OK) {
        throw sysapix::InvCalCredentialsException(SYSAPIX_SOURCE_LOCATION());
    }
    const sysapix::PropertyBagHandle handle(request);
    std::string password = handle.get<std::string>(kCurrentPasswordTag);
    if (!device_->checkCalibrationPassword(password.c_str())) {
        throw sysapix::InvCalCredentialsException(SYSAPIX_SOURCE_LOCATION());
    }
    return password;
}

// Credentials are checked before the time's validity, so a request with a wrong password and an
// invalid time is reported as a credentials failure. Each call checks the password again.
void DiagnosticPropertyProvider::setTime(
    IpqSysPropertyBag4* request, uint32_t tag, bool validateOnly, std::set<uint32_t>& consumed,
    bool (DiagnosticDeviceInterface::*isValid)(const pqSysAttrTimestampUTC&),
    void (DiagnosticDeviceInterface::*store)(const pqSysAttrTimestampUTC&)) {
    checkCredentials(request);
    const pqSysAttrTimestampUTC time =
        sysapix::PropertyBagHandle(request).get<pqSysAttrTimestampUTC>(tag);
    if (!(device_->*isValid)(time)) {
        throw sysapix::ValidationValueException(SYSAPIX_SOURCE_LOCATION());
    }
    if (validateOnly) {
        consumed.insert(tag);
    } else {
        (device_->*store)(time);
    }
}

void DiagnosticPropertyProvider::setProperties(IpqSysPropertyBag4* request,
                                               const std::vector<uint32_t>& tags,
                                               bool validateOnly, std::set<uint32_t>& consumed,
                                               bool* changed, std::string* /*message*/) {
    // When external calibration is unsupported or not writable, every tag is left unconsumed and
    // `changed` is not touched.
    if (!externalCalibration_ || !writable_) {
        return;
    }
    for (const uint32_t tag : tags) {
        // Tags are matched exactly here, unlike the masked dispatch in `updateProperties`.
        switch (tag) {
            case kLastExternalCalibrationTag:
                setTime(request, tag, validateOnly, consumed,
                        &DiagnosticDeviceInterface::isValidLastExternalCalibrationTime,
                        &DiagnosticDeviceInterface::setLastExternalCalibrationTime);
                break;
            case kNextExternalCalibrationTag:
                setTime(request, tag, validateOnly, consumed,
                        &DiagnosticDeviceInterface::isValidNextExternalCalibrationTime,
                        &DiagnosticDeviceInterface::setNextExternalCalibrationTime);
                break;
            // The current password on its own is only checked; applying it does nothing.
            case kCurrentPasswordTag:
                checkCredentials(request);
                if (validateOnly) {
                    consumed.insert(tag);
                }
                break;
            // The new password must pass the device's rules, and the device then receives it
            // together with the current one.
            case kNewPasswordTag: {
                const std::string current = checkCredentials(request);
                const std::string next = sysapix::PropertyBagHandle(request).get<std::string>(tag);
                if (!device_->isValidCalibrationPassword(next.c_str())) {
                    throw sysapix::ValidationValueException(SYSAPIX_SOURCE_LOCATION());
                }
                if (validateOnly) {
                    consumed.insert(tag);
                } else {
                    device_->setCalibrationPassword(current.c_str(), next.c_str());
                }
                break;
            }
            default:
                break;
        }
    }
    // Changes made on the device are never reported through `changed`; they show up in the next
    // update instead.
    if (changed != nullptr) {
        *changed = false;
    }
}

}  // namespace kzjsonconfig_sae
