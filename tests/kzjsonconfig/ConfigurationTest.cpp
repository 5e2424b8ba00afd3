/*
 * Tests that Configuration loads, writes and commits the switch configuration file through a
 * LockableFile in a temporary folder. Each Transaction builds a MemoryDeviceIterator over the
 * reported devices and a Configuration over the file, and the load runs as the Configuration is
 * constructed. During the load, the MarkingProvider sees each stored entry and each reported
 * device, and a CountingListener records each write. The cases check which files a load rewrites,
 * which errors name the file and leave it untouched, how stored and reported devices are merged
 * and ordered, and that commit writes only persisted changes.
 */
#include "kzjsonconfig/Configuration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig/UpdateableInterface.h"
#include "kzjsonlh/JsonDocument.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::Configuration;
using kzjsonconfig::ConfigurationData;
using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::kVolatileStorage;
using kztest::compact;
using kztest::formatted;
using kztest::MemoryDevice;
using kztest::MemoryDeviceIterator;

// An empty file is rewritten to this document on load: both version members at 1 and no devices.
// It is passed through formatted before it is compared with the file.
constexpr char kEmptyDocument[] = R"({"version":1,"oldest_compatible_version":1,"devices":{}})";

// Marks what it saw: stored entries get "stored_seen", reported ones "reported_serial" from the
// device, and every volatile section "is_present" as a reported device or a simulated one.
class MarkingProvider : public kzjsonconfig::AttributeProviderInterface {
public:
    // The provider is called once per stored entry with a null device and once per reported
    // device. A null device counts a stored call and marks the entry; any other device has its
    // token recorded and its serial number copied in. Both kinds set is_present, so a stored entry
    // that is also reported gets one call of each kind.
    void provide(kzjsonconfig::DeviceIteratorInterface* device, ConfigurationData& /*data*/,
                 cJSON* persisted, cJSON* volatileSection) override {
        if (device == nullptr) {
            ++storedCalls;
            cJSON_AddBoolToObject(persisted, "stored_seen", 1);
        } else {
            reportedTokens.push_back(device->persistentToken());
            std::string serial;
            device->getDeviceProperty("serialNumber", serial);
            // cJSON_AddStringToObject appends even when the name already exists, so the old value
            // is removed first to keep a single reported_serial member.
            cJSON_DeleteItemFromObject(persisted, "reported_serial");
            cJSON_AddStringToObject(persisted, "reported_serial", serial.c_str());
        }
        // When the entry has no simulated member this is null and cJSON_IsTrue yields false, so
        // such an entry is absent unless a device reports it.
        const cJSON* simulated = cJSON_GetObjectItem(persisted, "simulated");
        cJSON_AddBoolToObject(volatileSection, "is_present",
                              device != nullptr || cJSON_IsTrue(simulated));
        // Throws once the total of calls so far exceeds failOnCall, after the sections were
        // already changed. With failOnCall 1, the first call makes the total 1 and passes, and the
        // second makes it 2 and throws. The default of -1 never throws.
        if (failOnCall >= 0 && storedCalls + static_cast<int>(reportedTokens.size()) > failOnCall) {
            throw std::runtime_error("provider failed");
        }
    }

    // Calls made with a null device, that is, for stored entries.
    int storedCalls = 0;
    // Tokens of the reported devices, in the order the provider saw them.
    std::vector<std::string> reportedTokens;
    int failOnCall = -1;
};

// Listener given to the Configuration. It counts update calls and keeps the compact persistent
// section of the latest one, so a test can tell whether a load or a commit wrote the document.
class CountingListener : public kzjsonconfig::UpdateableInterface {
public:
    void update(const ConfigurationData& data) override {
        ++calls;
        lastDevices = compact(data.section(kPersistentStorage));
    }
    int calls = 0;
    std::string lastDevices;
};

class ConfigurationTest : public ::testing::Test {
protected:
    // A transaction over the file with the given devices reported.
    struct Transaction {
        // The Configuration loads as it is built, so constructing a Transaction runs the load with
        // these devices. Destroying the Transaction ends it, and what was not committed is lost.
        Transaction(kzjsonconfig::LockableFile& file,
                    kzjsonconfig::AttributeProviderInterface* provider,
                    std::vector<MemoryDevice> devices = {},
                    kzjsonconfig::UpdateableInterface* listener = nullptr)
            : iterator(std::move(devices)), configuration(&file, &iterator, provider, listener) {}
        // Declared before configuration because members are built in declaration order and the
        // Configuration is given this iterator's address.
        MemoryDeviceIterator iterator;
        Configuration configuration;
    };

    void setFile(const std::string& bytes) { kztest::writeFile(path, bytes); }
    std::string fileText() const { return kztest::readFile(path); }

    kztest::TemporaryFolder folder;
    // Built from folder and used by file, so folder, path and file must stay in this order.
    std::string path = folder.file("kzswitch.config");
    kzjsonconfig::LockableFile file{path.c_str(), true};
    MarkingProvider provider;
};

// The usage items of both version errors.
std::string versionItems(uint32_t fileVersion) {
    // Each item is the JSON object of one uint32_t usage entry; for instance
    // item("kUsageTypeFileVersion", 2) gives
    // {"type":"usage","usage":"kUsageTypeFileVersion","value":2,"value_type":"uint32_t"}.
    const auto item = [](const char* usage, uint32_t value) {
        return std::string(R"({"type":"usage","usage":")") + usage + R"(","value":)" +
               std::to_string(value) + R"(,"value_type":"uint32_t"})";
    };
    // The supported and oldest compatible versions are both 1, so only the file's version varies:
    // versionItems(2) is the file version 2 followed by 1 and 1.
    return "[" + item("kUsageTypeFileVersion", fileVersion) + "," +
           item("kUsageTypeSupportedVersion", 1) + "," +
           item("kUsageTypeOldestCompatibleVersion", 1) + "]";
}

struct LoadCase {
    const char* name;
    const char* file;
    int32_t code;          // 0: the load succeeds
    const char* written;   // what the file holds afterwards; null: unchanged
};

TEST_F(ConfigurationTest, LoadsAndWritesByTheVersionRules) {
    // Version 1 files load. A missing oldest member or an empty file is filled in and written,
    // while a complete version-1 file is left as it was, even with its members in another order or
    // its names in another case. Version 0 and files whose oldest compatible version is above 1
    // fail with the two version codes. Missing members, wrong types, broken JSON and a token given
    // twice fail with their own codes.
    const LoadCase cases[] = {
        {"empty file", "", 0, kEmptyDocument},
        {"oldest member missing", R"({"version":1,"devices":{}})", 0, kEmptyDocument},
        {"member order and layout",
         R"({ "devices":{}, "oldest_compatible_version":1, "version":1 })", 0, nullptr},
        {"names in other case", R"({"Version":1,"OLDEST_compatible_version":1,"Devices":{}})", 0,
         nullptr},
        {"version 0", R"({"version":0,"oldest_compatible_version":0,"devices":{}})",
         -1074097794, nullptr},
        {"oldest above ours", R"({"version":2,"oldest_compatible_version":2,"devices":{}})",
         -1074097795, nullptr},
        {"version 2 alone", R"({"version":2,"devices":{}})", -1074097795, nullptr},
        {"no version", "{}", -52006, nullptr},
        {"no devices", R"({"version":1})", -52006, nullptr},
        {"devices not an object", R"({"version":1,"devices":[]})", -52004, nullptr},
        {"version a text", R"({"version":"1","devices":{}})", -52004, nullptr},
        {"not an object", "[1]", -52004, nullptr},
        {"invalid JSON", R"({"version":1,)", -52005, nullptr},
        {"token twice", R"({"version":1,"devices":{"t":{},"t":{}}})", -52013, nullptr},
    };
    for (const LoadCase& test : cases) {
        SCOPED_TRACE(test.name);
        setFile(test.file);
        if (test.code == 0) {
            Transaction transaction(file, &provider);
            // A null written means the file must still hold exactly the bytes it was given, so the
            // load did not rewrite it.
            EXPECT_EQ(fileText(), test.written != nullptr ? formatted(test.written) : test.file);
            continue;
        }
        // raisedBy runs the load and returns the error it raised, with its code, component,
        // constant, translator and ordered data.
        const kztest::RaisedError error =
            kztest::raisedBy([&] { Transaction transaction(file, &provider); });
        EXPECT_EQ(error.code, test.code);
        EXPECT_EQ(error.component, "kzswitch_sae");
        // Every failure to read the file names it.
        const std::string named = kztest::stringUsageEntry("kUsageTypeFilePath", path) + "]";
        // Checked first so that the substr below cannot start before the beginning of orderedData.
        ASSERT_GE(error.orderedData.size(), named.size());
        // The file path entry must be the last usage item, closing the array.
        EXPECT_EQ(error.orderedData.substr(error.orderedData.size() - named.size()), named);
        if (error.errorConstant.find("TooNew") != std::string::npos) {
            EXPECT_EQ(error.translator, "pqlator_kzSwitch");
            // The version 0 case reports file version 0, and the other version failures report 2.
            std::string items = versionItems(test.code == -1074097794 ? 0 : 2);
            // The closing bracket becomes a comma so the path entry continues the same array,
            // giving the whole expected orderedData.
            items.back() = ',';
            EXPECT_EQ(error.orderedData, items + named);
        }
        // A failed load writes nothing, not even the filled-in members a successful load would
        // add.
        EXPECT_EQ(fileText(), test.file);
    }
}

// The version members are converted to unsigned 32-bit numbers with a boost numeric conversion. So
// -1 is a negative overflow, and 4294967296, one above the largest uint32_t, is a positive
// overflow. Both escape as boost exceptions.
TEST_F(ConfigurationTest, VersionsOutsideTheUnsignedRangeFailTheLoad) {
    setFile(R"({"version":-1,"devices":{}})");
    EXPECT_THROW((Transaction{file, &provider}), boost::numeric::negative_overflow);
    setFile(R"({"version":1,"oldest_compatible_version":4294967296,"devices":{}})");
    EXPECT_THROW((Transaction{file, &provider}), boost::numeric::positive_overflow);
}

TEST_F(ConfigurationTest, AFatalLoadErrorIsLoggedAndTheFileLeftAlone) {
    setFile("not json");
    ::testing::internal::CaptureStderr();
    const int32_t code =
        kztest::raisedBy([&] { Transaction transaction(file, &provider); }).code;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -52005);
    // The failure is also printed on stderr, with this prefix before its details.
    EXPECT_NE(log.find("Fatal configuration error! "), std::string::npos) << log;
    // The unreadable content stays in place rather than being replaced by an empty document.
    EXPECT_EQ(fileText(), "not json");

    // The failed load unlocked: the next one, in another thread, gets the file.
    setFile("");
    // Loading from a second thread after the failure shows that the failed load left the file
    // free, and the empty file is then filled in as usual.
    std::thread other([&] { Transaction transaction(file, &provider); });
    other.join();
    EXPECT_EQ(fileText(), formatted(kEmptyDocument));
}

TEST_F(ConfigurationTest, StoredDevicesComeFirstThenTheReportedOnes) {
    setFile(formatted(R"({"version":1,"oldest_compatible_version":1,"devices":{
        "PCI:gone":{"alias":"Gone","simulated":false},
        "PCI:back":{"alias":"Back","simulated":false},
        "sim":{"alias":"Sim","simulated":true}}})"));
    Transaction transaction(file, &provider,
                            {{"PCI:new", "/dev/new", {}, {{"serialNumber", "N1"}}},
                             {"PCI:back", "/dev/back", {}, {{"serialNumber", "B7"}}}});

    // All three stored entries go to the provider with a null device, PCI:back included. Then the
    // two reported devices follow in the order reported. In the result, the stored-only entries
    // keep the file's order and the reported ones follow, so PCI:back moves from second to last.
    EXPECT_EQ(provider.storedCalls, 3);
    EXPECT_EQ(provider.reportedTokens, (std::vector<std::string>{"PCI:new", "PCI:back"}));
    const ConfigurationData& data = transaction.configuration.data();
    // A reported device starts over from what the file stored.
    EXPECT_EQ(compact(data.section(kPersistentStorage)),
              R"({"PCI:gone":{"alias":"Gone","simulated":false,"stored_seen":true},)"
              R"("sim":{"alias":"Sim","simulated":true,"stored_seen":true},)"
              R"("PCI:new":{"reported_serial":"N1"},)"
              R"("PCI:back":{"alias":"Back","simulated":false,"reported_serial":"B7"}})");
    // PCI:gone is neither reported nor simulated, so it is the only entry marked absent.
    EXPECT_EQ(compact(data.section(kVolatileStorage)),
              R"({"PCI:gone":{"is_present":false},"sim":{"is_present":true},)"
              R"("PCI:new":{"is_present":true},"PCI:back":{"is_present":true}})");
    // Four entries, because a reported device that is already stored is merged with its stored
    // entry, not added again.
    EXPECT_EQ(data.deviceEntries().size(), 4u);
    // The load wrote the merged persisted document, so the file matches its printed form.
    EXPECT_EQ(fileText(), kzjsonlh::print(data.persistedRoot()));
}

TEST_F(ConfigurationTest, CommitWritesOnlyPersistedChangesAndTellsTheListener) {
    setFile("");
    CountingListener listener;
    {
        Transaction transaction(file, &provider, {}, &listener);
        EXPECT_EQ(listener.calls, 1);  // the load wrote the new document
        ConfigurationData& data = transaction.configuration.data();
        // The new entry has persisted members and a volatile is_present.
        kztest::addEntry(data, "sim", R"({"alias":"S","simulated":true})",
                         R"({"is_present":true})");
        // The commit writes the file and tells the listener, which sees only the persisted
        // section.
        transaction.configuration.commit();
        EXPECT_EQ(listener.calls, 2);
        EXPECT_EQ(listener.lastDevices, R"({"sim":{"alias":"S","simulated":true}})");

        const std::string written = fileText();
        // Only a volatile member changes, so the next commit neither writes the file nor calls the
        // listener.
        cJSON_ReplaceItemInObject(data.getDeviceEntry("sim")->get(kVolatileStorage), "is_present",
                                  cJSON_CreateFalse());
        transaction.configuration.commit();
        EXPECT_EQ(listener.calls, 2);
        EXPECT_EQ(fileText(), written);

        // Not committed: lost at the end of the transaction.
        data.removeDeviceEntry("sim");
    }
    Transaction transaction(file, &provider, {}, &listener);
    // A new transaction reads the committed file, so sim is still there despite the uncommitted
    // removal.
    EXPECT_NE(transaction.configuration.data().findDeviceEntry("sim"), nullptr);
    EXPECT_EQ(listener.calls, 3);  // the provider's "stored_seen" is new
}

TEST_F(ConfigurationTest, AFailingProviderFailsTheLoadAndWritesNothing) {
    const std::string stored =
        formatted(R"({"version":1,"devices":{"a":{"simulated":true},"b":{}}})");
    setFile(stored);
    // The call for entry a passes and the call for b throws.
    provider.failOnCall = 1;
    EXPECT_THROW((Transaction{file, &provider}), std::runtime_error);
    EXPECT_EQ(fileText(), stored);
}

// A file of a newer format that this software still reads is served but never rewritten: it
// would lose what the newer software stored.
TEST_F(ConfigurationTest, ANewerFileIsServedButNeverWritten) {
    const std::string newer = formatted(R"({"version":2,"oldest_compatible_version":1,
        "devices":{"sim":{"alias":"S","simulated":true}},"groups":["x"]})");
    setFile(newer);
    {
        Transaction transaction(file, &provider, {{"PCI:r", "/dev/r", {}, {}}});
        ConfigurationData& data = transaction.configuration.data();
        // The provider still runs for a newer file, and sim is simulated, so it is marked present.
        EXPECT_TRUE(data.getDeviceEntry("sim")->getBool("is_present", kVolatileStorage));
        EXPECT_NE(data.findDeviceEntry("PCI:r"), nullptr);
        // The load added PCI:r and the provider's marks, yet the version-2 file is not rewritten.
        EXPECT_EQ(fileText(), newer);

        transaction.configuration.commit();  // nothing changed since the load
        data.removeDeviceEntry("sim");
        // Once the persisted data differs, commit raises the same code as a file whose oldest
        // compatible version is above 1, with file version 2, instead of writing.
        const kztest::RaisedError error =
            kztest::raisedBy([&] { transaction.configuration.commit(); });
        EXPECT_EQ(error.code, -1074097795);
        EXPECT_NE(error.orderedData.find(R"("kUsageTypeFileVersion","value":2,)"),
                  std::string::npos);
        EXPECT_EQ(fileText(), newer);
    }
    // Ending the transaction with the removal uncommitted leaves the file unchanged as well.
    EXPECT_EQ(fileText(), newer);
}

TEST_F(ConfigurationTest, UnknownMembersOfTheFileSurviveARewrite) {
    setFile(formatted(R"({"extra":{"k":[1,2]},"version":1,"devices":{},"note":"n"})"));
    {
        Transaction transaction(file, &provider);
        kztest::addEntry(transaction.configuration.data(), "sim", R"({"simulated":true})", "{}");
        transaction.configuration.commit();
    }
    // The known members are written first: version, oldest_compatible_version and devices. The
    // unknown ones follow in the order the file had them.
    EXPECT_EQ(fileText(),
              formatted(R"({"version":1,"oldest_compatible_version":1,)"
                        R"("devices":{"sim":{"simulated":true}},"extra":{"k":[1,2]},"note":"n"})"));
}

}  // namespace
