/*
 * Tests how SystemAPIDeviceInformationRetriever finds one item of the kz-switch expert by alias or
 * name and reads its GUID, product ID, simulated flag and serial number. The items come from a
 * JSON file that writeItems rewrites and KZSYSAPI_STANDIN_ITEMS names. Failures are injected
 * through the kzsysapistandin_fail* hooks and cleared by kzsysapistandin_reset. A failed lookup
 * must leave the record zero and wrap the underlying code in the retriever's own not-found error.
 * TearDown checks that at most the retriever's framework stays alive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kzsysapi/StandinSysApi.h"
#include "kzslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

using kzslid::DeviceInformation;
using kztest::OwnedStatus;

// This is the code the retriever is given for a name it cannot match; the failed lookups checked
// by expectNotFound are reported under it.
constexpr int32_t kAliasNotFound = static_cast<int32_t>(0xBFFA4002u);

// An item "a" of the switch expert in the state that takes part in the match, with only the
// given properties.
std::string bareItem(const std::string& properties) {
    // properties is written after a comma that is always present, so it must hold at least one
    // entry. It holds no separator of its own at the end.
    return R"({"name": "a", "alias": "Dev1", "expert": "kz-switch",)"
           R"( "properties": {"0x1024000": {"int32": 1}, )" + properties + "}}";
}

// The same with a device GUID, the simulated flag and a serial number, which the given properties may replace.
std::string item(const std::string& name, const std::string& alias,
                 const std::string& properties = "") {
    // For example, item("a", "Dev1") gives state 1, simulated false, empty serial text and the
    // fixed GUID. With empty properties, no extra comma is written.
    return R"({"name": ")" + name + R"(", "alias": ")" + alias +
           R"(", "expert": "kz-switch",)"
           R"( "properties": {"0x1024000": {"int32": 1}, "0x1009000": {"bool": false},)"
           R"( "0x1007000": {"text": ""},)"
           R"( "0x1022000": {"guid": "{11111111-2222-3333-4444-555555555555}"})" +
           (properties.empty() ? "" : ", " + properties) + "}}";
}

class DeviceInformationRetrieverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The item file starts as an empty list, so a test that writes nothing finds nothing. The
        // variable is set before any retrieval, and the live-object count at this point is the
        // baseline.
        kzsysapistandin_reset();
        path_ = ::testing::TempDir() + "kzslid_retriever_items.json";
        writeItems({});
        setenv("KZSYSAPI_STANDIN_ITEMS", path_.c_str(), 1);
        baseline_ = kzsysapistandin_liveObjects();
    }
    // The retriever's framework stays for the process once a test has made it.
    void TearDown() override {
        // If any instantiation of kind 3 happened, which is counted before the reset, one object
        // more than at SetUp may remain alive. Any other difference fails the test.
        const int32_t made = kzsysapistandin_instantiations(3) > 0 ? 1 : 0;
        kzsysapistandin_reset();
        EXPECT_EQ(kzsysapistandin_liveObjects(), baseline_ + made);
    }
    // text.size() > 1 is true once anything follows the opening bracket, so no comma precedes the
    // first item. writeItems({}) writes "[]".
    void writeItems(std::initializer_list<std::string> items) {
        std::string text = "[";
        for (const std::string& entry : items) {
            text += (text.size() > 1 ? "," : "") + entry;
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the next retrieval reads it.
        std::ofstream(path_) << text << "]";
    }
    DeviceInformation retrieve(const char* name, kzerr::Status& status) {
        return retriever_.retrieve(name, status);
    }

    // The retriever considers only items of the kz-switch expert and reports misses with
    // kAliasNotFound. One retriever serves every call within a test.
    kzslid::SystemAPIDeviceInformationRetriever retriever_{"kz-switch", kAliasNotFound};
    std::string path_;
    int32_t baseline_ = 0;
};

// The GUID is compared byte by byte with that of a default-built record, and the other fields with
// fixed zero values.
bool isZero(const DeviceInformation& device) {
    const DeviceInformation zero;
    return std::memcmp(&device.deviceGuid, &zero.deviceGuid, sizeof zero.deviceGuid) == 0 &&
           device.productId == 0 && !device.isSimulated && device.serialNumber == 0;
}

// The "not found" outcome: the record is zero, the status names the search's own code.
void expectNotFound(const DeviceInformation& device, const kzerr::Status& status,
                    int32_t searchCode) {
    EXPECT_TRUE(isZero(device));
    const auto error = kztest::describe(status.code, status.json);
    EXPECT_EQ(error.code, kAliasNotFound);
    EXPECT_EQ(error.errorConstant, "errorCodeIfAliasNotFound");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // The underlying code is carried as a single comment entry, "Original error: " followed by its
    // decimal value. It is 0 when the search succeeded but matched nothing.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Original error: " + std::to_string(searchCode)) + "]");
}

// First in the file: the process has no retriever framework yet. A failed start is not kept.
TEST_F(DeviceInformationRetrieverTest, AFailedFrameworkStartIsTriedAgainByTheNextRetrieval) {
    writeItems({item("item1", "Dev1", R"("0x103E000": {"uint32": 26128})")});
    const int32_t failure = static_cast<int32_t>(0x80004005u);
    // Only the first retrieval's framework creation fails, with failure; expectNotFound then finds
    // that code as the original error.
    kzsysapistandin_failInstantiate(3, failure, 1);
    {
        OwnedStatus status;
        expectNotFound(retrieve("Dev1", status), status, failure);
    }
    OwnedStatus status;
    EXPECT_EQ(retrieve("Dev1", status).productId, 26128u);
    EXPECT_EQ(status.code, 0);
    // Two instantiations: the failed one and the successful retry.
    EXPECT_EQ(kzsysapistandin_instantiations(3), 2);
    // Made once: later retrievals use it.
    retrieve("Dev1", status);
    EXPECT_EQ(kzsysapistandin_instantiations(3), 2);
}

TEST_F(DeviceInformationRetrieverTest, ReadsTheIdentityOfTheOneItem) {
    // These entries repeat the GUID, simulated and serial keys that item already wrote; the later
    // values are the ones expected below.
    writeItems({item("item1", "Dev1",
                     R"("0x1022000": {"guid": "{01234567-89AB-CDEF-0123-456789ABCDEF}"},
                        "0x103E000": {"uint32": 26128}, "0x1005000": {"uint32": 1},
                        "0x1009000": {"bool": true}, "0x1007000": {"text": "1A2B"})")});
    // The resource name may be the item's name as well as its alias.
    for (const char* name : {"Dev1", "item1"}) {
        OwnedStatus status;
        const DeviceInformation device = retrieve(name, status);
        EXPECT_EQ(status.code, 0) << status.text();
        // Only Data1 of the GUID is checked; 0x01234567 is its first group.
        EXPECT_EQ(device.deviceGuid.Data1, 0x01234567u);
        EXPECT_EQ(device.productId, 26128u);
        EXPECT_TRUE(device.isSimulated);
        // The serial text "1A2B" is read as hexadecimal, so the expected value is 0x1A2B, which is
        // 6699.
        EXPECT_EQ(device.serialNumber, 0x1A2Bu);
    }
}

// The service is asked in UTF-16 form: a character above U+FFFF as its two surrogate units.
TEST_F(DeviceInformationRetrieverTest, NamesReachTheServiceAsUtf16Units) {
    const std::string alias = "Dev\xF0\x9F\x98\x80";  // "Dev" and U+1F600
    writeItems({item("item1", alias, R"("0x103E000": {"uint32": 26128})")});
    OwnedStatus status;
    EXPECT_EQ(retrieve(alias.c_str(), status).productId, 26128u);
    EXPECT_EQ(status.code, 0) << status.text();
    // Both filter tags receive the same 5 UTF-16 units: three for "Dev" and the surrogate pair
    // 0xD83D 0xDE00. The 16-unit buffer leaves room to spare.
    for (const uint32_t tag : {0x101D000u, 0x101F000u}) {
        wchar_t sent[16] = {};
        ASSERT_EQ(kzsysapistandin_lastFilterText(tag, sent, 16), 5) << std::hex << tag;
        EXPECT_EQ(std::wstring(sent), std::wstring(L"Dev") + wchar_t(0xD83D) + wchar_t(0xDE00));
    }
}

TEST_F(DeviceInformationRetrieverTest, TellsItemsOfOneAliasApartByTheMarker) {
    const std::string marked = R"("0x12000000": {"bool": true})";
    const std::string unmarked = R"("0x12000000": {"bool": false})";
    // The string starts with ", " so it can follow another entry; substr(2) drops that prefix for
    // use on its own.
    const std::string wanted = R"(, "0x1005000": {"uint32": 7})";
    const int32_t ambiguous = static_cast<int32_t>(0x80040375u);
    struct Case {
        const char* what;
        std::string first, second;
        int32_t code;  // 0: the item with model number 7 is found
    };
    // With two state-1 items of one alias, the item without a true marker is returned when the
    // other has one; that item carries model number 7. Two marked or two unmarked items give the
    // ambiguous code.
    const Case cases[] = {
        {"first marked", item("a", "Dev1", marked), item("b", "Dev1", unmarked + wanted), 0},
        {"second marked", item("a", "Dev1", unmarked + wanted), item("b", "Dev1", marked), 0},
        // A missing marker counts as none.
        {"second without marker", item("a", "Dev1", marked), item("b", "Dev1", wanted.substr(2)), 0},
        {"both marked", item("a", "Dev1", marked), item("b", "Dev1", marked), ambiguous},
        {"neither marked", item("a", "Dev1", unmarked), item("b", "Dev1", unmarked), ambiguous},
        // Only items in state 1 take part.
        {"other state", item("a", "Dev1", unmarked + wanted),
         R"({"name": "b", "alias": "Dev1", "expert": "kz-switch",
             "properties": {"0x1024000": {"int32": 2}}})",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeItems({c.first, c.second});
        OwnedStatus status;
        const DeviceInformation device = retrieve("Dev1", status);
        if (c.code == 0) {
            EXPECT_EQ(status.code, 0) << status.text();
            EXPECT_EQ(device.productId, 7u);
        } else {
            expectNotFound(device, status, c.code);
        }
    }
    // One unmarked item among two marked ones is still ambiguous.
    writeItems({item("a", "Dev1", unmarked), item("b", "Dev1", marked), item("c", "Dev1", marked)});
    OwnedStatus status;
    expectNotFound(retrieve("Dev1", status), status, ambiguous);
}

TEST_F(DeviceInformationRetrieverTest, ReportsNamesThatFindNothing) {
    writeItems({item("a", "Dev1"),
                R"({"name": "b", "alias": "Dev2", "expert": "another-expert",
                    "properties": {"0x1024000": {"int32": 1}}})"});
    // Dev2 exists but belongs to another expert, so it is not found. The original error is 0
    // because the search itself succeeded.
    for (const char* name : {"Nobody", "Dev2"}) {
        SCOPED_TRACE(name);
        OwnedStatus status;
        expectNotFound(retrieve(name, status), status, 0);
    }
    // A failed state read only skips the item.
    kzsysapistandin_failTagRead(0x1024000, static_cast<int32_t>(0x80040380u));
    OwnedStatus skipped;
    expectNotFound(retrieve("Dev1", skipped), skipped, 0);
    // The reset clears the injected failure before the next case.
    kzsysapistandin_reset();

    // When the search itself fails, its code becomes the original error.
    kzsysapistandin_failSearch(static_cast<int32_t>(0x80040380u));
    OwnedStatus failed;
    expectNotFound(retrieve("Dev1", failed), failed, static_cast<int32_t>(0x80040380u));
    kzsysapistandin_reset();

    // A filter that cannot be filled fails the lookup rather than finding nothing.
    for (const uint32_t tag : {0x101D000u, 0x101F000u}) {
        SCOPED_TRACE(tag);
        // When filling either filter tag fails, that tag's code is reported instead of 0.
        kzsysapistandin_failSetString(tag, static_cast<int32_t>(0x8007000Eu));
        OwnedStatus unfilled;
        expectNotFound(retrieve("Dev1", unfilled), unfilled, static_cast<int32_t>(0x8007000Eu));
        kzsysapistandin_reset();
    }

    // An error on entry is kept and nothing is looked up.
    OwnedStatus entry(-1);
    // A status that already holds an error on entry returns a zero record and keeps its code, -1.
    EXPECT_TRUE(isZero(retrieve("Dev1", entry)));
    EXPECT_EQ(entry.code, -1);
}

TEST_F(DeviceInformationRetrieverTest, DerivesTheGuidFromThePciLocation) {
    const std::string location = R"("0x1018000": {"uint32": 3}, "0x1019000": {"uint32": 14},
                                    "0x101A000": {"uint32": 1}, "0x1005000": {"uint32": 9})";
    // The expected GUID has the first location value, 3, as four little-endian bytes, then 14 in
    // the next four, and 1 at byte 10; every other byte is zero.
    const unsigned char derived[16] = {3, 0, 0, 0, 14, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const unsigned char zero[16] = {};
    struct Case {
        const char* what;
        std::string properties;
        int32_t code;
        const unsigned char* guid;
    };
    // The GUID is derived only when it is missing or all zero and the bus type is 1. Bus type 2
    // fails with -52003, and a missing bus type fails with the read's code; either failure leaves
    // the GUID zero.
    const Case cases[] = {
        {"no GUID", R"("0x1002000": {"uint32": 1}, )" + location, 0, derived},
        {"zero GUID",
         R"("0x1022000": {"guid": "{00000000-0000-0000-0000-000000000000}"},
            "0x1002000": {"uint32": 1}, )" + location,
         0, derived},
        {"bus type 2", R"("0x1002000": {"uint32": 2}, )" + location, -52003, zero},
        {"no bus type", location, static_cast<int32_t>(0x80040371u), zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // bareItem is used so that the fixed GUID of item cannot hide the missing-GUID cases.
        writeItems({bareItem(R"("0x1009000": {"bool": false}, "0x1007000": {"text": ""}, )" +
                             c.properties)});
        OwnedStatus status;
        const DeviceInformation device = retrieve("Dev1", status);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(std::memcmp(&device.deviceGuid, c.guid, 16), 0);
        // Nothing is read after a failure.
        EXPECT_EQ(device.productId, c.code == 0 ? 9u : 0u);
        if (c.code != 0) {
            // Failures from GUID derivation carry the kz-switch translator and the kzswitchHX6
            // component.
            const auto error = kztest::describe(status.code, status.json);
            EXPECT_EQ(error.translator, "pqlator_kzSwitch");
            EXPECT_EQ(error.component, "kzswitchHX6");
        }
    }
}

TEST_F(DeviceInformationRetrieverTest, ReadsProductIdAndSerialNumber) {
    const std::string guid = R"("0x1022000": {"guid": "{01234567-89AB-CDEF-0123-456789ABCDEF}"})";
    struct Case {
        const char* what;
        std::string properties;
        uint32_t productId;
        uint32_t serialNumber;
        int32_t code;
        std::string orderedData;
    };
    // The product ID wins over the model number, so 5 rather than 6. The model number is used only
    // when there is no product ID. An empty serial text gives 0, and "zz" fails with -52003.
    const Case cases[] = {
        {"product ID and model number", R"("0x103E000": {"uint32": 5}, "0x1005000": {"uint32": 6})",
         5, 0, 0, ""},
        {"model number only", R"("0x1005000": {"uint32": 6}, "0x1007000": {"text": ""})", 6, 0, 0,
         ""},
        {"serial 1A2B", R"("0x1005000": {"uint32": 6}, "0x1007000": {"text": "1A2B"})", 6, 0x1A2B,
         0, ""},
        {"serial zz", R"("0x1005000": {"uint32": 6}, "0x1007000": {"text": "zz"})", 6, 0, -52003,
         R"([{"type":"elaboration","usage":"Integer not found in string!"}])"},
        {"no product ID", R"("0x1007000": {"text": "1A2B"})", 0, 0,
         static_cast<int32_t>(0x80040371u), "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeItems({item("a", "Dev1", guid + ", " + c.properties)});
        OwnedStatus status;
        const DeviceInformation device = retrieve("Dev1", status);
        // Each case is checked on code, product ID, serial number and GUID; orderedData is
        // compared only when the case fails.
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(device.productId, c.productId);
        EXPECT_EQ(device.serialNumber, c.serialNumber);
        EXPECT_EQ(device.deviceGuid.Data1, 0x01234567u);  // read before any failure
        if (c.code != 0) {
            EXPECT_EQ(kztest::describe(status.code, status.json).orderedData, c.orderedData);
        }
    }
}

}  // namespace
