#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ivi/IviStandin.h"
#include "ivi/IviStandinCalls.h"

namespace ivitest {

// One simulated engine session with an empty call log; every engine session goes at the end.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ivistandin_reset();
        ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "Simulate=True", &vi));
        ivistandin_clearCalls();
    }
    void TearDown() override { ivistandin_reset(); }

    // A string attribute read through the engine with a buffer of the needed size.
    std::string getString(ViConstString channel, ViAttr id) {
        return ivistandin::readText([&](ViInt32 size, ViChar* buffer) {
            return Ivi_GetAttributeViString(vi, channel, id, 0, size, buffer);
        });
    }

    ViSession vi = VI_NULL;
};

}  // namespace ivitest
