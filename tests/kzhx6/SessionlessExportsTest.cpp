// The operations without a session, through the exports over the stand-in driver: modules named
// by interface path, opened for one call each.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ExportCodes.h"
#include "ExportTestSupport.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6/sessionless/SessionlessAttributes.h"
#include "kzhx6/sessionless/SessionlessOperations.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "support/Processes.h"

namespace {

using kztest::eventually;
using kztest::waitForExit;

// Set in a forked child that ends with exit() while its parent's sessions are open: the leak
// check at its exit would count them.
bool childEndsWithoutLeakCheck = false;

using namespace kzhx6test::codes;

using kzhx6test::CallerStatus;
using kzhx6test::detailsOf;
using kzhx6test::lastError;

// The code the exports return when an interface path is too long: NullAndOverlongPathsAreRefused
// expects it for a 257-character path, on every call in kPathCalls.
constexpr int32_t kInvalidResourceDescriptor = static_cast<int32_t>(0xBFFA4002u);
// The code the self-test raises when the driver answers its request with EIO, as scripted in
// AFailingSelfTestReportsTheDriversCode.
constexpr int32_t kIoError = -52024;
// The driver request that scriptAnswer intercepts so that the self-test sees a failing answer.
constexpr uint32_t kSelfTestRequest = 0x200104;

// Actions passed to relayControl: kOpen opens the named relays and kClose closes them.
constexpr int32_t kOpen = 20;
constexpr int32_t kClose = 21;
// Values that getRelayPosition writes for each relay, one per listed name; the positions helper
// compares against these two.
constexpr int32_t kIsOpen = 10;
constexpr int32_t kIsClosed = 11;

// Topology names in the spelling each model stores. A reset accepts other letter case, but the
// bank count read compares case-sensitively against this spelling.
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
constexpr char kMux[] = "6610/1-Wire Octal 16x1 Mux";

// Attribute ids read in these tests.
constexpr uint32_t kModelId = 1050512;
// The channel count read as an int32. It is 68 on the matrix: 4 rows plus 64 columns, which also
// sets the last one-based channel index.
constexpr uint32_t kChannelCountId = 1050203;
constexpr uint32_t kRowsId = 1250018;
constexpr uint32_t kSerialNumberId = 1150015;
constexpr uint32_t kSettlingTimeId = 1250004;
constexpr uint32_t kIsSourceChannelId = 1250001;
constexpr uint32_t kHasSlowCommDeviceId = 1151002;
constexpr uint32_t kNumberOfBanksId = 1151003;
constexpr uint32_t kCurrentTopologyId = 1151005;
constexpr uint32_t kTopologyNamesId = 1151006;
// Read with a topology name as the channel. It answers with JSON that lists each connection as a
// pair of zero-based channel indices.
constexpr uint32_t kCurrentConnectionsId = 1151011;
constexpr uint32_t kSupportsMulticardId = 1151013;

// Wraps one comment entry in brackets, so the result equals the whole orderedData array of a
// status that carries just that comment.
std::string comment(const std::string& text) {
    return "[" + kztest::commentEntry(text) + "]";
}

// One text read through an export's (bufferSize, bufferSizeNeeded, buffer) triple.
struct TextRead {
    // 0 when both calls succeed; otherwise the code of the first call that failed, and then text
    // stays empty.
    int32_t code = 0;
    std::string text;
    // The size the export reports, counting the terminating NUL. For example, "c63" gives 4 and
    // the empty string gives 1.
    size_t needed = 0;
    // The JSON the status held after the last call, or empty when the export set none.
    std::string json;
};

using TextCall = std::function<int32_t(size_t, size_t*, char*, kzerr_Status*)>;

// Asks for the size, then reads with a buffer of exactly that size.
TextRead readText(const TextCall& call) {
    // One status serves both calls, so an error from the size query is still the one json reports.
    TextRead read;
    CallerStatus status;
    // The size query passes size 0 and a null buffer. A failure here skips the second call, so an
    // error leaves text empty.
    read.code = call(0, &read.needed, nullptr, &status);
    if (read.code == 0) {
        // The buffer is exactly needed bytes, so a correct export fits its whole text. The 'x'
        // prefill keeps a read that leaves bytes unwritten from passing as the expected text.
        std::vector<char> buffer(read.needed, 'x');
        read.code = call(buffer.size(), &read.needed, buffer.data(), &status);
        read.text = buffer.data();
    }
    // status.json is null when the export reported nothing, so it is mapped to an empty string
    // rather than used directly.
    read.json = status.json != nullptr ? status.json : "";
    return read;
}

TextRead attributeString(const std::string& path, const char* channel, uint32_t id) {
    // The lambda captures path and channel by reference; both outlive it because readText runs it
    // before returning. channel may be nullptr and is passed on unchanged.
    return readText([&](size_t size, size_t* needed, char* buffer, kzerr_Status* status) {
        return kzhx6_sessionless_getAttributeString(path.c_str(), channel, id, size, needed, buffer,
                                                    status);
    });
}

TextRead currentTopology(const std::string& path) {
    // The current topology through its own export, as opposed to the kCurrentTopologyId attribute
    // read.
    return readText([&](size_t size, size_t* needed, char* buffer, kzerr_Status* status) {
        return kzhx6_sessionless_getCurrentTopology(path.c_str(), size, needed, buffer, status);
    });
}

std::vector<int32_t> positions(const std::string& path, const char* relays, size_t count) {
    // Each entry starts at -1, so a relay the export did not fill stays distinct from kIsOpen and
    // kIsClosed. count must equal the number of comma-separated names, because the export writes
    // one int32 per name.
    std::vector<int32_t> result(count, -1);
    CallerStatus status;
    // Uses EXPECT rather than ASSERT because the function returns a value. On failure the caller
    // still gets the -1 entries and fails its own comparison.
    EXPECT_EQ(kzhx6_sessionless_getRelayPosition(path.c_str(), relays, result.data(), &status), 0)
        << (status.json != nullptr ? status.json : "");
    return result;
}

// A driver tree with a mux module and a matrix module that both this program and the library
// see; neither is reset yet.
class SessionlessTest : public testing::Test {
protected:
    // The mux is added before the matrix, and the device list returns them in that order (mux,
    // then matrix). The environment variable points the library's driver port at this tree.
    // Clearing the process error store is needed because it keeps only the first error, so an
    // earlier test's error would otherwise hide this test's.
    void SetUp() override {
        mux_ = tree_.addModule({6610, "SN6610", "", "0", ""});
        matrix_ = tree_.addModule({6620, "SN6620", "", "0", ""});
        // The final 1 overwrites any root a previous test left set.
        setenv("KZ_STANDIN_PROCFS_ROOT", tree_.root().c_str(), 1);
        kzhx6_clearLastError(0);
    }
    // Unsets the root so a test without this fixture does not inherit a tree that no longer
    // exists.
    void TearDown() override { unsetenv("KZ_STANDIN_PROCFS_ROOT"); }

    // An ASSERT failure here returns only from this helper; the calling test goes on and fails at
    // its later checks.
    static void reset(const std::string& path, const char* topology) {
        CallerStatus status;
        ASSERT_EQ(kzhx6_sessionless_reset(path.c_str(), topology, &status), 0)
            << (status.json != nullptr ? status.json : "");
    }

    // Built before SetUp runs. mux_ and matrix_ hold the interface paths that addModule returns
    // for the two modules.
    kzdriver::DeviceTree tree_;
    std::string mux_;
    std::string matrix_;
};

// ---- Device list
// ---------------------------------------------------------------------------------

TEST(SessionlessDeviceListTest, NoModuleGivesTheEmptyText) {
    // Has no modules. Its folder serves as a base for a root that does not exist.
    kzdriver::DeviceTree tree;
    // A driver tree without modules, and no driver tree at all.
    for (const std::string& root : {tree.root(), tree.folder() + "/absent/"}) {
        // Set inside the loop because each pass points the library at a different root.
        setenv("KZ_STANDIN_PROCFS_ROOT", root.c_str(), 1);
        size_t needed = 0;
        // With a null status, any error goes to the process store, which lastError(0) reads for
        // the failure message.
        EXPECT_EQ(kzhx6_sessionless_getDeviceInterfacePaths(0, &needed, nullptr, nullptr), 0)
            << root << " " << lastError(0);
        // 1 byte: only the NUL of the empty list.
        EXPECT_EQ(needed, 1u);
        // Starts as "abc", so the STREQ shows the export really wrote an empty string rather than
        // leaving the buffer alone.
        char buffer[4] = "abc";
        EXPECT_EQ(
            kzhx6_sessionless_getDeviceInterfacePaths(sizeof buffer, &needed, buffer, nullptr), 0);
        EXPECT_STREQ(buffer, "");
    }
    // This test has no fixture, so it must clear the root itself.
    unsetenv("KZ_STANDIN_PROCFS_ROOT");
}

// The library holds its own copy of the stand-in port; a tree alone is enough for it to see
// the modules.
TEST(SessionlessDeviceListTest, TheLibrarySeesTheTreeThatTheProgramLaysOut) {
    kzdriver::DeviceTree tree;
    // The serial number given here is what the registry read must return through the library.
    const std::string path = tree.addModule({6620, "01ABCDEF", "", "0", ""});
    CallerStatus reset;
    // The reset shows that the library can open and map the module at this path, not just list it.
    EXPECT_EQ(kzhx6_sessionless_reset(path.c_str(), kMatrix, &reset), 0)
        << (reset.json != nullptr ? reset.json : "");

    const TextRead paths =
        readText([](size_t size, size_t* needed, char* buffer, kzerr_Status* status) {
            return kzhx6_sessionless_getDeviceInterfacePaths(size, needed, buffer, status);
        });
    // The channel is null for the serial number read.
    const TextRead serialNumber = attributeString(path, nullptr, kSerialNumberId);

    EXPECT_EQ(paths.text, path) << paths.json;
    EXPECT_EQ(serialNumber.text, "01ABCDEF") << serialNumber.json;
}

// Relies on SetUp adding the mux first.
TEST_F(SessionlessTest, TheDeviceListJoinsThePathsWithCommas) {
    const TextRead paths =
        readText([](size_t size, size_t* needed, char* buffer, kzerr_Status* status) {
            return kzhx6_sessionless_getDeviceInterfacePaths(size, needed, buffer, status);
        });
    EXPECT_EQ(paths.code, 0);
    EXPECT_EQ(paths.text, mux_ + "," + matrix_);
    // needed counts the NUL, so it is one more than the joined text.
    EXPECT_EQ(paths.needed, paths.text.size() + 1);
}

// A module unplugged after the driver listed it leaves an entry whose path cannot be read: the
// list names the modules that are there.
TEST_F(SessionlessTest, TheDeviceListPassesOverAnUnreadableEntry) {
    // Adds a bare directory in the shape of an interface entry, with no readable path inside it.
    // The list must still hold only the two modules, in the same order.
    tree_.makeDirectory(std::string("aaa/deviceInterfaces/") + kzdriver::kInterfaceName + "\\0");
    const TextRead paths =
        readText([](size_t size, size_t* needed, char* buffer, kzerr_Status* status) {
            return kzhx6_sessionless_getDeviceInterfacePaths(size, needed, buffer, status);
        });
    EXPECT_EQ(paths.code, 0);
    EXPECT_EQ(paths.text, mux_ + "," + matrix_);
}

// The buffer rules of every text export, shown on the device list.
TEST_F(SessionlessTest, AShortBufferIsCutWithANulAndNullPointersAreRefused) {
    // The whole list, whose size sets needed even when the buffer is shorter.
    const std::string full = mux_ + "," + matrix_;
    char buffer[6];
    // The 'x' fill lets the last check see that the byte past the given size stays unwritten.
    std::memset(buffer, 'x', sizeof buffer);
    size_t needed = 0;
    // Size 5 leaves room for four characters plus a NUL. needed still reports the full size, so
    // the caller can retry.
    EXPECT_EQ(kzhx6_sessionless_getDeviceInterfacePaths(5, &needed, buffer, nullptr), 0);
    EXPECT_EQ(needed, full.size() + 1);
    EXPECT_EQ(std::string(buffer), full.substr(0, 4));
    // buffer[5] lies outside the size passed, so the export must not touch it.
    EXPECT_EQ(buffer[5], 'x');

    // A null needed pointer is refused even when a buffer is given.
    EXPECT_EQ(kzhx6_sessionless_getDeviceInterfacePaths(5, nullptr, buffer, nullptr), kNullPointer);
    // A null buffer with a non-zero size is refused. Size 0 with a null buffer is the size query
    // that readText uses.
    EXPECT_EQ(kzhx6_sessionless_getDeviceInterfacePaths(5, &needed, nullptr, nullptr),
              kNullPointer);
}

// ---- Reset and the current topology
// --------------------------------------------------------------

TEST_F(SessionlessTest, AResetStoresTheModelsSpellingOfTheName) {
    // The differently cased name is accepted, but the stored name is the model's spelling. needed
    // equals sizeof kMatrix, which counts the NUL.
    reset(matrix_, "6620/2-WIRE 4x64 matrix");
    const TextRead read = currentTopology(matrix_);
    EXPECT_EQ(read.code, 0) << read.json;
    EXPECT_EQ(read.text, kMatrix);
    EXPECT_EQ(read.needed, sizeof kMatrix);
    // The same name is readable as an attribute with an empty channel.
    EXPECT_EQ(attributeString(matrix_, "", kCurrentTopologyId).text, kMatrix);
}

TEST_F(SessionlessTest, AnotherModelsTopologyIsRefusedAndTheStateStays) {
    reset(mux_, kMux);
    // A connection is made first, so the state that must survive the refused reset is not just the
    // reset state.
    ASSERT_EQ(kzhx6_sessionless_connect(mux_.c_str(), "ch0->com0", nullptr), 0) << lastError(0);
    kzdriver::ModuleControl module(mux_);
    // A snapshot of the committed switch state; the refused reset must leave it byte for byte.
    const std::vector<uint8_t> before = module.committedSwitchState();

    CallerStatus status;
    EXPECT_EQ(kzhx6_sessionless_reset(mux_.c_str(), kMatrix, &status), kInvalidTopology);
    // The refusal lists the requested name, then every topology name of this model.
    EXPECT_EQ(detailsOf(status).orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeRequestedValue", kMatrix) +
                  R"(,{"type":"usage","usage":"kUsageTypePossibleValues","value":[)"
                  R"("6610/1-Wire 128x1 Mux","6610/1-Wire Dual 64x1 Mux",)"
                  R"("6610/1-Wire Octal 16x1 Mux","6610/1-Wire Quad 32x1 Mux",)"
                  R"("6610/1-Wire Sixteen 8x1 Mux"],"value_type":"string"}])");
    EXPECT_EQ(module.committedSwitchState(), before);
    EXPECT_EQ(currentTopology(mux_).text, kMux);
}

TEST_F(SessionlessTest, ANullTopologyIsRefusedBeforeTheModuleIsTouched) {
    CallerStatus status;
    // The null topology is reported as an internal software error whose message names the
    // parameter.
    EXPECT_EQ(kzhx6_sessionless_reset(matrix_.c_str(), nullptr, &status), kInternalSoftwareError);
    EXPECT_EQ(kztest::stringMember(status.json, "std_exception_what"),
              "Null Pointer - variable name: topology");
    // Zero lock grants show the module was never locked: the null topology is caught before any
    // switching work.
    EXPECT_EQ(kzdriver::ModuleControl(matrix_).lockGrants(), 0u);
    // The module is named first: a path that names none is refused as such.
    EXPECT_EQ(kzhx6_sessionless_reset("/dev/null", nullptr, nullptr), kInvalidInterfacePath);
}

// ---- A module never reset
// ------------------------------------------------------------------------

struct ContextCall {
    // The name labels failures in the loop; call runs one export on an interface path.
    const char* name;
    std::function<int32_t(const std::string& path, kzerr_Status* status)> call;
};

// Each export is given arguments that would be valid after a reset of the matrix, so
// kNotInitialized can only come from the missing reset. The null uint32 value and the empty
// channel on the registry string read show that the module check comes first; by contrast, the
// model and topology reads with a null channel answer without a reset.
const ContextCall kContextCalls[] = {
    {"softReset", [](const std::string& p,
                     kzerr_Status* s) { return kzhx6_sessionless_softReset(p.c_str(), s); }},
    {"disconnectAll",
     [](const std::string& p, kzerr_Status* s) {
         return kzhx6_sessionless_disconnectAll(p.c_str(), s);
     }},
    {"connect", [](const std::string& p,
                   kzerr_Status* s) { return kzhx6_sessionless_connect(p.c_str(), "r0->c0", s); }},
    {"disconnect",
     [](const std::string& p, kzerr_Status* s) {
         return kzhx6_sessionless_disconnect(p.c_str(), "r0->c0", s);
     }},
    {"getRelayCounts",
     [](const std::string& p, kzerr_Status* s) {
         // Holds the count that would be read; only the return code is checked.
         uint32_t count = 0;
         return kzhx6_sessionless_getRelayCounts(p.c_str(), "K0_0", &count, s);
     }},
    {"setRelayCounts",
     [](const std::string& p, kzerr_Status* s) {
         const uint32_t count = 3;
         return kzhx6_sessionless_setRelayCounts(p.c_str(), "K0_0", &count, s);
     }},
    {"getCurrentTopology",
     [](const std::string& p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getCurrentTopology(p.c_str(), 0, &needed, nullptr, s);
     }},
    {"getChannelName",
     [](const std::string& p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getChannelName(p.c_str(), 1, 0, &needed, nullptr, s);
     }},
    {"relayControl",
     [](const std::string& p, kzerr_Status* s) {
         return kzhx6_sessionless_relayControl(p.c_str(), "K0_0", kClose, s);
     }},
    {"getRelayPosition",
     [](const std::string& p, kzerr_Status* s) {
         int32_t position = 0;
         return kzhx6_sessionless_getRelayPosition(p.c_str(), "K0_0", &position, s);
     }},
    {"getRelayName",
     [](const std::string& p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getRelayName(p.c_str(), 1, 0, &needed, nullptr, s);
     }},
    {"waitForSettle",
     [](const std::string& p, kzerr_Status* s) {
         return kzhx6_sessionless_waitForSettle(p.c_str(), 10, s);
     }},
    {"getAttributeUInt32 (null value checked after the module)",
     [](const std::string& p, kzerr_Status* s) {
         return kzhx6_sessionless_getAttributeUInt32(p.c_str(), "", kChannelCountId, nullptr, s);
     }},
    {"getAttributeInt32",
     [](const std::string& p, kzerr_Status* s) {
         int32_t value = 0;
         return kzhx6_sessionless_getAttributeInt32(p.c_str(), "", kChannelCountId, &value, s);
     }},
    {"getAttributeDouble",
     [](const std::string& p, kzerr_Status* s) {
         double value = 0;
         return kzhx6_sessionless_getAttributeDouble(p.c_str(), "", kSettlingTimeId, &value, s);
     }},
    {"getAttributeBoolean",
     [](const std::string& p, kzerr_Status* s) {
         bool value = false;
         return kzhx6_sessionless_getAttributeBoolean(p.c_str(), "r0", kIsSourceChannelId, &value,
                                                      s);
     }},
    {"getAttributeString of the registry",
     [](const std::string& p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getAttributeString(p.c_str(), "", kSerialNumberId, 0, &needed,
                                                     nullptr, s);
     }},
    {"getAttributeString of the switch core",
     [](const std::string& p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getAttributeString(p.c_str(), kMatrix, kCurrentConnectionsId, 0,
                                                     &needed, nullptr, s);
     }},
};

TEST_F(SessionlessTest, EveryCallOnTheSwitchStateNeedsAReset) {
    // Each call gets a fresh status so that one call's error cannot carry into the next.
    for (const ContextCall& call : kContextCalls) {
        CallerStatus status;
        EXPECT_EQ(call.call(matrix_, &status), kNotInitialized) << call.name;
        EXPECT_EQ(detailsOf(status).orderedData,
                  comment("You tried to use RAIISwitch with an unitialized SwitchStateBuffer - "
                          "Reset the Switch"))
            << call.name;
    }
    // A switch-state size of 0 shows that none of the refused calls set up a buffer on the module.
    EXPECT_EQ(kzdriver::ModuleControl(matrix_).switchStateSize(), 0u);
}

TEST_F(SessionlessTest, WithoutAResetTheModelAnswersAndTheTopologyIsEmpty) {
    // With no reset, the current topology reads as the empty string with needed 1, not as an
    // error.
    const TextRead topology = attributeString(matrix_, nullptr, kCurrentTopologyId);
    EXPECT_EQ(topology.code, 0) << topology.json;
    EXPECT_EQ(topology.text, "");
    EXPECT_EQ(topology.needed, 1u);
    EXPECT_EQ(attributeString(matrix_, nullptr, kModelId).text, "KZ PXIe-6620");
    // The self-test needs no reset either.
    EXPECT_EQ(kzhx6_sessionless_selfTest(matrix_.c_str(), nullptr), 0) << lastError(0);
}

// Run through this program's own copy of the core, whose driver requests this program scripts.
TEST_F(SessionlessTest, AFailingSelfTestReportsTheDriversCode) {
    // The driver is told to answer the self-test request with EIO and no data. The core function
    // is called directly, so the raised error can be inspected whole.
    kzdriver::scriptAnswer(matrix_, kSelfTestRequest, {EIO, {}});
    const kztest::RaisedError error =
        kztest::raisedBy([&] { kzhx6::sessionlessSelfTest(matrix_.c_str()); });
    EXPECT_EQ(error.code, kIoError);
    // The raised error carries a source file and a component, besides its code.
    EXPECT_FALSE(kztest::stringMember(error.json.c_str(), "file").empty()) << error.json;
    EXPECT_FALSE(error.component.empty()) << error.json;
    // Scripts are cleared at the end so that later tests see the driver's normal answers.
    kzdriver::clearScripts();
}

// ---- Interface paths
// -----------------------------------------------------------------------------

// Counts the opens of one file from the moment it is built.
class OpenWatch {
public:
    // The descriptor is non-blocking so that opens() stops once the queue is empty, and
    // close-on-exec keeps it out of exec'd children. If init fails, fd_ is negative, add_watch
    // fails too, and watching() reports it.
    explicit OpenWatch(const std::string& path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, path.c_str(), IN_OPEN)) {}
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Tests check this before trusting a zero from opens().
    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    // Events are queued by the open call itself, so everything before this call is seen.
    size_t opens() {
        // Aligned so each record can be read as an inotify_event.
        alignas(inotify_event) char events[4096];
        size_t count = 0;
        // Reads until read returns -1 (the queue is empty) or 0. A large burst of events takes
        // several reads.
        for (ssize_t n; (n = ::read(fd_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                count += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                // Each record is a header plus len name bytes, so the offset moves by both.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
    int watch_;
};

// The same shape as ContextCall, but with a raw path so that nullptr can be passed.
struct PathCall {
    const char* name;
    std::function<int32_t(const char* path, kzerr_Status* status)> call;
};

// Exports of different kinds, each of which must check the interface path before anything else.
const PathCall kPathCalls[] = {
    {"reset",
     [](const char* p, kzerr_Status* s) { return kzhx6_sessionless_reset(p, kMatrix, s); }},
    {"selfTest", [](const char* p, kzerr_Status* s) { return kzhx6_sessionless_selfTest(p, s); }},
    {"connect",
     [](const char* p, kzerr_Status* s) { return kzhx6_sessionless_connect(p, "r0->c0", s); }},
    {"getAttributeString of the model",
     [](const char* p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getAttributeString(p, nullptr, kModelId, 0, &needed, nullptr, s);
     }},
    {"getAttributeInt32",
     [](const char* p, kzerr_Status* s) {
         int32_t value = 0;
         return kzhx6_sessionless_getAttributeInt32(p, "", kChannelCountId, &value, s);
     }},
};

TEST_F(SessionlessTest, APathTheDriverDoesNotListIsRefusedBeforeAnyFileIsOpened) {
    // A working module file that the driver does not list, and a file that is no module.
    const std::string unlisted = tree_.folder() + "/unlisted-module";
    kzdriver::createDeviceFile(unlisted, 6620);
    const std::string plain = tree_.folder() + "/plain-file";
    // A plain file is a second path that names no module.
    std::ofstream(plain) << "data";
    for (const std::string& path : {unlisted, plain}) {
        // The watch is started before the calls, so it counts every open they make.
        OpenWatch watch(path);
        ASSERT_TRUE(watch.watching()) << path;
        for (const PathCall& call : kPathCalls) {
            CallerStatus status;
            EXPECT_EQ(call.call(path.c_str(), &status), kInvalidInterfacePath) << call.name;
            EXPECT_EQ(detailsOf(status).orderedData,
                      comment("Invalid interface path while trying to read serial number"))
                << call.name;
        }
        // No open at all: the paths are refused from the driver's list alone, before any file is
        // opened.
        EXPECT_EQ(watch.opens(), 0u) << path;
    }
    // Shows that the reset in kPathCalls did not reach the unlisted module.
    EXPECT_EQ(kzdriver::ModuleControl(unlisted).switchStateSize(), 0u);

    // The watch does see an open: the listed module is opened by the same calls.
    OpenWatch listed(matrix_);
    EXPECT_EQ(kzhx6_sessionless_selfTest(matrix_.c_str(), nullptr), 0);
    EXPECT_GT(listed.opens(), 0u);
}

TEST_F(SessionlessTest, NullAndOverlongPathsAreRefused) {
    // 257 characters; this length is refused.
    const std::string overlong(257, 'a');
    for (const PathCall& call : kPathCalls) {
        CallerStatus nullStatus;
        EXPECT_EQ(call.call(nullptr, &nullStatus), kNullPointer) << call.name;
        // A null path is named in the status as interfacePath.
        EXPECT_EQ(detailsOf(nullStatus).orderedData,
                  comment("Null Pointer - variable name: interfacePath"))
            << call.name;
        CallerStatus longStatus;
        EXPECT_EQ(call.call(overlong.c_str(), &longStatus), kInvalidResourceDescriptor)
            << call.name;
    }
}

// ---- Switching
// -----------------------------------------------------------------------------------

TEST_F(SessionlessTest, ConnectionsLastFromOneCallToTheNext) {
    // The connection list may have a space after its comma. Relay names are K<row>_<column>.
    reset(matrix_, kMatrix);
    ASSERT_EQ(kzhx6_sessionless_connect(matrix_.c_str(), "r0->c0, r1->c5", nullptr), 0)
        << lastError(0);
    // K0_1 is checked to stay open, so the connect closed only the relays named.
    EXPECT_EQ(positions(matrix_, "K0_0,K1_5,K0_1", 3),
              (std::vector<int32_t>{kIsClosed, kIsClosed, kIsOpen}));
    // Channels are numbered rows first: r0 is 0 and r1 is 1, and columns start after the 4 rows,
    // so c0 is 4 and c5 is 4+5=9.
    EXPECT_EQ(
        attributeString(matrix_, kMatrix, kCurrentConnectionsId).text,
        R"({"CurrentConnections":{"TopologyMatchesCurrentTopology":true,"Connections":[[0,4],[1,9]]}})");

    // A refused call leaves the state as it was for the next one.
    CallerStatus refused;
    // c99 does not exist, and r2->c2 in the same call is not applied either, as the next check
    // shows.
    EXPECT_EQ(kzhx6_sessionless_connect(matrix_.c_str(), "r2->c2, r0->c99", &refused),
              kUnknownChannel);
    EXPECT_EQ(positions(matrix_, "K2_2,K0_0", 2), (std::vector<int32_t>{kIsOpen, kIsClosed}));

    // Removes only the named connection; K1_5 stays closed.
    EXPECT_EQ(kzhx6_sessionless_disconnect(matrix_.c_str(), "r0->c0", nullptr), 0) << lastError(0);
    EXPECT_EQ(positions(matrix_, "K0_0,K1_5", 2), (std::vector<int32_t>{kIsOpen, kIsClosed}));
    EXPECT_EQ(kzhx6_sessionless_disconnectAll(matrix_.c_str(), nullptr), 0) << lastError(0);
    EXPECT_EQ(positions(matrix_, "K0_0,K1_5", 2), (std::vector<int32_t>{kIsOpen, kIsOpen}));
}

TEST_F(SessionlessTest, RelaysAreDrivenAndCountedByName) {
    reset(matrix_, kMatrix);
    // One count per listed relay, in the list's order.
    const uint32_t counts[] = {5, 7};
    // The lower-case k in k0_1 is accepted.
    ASSERT_EQ(kzhx6_sessionless_setRelayCounts(matrix_.c_str(), "K0_0,k0_1", counts, nullptr), 0)
        << lastError(0);
    kzdriver::ModuleControl module(matrix_);
    // K0_1 sits at index 1 in the module's count table.
    EXPECT_EQ(module.relayCount(1), 7u);

    ASSERT_EQ(kzhx6_sessionless_relayControl(matrix_.c_str(), "K0_0", kClose, nullptr), 0)
        << lastError(0);
    EXPECT_EQ(positions(matrix_, "K0_0", 1), std::vector<int32_t>{kIsClosed});
    uint32_t read[2] = {0, 0};
    ASSERT_EQ(kzhx6_sessionless_getRelayCounts(matrix_.c_str(), "K0_0,K0_1", read, nullptr), 0);
    // The close raised K0_0's count from 5 to 6.
    EXPECT_EQ(read[0], 6u);  // the close counted
    EXPECT_EQ(read[1], 7u);

    ASSERT_EQ(kzhx6_sessionless_relayControl(matrix_.c_str(), "K0_0", kOpen, nullptr), 0);
    EXPECT_EQ(positions(matrix_, "K0_0", 1), std::vector<int32_t>{kIsOpen});
    // The wait succeeds once the relays have settled; 100 is the limit passed to it.
    EXPECT_EQ(kzhx6_sessionless_waitForSettle(matrix_.c_str(), 100, nullptr), 0) << lastError(0);
}

TEST_F(SessionlessTest, ASoftResetRestoresTheInitialStateAndTheSettlingTime) {
    reset(mux_, kMux);
    kzdriver::ModuleControl module(mux_);
    // Read before anything is changed, so this is the default a soft reset must restore.
    const uint32_t defaultSettlingTime = module.settlingTime();
    // The initial state closes the even joins.
    EXPECT_EQ(positions(mux_, "KJ0,KJ1", 2), (std::vector<int32_t>{kIsClosed, kIsOpen}));
    ASSERT_EQ(kzhx6_sessionless_connect(mux_.c_str(), "ch0->com0", nullptr), 0) << lastError(0);
    ASSERT_EQ(kzhx6_sessionless_relayControl(mux_.c_str(), "KJ0", kOpen, nullptr), 0);
    // Changed on the module directly, behind the library, so only a soft reset can bring it back.
    module.setSettlingTime(defaultSettlingTime + 1000);

    ASSERT_EQ(kzhx6_sessionless_softReset(mux_.c_str(), nullptr), 0) << lastError(0);
    // The soft reset reopens what the connect and the relay control changed, and restores the even
    // join KJ0 to closed.
    EXPECT_EQ(positions(mux_, "K0,KA0,KJ0,KJ1", 4),
              (std::vector<int32_t>{kIsOpen, kIsOpen, kIsClosed, kIsOpen}));
    EXPECT_EQ(module.settlingTime(), defaultSettlingTime);
    // The soft reset leaves no connection.
    EXPECT_EQ(attributeString(mux_, kMux, kCurrentConnectionsId).text,
              R"({"CurrentConnections":{"TopologyMatchesCurrentTopology":true,"Connections":[]}})");
}

struct NameRead {
    // name labels failures; relay picks getRelayName over getChannelName.
    const char* name;
    bool relay;
    // One-based: index 1 is the first name, and 0 is refused.
    uint64_t index;
    int32_t code;
    const char* text;
};

// The matrix has 68 channels (4 rows plus 64 columns, so index 68 is c63) and 4×64=256 relays, so
// relay index 257 is past the end.
const NameRead kNameReads[] = {
    {"first channel", false, 1, 0, "r0"},
    {"last channel", false, 68, 0, "c63"},
    {"channel 0", false, 0, kInvalidValue, ""},
    {"channel past the end", false, 69, kInvalidValue, ""},
    {"first relay", true, 1, 0, "K0_0"},
    {"relay 0", true, 0, kInvalidValue, ""},
    {"relay past the end", true, 257, kInvalidValue, ""},
};

TEST_F(SessionlessTest, ChannelAndRelayNamesByOneBasedIndex) {
    reset(matrix_, kMatrix);
    for (const NameRead& name : kNameReads) {
        const TextRead read =
            readText([&](size_t size, size_t* needed, char* buffer, kzerr_Status* status) {
                return name.relay ? kzhx6_sessionless_getRelayName(matrix_.c_str(), name.index,
                                                                   size, needed, buffer, status)
                                  : kzhx6_sessionless_getChannelName(matrix_.c_str(), name.index,
                                                                     size, needed, buffer, status);
            });
        EXPECT_EQ(read.code, name.code) << name.name;
        EXPECT_EQ(read.text, name.text) << name.name;
    }
    // Three bytes hold "c6" and a NUL; needed still reports the full 4 for "c63".
    char cut[3];
    size_t needed = 0;
    EXPECT_EQ(
        kzhx6_sessionless_getChannelName(matrix_.c_str(), 68, sizeof cut, &needed, cut, nullptr),
        0);
    EXPECT_STREQ(cut, "c6");
    EXPECT_EQ(needed, 4u);
}

// Null arguments on a reset module: refused, nothing written.
const PathCall kNullArguments[] = {
    {"relay count array",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_getRelayCounts(p, "K0_0", nullptr, s);
     }},
    {"relay counts to set",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_setRelayCounts(p, "K0_0", nullptr, s);
     }},
    {"relay position array",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_getRelayPosition(p, "K0_0", nullptr, s);
     }},
    {"relay list",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_relayControl(p, nullptr, kClose, s);
     }},
    {"needed size of a name",
     [](const char* p, kzerr_Status* s) {
         char name[8];
         return kzhx6_sessionless_getChannelName(p, 1, sizeof name, nullptr, name, s);
     }},
    {"buffer of a relay name",
     [](const char* p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getRelayName(p, 1, 8, &needed, nullptr, s);
     }},
    {"buffer of the current topology",
     [](const char* p, kzerr_Status* s) {
         size_t needed = 0;
         return kzhx6_sessionless_getCurrentTopology(p, 8, &needed, nullptr, s);
     }},
    {"int32 value",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_getAttributeInt32(p, "", kChannelCountId, nullptr, s);
     }},
    {"double value",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_getAttributeDouble(p, "", kSettlingTimeId, nullptr, s);
     }},
    {"bool value",
     [](const char* p, kzerr_Status* s) {
         return kzhx6_sessionless_getAttributeBoolean(p, "r0", kIsSourceChannelId, nullptr, s);
     }},
    {"needed size of an attribute",
     [](const char* p, kzerr_Status* s) {
         char text[8];
         return kzhx6_sessionless_getAttributeString(p, "", kSerialNumberId, sizeof text, nullptr,
                                                     text, s);
     }},
};

// Each null argument is refused, and none of the refused calls changes the committed state or
// writes a count.
TEST_F(SessionlessTest, NullArgumentsAreRefused) {
    reset(matrix_, kMatrix);
    kzdriver::ModuleControl module(matrix_);
    const std::vector<uint8_t> before = module.committedSwitchState();
    for (const PathCall& call : kNullArguments) {
        CallerStatus status;
        EXPECT_EQ(call.call(matrix_.c_str(), &status), kNullPointer) << call.name;
    }
    EXPECT_EQ(module.committedSwitchState(), before);
    // The null setRelayCounts wrote nothing to relay 0.
    EXPECT_EQ(module.relayCount(0), 0u);
}

// ---- Attributes
// ----------------------------------------------------------------------------------

struct StringAttribute {
    // mux picks the mux module over the matrix; channel may be nullptr.
    const char* name;
    bool mux;
    const char* channel;
    uint32_t id;
    int32_t code;
    const char* text;
};

// How the channel argument is treated depends on the attribute. The model read ignores it. The
// slow-communication read refuses a channel name. The multicard read takes "" but refuses a blank.
// The bank count wants the topology name in exact case, and refuses a null name.
const StringAttribute kStringAttributes[] = {
    {"model", false, "ignored", kModelId, 0, "KZ PXIe-6620"},
    {"slow communication", false, nullptr, kHasSlowCommDeviceId, 0,
     R"({"HasSlowCommDevice":false})"},
    {"slow communication with a channel", false, "r0", kHasSlowCommDeviceId, kInvalidValue, ""},
    {"multicard", false, "", kSupportsMulticardId, 0, R"({"SupportsMulticardDevices":false})"},
    {"multicard with a blank", false, " ", kSupportsMulticardId, kInvalidValue, ""},
    {"banks", true, kMux, kNumberOfBanksId, 0, R"({"NumberOfBanks":8})"},
    {"banks of a name in other letter case", true, "6610/1-wire octal 16x1 mux", kNumberOfBanksId,
     kInvalidTopology, ""},
    {"banks of a null name", true, nullptr, kNumberOfBanksId, kNullPointer, ""},
    {"topology names", true, nullptr, kTopologyNamesId, 0,
     R"(["6610/1-Wire 128x1 Mux","6610/1-Wire Dual 64x1 Mux","6610/1-Wire Octal 16x1 Mux",)"
     R"("6610/1-Wire Quad 32x1 Mux","6610/1-Wire Sixteen 8x1 Mux"])"},
    {"current topology", true, "", kCurrentTopologyId, 0, kMux},
    {"serial number through the registry", false, nullptr, kSerialNumberId, 0, "SN6620"},
    {"an integer through the string read", false, nullptr, kChannelCountId, kWrongAttributeType,
     ""},
    {"an unknown id", false, nullptr, 1159999, kAttributeNotFound, ""},
    {"an unknown channel", false, "nowhere", kSerialNumberId, kUnknownChannel, ""},
};

// Both modules are reset, because some rows read the mux and others read the matrix.
TEST_F(SessionlessTest, StringAttributesByTheirRoads) {
    reset(mux_, kMux);
    reset(matrix_, kMatrix);
    for (const StringAttribute& attribute : kStringAttributes) {
        const TextRead read =
            attributeString(attribute.mux ? mux_ : matrix_, attribute.channel, attribute.id);
        EXPECT_EQ(read.code, attribute.code) << attribute.name << " " << read.json;
        EXPECT_EQ(read.text, attribute.text) << attribute.name;
        // needed is checked only on success; on error it is whatever the size query left.
        if (attribute.code == 0) {
            EXPECT_EQ(read.needed, std::strlen(attribute.text) + 1) << attribute.name;
        }
    }
}

TEST_F(SessionlessTest, TypedAttributesComeFromTheRegistry) {
    reset(matrix_, kMatrix);
    // Set on the module as 2500 and read back as 0.0025, a factor of one millionth.
    kzdriver::ModuleControl(matrix_).setSettlingTime(2500);
    int32_t channels = 0;
    EXPECT_EQ(kzhx6_sessionless_getAttributeInt32(matrix_.c_str(), nullptr, kChannelCountId,
                                                  &channels, nullptr),
              0)
        << lastError(0);
    EXPECT_EQ(channels, 68);
    int32_t rows = 0;
    // A single blank as the channel is accepted for the row count, unlike the blank refused by the
    // multicard string read.
    EXPECT_EQ(kzhx6_sessionless_getAttributeInt32(matrix_.c_str(), " ", kRowsId, &rows, nullptr),
              0);
    EXPECT_EQ(rows, 4);
    double settlingTime = 0;
    EXPECT_EQ(kzhx6_sessionless_getAttributeDouble(matrix_.c_str(), "", kSettlingTimeId,
                                                   &settlingTime, nullptr),
              0)
        << lastError(0);
    EXPECT_DOUBLE_EQ(settlingTime, 0.0025);
    bool source = true;
    // The channel name is trimmed and matched regardless of case: " R0 " finds r0, which is not a
    // source channel.
    EXPECT_EQ(kzhx6_sessionless_getAttributeBoolean(matrix_.c_str(), " R0 ", kIsSourceChannelId,
                                                    &source, nullptr),
              0)
        << lastError(0);
    EXPECT_FALSE(source);
}

TEST_F(SessionlessTest, TypedReadsRefuseWrongTypesUnknownIdsAndNullValues) {
    reset(matrix_, kMatrix);
    // Starts at 77, so the last check shows that no refused read wrote it.
    uint32_t value = 77;
    CallerStatus wrongType;
    EXPECT_EQ(kzhx6_sessionless_getAttributeUInt32(matrix_.c_str(), "", kChannelCountId, &value,
                                                   &wrongType),
              kWrongAttributeType);
    CallerStatus unknown;
    EXPECT_EQ(kzhx6_sessionless_getAttributeUInt32(matrix_.c_str(), "", 1159999, &value, &unknown),
              kAttributeNotFound);
    CallerStatus noChannel;
    bool flag = false;
    // c64 lies past the last column, c63.
    EXPECT_EQ(kzhx6_sessionless_getAttributeBoolean(matrix_.c_str(), "c64", kIsSourceChannelId,
                                                    &flag, &noChannel),
              kUnknownChannel);
    CallerStatus nullValue;
    EXPECT_EQ(kzhx6_sessionless_getAttributeUInt32(matrix_.c_str(), "", kChannelCountId, nullptr,
                                                   &nullValue),
              kNullPointer);
    // The null value is reported under its constant name.
    EXPECT_EQ(detailsOf(nullValue).errorConstant, "KZHX6_ERR_NULL_POINTER");
    EXPECT_EQ(value, 77u);
}

// A buffer that names a topology of another model is never read as this module's state.
TEST_F(SessionlessTest, AStoredNameOfAnotherModelIsRefused) {
    {
        // Opens the matrix directly and resets its switch state to a topology of the other model.
        // The block closes the proxy before the exports read.
        std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> module(
            kzhx6::InterfaceProxyFactory().openDevice(matrix_.c_str()));
        kzhx6::resetToTopology(
            *module,
            *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                               kzdriver::findModel(6610)->productId),
            kMux);
    }
    const std::string refusal =
        comment("The SwitchStateBuffer holds no topology of this model - Reset the Switch");
    const TextRead name = attributeString(matrix_, "", kCurrentTopologyId);
    EXPECT_EQ(name.code, kNotInitialized);
    // This read goes through readText, so the details are taken from the saved code and JSON.
    EXPECT_EQ(detailsOf(name.code, name.json.c_str()).orderedData, refusal);
    const TextRead read = currentTopology(matrix_);
    EXPECT_EQ(read.code, kNotInitialized);
    int32_t channels = 0;
    CallerStatus status;
    // Typed reads check the stored topology too, and refuse with the same comment.
    EXPECT_EQ(kzhx6_sessionless_getAttributeInt32(matrix_.c_str(), "", kChannelCountId, &channels,
                                                  &status),
              kNotInitialized);
    EXPECT_EQ(detailsOf(status).orderedData, refusal);
}

// Run through this program's own copy of the core: the channel flags are read under the
// layout-checked lock, so a buffer whose size changed after the module was mapped is refused.
TEST_F(SessionlessTest, AChannelFlagIsReadUnderTheLayoutCheckedLock) {
    reset(matrix_, kMatrix);
    // The context maps the module while the driver still reports the real buffer size.
    kzhx6::SessionlessContext context(matrix_.c_str());
    // The driver will now report a size one larger than the mapped buffer.
    const uint32_t otherSize = kzdriver::ModuleControl(matrix_).switchStateSize() + 1;
    // Eight bytes: a uint32 size in host byte order, then a zero status code.
    std::vector<uint8_t> answer(8, 0);  // the size, then the status code 0
    std::memcpy(answer.data(), &otherSize, sizeof otherSize);
    kzdriver::scriptAnswer(matrix_, kzhx6::request::kGetSwitchStateBufferSize, {0, answer});

    bool source = true;
    const kztest::RaisedError error = kztest::raisedBy([&] {
        // Called on the core directly, so the raised error can be inspected.
        kzhx6::sessionlessGetAttribute<bool>(context, "r0", kIsSourceChannelId, &source);
    });

    EXPECT_EQ(error.code, kNotInitialized);
    // The refusal still releases the lock: no holder is left.
    EXPECT_EQ(kzdriver::ModuleControl(matrix_).lockHolder(), 0);
    kzdriver::clearScripts();
}

// ---- The export frame
// ----------------------------------------------------------------------------

TEST_F(SessionlessTest, AnIncomingErrorTouchesNothingAndAWarningComesBack) {
    // A status that arrives with an error makes the export return that code at once. No JSON is
    // written, and the module is not reset, so its switch-state size stays 0.
    CallerStatus failed(-5);
    EXPECT_EQ(kzhx6_sessionless_reset(matrix_.c_str(), kMatrix, &failed), -5);
    EXPECT_EQ(failed.json, nullptr);
    EXPECT_EQ(kzdriver::ModuleControl(matrix_).switchStateSize(), 0u);

    // A positive incoming code does not stop the call. The code comes back unchanged and the reset
    // still happens.
    CallerStatus warned(7);
    EXPECT_EQ(kzhx6_sessionless_reset(matrix_.c_str(), kMatrix, &warned), 7);
    EXPECT_EQ(kzhx6_sessionless_connect(matrix_.c_str(), "r2->c2", &warned), 7);
    EXPECT_EQ(warned.code, 7);
    // The connect made under the warning took effect.
    EXPECT_EQ(positions(matrix_, "K2_2", 1), std::vector<int32_t>{kIsClosed});
}

TEST_F(SessionlessTest, WithoutAStatusTheFirstErrorStaysInTheProcessStore) {
    // Without a status, the error goes to the process store.
    EXPECT_EQ(kzhx6_sessionless_connect(matrix_.c_str(), "r0->c0", nullptr), kNotInitialized);
    const std::string first = lastError(0);
    EXPECT_EQ(detailsOf(kNotInitialized, first.c_str()).errorConstant,
              "seas_constants::ERR_NOT_INITIALIZED");
    // A second error with a null status does not replace the first one stored.
    EXPECT_EQ(kzhx6_sessionless_reset(matrix_.c_str(), "no such topology", nullptr),
              kInvalidTopology);
    EXPECT_EQ(lastError(0), first);
}

TEST_F(SessionlessTest, TwoThreadsConnectOnOneModule) {
    reset(matrix_, kMatrix);
    // Starts at 1, so a thread that never stored its result cannot pass as 0.
    int32_t codes[2] = {1, 1};
    std::thread first(
        [&] { codes[0] = kzhx6_sessionless_connect(matrix_.c_str(), "r1->c1", nullptr); });
    std::thread second(
        [&] { codes[1] = kzhx6_sessionless_connect(matrix_.c_str(), "r2->c40", nullptr); });
    first.join();
    second.join();
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    // Both threads' connections are closed: neither commit overwrote the other.
    EXPECT_EQ(positions(matrix_, "K1_1,K2_40", 2), (std::vector<int32_t>{kIsClosed, kIsClosed}));
}

// ---- Two processes
// -------------------------------------------------------------------------------

// A forked child that ends with exit() runs the library's static destructors: they release no
// lock of its parent's, close no session and send the module nothing. The parent's session (and
// with it its descriptor and mapping of the module) and its switch-state lock stay as they were.
TEST_F(SessionlessTest, AForkedChildThatExitsLeavesTheParentsLockAndSessionAlone) {
    reset(matrix_, kMatrix);
    uint64_t session = 0;
    // Opens a session that the child must leave alone.
    ASSERT_EQ(kzhx6_openSession(matrix_.c_str(), &session, nullptr), 0) << lastError(0);
    ASSERT_EQ(kzhx6_connect(session, "r0->c0", nullptr), 0) << lastError(session);
    kzdriver::ModuleControl module(matrix_);
    // Clears the unlock record, so only unlocks after this point are seen.
    module.clearUnlocks();
    std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> device(
        kzhx6::InterfaceProxyFactory().openDevice(matrix_.c_str()));
    // Takes the switch-state lock through a second proxy; the parent holds it across the fork.
    auto held = std::make_unique<sass::AutoSwitchStateBufferLock>(device.get(), false);
    // The grant count before the fork; the child's exit must not change it.
    const uint64_t grants = module.lockGrants();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        childEndsWithoutLeakCheck = true;  // the parent's session is the parent's to close
        // exit() runs static destructors, which is the path under test.
        std::exit(0);
    }
    EXPECT_EQ(waitForExit(child), 0);
    // The parent still holds the lock, so the child's destructors released nothing.
    EXPECT_EQ(module.lockHolder(), static_cast<int32_t>(getpid()));
    EXPECT_EQ(module.lockGrants(), grants);
    EXPECT_TRUE(module.unlocks().empty()) << "the child's exit sent the module a release";

    // Releases the lock, then destroys the holder, so the session's connect can take the lock.
    held->release();
    held.reset();
    // The session survived the child's exit and still switches.
    EXPECT_EQ(kzhx6_connect(session, "r3->c63", nullptr), 0) << lastError(session);
    EXPECT_EQ(positions(matrix_, "K0_0,K3_63", 2), (std::vector<int32_t>{kIsClosed, kIsClosed}));
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

// Waits for the child's exit; kills it when it does not end in time.
TEST_F(SessionlessTest, TwoProcessesConnectOnOneModuleOneAfterTheOther) {
    reset(matrix_, kMatrix);
    kzdriver::ModuleControl module(matrix_);
    module.clearUnlocks();
    std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> device(
        kzhx6::InterfaceProxyFactory().openDevice(matrix_.c_str()));
    // The parent holds the lock before forking, so the child's connect has to wait for it.
    auto held = std::make_unique<sass::AutoSwitchStateBufferLock>(device.get(), false);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Waits for the lock that this test holds, then connects.
        const int32_t code = kzhx6_sessionless_connect(matrix_.c_str(), "r0->c0", nullptr);
        // _Exit skips static destructors and atexit handlers; the exit status reports the
        // connect's result.
        std::_Exit(code == 0 ? 0 : 1);
    }
    // The child's call waits in the driver for the lock.
    EXPECT_TRUE(eventually([&] { return module.lockWaiters() == 1; }));
    held->release();
    held.reset();
    // May run before or after the child's connect; either way, both closures must remain.
    EXPECT_EQ(kzhx6_sessionless_connect(matrix_.c_str(), "r3->c63", nullptr), 0) << lastError(0);
    EXPECT_EQ(waitForExit(child), 0);

    EXPECT_EQ(positions(matrix_, "K0_0,K3_63", 2), (std::vector<int32_t>{kIsClosed, kIsClosed}));
    // Collects the pids of unlocks that committed a non-empty change.
    std::set<int32_t> committers;
    for (const kzdriver::UnlockRecord& unlock : module.unlocks()) {
        if (unlock.commit && !unlock.words.empty()) {
            committers.insert(unlock.pid);
        }
    }
    // Both processes committed, each under its own lock.
    EXPECT_EQ(committers, (std::set<int32_t>{static_cast<int32_t>(child), getpid()}));
}

}  // namespace

// LeakSanitizer's hook, consulted at exit when the program runs under it.
extern "C" int __lsan_is_turned_off() {
    // Returns 1 only in the forked child that set the flag, so LeakSanitizer skips its exit check
    // there while the parent is still checked.
    return childEndsWithoutLeakCheck ? 1 : 0;
}
