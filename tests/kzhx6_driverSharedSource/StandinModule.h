#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kzdriver/StandinDriver.h"
#include "kzvold/DeviceInterfaceRequest.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"
#include "kzvold/tStatus.h"

namespace kztest {

// A laid-out driver tree with one module, and a real proxy opened on it.
struct StandinModule {
    explicit StandinModule(uint32_t model = 6610)
        : path(tree.addModule(kzdriver::ModuleDescription{model, "01ABCDEF", "", "0", ""})) {
        nKZVOLDS100::tStatus status;
        proxy.open(path.c_str(), status);
        EXPECT_EQ(status.code, 0);
    }

    kzdriver::ModuleControl control() const { return kzdriver::ModuleControl(path); }

    kzdriver::DeviceTree tree;
    std::string path;
    kzhx6::tInterfaceProxy_kzhx6 proxy;
};

// Output bytes of a driver answer, little endian, built field by field.
class Bytes {
public:
    explicit Bytes(size_t size) : bytes_(size, 0) {}
    Bytes& u8(size_t offset, uint8_t value) {
        bytes_.at(offset) = value;
        return *this;
    }
    Bytes& u32(size_t offset, uint32_t value) { return put(offset, value); }
    Bytes& i32(size_t offset, int32_t value) { return put(offset, value); }
    Bytes& u64(size_t offset, uint64_t value) { return put(offset, value); }
    template <typename T>
    Bytes& address(size_t offset, T* pointer) {
        return u64(offset, reinterpret_cast<uintptr_t>(pointer));
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    operator std::vector<uint8_t>() const { return bytes_; }

private:
    template <typename T>
    Bytes& put(size_t offset, T value) {
        EXPECT_LE(offset + sizeof value, bytes_.size());
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
        return *this;
    }

    std::vector<uint8_t> bytes_;
};

// A status that holds the code (taken at a test location).
inline nKZVOLDS100::tStatus statusHolding(int64_t code) {
    nKZVOLDS100::tStatus status;
    status.set(code, "test", "test", 1);
    return status;
}

}  // namespace kztest
