#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzqpxi/QPXILibrary.h"

namespace kzqpxi {

// The PXI query library "libkzqpxi.so.1" loaded at run time. The library is optional: when it
// is missing, or lacks an entry point, the status given to the constructor ends negative and the
// object must not be used (its operations would call null pointers). Loaded for the object's
// lifetime.
class DynamicQPXILibrary : public QPXILibrary {
public:
    static constexpr char kFileName[] = "libkzqpxi.so.1";

    // Does nothing when the status already holds an error. A failed load leaves every entry
    // point null; a missing entry point leaves it and the later ones null, the library loaded.
    explicit DynamicQPXILibrary(kzerr::Status& status);
    DynamicQPXILibrary(const DynamicQPXILibrary&) = delete;
    DynamicQPXILibrary& operator=(const DynamicQPXILibrary&) = delete;
    ~DynamicQPXILibrary() override;

    uint64_t openPXISession(uint32_t version, kzerr::Status* status) override;
    uint64_t openChassisByNumber(uint64_t session, uint32_t number, kzerr::Status* status) override;
    uint64_t openSlotByNumber(uint64_t chassis, uint32_t number, kzerr::Status* status) override;
    uint64_t openDeviceByAddr(uint64_t session, const PCIAddress* address,
                              kzerr::Status* status) override;
    uint64_t openContainingItem(uint64_t item, uint32_t kind, kzerr::Status* status) override;
    uint32_t getU32Attribute(uint64_t item, uint32_t id, kzerr::Status* status) override;
    const char* getStringAttribute(uint64_t item, uint32_t id, kzerr::Status* status) override;
    uint64_t getItemContainer(uint64_t item, uint32_t kind, kzerr::Status* status) override;
    uint64_t duplicateItemContainer(uint64_t container, kzerr::Status* status) override;
    uint64_t ItemIterator_begin(uint64_t container, kzerr::Status* status) override;
    uint64_t ItemIterator_nextItem(uint64_t container, uint64_t* position,
                                   kzerr::Status* status) override;
    uint64_t ItemIterator_end(uint64_t container, kzerr::Status* status) override;
    void destroyItemContainer(uint64_t container) override;
    uint64_t duplicate(uint64_t item, kzerr::Status* status) override;
    void close(uint64_t item) override;
    uint32_t waitForSessionInvalidation(uint64_t session, uint32_t value,
                                        kzerr::Status* status) override;
    void cancelWaitForInvalidation(uint64_t session) override;

private:
    void* library_ = nullptr;
    uint64_t (*openPXISession_)(uint32_t, kzerr::Status*) = nullptr;
    uint64_t (*openChassisByNumber_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    uint64_t (*openSlotByNumber_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    uint64_t (*openDeviceByAddr_)(uint64_t, const PCIAddress*, kzerr::Status*) = nullptr;
    uint64_t (*openContainingItem_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    uint32_t (*getU32Attribute_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    const char* (*getStringAttribute_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    uint64_t (*getItemContainer_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    uint64_t (*duplicateItemContainer_)(uint64_t, kzerr::Status*) = nullptr;
    uint64_t (*ItemIterator_begin_)(uint64_t, kzerr::Status*) = nullptr;
    uint64_t (*ItemIterator_nextItem_)(uint64_t, uint64_t*, kzerr::Status*) = nullptr;
    uint64_t (*ItemIterator_end_)(uint64_t, kzerr::Status*) = nullptr;
    void (*destroyItemContainer_)(uint64_t) = nullptr;
    uint64_t (*duplicate_)(uint64_t, kzerr::Status*) = nullptr;
    void (*close_)(uint64_t) = nullptr;
    uint32_t (*waitForSessionInvalidation_)(uint64_t, uint32_t, kzerr::Status*) = nullptr;
    void (*cancelWaitForInvalidation_)(uint64_t) = nullptr;
};

}  // namespace kzqpxi
