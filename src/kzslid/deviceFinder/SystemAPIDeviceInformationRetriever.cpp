/*
 * Finds a module's identity through the system-configuration service. retrieve converts the expert
 * and resource names to UTF-16, starts the framework and looks up the module's property bag.
 * readRecord then reads the identity fields from the bag, deriving the GUID from the PCI location
 * when none is stored. Every failed read is recorded in the status and stops the later reads. A
 * module that is not found clears the search's error and sets only the configured alias-not-found
 * code, if there is one.
 */
#include "kzslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"

#include <cstring>
#include <new>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ScopedStatus.h"
#include "kzcom/CkzBStr.h"
#include "kzslid/COMString.h"
#include "kzslid/SysAPIFrameworkMgr.h"
#include "kzvold/StatusCodes.h"
#include "sysapix/WideText.h"

namespace kzslid {

namespace {

constexpr char kComponent[] = "kzswitchHX6";
constexpr HRESULT kTagAbsent = static_cast<HRESULT>(0x80040371u);
constexpr HRESULT kItemNotExist = static_cast<HRESULT>(0x80040375u);
constexpr uint32_t kPciBus = 1;

constexpr uint32_t kDeviceGuidTag = 0x1022000;
constexpr uint32_t kBusTypeTag = 0x1002000;
constexpr uint32_t kPciBusTag = 0x1018000;
constexpr uint32_t kPciDeviceTag = 0x1019000;
constexpr uint32_t kPciFunctionTag = 0x101A000;
constexpr uint32_t kProductIdTag = 0x103E000;
constexpr uint32_t kModelNumberTag = 0x1005000;
constexpr uint32_t kSimulatedTag = 0x1009000;
constexpr uint32_t kSerialNumberTag = 0x1007000;

#define KZSLID_RETRIEVER_LOCATION(constant) \
    (::kzerr::ErrorLocation{__FILE__, __LINE__, kComponent, constant})

// Records a read's non-zero result (a positive one as a warning); true when it was zero.
bool recorded(kzerr::Status& status, HRESULT result, const kzerr::ErrorLocation& location) {
    if (result == 0) {
        return true;
    }
    // A positive result is recorded as a warning, which the caller's next status.isError check
    // does not stop on.
    if (status.setError(result, location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
    return false;
}

#define KZSLID_READ(status, call) recorded(status, call, KZSLID_RETRIEVER_LOCATION("error"))

bool isZero(const _GUID& guid) {
    static const _GUID zero{};
    return std::memcmp(&guid, &zero, sizeof guid) == 0;
}

// Bus, device and function of the PCI location, each little-endian, in a GUID's 16 bytes.
_GUID derivedGuid(IpqSysPropertyBag4* bag, kzerr::Status& status) {
    // Errors collect in a status of their own and are handed to the caller's status at the end.
    kzerr::ScopedStatus own;
    uint32_t busType = 0;
    // Only a PCI location can be turned into a GUID. When the bus-type read itself fails, that
    // failure is the error.
    if (KZSLID_READ(own, bag->GetUInt32(kBusTypeTag, &busType)) && busType != kPciBus) {
        own.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
                     KZSLID_RETRIEVER_LOCATION("kzvolderr_softwareFaultVOLDInternalUseOnly"));
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, own);
    }
    uint32_t location[3] = {0, 0, 0};
    const uint32_t tags[3] = {kPciBusTag, kPciDeviceTag, kPciFunctionTag};
    // Stops at the first failed read; the partly filled location is then not used.
    for (int i = 0; i < 3 && !own.isError(); ++i) {
        KZSLID_READ(own, bag->GetUInt32(tags[i], &location[i]));
    }
    _GUID guid{};
    if (!own.isError()) {
        unsigned char bytes[sizeof guid] = {};
        // Example: bus 2, device 0x1F, function 3 gives bytes 0–3 = 02 00 00 00, bytes 4–7 = 1F 00
        // 00 00 and bytes 10–13 = 03 00 00 00. Bytes 8, 9, 14 and 15 stay zero.
        for (int byte = 0; byte < 4; ++byte) {
            bytes[byte] = static_cast<unsigned char>(location[0] >> (8 * byte));
            bytes[4 + byte] = static_cast<unsigned char>(location[1] >> (8 * byte));
            bytes[10 + byte] = static_cast<unsigned char>(location[2] >> (8 * byte));
        }
        std::memcpy(&guid, bytes, sizeof guid);
    }
    status.merge(own);
    return guid;
}

void readRecord(IpqSysPropertyBag4* bag, kzerr::Status& status, DeviceInformation& device) {
    // A failed GUID read is not an error. The value is cleared so that it is derived below.
    if (bag->GetGUID(kDeviceGuidTag, &device.deviceGuid) != 0) {
        device.deviceGuid = _GUID{};
    }
    if (isZero(device.deviceGuid)) {
        device.deviceGuid = derivedGuid(bag, status);
    }
    // A failed derivation ends the read, and productId, isSimulated and serialNumber stay zero.
    if (status.isError()) {
        return;
    }
    HRESULT result = bag->GetUInt32(kProductIdTag, &device.productId);
    // When the product-id tag is absent, the model-number tag fills productId. Any other failure
    // of either read is recorded.
    if (result == kTagAbsent) {
        result = bag->GetUInt32(kModelNumberTag, &device.productId);
    }
    if (!KZSLID_READ(status, result)) {
        device.productId = 0;
    }
    if (status.isError()) {
        return;
    }
    int32_t simulated = 0;
    // The module counts as simulated only when the read succeeded and gave exactly 1.
    device.isSimulated = KZSLID_READ(status, bag->GetBool(kSimulatedTag, &simulated)) && simulated == 1;
    if (status.isError()) {
        return;
    }
    CkzBStr serial;
    // serialNumber stays 0 when the serial-number string cannot be read.
    if (KZSLID_READ(status, bag->GetString(kSerialNumberTag, &serial))) {
        device.serialNumber = hexadecimalNumberOf(serial.get(), status);
    }
}

}  // namespace

DeviceInformation SystemAPIDeviceInformationRetriever::retrieve(const char* resourceName,
                                                                kzerr::Status& status) {
    // This starts as the zero record, which is returned unchanged when the status is an error on
    // entry.
    DeviceInformation device;
    if (status.isError()) {
        return device;
    }
    ComPointer<IpqSysPropertyBag4> bag;
    // The conversions and the lookup may throw. bad_alloc becomes a memory-full error and any
    // other standard exception a software fault, and bag stays null in both cases.
    try {
        // The service matches names in UTF-16 form.
        const std::wstring expert =
            sysapix::utf8ToUtf16WideString(expertName_ != nullptr ? expertName_ : "");
        const std::wstring name = sysapix::utf8ToUtf16WideString(resourceName);
        startFrameworkInitThread(expert, status);
        bag = findDeviceBag(name.c_str(), status);
    } catch (const std::bad_alloc&) {
        if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull),
                            KZSLID_RETRIEVER_LOCATION("kzvolderr_memoryFull"))) {
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
        }
    } catch (const std::exception&) {
        // A resource name that is no UTF-8 text names no module.
        if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
                            KZSLID_RETRIEVER_LOCATION("kzvolderr_softwareFaultVOLDInternalUseOnly"))) {
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
        }
    }
    // A null bag or the service's item-not-exist code means not found, whatever error the search
    // left.
    if (bag == nullptr || status.code == kItemNotExist) {
        char comment[49];
        // The search's code is saved here before the status is cleared, so the comment still
        // carries it.
        kzerr::formatText(comment, sizeof comment, "Original error: %d", status.code);
        // The search's error is dropped completely, so a module that is not found is an error only
        // when errorCodeIfAliasNotFound_ is non-zero.
        status.release();
        status.code = 0;
        status.setJson("{}");
        if (errorCodeIfAliasNotFound_ != 0 &&
            status.setError(errorCodeIfAliasNotFound_,
                            KZSLID_RETRIEVER_LOCATION("errorCodeIfAliasNotFound"))) {
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status).addComment(comment);
        }
        return DeviceInformation{};
    }
    // Fields after the first failed read stay zero; the read error stays in the status.
    readRecord(bag.get(), status, device);
    return device;
}

}  // namespace kzslid
