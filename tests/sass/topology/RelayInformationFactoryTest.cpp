/*
 * Tests RelayInformationFactory, which reads a model's relay-name file into a RelayIndexMap of
 * names and hardware ids. Fixture folders hold one file per model. The tests check order and ids,
 * repeated names, empty sections and name coercion, then each refused file with its error code,
 * constant and comment. Last come ids whose text is not a plain unsigned decimal number, which
 * fail as boost::bad_lexical_cast.
 */
#include "sass/topology/RelayInformationFactory.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TopologyTestSupport.h"
#include "sass/iniReader/IniReaderErrors.h"
#include "sass/topology/TopologyErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace sass {
namespace {

// A map made by the factory and given back to it.
class LoadedRelays {
public:
    // Creates the map in the constructor and hands it back to the same factory in the destructor;
    // copying is deleted so destroy runs exactly once for each create.
    LoadedRelays(RelayInformationFactory& factory, const std::string& topologyName)
        : factory_(factory), relays_(factory.create(topologyName)) {}
    LoadedRelays(const LoadedRelays&) = delete;
    LoadedRelays& operator=(const LoadedRelays&) = delete;
    ~LoadedRelays() { factory_.destroy(relays_); }
    const RelayIndexMap& operator*() const { return *relays_; }

private:
    RelayInformationFactory& factory_;
    RelayIndexMap* relays_;
};

class RelayNamesTest : public testing::Test {
protected:
    // Returns the pairs in the map's index order, so the comparisons also check ordering.
    std::vector<std::pair<std::string, uint16_t>> load(const std::string& model) {
        const LoadedRelays relays(factory_, model + "/Any Topology");
        std::vector<std::pair<std::string, uint16_t>> result;
        for (size_t index = 0; index < (*relays).size(); ++index) {
            result.emplace_back((*relays).nameOf(index), (*relays).hardwareIdOf(index));
        }
        return result;
    }

    // locator_ is declared before factory_, which is built with its address.
    topotest::DirectoryLocator locator_{topotest::kFixtures};
    RelayInformationFactory factory_{&locator_};
};

using Relays = std::vector<std::pair<std::string, uint16_t>>;

TEST_F(RelayNamesTest, KeepsFileOrderAndHardwareIds) {
    EXPECT_EQ(load("good"),
              (Relays{{"K0", 0}, {"K1", 1}, {"K2", 2}, {"K3", 3}, {"KB0", 64}, {"KB1", 65}}));
    // Loading reads the relay-name file once and never the topology file.
    EXPECT_EQ(locator_.count(topotest::DirectoryLocator::File::kRelayNames, "good/Any Topology"),
              1);
    EXPECT_EQ(locator_.count(topotest::DirectoryLocator::File::kTopology, "good/Any Topology"), 0);
}

TEST_F(RelayNamesTest, AcceptsLeadingZerosUpTo1023) {
    // Leading zeros do not change the value, and 1023 is the largest id accepted.
    EXPECT_EQ(load("leadingZeros"), (Relays{{"K0", 5}, {"K1", 1023}, {"K2", 0}, {"K3", 12}}));
}

TEST_F(RelayNamesTest, ARepeatedNameKeepsItsFirstPlaceAndLastId) {
    EXPECT_EQ(load("repeatedName"), (Relays{{"KA", 3}, {"KB", 2}}));
}

TEST_F(RelayNamesTest, AnEmptySectionGivesNoRelays) {
    EXPECT_TRUE(load("emptySwitchNames").empty());
}

TEST_F(RelayNamesTest, UserNamesAreCoercedWithTheRelayCode) {
    const LoadedRelays relays(factory_, "good/x");
    // Coercion matches a name regardless of case and returns the stored spelling.
    EXPECT_EQ((*relays).nameRange().coerce("kb1"), "KB1");
    EXPECT_EQ((*relays).nameRange().errorCode(), kUnknownRelayNameCode);
}

struct RelayFault {
    const char* model;  // fixtures/<model>/<model>.shw
    int32_t code;
    const char* errorConstant;
    const char* comment;
};

// Prints only the model, which gtest shows when a parameter fails.
std::ostream& operator<<(std::ostream& out, const RelayFault& fault) {
    return out << fault.model;
}

class RelayNamesFaultTest : public testing::TestWithParam<RelayFault> {};

TEST_P(RelayNamesFaultTest, RefusesTheFileWithItsCodeAndComment) {
    const RelayFault& fault = GetParam();
    topotest::DirectoryLocator locator(topotest::kFixtures);
    RelayInformationFactory factory(&locator);
    const kztest::RaisedError error =
        kztest::raisedBy([&] { factory.create(std::string(fault.model) + "/T"); });
    EXPECT_EQ(error.code, fault.code) << std::hex << error.code;
    EXPECT_EQ(error.errorConstant, fault.errorConstant);
    // Errors from these files name the component kzhx6, not the helper's kzswitchHX6.
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(fault.comment) + "]");
}

const RelayFault kRelayFaults[] = {
    {"noSwitchNames", errorIniSectionNameDoesNotExist, "sass::errorIniSectionNameDoesNotExist",
     "Section does not exist."},
    {"idTwice", errorRelayInfoFactoryDuplicateNameOrId, "errorRelayInfoFactoryDuplicateNameOrId",
     "Duplicate relay name or hardware id."},
    {"nameInOtherCase", errorIndexMapKeyAlreadyExists, "sass::errorIndexMapKeyAlreadyExists",
     "Name: 'K0' already exists in map"},
    // The command word has ten bits for the id.
    {"idAbove1023", errorRelayInfoFactoryDuplicateNameOrId,
     "errorRelayInfoFactoryHardwareIdOutOfRange", "Hardware id of relay 'K1' is above 1023."},
};

// Each instance is named after its fixture model.
INSTANTIATE_TEST_SUITE_P(Fixtures, RelayNamesFaultTest, testing::ValuesIn(kRelayFaults),
                         [](const testing::TestParamInfo<RelayFault>& info) {
                             return std::string(info.param.model);
                         });

TEST(RelayNamesIdTextTest, IdsThatAreNoDecimal16BitNumberFailAsBadLexicalCast) {
    topotest::DirectoryLocator locator(topotest::kFixtures);
    RelayInformationFactory factory(&locator);
    // These are expected to throw boost::bad_lexical_cast itself rather than a raised sass error.
    for (const char* model : {"hexId", "idAbove16Bits", "idWithSpace"}) {
        EXPECT_THROW(factory.create(std::string(model) + "/T"), boost::bad_lexical_cast) << model;
    }
}

// A signed id would pass the range check after wrapping: "-65535" reads as 1, the id of another
// relay.
TEST(RelayNamesIdTextTest, ASignedIdIsRefused) {
    // Even "+0" and "-0", which stand for valid values, are refused because of the sign.
    for (const char* id : {"+5", "-65535", "-1", "-0", "+0"}) {
        SCOPED_TRACE(id);
        // Each id gets its own temporary folder with the file m/m.shw, so the cases share no
        // files.
        const kztest::TemporaryFolder folder;
        std::filesystem::create_directory(folder.file("m"));
        std::ofstream(folder.file("m/m.shw")) << "[SwitchNames]\nK0 = 0\nK1 = " << id << "\n";
        topotest::DirectoryLocator locator(folder.path());
        RelayInformationFactory factory(&locator);
        EXPECT_THROW(factory.create("m/T"), boost::bad_lexical_cast);
    }
}

}  // namespace
}  // namespace sass
