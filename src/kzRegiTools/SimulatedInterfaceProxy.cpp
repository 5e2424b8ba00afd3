#include "kzRegiTools/SimulatedInterfaceProxy.h"

namespace kzregitools {

using nKZVOLDS100::tStatus;

namespace {

// Records that the operation is not supported; false when the status already held an error.
bool refuse(tStatus& status) {
    if (status.isError()) {
        return false;
    }
    KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_featureUnsupported);
    return true;
}

}  // namespace

uint32_t SimulatedInterfaceProxy::request(uint32_t /*code*/, const void* /*in*/,
                                          uint32_t /*inSize*/, void* /*out*/, uint32_t /*outSize*/,
                                          tStatus& status) {
    refuse(status);
    return 0;
}

int64_t SimulatedInterfaceProxy::read(void* /*buffer*/, uint64_t /*size*/, tStatus& status) {
    return refuse(status) ? -1 : 0;
}

int64_t SimulatedInterfaceProxy::write(const void* /*data*/, uint64_t /*size*/, tStatus& status) {
    return refuse(status) ? -1 : 0;
}

void* SimulatedInterfaceProxy::map(uint16_t /*window*/, uint64_t /*length*/, int32_t /*mode*/,
                                   kzhx6::nKZVOLD000::MemoryMapping& mapping, tStatus& status) {
    if (refuse(status)) {
        mapping.address = nullptr;
    }
    return nullptr;
}

}  // namespace kzregitools
