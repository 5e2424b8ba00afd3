/*
 * Serves as a base for test items: every operation of `sysapix::Item` is overridden to call one
 * static helper that throws `NotImplException`. A derived test item replaces only the operations
 * its test calls, so any other call ends in that exception instead of reaching real item code. The
 * helper is `[[noreturn]]`, which lets the overrides with a return type, such as
 * `queryFirmwareText`, compile without a `return` statement. Nothing here holds state, and no call
 * order is needed.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComPtr.h"
#include "sysapix/HResultException.h"
#include "sysapix/cache/Item.h"

namespace sysapix_test {

// A test item that refuses, as an item without the capability does, every operation a test does
// not give it; a test item overrides only what it serves.
class RefusingItem : public sysapix::Item {
public:
    void getProperties(kzcom::ComPtr<IpqSysPropertyBag4>&) override { notImplemented(); }
    void unsupportedOperation() override { notImplemented(); }
    void rename(const std::string&, uint32_t, std::string*) override { notImplemented(); }
    void validateProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, std::set<uint32_t>&,
                            std::string*) override {
        notImplemented();
    }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool*,
                       std::string*) override {
        notImplemented();
    }
    void reset(int32_t, bool*, std::string*) override { notImplemented(); }
    void selfTest(uint32_t, std::string*) override { notImplemented(); }
    void selfCalibrate(std::string*) override { notImplemented(); }
    // No `return` is needed here: `notImplemented` is `[[noreturn]]`, so the compiler knows this
    // override never falls off its end.
    std::string queryFirmwareText(bool, uint32_t) override { notImplemented(); }
    void updateFirmwareFromImage(std::string*, bool, std::string*, kzcom::ComPtr<IUnknown>*,
                                 bool*) override {
        notImplemented();
    }
    void updateFirmwareToVersion(std::string*, bool, std::string*, bool*) override {
        notImplemented();
    }
    void submitFirmwareText(std::string*) override { notImplemented(); }
    void queryFirmwareState(int32_t*, int32_t*, std::string*) override { notImplemented(); }

protected:
    // Protected, so a derived test item can also refuse from inside an override it wrote, for the
    // cases its test does not serve.
    [[noreturn]] static void notImplemented() {
        throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
    }
};

}  // namespace sysapix_test
