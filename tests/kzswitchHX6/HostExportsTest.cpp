// The graphical host's operations on a module named by its resource name: what reaches the
// module, the waits they make on request, and the texts they store into the host's handles.
// This program is the host: it defines the host's string function, which keeps the handle and
// resizes its block as the host does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

int storesMade = 0;

// What reached the core's exports that this program interposes.
std::vector<uint32_t> settleWaits;
std::vector<std::string> relayCountLists;

}  // namespace

// The host keeps the handle and resizes its block.
extern "C" __attribute__((visibility("default"))) int32_t LStrFromPtr(
    kzSwitchHX6_HostStringHandle* out, int32_t count, const unsigned char* bytes) {
    ++storesMade;
    kzSwitchHX6_HostStringHandle handle = *out;
    const size_t size = offsetof(kzSwitchHX6_HostString, bytes) + static_cast<size_t>(count) + 1;
    auto* block = static_cast<kzSwitchHX6_HostString*>(std::realloc(*handle, size));
    if (block == nullptr) {
        return 1;
    }
    block->count = count;
    std::memcpy(block->bytes, bytes, static_cast<size_t>(count));
    *handle = block;
    return 0;
}

// The driver resolves the core's exports by name when it is loaded, so these come first; each
// notes its arguments and hands the call on.
extern "C" {

int32_t kzhx6_sessionless_waitForSettle(const char* interfacePath, uint32_t maximumTimeMs,
                                        kzerr_Status* status) {
    settleWaits.push_back(maximumTimeMs);
    static auto* const core = kztest::coreExport<decltype(kzhx6_sessionless_waitForSettle)>(
        "kzhx6_sessionless_waitForSettle");
    return core(interfacePath, maximumTimeMs, status);
}

int32_t kzhx6_sessionless_setRelayCounts(const char* interfacePath, const char* relayList,
                                         const uint32_t* relayCounts, kzerr_Status* status) {
    relayCountLists.emplace_back(relayList != nullptr ? relayList : "(null)");
    static auto* const core = kztest::coreExport<decltype(kzhx6_sessionless_setRelayCounts)>(
        "kzhx6_sessionless_setRelayCounts");
    return core(interfacePath, relayList, relayCounts, status);
}

}  // extern "C"

namespace {

using kztest::kModuleResource;
using kztest::kMux;

// The module's topology in the system configuration.
constexpr char kConfigured[] = "6610/1-Wire Quad 32x1 Mux";

constexpr ViAttr kCurrentTopology = 1151005;
constexpr ViAttr kInitiallyConnected = 1151001;
constexpr ViStatus kInternalError = static_cast<ViStatus>(0xBFFA0000u);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kNoSuchResource = static_cast<ViStatus>(0xBFFA4002u);
constexpr ViStatus kNotSevenBit = -52002;
constexpr uint32_t kSettleWaitMs = 15000;
constexpr ViInt32 kClose = 21;

// A host string the test owns, holding a text of its own until an export replaces it.
class HostString {
public:
    explicit HostString(const std::string& text = "before") {
        handle_ = static_cast<kzSwitchHX6_HostString**>(std::malloc(sizeof *handle_));
        *handle_ = static_cast<kzSwitchHX6_HostString*>(
            std::malloc(offsetof(kzSwitchHX6_HostString, bytes) + text.size() + 1));
        (*handle_)->count = static_cast<ViInt32>(text.size());
        std::memcpy((*handle_)->bytes, text.data(), text.size());
    }
    ~HostString() {
        std::free(*handle_);
        std::free(handle_);
    }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    kzSwitchHX6_HostStringHandle handle() const { return handle_; }
    std::string text() const {
        return std::string(reinterpret_cast<const char*>((*handle_)->bytes),
                           static_cast<size_t>((*handle_)->count));
    }

private:
    kzSwitchHX6_HostStringHandle handle_;
};

std::string currentTopology(const std::string& module) {
    char buffer[256] = "";
    size_t needed = 0;
    kzhx6_sessionless_getCurrentTopology(module.c_str(), sizeof buffer, &needed, buffer, nullptr);
    return buffer;
}

std::string relayName(const std::string& module, uint64_t index) {
    char buffer[64] = "";
    size_t needed = 0;
    kzhx6_sessionless_getRelayName(module.c_str(), index, sizeof buffer, &needed, buffer,
                                   nullptr);
    return buffer;
}

class HostExportsTest : public kztest::DriverLibraryTest {
protected:
    void SetUp() override {
        DriverLibraryTest::SetUp();
        writeItems(kConfigured);
        storesMade = 0;
        relayCountLists.clear();
    }
    // The module holding the configured topology.
    void prepareModule() {
        ASSERT_EQ(0, kzhx6_sessionless_reset(module_.c_str(), kConfigured, nullptr));
        settleWaits.clear();
    }
};

TEST_F(HostExportsTest, OperationsReachTheModuleAndWaitOnlyWhenAsked) {
    prepareModule();
    const std::string relay = relayName(module_, 1);
    ASSERT_FALSE(relay.empty());
    const struct {
        const char* name;
        std::function<ViStatus(ViBoolean, kzSwitchHX6_HostStringHandle)> call;
    } operations[] = {
        {"Connect",
         [](ViBoolean wait, kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_Connect(kModuleResource, "ch0", "com0", wait, error);
         }},
        {"Disconnect",
         [](ViBoolean wait, kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_Disconnect(kModuleResource, "ch0", "com0", wait, error);
         }},
        {"RelayControl",
         [&](ViBoolean wait, kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_RelayControl(kModuleResource, relay.c_str(), kClose, wait,
                                                error);
         }},
        {"DisconnectAll",
         [](ViBoolean wait, kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_DisconnectAll(kModuleResource, wait, error);
         }},
    };
    kzdriver::ModuleControl control(module_);
    // Each operation changes what the one before it left.
    for (const ViBoolean wait : {VI_FALSE, VI_TRUE}) {
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + (wait != VI_FALSE ? " waiting" : ""));
            settleWaits.clear();
            const auto before = control.closedRelays();
            HostString error;
            EXPECT_EQ(VI_SUCCESS, operation.call(wait, error.handle())) << error.text();
            EXPECT_EQ("before", error.text());
            EXPECT_NE(before, control.closedRelays());
            EXPECT_EQ(wait != VI_FALSE ? std::vector<uint32_t>{kSettleWaitMs}
                                       : std::vector<uint32_t>{},
                      settleWaits);
        }
    }
    EXPECT_EQ(0, storesMade);
}

TEST_F(HostExportsTest, WaitForDebounceWaitsTheFixedLongestTime) {
    prepareModule();
    HostString error;
    EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_WaitForDebounce(kModuleResource, error.handle()));
    EXPECT_EQ(std::vector<uint32_t>{kSettleWaitMs}, settleWaits);
    EXPECT_EQ("before", error.text());
}

TEST_F(HostExportsTest, AFailureStoresItsTextAndReturnsItsCode) {
    prepareModule();
    const struct {
        const char* name;
        ViStatus code;
        std::function<ViStatus(kzSwitchHX6_HostStringHandle)> call;
    } failures[] = {
        {"NULL first channel", kNullPointer,
         [](kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_Connect(kModuleResource, nullptr, "b", VI_FALSE, error);
         }},
        {"NULL second channel", kNullPointer,
         [](kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_Disconnect(kModuleResource, "ch0", nullptr, VI_FALSE, error);
         }},
        {"no such resource", kNoSuchResource,
         [](kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_WaitForDebounce("nosuch", error);
         }},
        {"resource beyond 7 bits", kNotSevenBit,
         [](kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_DisconnectAll("PXI1Slot\xE9", VI_FALSE, error);
         }},
        {"relay beyond 7 bits", kNotSevenBit,
         [](kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_RelayControl(kModuleResource, "K\xE9", kClose, VI_FALSE,
                                                error);
         }},
        {"NULL topology", kInternalError,
         [](kzSwitchHX6_HostStringHandle error) {
             return GD_kzSwitchHX6_ResetWithTopology(kModuleResource, nullptr, error);
         }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        HostString error;
        storesMade = 0;
        EXPECT_EQ(failure.code, failure.call(error.handle()));
        EXPECT_EQ(1, storesMade);
        EXPECT_NE("before", error.text());
        EXPECT_FALSE(error.text().empty());
    }
    // Nothing of it reaches the engine: there is no engine session.
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
}

TEST_F(HostExportsTest, ResetWithTopologyTakesTheConfiguredOneWithoutCheckingFirst) {
    const struct {
        const char* requested;
        const char* expected;
    } cases[] = {
        {"", kConfigured},
        {"configured topology", kConfigured},
        {"CONFIGURED Topology", kConfigured},
        {kMux, kMux},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        // A fresh module that holds no topology: a check first would reset it once more.
        module_ = tree_.addModule({6610, "SN6610", "", "0", ""});
        writeItems(kConfigured);
        kzdriver::ModuleControl control(module_);
        ASSERT_EQ("", currentTopology(module_));
        HostString error;
        EXPECT_EQ(VI_SUCCESS,
                  GD_kzSwitchHX6_ResetWithTopology(kModuleResource, c.requested, error.handle()))
            << error.text();
        EXPECT_EQ(c.expected, currentTopology(module_));
        EXPECT_EQ(1u, control.resetOpenings().size());
        EXPECT_EQ("before", error.text());
    }
}

TEST_F(HostExportsTest, AStringAttributeIsStoredUnlessItIsEmpty) {
    prepareModule();
    char initial[256] = "x";
    size_t needed = 0;
    ASSERT_EQ(0, kzhx6_sessionless_getAttributeString(module_.c_str(), "", kInitiallyConnected,
                                                      sizeof initial, &needed, initial, nullptr));
    ASSERT_STREQ("", initial) << "the configured topology connects channels initially";

    HostString value;
    HostString error;
    EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_GetAttributeString(kModuleResource, kInitiallyConnected,
                                                            "", value.handle(), error.handle()))
        << error.text();
    EXPECT_EQ("before", value.text());
    EXPECT_EQ(0, storesMade);

    EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                            value.handle(), error.handle()))
        << error.text();
    EXPECT_EQ(kConfigured, value.text());
    EXPECT_EQ("before", error.text());
}

TEST_F(HostExportsTest, SetRelayCountStoresOneCountAndRefusesAList) {
    prepareModule();
    const std::string first = relayName(module_, 1);
    const std::string second = relayName(module_, 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());

    HostString error;
    const std::string list = first + "," + second;
    EXPECT_EQ(kInvalidValue,
              GD_kzSwitchHX6_SetRelayCount(kModuleResource, list.c_str(), 55, error.handle()));
    EXPECT_NE("before", error.text());
    EXPECT_TRUE(relayCountLists.empty());

    EXPECT_EQ(VI_SUCCESS,
              GD_kzSwitchHX6_SetRelayCount(kModuleResource, first.c_str(), 77, error.handle()));
    EXPECT_EQ(std::vector<std::string>{first}, relayCountLists);
    uint32_t count = 0;
    ASSERT_EQ(0, kzhx6_sessionless_getRelayCounts(module_.c_str(), first.c_str(), &count, nullptr));
    EXPECT_EQ(77u, count);
}

}  // namespace
