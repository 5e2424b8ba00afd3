// The graphical host's operations in a program without the host: the library's references to
// the host's string functions stay unresolved, and no operation calls them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

using kztest::kModuleResource;

// The module's topology in the system configuration.
constexpr char kConfigured[] = "6610/1-Wire Quad 32x1 Mux";

constexpr ViAttr kCurrentTopology = 1151005;
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kNoSuchResource = static_cast<ViStatus>(0xBFFA4002u);
constexpr ViStatus kConversionFailed = -52004;

// The caller's variables of one call: handles to a block the test owns, which must stay.
struct Variables {
    kzSwitchHX6_HostString block{1, {'x'}};
    kzSwitchHX6_HostString* blockAddress = &block;
    kzSwitchHX6_HostStringHandle value = &blockAddress;
    kzSwitchHX6_HostStringHandle error = &blockAddress;

    bool untouched() const {
        return value == &blockAddress && error == &blockAddress && blockAddress == &block &&
               block.count == 1 && block.bytes[0] == 'x';
    }
};

class HostExportsWithoutHostTest : public kztest::DriverLibraryTest {
protected:
    void SetUp() override {
        DriverLibraryTest::SetUp();
        writeItems(kConfigured);
    }
};

TEST_F(HostExportsWithoutHostTest, TheHostsStringFunctionsAreNotInTheProcess) {
    for (const char* name : {"LStrFromPtr", "DSDisposeHandle", "ConvertSystemStringToUTF8",
                             "ConvertUTF8StringToSystem"}) {
        EXPECT_EQ(nullptr, dlsym(RTLD_DEFAULT, name)) << name;
    }
}

TEST_F(HostExportsWithoutHostTest, FailuresAndValuesReturnTheirCodesAndTouchNoHandle) {
    Variables variables;
    EXPECT_EQ(kNullPointer,
              GD_kzSwitchHX6_Connect(kModuleResource, nullptr, "b", VI_FALSE, variables.error));
    EXPECT_EQ(kNoSuchResource, GD_kzSwitchHX6_GetAttributeString("nosuch", kCurrentTopology, "",
                                                                 variables.value,
                                                                 variables.error));
    // A value that cannot be delivered is not a success.
    EXPECT_EQ(kConversionFailed,
              GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                variables.value, variables.error));
    EXPECT_TRUE(variables.untouched());
    // The value was read all the same: the module was set to its configured topology for it.
    char topology[64] = "";
    size_t needed = 0;
    kzhx6_sessionless_getCurrentTopology(module_.c_str(), sizeof topology, &needed, topology,
                                         nullptr);
    EXPECT_STREQ(kConfigured, topology);
}

}  // namespace
