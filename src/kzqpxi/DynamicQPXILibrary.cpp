/*
 * Loads the optional PXI query library when the object is built, looks up its seventeen entry
 * points by name into function pointers, and unloads it in the destructor. Every operation
 * forwards its arguments to the matching pointer unchanged, so failures reach the caller only
 * through the status record it passes. The constructor's lookups run in a fixed order against one
 * shared status, and the destructor depends only on whether the load itself succeeded.
 */
#include "kzqpxi/DynamicQPXILibrary.h"

#include <dlfcn.h>

#include "kzdynlib/DynamicLibrary.h"

namespace kzqpxi {
namespace {

// After the first missing name the status is negative and every later lookup leaves its
// pointer null.
template <typename Function>
void resolve(void* library, const char* name, Function& function, kzerr::Status& status) {
    // Function is deduced from the member, so the signature declared in the header decides how the
    // entry point is later called; nothing here compares it with the library's own.
    function = reinterpret_cast<Function>(kzdynlib::kzdynlib_symbol(library, name, status));
}

}  // namespace

DynamicQPXILibrary::DynamicQPXILibrary(kzerr::Status& status) {
    // Returning at once leaves library_ null, so the destructor unloads nothing and the earlier
    // error stays as it was.
    if (status.isError()) {
        return;
    }
    // RTLD_NOW binds all of the library's own undefined symbols during the load, so an incomplete
    // library fails here rather than at its first call; RTLD_GLOBAL makes its symbols available to
    // libraries loaded afterwards.
    library_ = kzdynlib::kzdynlib_load(kFileName, RTLD_NOW | RTLD_GLOBAL, status);
    // With no handle there is nothing to look up; all seventeen pointers keep their nullptr
    // initialisers.
    if (library_ == nullptr) {
        return;
    }
    // Every lookup shares the one status, so the order of these calls decides which pointers are
    // set when a name is missing: in that case the library stays loaded and is unloaded by the
    // destructor.
    resolve(library_, "kzqpxi_openPXISession", openPXISession_, status);
    resolve(library_, "kzqpxi_openChassisByNumber", openChassisByNumber_, status);
    resolve(library_, "kzqpxi_openSlotByNumber", openSlotByNumber_, status);
    resolve(library_, "kzqpxi_openDeviceByAddr", openDeviceByAddr_, status);
    resolve(library_, "kzqpxi_openContainingItem", openContainingItem_, status);
    resolve(library_, "kzqpxi_getU32Attribute", getU32Attribute_, status);
    resolve(library_, "kzqpxi_getStringAttribute", getStringAttribute_, status);
    resolve(library_, "kzqpxi_getItemContainer", getItemContainer_, status);
    resolve(library_, "kzqpxi_duplicateItemContainer", duplicateItemContainer_, status);
    resolve(library_, "kzqpxi_ItemIterator_begin", ItemIterator_begin_, status);
    resolve(library_, "kzqpxi_ItemIterator_nextItem", ItemIterator_nextItem_, status);
    resolve(library_, "kzqpxi_ItemIterator_end", ItemIterator_end_, status);
    resolve(library_, "kzqpxi_destroyItemContainer", destroyItemContainer_, status);
    resolve(library_, "kzqpxi_duplicate", duplicate_, status);
    resolve(library_, "kzqpxi_close", close_, status);
    resolve(library_, "kzqpxi_waitForSessionInvalidation", waitForSessionInvalidation_, status);
    resolve(library_, "kzqpxi_cancelWaitForInvalidation", cancelWaitForInvalidation_, status);
}

DynamicQPXILibrary::~DynamicQPXILibrary() {
    // Only a successful load is unloaded; a failed lookup does not prevent the unload.
    if (library_ != nullptr) {
        kzdynlib::kzdynlib_unload(library_);
    }
}

// No forwarder checks its pointer for null, so each one may be called only after the constructor's
// status ended without an error.
uint64_t DynamicQPXILibrary::openPXISession(uint32_t version, kzerr::Status* status) {
    return openPXISession_(version, status);
}

uint64_t DynamicQPXILibrary::openChassisByNumber(uint64_t session, uint32_t number,
                                                 kzerr::Status* status) {
    return openChassisByNumber_(session, number, status);
}

uint64_t DynamicQPXILibrary::openSlotByNumber(uint64_t chassis, uint32_t number,
                                              kzerr::Status* status) {
    return openSlotByNumber_(chassis, number, status);
}

uint64_t DynamicQPXILibrary::openDeviceByAddr(uint64_t session, const PCIAddress* address,
                                              kzerr::Status* status) {
    return openDeviceByAddr_(session, address, status);
}

uint64_t DynamicQPXILibrary::openContainingItem(uint64_t item, uint32_t kind,
                                                kzerr::Status* status) {
    return openContainingItem_(item, kind, status);
}

uint32_t DynamicQPXILibrary::getU32Attribute(uint64_t item, uint32_t id, kzerr::Status* status) {
    return getU32Attribute_(item, id, status);
}

const char* DynamicQPXILibrary::getStringAttribute(uint64_t item, uint32_t id,
                                                   kzerr::Status* status) {
    return getStringAttribute_(item, id, status);
}

uint64_t DynamicQPXILibrary::getItemContainer(uint64_t item, uint32_t kind, kzerr::Status* status) {
    return getItemContainer_(item, kind, status);
}

uint64_t DynamicQPXILibrary::duplicateItemContainer(uint64_t container, kzerr::Status* status) {
    return duplicateItemContainer_(container, status);
}

uint64_t DynamicQPXILibrary::ItemIterator_begin(uint64_t container, kzerr::Status* status) {
    return ItemIterator_begin_(container, status);
}

// The position is passed through so that the library itself advances it for the caller's loop.
uint64_t DynamicQPXILibrary::ItemIterator_nextItem(uint64_t container, uint64_t* position,
                                                   kzerr::Status* status) {
    return ItemIterator_nextItem_(container, position, status);
}

uint64_t DynamicQPXILibrary::ItemIterator_end(uint64_t container, kzerr::Status* status) {
    return ItemIterator_end_(container, status);
}

// This entry point, like close and cancelWaitForInvalidation, takes no status and so reports no
// failure.
void DynamicQPXILibrary::destroyItemContainer(uint64_t container) {
    destroyItemContainer_(container);
}

uint64_t DynamicQPXILibrary::duplicate(uint64_t item, kzerr::Status* status) {
    return duplicate_(item, status);
}

void DynamicQPXILibrary::close(uint64_t item) {
    close_(item);
}

uint32_t DynamicQPXILibrary::waitForSessionInvalidation(uint64_t session, uint32_t value,
                                                        kzerr::Status* status) {
    return waitForSessionInvalidation_(session, value, status);
}

void DynamicQPXILibrary::cancelWaitForInvalidation(uint64_t session) {
    cancelWaitForInvalidation_(session);
}

}  // namespace kzqpxi
