#pragma once

// Tests of the driver's exports: one stand-in module (model 6610) known to the stand-in
// configuration service as "PXI1Slot2", the stand-in engine emptied before each test, and every
// session the test opened closed after it.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ivi/IviStandin.h"
#include "ivi/IviStandinCalls.h"
#include "kzSwitchHX6.h"
#include "kzdriver/StandinDriver.h"
#include "kzsysapi/StandinSysApi.h"

namespace kztest {

inline constexpr char kModuleResource[] = "PXI1Slot2";
inline constexpr char kMux[] = "6610/1-Wire Octal 16x1 Mux";
inline constexpr char kConfiguredTopology[] = "6610/1-Wire Quad 32x1 Mux";

// The core library's own definition of an export that a test program interposes to see what
// reaches it.
template <typename Function>
Function* coreExport(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}

class DriverLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        ivistandin_reset();
        kzsysapistandin_reset();
        module_ = tree_.addModule({6610, "SN6610", "", "0", ""});
        setenv("KZ_STANDIN_PROCFS_ROOT", tree_.root().c_str(), 1);
        items_ = tree_.folder() + "/items.json";
        writeItems(kConfiguredTopology);
        setenv("KZSYSAPI_STANDIN_ITEMS", items_.c_str(), 1);
    }
    void TearDown() override {
        for (const ViSession vi : opened_) {
            kzSwitchHX6_close(vi);
        }
        ivistandin_reset();
        unsetenv("KZ_STANDIN_PROCFS_ROOT");
        unsetenv("KZSYSAPI_STANDIN_ITEMS");
    }

    // The module's configuration item with the given configured topology.
    void writeItems(const std::string& configuredTopology) {
        std::ofstream(items_)
            << R"([{"name": "item1", "alias": ")" << kModuleResource
            << R"(", "expert": "kz-switch", "properties": {)"
            << R"("0x1024000": {"int32": 1}, "0x1009000": {"bool": false},)"
            << R"("0x1007000": {"text": "6610"}, "0x103E000": {"uint32": 30444},)"
            << R"("0x1005000": {"uint32": 6610},)"
            << R"("0x1022000": {"guid": "{6610AAAA-2222-3333-4444-555555555555}"},)"
            << R"("0x1000A000": {"text": ")" << module_ << R"("},)"
            << R"("0x10004000": {"text": ")" << configuredTopology << R"("}}}])";
    }

    // Keeps vi to be closed after the test (0 is ignored).
    ViSession keep(ViSession vi) {
        if (vi != 0) {
            opened_.push_back(vi);
        }
        return vi;
    }
    // Forgets vi: the test closed it itself.
    void forget(ViSession vi) {
        opened_.erase(std::remove(opened_.begin(), opened_.end(), vi), opened_.end());
    }

    // A simulated session without a device.
    ViSession openSimulated(const char* topology = kMux) {
        ViSession vi = 0;
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(const_cast<ViChar*>(""), topology,
                                                           VI_TRUE, VI_FALSE, &vi));
        return keep(vi);
    }

    // A session on the stand-in module, without simulation.
    ViSession openOnModule(const char* topology = kMux) {
        const std::string options = std::string("Simulate=False,DriverSetup=Topology:") + topology;
        ViSession vi = 0;
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithOptions(const_cast<ViChar*>(kModuleResource),
                                                          VI_FALSE, VI_FALSE, options.c_str(), &vi))
            << lastError();
        return keep(vi);
    }

    // The engine's session-less error text, read and cleared.
public:
    static std::string lastError(ViSession vi = VI_NULL) {
        ViStatus code = 0;
        char text[2048] = "";
        kzSwitchHX6_GetError(vi, &code, sizeof text, text);
        return text;
    }

protected:

    kzdriver::DeviceTree tree_;
    std::string module_;
    std::string items_;
    std::vector<ViSession> opened_;
};

}  // namespace kztest
