// Opening sessions and the resistance functions, through the exports over the stand-in driver.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ExportCodes.h"
#include "ExportTestSupport.h"
#include "capabilities/CapabilityRegistry.h"
#include "deviceWindow/UserModeDeviceWindow.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6.h"
#include "kzhx6/instrumentAPI/ResistanceBaselinesAPI.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap.h"
#include "kzvold/tStatus.h"
#include "storageMap/StorageMapUpdate.h"

namespace {

using namespace kzhx6test::codes;

using kzhx6test::Baseline;
using kzhx6test::CallerStatus;
using kzhx6test::detailsOf;
using kzhx6test::lastError;
using kzhx6test::readBaseline;

// Returned when a session name or device path is already in use by an open session.
constexpr int32_t kAlreadyOpen = static_cast<int32_t>(0xBFFA4001u);
// The switch core's refusal of a name that is not in the relay table.
constexpr int32_t kUnknownRelayName = static_cast<int32_t>(0xBFFA4026u);
// Returned when measuring before initialisation, and after a refused calibration.
constexpr int32_t kNotCalibrated = static_cast<int32_t>(0xBFFA5046u);
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const std::vector<std::string> kAllTopologies = {
    "6610/1-Wire 128x1 Mux",       "6610/1-Wire Dual 64x1 Mux",   "6610/1-Wire Octal 16x1 Mux",
    "6610/1-Wire Quad 32x1 Mux",   "6610/1-Wire Sixteen 8x1 Mux", "6611/2-Wire 64x1 Mux",
    "6611/2-Wire Dual 32x1 Mux",   "6611/2-Wire Octal 8x1 Mux",   "6611/2-Wire Quad 16x1 Mux",
    "6611/2-Wire Sixteen 4x1 Mux", "6612/1-Wire 158x1 Mux",       "6612/2-Wire 79x1 Mux",
    "6620/2-Wire 4x64 Matrix",     "6621/2-Wire 8x32 Matrix",     "6622/2-Wire 16x16 Matrix",
    "6630/Quad 4x1 Mux",           "6631/Dual 8x1 Mux",           "6632/16x1 Mux"};

// The orderedData form produced when a single comment is the only entry.
std::string comment(const std::string& text) {
    return "[" + kztest::commentEntry(text) + "]";
}

// A simulated session of the matrix, closed at the end of the scope.
class SimulatedSession {
public:
    // Uses the exported C open. A failure is reported through EXPECT only, so a test that goes on
    // with a bad handle sees errors from later calls rather than from this one.
    explicit SimulatedSession(const char* topology = kMatrix) {
        CallerStatus status;
        EXPECT_EQ(kzhx6_openSimulated(nullptr, topology, &handle_, &status), 0)
            << (status.json != nullptr ? status.json : "");
    }
    ~SimulatedSession() { kzhx6_closeSession(handle_, nullptr); }
    SimulatedSession(const SimulatedSession&) = delete;
    SimulatedSession& operator=(const SimulatedSession&) = delete;
    uint64_t handle() const { return handle_; }

private:
    uint64_t handle_ = 0;
};

// Passes the addresses of single values as one-element arrays, so relay must name exactly one
// relay.
int32_t writeBaseline(uint64_t session, const char* relay, int32_t contact, int32_t count,
                      double ohms, float temperature, CallerStatus* status = nullptr) {
    return kzhx6_writeResistanceBaselines(session, relay, &contact, &count, &ohms, temperature,
                                          status);
}

class OpenTest : public testing::Test {
protected:
    // Clears the store that lastError(0) reads, so an earlier test's message cannot satisfy this
    // test's checks.
    void SetUp() override { kzhx6_clearLastError(0); }
};

// Declared first: the process's first session gets handle 1.
TEST_F(OpenTest, HandlesCountUpAndAClosedHandleIsNotReused) {
    // Handles run 1, 2, 3 even after handle 1 is closed, and closing a closed handle again returns
    // kHandleNotOpen.
    uint64_t first = 0;
    uint64_t second = 0;
    uint64_t third = 0;
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &first, nullptr), 0) << lastError(0);
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &second, nullptr), 0);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(kzhx6_closeSession(first, nullptr), 0);
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &third, nullptr), 0);
    EXPECT_EQ(third, 3u);
    EXPECT_EQ(kzhx6_closeSession(second, nullptr), 0);
    EXPECT_EQ(kzhx6_closeSession(third, nullptr), 0);
    EXPECT_EQ(kzhx6_closeSession(third, nullptr), kHandleNotOpen);
}

TEST_F(OpenTest, ANameWithATrailingBlankIsNoTopologyAndListsAllEighteen) {
    // Topology names are not trimmed, unlike channel names, so the trailing blank makes this an
    // unknown topology.
    const char* requested = "6620/2-Wire 4x64 Matrix ";
    // Starts at 77 so the test can see the failed open reset it to 0.
    uint64_t handle = 77;
    EXPECT_EQ(kzhx6_openSimulated(nullptr, requested, &handle, nullptr), kInvalidTopology);
    EXPECT_EQ(handle, 0u);

    // No status record was passed, so the error details are parsed from the process-wide store.
    const kztest::RaisedError error = detailsOf(kInvalidTopology, lastError(0).c_str());
    EXPECT_EQ(error.errorConstant, "errorCode");  // the range's own constant
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    std::string values;
    // Builds the quoted, comma-separated list, e.g. "\"a\",\"b\"", with no comma before the first
    // name.
    for (const std::string& name : kAllTopologies) {
        values += (values.empty() ? "\"" : ",\"") + name + "\"";
    }
    // The requested value is echoed exactly, including its trailing blank.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeRequestedValue", requested) +
                  R"(,{"type":"usage","usage":"kUsageTypePossibleValues","value":[)" + values +
                  R"(],"value_type":"string"}])");
}

// Upper case, lower case and mixed case all name the same topology.
TEST_F(OpenTest, TopologyNamesAreFreeOfLetterCase) {
    for (const char* name :
         {"6620/2-WIRE 4X64 MATRIX", "6632/16x1 mux", "6610/1-wire dual 64X1 MUX"}) {
        uint64_t handle = 0;
        CallerStatus status;
        EXPECT_EQ(kzhx6_openSimulated(nullptr, name, &handle, &status), 0) << name;
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
    }
}

TEST_F(OpenTest, AnEmptyNameBufferReceivesTheGeneratedNameAndItsNulOnly) {
    // Filled with 'x' except for a leading NUL: an empty name asks the library to generate one.
    char name[64];
    std::memset(name, 'x', sizeof name);
    name[0] = '\0';
    uint64_t handle = 0;
    ASSERT_EQ(kzhx6_openSimulated(name, kMatrix, &handle, nullptr), 0);

    // 36 characters plus the NUL fill 37 bytes, so name[37] still being 'x' proves nothing was
    // written past the terminator.
    ASSERT_EQ(std::strlen(name), 36u);
    EXPECT_EQ(name[37], 'x');
    // Checks the lower-case form of an RFC 4122 UUID: dashes at 8, 13, 18 and 23, and hex digits
    // everywhere else.
    for (size_t i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(name[i], '-') << i;
        } else {
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(name[i])) &&
                        !std::isupper(static_cast<unsigned char>(name[i])))
                << i;
        }
    }
    // The version digit of a version-4 UUID.
    EXPECT_EQ(name[14], '4');  // version 4
    // The variant digit is one of 8, 9, a or b.
    EXPECT_NE(std::strchr("89ab", name[19]), nullptr);

    // The generated name is taken now, in any letter case.
    std::string upper(name);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Starts at 5 so the reset to 0 on refusal is visible. The refusal's details quote the name
    // exactly as it was given, in upper case.
    uint64_t other = 5;
    CallerStatus status;
    EXPECT_EQ(kzhx6_openSimulated(upper.data(), kMatrix, &other, &status), kAlreadyOpen);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(detailsOf(status).orderedData,
              "[" + kztest::stringUsageEntry("sass_kUsageTypeDeviceInterfacePath", upper) + "]");
    EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
}

// The second name of each pair names the first one's resource: caseless comparison with full
// case folding, not letter by letter.
TEST_F(OpenTest, ANameThatFoldsToAnOpenOneIsRefused) {
    // "abc"/"ABC" differ only in letter case. In the other two pairs the names differ in length
    // yet fold to the same text, so a letter-by-letter comparison would not match them.
    const std::pair<std::string, std::string> kPairs[] = {
        {"Stra\xC3\x9F" "e", "STRASSE"},
        {"\xEF\xAC\x83", "FFI"},
        {"abc", "ABC"},
    };
    for (const auto& [first, second] : kPairs) {
        // The open takes a writable char buffer, since it fills an empty one with a generated
        // name, so each name is passed through a std::string's data().
        std::string name = first;
        uint64_t handle = 0;
        ASSERT_EQ(kzhx6_openSimulated(name.data(), kMatrix, &handle, nullptr), 0) << first;
        std::string other = second;
        uint64_t refused = 5;
        EXPECT_EQ(kzhx6_openSimulated(other.data(), kMatrix, &refused, nullptr), kAlreadyOpen)
            << first << " then " << second;
        EXPECT_EQ(refused, 0u) << second;
        // Closed before the next pair, so each pair starts with none of its names taken.
        EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0) << first;
    }
}

TEST_F(OpenTest, AFailingOpenStillHandsOutTheGeneratedName) {
    // Room for the 36 characters and the NUL.
    char name[40] = "";
    uint64_t handle = 3;
    // The name is generated before the topology is checked, so it is written even though the open
    // fails.
    EXPECT_EQ(kzhx6_openSimulated(name, "no such topology", &handle, nullptr), kInvalidTopology);
    EXPECT_EQ(std::strlen(name), 36u);
    EXPECT_EQ(handle, 0u);
}

// Describes one call with a single null argument, and the comment that the call's error must
// carry.
struct NullArgument {
    const char* name;
    int32_t (*call)(CallerStatus& status);
    const char* comment;
};

const NullArgument kNullArguments[] = {
    {"openSession handle",
     [](CallerStatus& s) { return kzhx6_openSession("/dev/null", nullptr, &s); },
     "Null Pointer - variable name: sessionHandlePtr"},
    {"openSession path",
     [](CallerStatus& s) {
         // A valid handle pointer, so the path is the only null argument.
         uint64_t h = 9;
         return kzhx6_openSession(nullptr, &h, &s);
     },
     "Null Pointer - variable name: interfacePath"},
    {"openSimulated handle",
     [](CallerStatus& s) { return kzhx6_openSimulated(nullptr, kMatrix, nullptr, &s); },
     "Null Pointer - variable name: sessionHandlePtr"},
    {"openSimulatedWithDeviceState handle",
     [](CallerStatus& s) { return kzhx6_openSimulatedWithDeviceState("/dev/null", nullptr, &s); },
     "Null Pointer - variable name: sessionHandlePtr"},
    {"openSimulatedWithDeviceState path",
     [](CallerStatus& s) {
         uint64_t h = 9;
         return kzhx6_openSimulatedWithDeviceState(nullptr, &h, &s);
     },
     "Null Pointer - variable name: interfacePath"},
};

TEST_F(OpenTest, NullPointersAreRefusedWithTheirNames) {
    for (const NullArgument& argument : kNullArguments) {
        CallerStatus status;
        // Each call gets a fresh status, so every entry's error details are its own.
        EXPECT_EQ(argument.call(status), kNullPointer) << argument.name;
        const kztest::RaisedError error = detailsOf(status);
        EXPECT_EQ(error.errorConstant, "KZHX6_ERR_NULL_POINTER") << argument.name;
        EXPECT_EQ(error.orderedData, comment(argument.comment)) << argument.name;
    }
}

TEST_F(OpenTest, ANullTopologyIsRefused) {
    uint64_t handle = 4;
    // With no status record the code is still returned and the handle is still zeroed.
    EXPECT_EQ(kzhx6_openSimulated(nullptr, nullptr, &handle, nullptr), kNullPointer);
    EXPECT_EQ(handle, 0u);
}

// A negative incoming code makes the call do nothing and return that code, with no handle written
// and no JSON. A positive one is a warning: the open goes ahead and the warning is kept in both
// the result and the record, and closeSession keeps it as well.
TEST_F(OpenTest, AnIncomingErrorOpensNothingAndAWarningComesBack) {
    uint64_t handle = 12;
    CallerStatus failed(-5);
    EXPECT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &handle, &failed), -5);
    EXPECT_EQ(handle, 12u);
    EXPECT_EQ(failed.json, nullptr);

    CallerStatus warned(7);
    EXPECT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &handle, &warned), 7);
    EXPECT_EQ(warned.code, 7);
    EXPECT_NE(handle, 12u);
    EXPECT_EQ(kzhx6_closeSession(handle, &warned), 7);
}

// ---- Resistance on simulated sessions ----------------------------------------------------------

TEST(SimulatedResistanceTest, MeasuringBeforeInitialisingFailsAlsoWithoutAResultPointer) {
    SimulatedSession session;
    double ohms = 1.0;
    // Tried with a result pointer and with none: initialisation is checked before the null-pointer
    // check, so both return kNotCalibrated and ohms stays 1.0.
    for (double* out : {&ohms, static_cast<double*>(nullptr)}) {
        CallerStatus status;
        EXPECT_EQ(kzhx6_measureResistance(session.handle(), out, &status), kNotCalibrated);
        const kztest::RaisedError error = detailsOf(status);
        EXPECT_EQ(error.errorConstant, "internalSoftwareErrorResistanceMeasurementsNotInitialized");
        EXPECT_EQ(error.orderedData, comment("Resistance measurements must be initialized!"));
    }
    EXPECT_EQ(ohms, 1.0);
    // Without a record the error lands in the session's store.
    EXPECT_EQ(kzhx6_measureResistance(session.handle(), &ohms, nullptr), kNotCalibrated);
    EXPECT_EQ(detailsOf(kNotCalibrated, lastError(session.handle()).c_str()).errorConstant,
              "internalSoftwareErrorResistanceMeasurementsNotInitialized");
}

TEST(SimulatedResistanceTest, ASimulatedModuleMeasuresInfinity) {
    SimulatedSession session;
    // Once initialised, a simulated module measures +infinity, and only then does a null result
    // pointer give kNullPointer.
    EXPECT_EQ(kzhx6_initializeResistanceMeasurements(session.handle(), nullptr), 0);
    EXPECT_EQ(kzhx6_configureResistanceMeasurementsTestPorts(session.handle(), 3, nullptr), 0);
    double ohms = 0.0;
    EXPECT_EQ(kzhx6_measureResistance(session.handle(), &ohms, nullptr), 0);
    EXPECT_EQ(ohms, kInfinity);
    CallerStatus status;
    EXPECT_EQ(kzhx6_measureResistance(session.handle(), nullptr, &status), kNullPointer);
    EXPECT_EQ(detailsOf(status).orderedData,
              comment("Null Pointer - variable name: measuredResistanceInOhms"));
}

TEST(SimulatedResistanceTest, AHandleThatIsNotOpenIsRefused) {
    double ohms = 0.0;
    // Both handle 0 and a handle that was never opened are refused before anything else is
    // checked.
    EXPECT_EQ(kzhx6_measureResistance(0, &ohms, nullptr), kInvalidSessionHandle);
    EXPECT_EQ(kzhx6_initializeResistanceMeasurements(12345, nullptr), kInvalidSessionHandle);
    EXPECT_EQ(readBaseline(0, "K0_0", 0).status, kInvalidSessionHandle);
}

struct StoredResistance {
    double written;
    double readBack;
};

class BaselineRoundTripTest : public testing::TestWithParam<StoredResistance> {};

// Written as "K1_2" and read as "k1_2", so relay names are caseless. Worked cases from the list
// below: 1.0019999 is 1001.9999 mΩ, truncated to 1001 and read as 1.001; 0.0015 gives 1 mΩ;
// 65.5359 gives 65535 mΩ; and -1.0 is stored as 0.
TEST_P(BaselineRoundTripTest, ResistancesAreStoredAsWholeMilliohms) {
    SimulatedSession session;
    ASSERT_EQ(writeBaseline(session.handle(), "K1_2", 2, 9, GetParam().written, 21.5f), 0)
        << lastError(session.handle());
    const Baseline read = readBaseline(session.handle(), "k1_2", 2);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.count, 9);
    // Whole milliohms read back as exactly the double nearest the decimal value.
    EXPECT_EQ(read.ohms, GetParam().readBack);
    // 21.5 is exact in float, so the temperature can be compared with ==.
    EXPECT_EQ(read.temperature, 21.5f);
}

// A whole number of milliohms written in decimal stores that number, also where the binary
// product with 1000 falls just below it (1.001 gives 1000.99...); anything else is truncated.
INSTANTIATE_TEST_SUITE_P(Values, BaselineRoundTripTest,
                         testing::Values(StoredResistance{1.001, 1.001}, StoredResistance{2.0, 2.0},
                                         StoredResistance{65.535, 65.535},
                                         StoredResistance{0.0004, 0.0},
                                         StoredResistance{1.0019999, 1.001},
                                         StoredResistance{std::nextafter(1.002, 0.0), 1.001},
                                         StoredResistance{0.0015, 0.001},
                                         StoredResistance{65.5359, 65.535},
                                         StoredResistance{0.0, 0.0}, StoredResistance{-1.0, 0.0}));

// Every whole milliohm value, from its decimal form and from the double just below that.
TEST(BaselineWriteTest, EveryWholeMilliohmValueStoresItselfAndJustBelowItTruncates) {
    using kzhx6::ResistanceBaselinesAPI;
    // The loop stops after five failures, so a broken conversion reports a handful of failures
    // rather than up to 65535.
    int mismatches = 0;
    // 65535 is the largest uint16, the type the flash stores milliohms in. Starting at 1 keeps n -
    // 1 from going negative.
    for (int n = 1; n <= 65535 && mismatches < 5; ++n) {
        const double ohms = n / 1000.0;
        // For n = 1001, 1.001 * 1000 is 1000.99... in binary, yet it must give 1001, while the
        // double just below 1.001 must give 1000.
        if (ResistanceBaselinesAPI::milliohmsOf(ohms) != n ||
            ResistanceBaselinesAPI::milliohmsOf(std::nextafter(ohms, 0.0)) != n - 1) {
            ADD_FAILURE() << n << " milliohms";
            ++mismatches;
        }
    }
}

TEST(BaselineWriteTest, SixtyFiveOhmsAndAboveOverflowTheStoredMilliohms) {
    SimulatedSession session;
    // A valid baseline is stored first, so the test can see that the failed write leaves it
    // untouched.
    ASSERT_EQ(writeBaseline(session.handle(), "K0_0", 0, 4, 1.0, 20.0f), 0);
    CallerStatus status;
    // 65.536 Ω is 65536 mΩ, one more than a uint16 holds, so the conversion throws and the call
    // reports an internal software error.
    EXPECT_EQ(writeBaseline(session.handle(), "K0_0", 0, 5, 65.536, 30.0f, &status),
              kInternalSoftwareError);
    const kztest::RaisedError error = detailsOf(status);
    EXPECT_EQ(error.errorConstant, "Errors::internalSoftwareError");
    // The text of the caught exception is carried in the JSON status under its own member.
    EXPECT_EQ(kztest::stringMember(status.json, "std_exception_what"),
              "bad numeric conversion: positive overflow");

    const Baseline read = readBaseline(session.handle(), "K0_0", 0);
    EXPECT_EQ(read.count, 4);
    EXPECT_EQ(read.ohms, 1.0);
    EXPECT_EQ(read.temperature, 20.0f);
}

// A refused write stores nothing, whichever of its values is wrong.
struct RefusedWrite {
    const char* name;
    const char* relays;
    std::vector<int32_t> contacts;
    std::vector<double> ohms;
    float temperature;
    int32_t code;
    std::string orderedData;
};

// Each case has a single fault, sometimes in the second relay, so the test shows that a valid
// first entry is not stored either. The overflow case gives no orderedData, so its details are not
// compared.
const RefusedWrite kRefusedWrites[] = {
    {"contact 4 of the second relay",
     "K0_0,K0_1",
     {0, 4},
     {1.0, 1.0},
     20.0f,
     kInvalidValue,
     R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":4,"value_type":"int32_t"}])"},
    {"contact -1",
     "K0_0",
     {-1},
     {1.0},
     20.0f,
     kInvalidValue,
     R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":-1,"value_type":"int32_t"}])"},
    {"NaN resistance",
     "K0_0,K0_1",
     {0, 0},
     {1.0, std::nan("")},
     20.0f,
     kInvalidValue,
     R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":"NaN","value_type":"float"}])"},
    {"infinite resistance",
     "K0_0",
     {0},
     {-kInfinity},
     20.0f,
     kInvalidValue,
     R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":"-Infinity",)"
     R"("value_type":"float"}])"},
    {"infinite temperature",
     "K0_0",
     {0},
     {1.0},
     std::numeric_limits<float>::infinity(),
     kInvalidValue,
     R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":"Infinity",)"
     R"("value_type":"float"}])"},
    {"overflow in the second relay",
     "K0_0,K0_1",
     {0, 0},
     {1.0, 70.0},
     20.0f,
     kInternalSoftwareError,
     ""},
};

class RefusedWriteTest : public testing::TestWithParam<RefusedWrite> {};

TEST_P(RefusedWriteTest, NothingIsStored) {
    const RefusedWrite& write = GetParam();
    SimulatedSession session;
    // Every count is 8, so any stored entry would read back with count 8. Neither relay reading 8
    // proves that nothing was stored.
    const std::vector<int32_t> counts(write.contacts.size(), 8);
    CallerStatus status;
    EXPECT_EQ(kzhx6_writeResistanceBaselines(session.handle(), write.relays, write.contacts.data(),
                                             counts.data(), write.ohms.data(), write.temperature,
                                             &status),
              write.code);
    if (!write.orderedData.empty()) {
        EXPECT_EQ(detailsOf(status).orderedData, write.orderedData);
    }
    // Both relays are read at contact 0 even in the one-relay cases, and reading an unwritten
    // baseline must still succeed.
    for (const char* relay : {"K0_0", "K0_1"}) {
        const Baseline read = readBaseline(session.handle(), relay, 0);
        EXPECT_EQ(read.status, 0);
        EXPECT_NE(read.count, 8) << relay;
    }
}

// Test names may contain only letters, digits and underscores, so every other character becomes
// '_', e.g. "contact -1" becomes "contact__1".
INSTANTIATE_TEST_SUITE_P(Cases, RefusedWriteTest, testing::ValuesIn(kRefusedWrites),
                         [](const testing::TestParamInfo<RefusedWrite>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(BaselineArgumentTest, NullArraysAndUnknownRelaysAreRefused) {
    SimulatedSession session;
    const uint64_t h = session.handle();
    int32_t contact = 0;
    int32_t count = 0;
    double ohms = 0.0;
    float temperature = 0.0f;
    struct Case {
        int32_t code;
        int32_t result;
        const char* comment;
    };
    // One status per case, filled in the order the array initialiser makes the calls; a new case
    // needs one more element here.
    CallerStatus s[9];
    const Case cases[] = {
        {kNullPointer,
         kzhx6_readResistanceBaselines(h, "K0_0", nullptr, nullptr, nullptr, nullptr, &s[0]),
         "Null Pointer - variable name: relayContacts"},
        {kNullPointer,
         kzhx6_readResistanceBaselines(h, "K0_0", &contact, nullptr, &count, &ohms, &s[1]),
         "Null Pointer - variable name: temperatureInDegCelsius"},
        {kNullPointer,
         kzhx6_readResistanceBaselines(h, "K0_0", &contact, &temperature, nullptr, &ohms, &s[2]),
         "Null Pointer - variable name: relayCounts"},
        {kNullPointer,
         kzhx6_readResistanceBaselines(h, "K0_0", &contact, &temperature, &count, nullptr, &s[3]),
         "Null Pointer - variable name: resistancesInOhms"},
        {kNullPointer,
         kzhx6_writeResistanceBaselines(h, "K0_0", nullptr, nullptr, nullptr, 1.0f, &s[4]),
         "Null Pointer - variable name: relayContacts"},
        {kNullPointer,
         kzhx6_writeResistanceBaselines(h, "K0_0", &contact, nullptr, &ohms, 1.0f, &s[5]),
         "Null Pointer - variable name: relayCounts"},
        {kNullPointer,
         kzhx6_writeResistanceBaselines(h, "K0_0", &contact, &count, nullptr, 1.0f, &s[6]),
         "Null Pointer - variable name: resistancesInOhms"},
        {kUnknownRelayName,
         kzhx6_writeResistanceBaselines(h, "K0_0,nope", &contact, &count, &ohms, 1.0f, &s[7]),
         nullptr},
        {kNullPointer,
         kzhx6_writeResistanceBaselines(h, nullptr, &contact, &count, &ohms, 1.0f, &s[8]), nullptr},
    };
    // Cases with no comment check only the returned code.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].result, cases[i].code) << i;
        if (cases[i].comment != nullptr) {
            EXPECT_EQ(detailsOf(s[i]).orderedData, comment(cases[i].comment)) << i;
        }
    }
}

// ---- Real modules on the stand-in driver -------------------------------------------------------

// A stand-in module of the matrix model that both this program and the library see.
class RealModuleTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = tree_.addModule({6620, "SN6620", "", "0", ""});
        setenv("KZ_STANDIN_PROCFS_ROOT", tree_.root().c_str(), 1);
        kzhx6_clearLastError(0);
    }
    void TearDown() override { unsetenv("KZ_STANDIN_PROCFS_ROOT"); }

    void reset() {
        std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> module(
            kzhx6::InterfaceProxyFactory().openDevice(path_.c_str()));
        kzhx6::resetToTopology(
            *module,
            *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                               kzdriver::findModel(6620)->productId),
            kMatrix);
    }

    // Returns 0 on failure, so callers that need a session check the result or rely on the
    // EXPECT's message.
    uint64_t open() {
        uint64_t handle = 0;
        CallerStatus status;
        EXPECT_EQ(kzhx6_openSession(path_.c_str(), &handle, &status), 0)
            << (status.json != nullptr ? status.json : "");
        return handle;
    }

    kzdriver::DeviceTree tree_;
    std::string path_;
};

// Neither a real open nor a simulated open with device state works on a module that was never
// reset, and the failed real open still zeroes the handle.
TEST_F(RealModuleTest, AModuleNeverResetOpensNoSession) {
    uint64_t handle = 6;
    EXPECT_EQ(kzhx6_openSession(path_.c_str(), &handle, nullptr), kNotInitialized);
    EXPECT_EQ(handle, 0u);
    CallerStatus status;
    EXPECT_EQ(kzhx6_openSimulatedWithDeviceState(path_.c_str(), &handle, &status), kNotInitialized);
    EXPECT_EQ(detailsOf(status).orderedData,
              comment("Failed - SwitchState should be allocated before opening a simulated "
                      "session to this device."));
}

TEST_F(RealModuleTest, AnUnknownPathIsRefused) {
    uint64_t handle = 6;
    const std::string unknown = tree_.folder() + "/dev/kzhx6-none";
    EXPECT_EQ(kzhx6_openSession(unknown.c_str(), &handle, nullptr), kInvalidInterfacePath);
    EXPECT_EQ(kzhx6_openSimulatedWithDeviceState(unknown.c_str(), &handle, nullptr),
              kInvalidInterfacePath);
    EXPECT_EQ(handle, 0u);
}

// A module unplugged after the driver listed it must not make the modules after it unopenable.
TEST_F(RealModuleTest, AnUnreadableEntryListedBeforeTheModuleHidesNothing) {
    // Adds an entry under "aaa" that is listed before the module and cannot be read as one.
    tree_.makeDirectory(std::string("aaa/deviceInterfaces/") + kzdriver::kInterfaceName + "\\0");
    reset();

    const uint64_t real = open();
    uint64_t simulated = 0;
    EXPECT_EQ(kzhx6_openSimulatedWithDeviceState(path_.c_str(), &simulated, nullptr), 0)
        << lastError(0);
    // The real session and the simulated session opened after the unreadable entry both close
    // normally.
    for (const uint64_t handle : {real, simulated}) {
        EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
    }
}

// A path allows one real session, while simulated sessions with device state do not count against
// it and each gets its own handle. Once everything is closed, the path opens again.
TEST_F(RealModuleTest, OneSessionPerPathBesideAnyNumberOfSimulatedOnes) {
    reset();
    const uint64_t real = open();
    ASSERT_NE(real, 0u);
    uint64_t again = 0;
    EXPECT_EQ(kzhx6_openSession(path_.c_str(), &again, nullptr), kAlreadyOpen);
    uint64_t simulated[2] = {0, 0};
    for (uint64_t& handle : simulated) {
        EXPECT_EQ(kzhx6_openSimulatedWithDeviceState(path_.c_str(), &handle, nullptr), 0)
            << lastError(0);
    }
    EXPECT_NE(simulated[0], simulated[1]);
    for (const uint64_t handle : {real, simulated[0], simulated[1]}) {
        EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
    }
    // Closed: the path opens again.
    const uint64_t reopened = open();
    EXPECT_EQ(kzhx6_closeSession(reopened, nullptr), 0);
}

TEST_F(RealModuleTest, MeasuresWithTheFactorOfTheTwoTestPorts) {
    reset();
    kzdriver::ModuleControl module(path_);
    // Raw values per port: after initialisation the test port is 2. Port 5's raw 500 is half of
    // port 2's 1000, and 2.6563 is half of 5.3126. Port 6 has no contact and measures infinity.
    module.setRawResistance(1, 2000);
    module.setRawResistance(2, 1000);
    module.setRawResistance(5, 500);
    module.setRawResistance(6, kzdriver::kNoContact);
    const uint64_t handle = open();

    ASSERT_EQ(kzhx6_initializeResistanceMeasurements(handle, nullptr), 0) << lastError(handle);
    EXPECT_EQ(module.testPort(), 2u);
    double ohms = 0.0;
    ASSERT_EQ(kzhx6_measureResistance(handle, &ohms, nullptr), 0);
    EXPECT_DOUBLE_EQ(ohms, 5.3126);
    ASSERT_EQ(kzhx6_configureResistanceMeasurementsTestPorts(handle, 5, nullptr), 0);
    EXPECT_EQ(module.testPort(), 5u);
    ASSERT_EQ(kzhx6_measureResistance(handle, &ohms, nullptr), 0);
    EXPECT_DOUBLE_EQ(ohms, 2.6563);
    ASSERT_EQ(kzhx6_configureResistanceMeasurementsTestPorts(handle, 6, nullptr), 0);
    ASSERT_EQ(kzhx6_measureResistance(handle, &ohms, nullptr), 0);
    EXPECT_EQ(ohms, kInfinity);
    EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
}

// Raw values 1000 and 1001 on ports 1 and 2 make the calibration fail, and it leaves the session
// uncalibrated.
TEST_F(RealModuleTest, ACalibrationThatWouldWrapIsRefused) {
    reset();
    kzdriver::ModuleControl module(path_);
    module.setRawResistance(1, 1000);
    module.setRawResistance(2, 1001);
    const uint64_t handle = open();

    CallerStatus status;
    EXPECT_EQ(kzhx6_initializeResistanceMeasurements(handle, &status), kInternalSoftwareError);
    // Still not calibrated.
    double ohms = 0.0;
    EXPECT_EQ(kzhx6_measureResistance(handle, &ohms, nullptr), kNotCalibrated);
    EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
}

TEST_F(RealModuleTest, EqualCalibrationReadingsMeasureInfinityButNeverANaN) {
    reset();
    kzdriver::ModuleControl module(path_);
    // Ports 1 and 2 read the same raw value. Port 4's raw 10 then measures infinity, while port
    // 3's raw 0 is refused with an internal error and leaves ohms at 1.5.
    module.setRawResistance(1, 700);
    module.setRawResistance(2, 700);
    module.setRawResistance(3, 0);
    module.setRawResistance(4, 10);
    const uint64_t handle = open();
    ASSERT_EQ(kzhx6_initializeResistanceMeasurements(handle, nullptr), 0);

    double ohms = 0.0;
    ASSERT_EQ(kzhx6_configureResistanceMeasurementsTestPorts(handle, 4, nullptr), 0);
    EXPECT_EQ(kzhx6_measureResistance(handle, &ohms, nullptr), 0);
    EXPECT_EQ(ohms, kInfinity);
    ASSERT_EQ(kzhx6_configureResistanceMeasurementsTestPorts(handle, 3, nullptr), 0);
    ohms = 1.5;
    EXPECT_EQ(kzhx6_measureResistance(handle, &ohms, nullptr), kInternalSoftwareError);
    EXPECT_EQ(ohms, 1.5);
    EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
}

// The baseline map of the module's flash, as a fresh reader sees what was committed.
struct FlashBaseline {
    uint32_t count;
    uint16_t milliohms;
    float temperature;
    int64_t seconds;
};

// A fresh proxy, window and map each time, so the result shows what was committed to flash and not
// what a session holds. Only contacts 0 and 3 can be read here.
FlashBaseline flashBaseline(const std::string& path, uint64_t hardwareId, int contact) {
    std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> module(
        kzhx6::InterfaceProxyFactory().openDevice(path.c_str()));
    nKZVOLDS100::tStatus status;
    devicewindow::UserModeDeviceWindow window(module.get(), "zpc3FlashWindow", status);
    kzhx6_storagemaps::ManufacturingResistanceBaselineStorageMap map(0x1C000, &window);
    FlashBaseline result{};
    result.count = map.getRelayCounts(hardwareId, status);
    result.milliohms = contact == 3 ? map.getContact3ResistancesInMilliohms(hardwareId, status)
                                    : map.getContact0ResistancesInMilliohms(hardwareId, status);
    result.temperature = map.getTemperature(status);
    result.seconds = map.getTime(status).seconds;
    // status is shared by every read above, so one EXPECT covers them all.
    EXPECT_FALSE(status.isError()) << status.code;
    return result;
}

// The session writes K0_5 first and so loads its window. Another writer then commits relay 130,
// and the session writes K1_2. All three entries must be in flash afterwards, so the session's
// second write must not put back its earlier view over the other writer's entry.
TEST_F(RealModuleTest, BaselinesReachTheFlashWindowAndKeepAnotherWritersEntries) {
    reset();
    const uint64_t handle = open();
    // The session loads its window before the other writer commits.
    ASSERT_EQ(writeBaseline(handle, "K0_5", 0, 3, 0.5, 22.0f), 0) << lastError(handle);

    {
        // Another process's writer: its own proxy, window and map.
        std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> module(
            kzhx6::InterfaceProxyFactory().openDevice(path_.c_str()));
        nKZVOLDS100::tStatus status;
        devicewindow::UserModeDeviceWindow window(module.get(), "zpc3FlashWindow", status);
        kzhx6_storagemaps::ManufacturingResistanceBaselineStorageMap map(0x1C000, &window);
        // The writer's changes reach flash only through update.commit.
        storagemap::StorageMapUpdate update(map, status);
        map.setRelayCounts(44, 130, status);
        map.setContact0ResistancesInMilliohms(1234, 130, status);
        update.commit(true, status);
        ASSERT_FALSE(status.isError()) << status.code;
    }

    // K1_2 is hardware id 66.
    ASSERT_EQ(writeBaseline(handle, "K1_2", 3, 17, 0.25, 31.5f), 0) << lastError(handle);

    const FlashBaseline written = flashBaseline(path_, 66, 3);
    EXPECT_EQ(written.count, 17u);
    // 0.25 Ω stored as 250 mΩ.
    EXPECT_EQ(written.milliohms, 250);
    EXPECT_EQ(written.temperature, 31.5f);
    EXPECT_GT(written.seconds, 2082844800 + 1700000000LL);
    const FlashBaseline other = flashBaseline(path_, 130, 0);
    EXPECT_EQ(other.count, 44u);
    EXPECT_EQ(other.milliohms, 1234);
    // K0_5's entry is hardware id 5, and its 0.5 Ω is 500 mΩ.
    const FlashBaseline first = flashBaseline(path_, 5, 0);
    EXPECT_EQ(first.count, 3u);
    EXPECT_EQ(first.milliohms, 500);

    // The session reads the committed values back.
    const Baseline read = readBaseline(handle, "K1_2", 3);
    // The session reads back what it committed for K1_2.
    EXPECT_EQ(read.count, 17);
    EXPECT_DOUBLE_EQ(read.ohms, 0.25);
    EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
}

TEST_F(RealModuleTest, SwitchesOnTheModuleAndKeepsItsRelayCounts) {
    reset();
    const uint64_t handle = open();
    kzdriver::ModuleControl module(path_);
    // Clears the unlock records so that those seen afterwards come from the connect alone.
    module.clearUnlocks();
    // K1_7 is hardware id 71.
    ASSERT_EQ(kzhx6_connect(handle, "r1->c7", nullptr), 0) << lastError(handle);
    const std::vector<kzdriver::UnlockRecord> unlocks = module.unlocks();
    ASSERT_FALSE(unlocks.empty());
    EXPECT_TRUE(unlocks.back().commit);
    EXPECT_FALSE(unlocks.back().words.empty());
    // The relay's count rose by one for this connect.
    EXPECT_EQ(module.relayCount(71), 1u);
    int32_t position = 0;
    EXPECT_EQ(kzhx6_getRelayPositions(handle, "K1_7", &position, nullptr), 0);
    EXPECT_EQ(position, 11);

    const uint32_t written[2] = {123456, 7};
    // A blank after the comma is accepted, and counts are written in the order the relays are
    // listed.
    ASSERT_EQ(kzhx6_setRelayCounts(handle, "K1_7, K0_0", written, nullptr), 0) << lastError(handle);
    EXPECT_EQ(module.relayCount(71), 123456u);
    EXPECT_EQ(module.relayCount(0), 7u);
    // Changed directly on the module, so reading 9 proves that getRelayCounts reads the module and
    // not a copy kept by the session.
    module.setRelayCount(0, 9);
    uint32_t read[2] = {0, 0};
    ASSERT_EQ(kzhx6_getRelayCounts(handle, "K1_7,K0_0", read, nullptr), 0);
    EXPECT_EQ(read[0], 123456u);
    EXPECT_EQ(read[1], 9u);

    // The model and serial number are the module's own.
    char text[32];
    size_t needed = 0;
    // Read with no channel and a 32-byte buffer, and it must return the module's serial number.
    ASSERT_EQ(
        kzhx6_getAttributeString(handle, nullptr, 1150015, text, sizeof text, &needed, nullptr), 0)
        << lastError(handle);
    EXPECT_STREQ(text, "SN6620");
    EXPECT_EQ(kzhx6_closeSession(handle, nullptr), 0);
}

}  // namespace
