// The graphical host's operations on a module named by its resource name: what reaches the
// module, the waits they make on request, the handles they refuse, and the texts they store into
// the host's handles in the host's encoding. This program is the host: it links the stand-in
// host, whose encoding is Latin-1 and which fills a handle that a variable holds in place.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kzhost/StandinHost.h"
#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"
#include "support/Processes.h"

namespace {

// What reached the core's exports that this program interposes.
std::vector<uint32_t> settleWaits;
std::vector<std::string> relayCountLists;
// A failure that the next interposed settle wait reports instead of waiting (0: none).
int32_t settleFailure = 0;

}  // namespace

// The driver resolves the core's exports by name when it is loaded, so these come first; each
// notes its arguments and hands the call on.
extern "C" {

int32_t kzhx6_sessionless_waitForSettle(const char* interfacePath, uint32_t maximumTimeMs,
                                        kzerr_Status* status) {
    settleWaits.push_back(maximumTimeMs);
    if (settleFailure != 0) {
        status->code = settleFailure;
        return settleFailure;
    }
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

constexpr ViStatus kConversionFailed = -52004;

// One of the host's string variables, holding a text of its own until an export fills it; the
// handle is disposed at the end.
class HostString {
public:
    explicit HostString(const std::string& text = "before") : handle_(kzhost::makeString(text)) {}
    ~HostString() { kzhost::dispose(handle_); }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    kzSwitchHX6_HostStringHandle handle() const {
        return reinterpret_cast<kzSwitchHX6_HostStringHandle>(handle_);
    }
    // The bytes as the host holds them (Latin-1), and the text they stand for in UTF-8.
    std::string bytes() const { return kzhost::bytesOf(handle_); }
    std::string text() const { return kzhost::latin1ToUtf8(bytes()); }

private:
    kzhost::Handle handle_;
};

// Texts stored into handles that variables held, in place, since the object was made.
class StoreCount {
public:
    StoreCount() : before_(kzhost::counts()) {}
    int64_t refilled() const { return kzhost::counts().refilled - before_.refilled; }
    // Handles the host made for the library and that are not freed again.
    int64_t leaked() const {
        const kzhost::Counts now = kzhost::counts();
        return (now.made - before_.made) - (now.disposed - before_.disposed);
    }
    // Handles the host made at all, freed or not.
    int64_t made() const { return kzhost::counts().made - before_.made; }

private:
    kzhost::Counts before_;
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
        relayCountLists.clear();
        settleWaits.clear();
        settleFailure = 0;
    }
    // The module's item as a simulated module is configured: without an interface path, or
    // with an empty one.
    void writeSimulatedItem(bool emptyPath) {
        std::ofstream(items_)
            << R"([{"name": "item1", "alias": ")" << kModuleResource
            << R"(", "expert": "kz-switch", "properties": {)"
            << R"("0x1024000": {"int32": 1}, "0x1009000": {"bool": true},)"
            << R"("0x1007000": {"text": "6610"}, "0x103E000": {"uint32": 30444},)"
            << R"("0x1005000": {"uint32": 6610},)"
            << (emptyPath ? R"("0x1000A000": {"text": ""},)" : "")
            << R"("0x10004000": {"text": ")" << kConfigured << R"("}}}])";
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
    const StoreCount stores;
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
    EXPECT_EQ(0, stores.refilled());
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
        const StoreCount stores;
        EXPECT_EQ(failure.code, failure.call(error.handle()));
        EXPECT_EQ(1, stores.refilled());
        EXPECT_EQ(0, stores.leaked());
        EXPECT_NE("before", error.text());
        EXPECT_FALSE(error.text().empty());
        // The user's text, not the details behind it.
        EXPECT_EQ(std::string::npos, error.text().find("error_constant")) << error.text();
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

TEST_F(HostExportsTest, AStringAttributeFillsTheValueHandleAndAnEmptyOneEmptiesIt) {
    prepareModule();
    char initial[256] = "x";
    size_t needed = 0;
    ASSERT_EQ(0, kzhx6_sessionless_getAttributeString(module_.c_str(), "", kInitiallyConnected,
                                                      sizeof initial, &needed, initial, nullptr));
    ASSERT_STREQ("", initial) << "the configured topology connects channels initially";

    HostString value;
    HostString error;
    const StoreCount stores;
    // An empty value must not leave the caller reading the text the handle held before.
    EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_GetAttributeString(kModuleResource, kInitiallyConnected,
                                                            "", value.handle(), error.handle()))
        << error.text();
    EXPECT_EQ("", value.bytes());
    EXPECT_EQ(1, stores.refilled());

    EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                            value.handle(), error.handle()))
        << error.text();
    EXPECT_EQ(kConfigured, value.text());
    EXPECT_EQ("before", error.text());
    EXPECT_EQ(0, stores.leaked());
}

TEST_F(HostExportsTest, AValueTheHostCannotTakeIsAFailure) {
    prepareModule();
    for (const kzhost::Call call : {kzhost::Call::lStrFromPtr, kzhost::Call::utf8ToSystem}) {
        SCOPED_TRACE(static_cast<int>(call));
        HostString value;
        HostString error;
        const StoreCount stores;
        {
            // The value's store fails; the error text's store after it goes through.
            const kzhost::FailingCall failing(call);
            EXPECT_EQ(kConversionFailed,
                      GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                        value.handle(), error.handle()));
        }
        EXPECT_EQ("before", value.text());
        EXPECT_EQ(0, stores.leaked());
    }
}

TEST_F(HostExportsTest, NullHandlesAreRefusedBeforeTheHostOrTheModuleIsReached) {
    // A fresh module: any export that went further would reset it to its configured topology.
    kzdriver::ModuleControl control(module_);
    ASSERT_EQ("", currentTopology(module_));
    HostString value;
    HostString error;
    const kzSwitchHX6_HostStringHandle none = nullptr;
    const struct {
        const char* name;
        std::function<ViStatus()> call;
    } calls[] = {
        {"WaitForDebounce", [&] { return GD_kzSwitchHX6_WaitForDebounce(kModuleResource, none); }},
        {"RelayControl",
         [&] {
             return GD_kzSwitchHX6_RelayControl(kModuleResource, "K1", kClose, VI_TRUE, none);
         }},
        {"Connect",
         [&] { return GD_kzSwitchHX6_Connect(kModuleResource, "ch0", "com0", VI_FALSE, none); }},
        {"Disconnect",
         [&] {
             return GD_kzSwitchHX6_Disconnect(kModuleResource, "ch0", "com0", VI_FALSE, none);
         }},
        {"DisconnectAll",
         [&] { return GD_kzSwitchHX6_DisconnectAll(kModuleResource, VI_FALSE, none); }},
        {"GetAttributeString, no error handle",
         [&] {
             return GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                      value.handle(), none);
         }},
        {"GetAttributeString, no value handle",
         [&] {
             return GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                      none, error.handle());
         }},
        {"GetAttributeString, neither",
         [&] {
             return GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                      none, none);
         }},
        {"SetRelayCount",
         [&] { return GD_kzSwitchHX6_SetRelayCount(kModuleResource, "K1", 5, none); }},
        {"ResetWithTopology",
         [&] { return GD_kzSwitchHX6_ResetWithTopology(kModuleResource, kMux, none); }},
        // Refused even where the call would fail for another reason as well.
        {"no such resource", [&] { return GD_kzSwitchHX6_WaitForDebounce("nosuch", none); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        const StoreCount stores;
        EXPECT_EQ(kNullPointer, c.call());
        EXPECT_EQ(0, stores.made());
        EXPECT_EQ(0, stores.refilled());
    }
    EXPECT_EQ("before", value.text());
    EXPECT_EQ("before", error.text());
    EXPECT_EQ("", currentTopology(module_));
    EXPECT_TRUE(control.resetOpenings().empty());
    EXPECT_TRUE(settleWaits.empty());
    EXPECT_TRUE(relayCountLists.empty());
}

TEST_F(HostExportsTest, AChannelNameHoldingAPathSeparatorIsRefusedAndMovesNoRelay) {
    prepareModule();
    HostString error;
    ASSERT_EQ(VI_SUCCESS,
              GD_kzSwitchHX6_Connect(kModuleResource, "ch0", "com0", VI_FALSE, error.handle()))
        << error.text();
    kzdriver::ModuleControl control(module_);
    control.clearUnlocks();
    const auto closed = control.closedRelays();
    const struct {
        const char* channel1;
        const char* channel2;
        const char* named;
    } cases[] = {
        {"ch0->com0,ch33", "com1", "ch0->com0,ch33"},
        {"ch0", "com0,ch33->com1", "com0,ch33->com1"},
        {"ch0,ch1", "com0", "ch0,ch1"},
        {"ch0", "com0;ch1", "com0;ch1"},
        {"ch0->com0", "com0", "ch0->com0"},
        {"ch1", "com1,", "com1,"},
    };
    for (const auto& c : cases) {
        for (const bool connect : {true, false}) {
            SCOPED_TRACE(std::string(connect ? "Connect " : "Disconnect ") + c.channel1 + " / " +
                         c.channel2);
            HostString text;
            const ViStatus code =
                connect ? GD_kzSwitchHX6_Connect(kModuleResource, c.channel1, c.channel2,
                                                 VI_TRUE, text.handle())
                        : GD_kzSwitchHX6_Disconnect(kModuleResource, c.channel1, c.channel2,
                                                    VI_TRUE, text.handle());
            EXPECT_EQ(kInvalidValue, code);
            EXPECT_NE(std::string::npos, text.text().find(c.named)) << text.text();
        }
    }
    EXPECT_EQ(closed, control.closedRelays());
    for (const kzdriver::UnlockRecord& unlock : control.unlocks()) {
        EXPECT_TRUE(unlock.words.empty()) << "a refused call drove relays";
    }
    EXPECT_TRUE(settleWaits.empty());
}

TEST_F(HostExportsTest, TextsReachTheHostInItsEncoding) {
    prepareModule();
    // U+00E9 in a refused name: two bytes in UTF-8, one in the host's Latin-1.
    HostString error;
    EXPECT_EQ(kInvalidValue, GD_kzSwitchHX6_Connect(kModuleResource, "ch\xC3\xA9->x", "com0",
                                                    VI_FALSE, error.handle()));
    EXPECT_NE(std::string::npos, error.bytes().find("ch\xE9->x")) << error.bytes();
    EXPECT_EQ(std::string::npos, error.bytes().find("\xC3\xA9")) << error.bytes();
}

// A host whose encoding cannot represent a character of the text still gets the text, with '?'
// in that character's place, instead of keeping the text of an earlier call.
TEST_F(HostExportsTest, ACharacterTheHostCannotRepresentArrivesAsAQuestionMark) {
    prepareModule();
    kzhost::SystemEncoding shiftJis("SHIFT_JIS");
    // U+00E9 is not in Shift-JIS; U+65E5 is (two bytes).
    HostString error;
    EXPECT_EQ(kInvalidValue, GD_kzSwitchHX6_Connect(kModuleResource, "ch\xC3\xA9\xE6\x97\xA5->x",
                                                    "com0", VI_FALSE, error.handle()));
    EXPECT_NE("before", error.bytes());
    std::string utf8;
    ASSERT_TRUE(kzhost::convertText("SHIFT_JIS", "UTF-8", error.bytes(), utf8)) << error.bytes();
    EXPECT_NE(std::string::npos, utf8.find("ch?\xE6\x97\xA5->x")) << utf8;

    // A text that the encoding represents whole is not touched.
    HostString whole;
    EXPECT_EQ(kInvalidValue, GD_kzSwitchHX6_Connect(kModuleResource, "ch\xE6\x97\xA5->x", "com0",
                                                    VI_FALSE, whole.handle()));
    ASSERT_TRUE(kzhost::convertText("SHIFT_JIS", "UTF-8", whole.bytes(), utf8));
    EXPECT_NE(std::string::npos, utf8.find("ch\xE6\x97\xA5->x")) << utf8;
    EXPECT_EQ(std::string::npos, utf8.find('?')) << utf8;
}

TEST_F(HostExportsTest, ATranslationFailureLeavesItsDetailsOutOfTheUsersText) {
    prepareModule();
    // A code that nothing describes, in details that no translator can read.
    settleFailure = -123456;
    HostString error;
    EXPECT_EQ(-123456, GD_kzSwitchHX6_WaitForDebounce(kModuleResource, error.handle()));
    EXPECT_NE("before", error.text());
    EXPECT_FALSE(error.text().empty());
    EXPECT_EQ(std::string::npos, error.text().find('{')) << error.text();
}

TEST_F(HostExportsTest, ASimulatedItemIsRefusedNamingTheResource) {
    for (const bool emptyPath : {false, true}) {
        SCOPED_TRACE(emptyPath ? "empty interface path" : "no interface path");
        writeSimulatedItem(emptyPath);
        const struct {
            const char* name;
            std::function<ViStatus(kzSwitchHX6_HostStringHandle)> call;
        } calls[] = {
            {"Connect",
             [](kzSwitchHX6_HostStringHandle error) {
                 return GD_kzSwitchHX6_Connect(kModuleResource, "ch0", "com0", VI_FALSE, error);
             }},
            {"DisconnectAll",
             [](kzSwitchHX6_HostStringHandle error) {
                 return GD_kzSwitchHX6_DisconnectAll(kModuleResource, VI_FALSE, error);
             }},
            {"ResetWithTopology",
             [](kzSwitchHX6_HostStringHandle error) {
                 return GD_kzSwitchHX6_ResetWithTopology(kModuleResource, "", error);
             }},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            HostString error;
            EXPECT_EQ(kNoSuchResource, c.call(error.handle()));
            EXPECT_NE(std::string::npos, error.text().find(kModuleResource)) << error.text();
            EXPECT_NE(std::string::npos, error.text().find("cannot be driven")) << error.text();
        }
        char value[64] = "keep";
        ViInt32 size = sizeof value;
        EXPECT_EQ(kNoSuchResource, kzSwitchHX6_SessionlessGetAttributeString(
                                       kModuleResource, kCurrentTopology, "", &size, value));
        EXPECT_STREQ("keep", value);
    }
}

TEST_F(HostExportsTest, SetRelayCountStoresOneCountAndRefusesAListOrANegativeCount) {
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

    // The core counts without a sign: a negative count would be stored as a huge one.
    for (const ViInt32 negative : {-1, INT_MIN}) {
        SCOPED_TRACE(negative);
        relayCountLists.clear();
        HostString text;
        EXPECT_EQ(kInvalidValue, GD_kzSwitchHX6_SetRelayCount(kModuleResource, first.c_str(),
                                                              negative, text.handle()));
        EXPECT_NE(std::string::npos, text.text().find(std::to_string(negative))) << text.text();
        EXPECT_TRUE(relayCountLists.empty());
        count = 0;
        ASSERT_EQ(0, kzhx6_sessionless_getRelayCounts(module_.c_str(), first.c_str(), &count,
                                                      nullptr));
        EXPECT_EQ(77u, count);
    }
}

// ---- Several processes ------------------------------------------------------------------------

// Set in a child of the test below to the folder through which it meets its parent, and to the
// roots of the parent's modules.
constexpr char kChildVariable[] = "KZ_HOST_EXPORTS_TEST_MEETING";
constexpr char kParentRootVariable[] = "KZ_HOST_EXPORTS_TEST_ROOT";
constexpr char kParentNodeRootVariable[] = "KZ_HOST_EXPORTS_TEST_NODE_ROOT";

const char* meetingFolder() { return std::getenv(kChildVariable); }

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A child runs in the module and the configuration that its parent laid out.
class HostExportsProcessesTest : public HostExportsTest {
protected:
    void SetUp() override {
        if (meetingFolder() == nullptr) {
            HostExportsTest::SetUp();
        }
    }
    void TearDown() override {
        if (meetingFolder() == nullptr) {
            HostExportsTest::TearDown();
        }
    }
};

TEST_F(HostExportsProcessesTest, AFreshModuleIsResetOnceAndAConnectionMadeStays) {
    if (meetingFolder() != nullptr) {
        // A child: take the parent's modules in place of the fixture's own, say it is ready,
        // wait for the start, then read the module's topology.
        const std::string folder = meetingFolder();
        const std::string root = std::getenv(kParentRootVariable);
        const std::string nodeRoot = std::getenv(kParentNodeRootVariable);
        kzdriver::setProcfsRoot(root);
        kzdriver::setDeviceNodeRoot(nodeRoot);
        ::setenv(kzdriver::kProcfsRootVariable, root.c_str(), 1);
        ::setenv(kzdriver::kDeviceNodeRootVariable, nodeRoot.c_str(), 1);
        std::ofstream(folder + "/ready-" + std::to_string(::getpid())).put('x');
        ASSERT_TRUE(kztest::eventually([&] { return exists(folder + "/go"); }));
        HostString value;
        HostString error;
        EXPECT_EQ(VI_SUCCESS,
                  GD_kzSwitchHX6_GetAttributeString(kModuleResource, kCurrentTopology, "",
                                                    value.handle(), error.handle()))
            << error.text();
        EXPECT_EQ(kConfigured, value.text());
        return;
    }
    // Two children and this process reach a fresh module together, a few times over, since a
    // race need not show every time.
    constexpr int kRounds = 5;
    constexpr size_t kChildren = 2;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round > 0) {
            module_ = tree_.addModule({6610, "SN6610", "", "0", ""});
            writeItems(kConfigured);
        }
        kzdriver::ModuleControl control(module_);
        ASSERT_EQ(0u, control.switchStateSize());
        const std::string folder = tree_.folder() + "/meeting" + std::to_string(round);
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        std::vector<pid_t> children;
        for (size_t index = 0; index < kChildren; ++index) {
            children.push_back(
                kztest::spawnSelf("HostExportsProcessesTest.AFreshModuleIsResetOnce*",
                                  {std::string(kChildVariable) + "=" + folder,
                                   std::string(kParentRootVariable) + "=" + tree_.root(),
                                   std::string(kParentNodeRootVariable) + "=" +
                                       tree_.deviceNodeRoot()}));
            ASSERT_NE(0, children.back());
        }
        EXPECT_TRUE(kztest::eventually([&] {
            size_t ready = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                ready += entry.path().filename().string().rfind("ready-", 0) == 0 ? 1 : 0;
            }
            return ready == kChildren;
        }));
        std::ofstream(folder + "/go").put('x');
        HostString error;
        EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_Connect(kModuleResource, "ch0", "com0", VI_FALSE,
                                                     error.handle()))
            << error.text();
        const auto connected = control.closedRelays();
        EXPECT_FALSE(connected.empty());
        for (const pid_t child : children) {
            EXPECT_EQ(0, kztest::waitForExit(child));
        }
        EXPECT_EQ(1u, control.resetOpenings().size());
        EXPECT_EQ(connected, control.closedRelays()) << "another process undid the connection";
        EXPECT_EQ(kConfigured, currentTopology(module_));
    }
}

}  // namespace
