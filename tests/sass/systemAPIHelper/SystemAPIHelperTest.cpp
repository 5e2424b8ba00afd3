/*
 * Tests SystemAPIHelper against the kzsysapi library, fed from a JSON list of items. Each test
 * writes the list to a temporary file and points the environment at it. The tests check that a
 * helper finds exactly one item by alias and expert and answers its properties, and that it raises
 * described errors for names that match none or several items or are null. They also check that
 * the library's own failures come through as sysapix::HResultException, and the fixture checks
 * that library objects made during a test are released by its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "kzsysapi/StandinSysApi.h"
#include "sass/systemAPIHelper/SystemAPIHelper.h"
#include "support/RaisedError.h"
#include "sysapix/HResultException.h"
#include "sysapix/framework/FrameworkHandle.h"

namespace {

using kztest::raisedBy;
using sass::SystemAPIHelper;

// Only item1 carries the properties the getters read; Twice matches two items of the same expert,
// Elsewhere belongs to another expert, and Bare has no properties.
constexpr char kItems[] = R"([
  {"name": "item1", "alias": "Solo", "expert": "kz-switch",
   "properties": {"0x1000A000": {"text": "/dev/kzhx6/pxi1slot2"},
                  "0x10004000": {"text": "6610/1-Wire 32x1 Mux"},
                  "0x1005000": {"uint32": 26128},
                  "0x1000B000": {"bool": true}, "0x1000C000": {"bool": false}}},
  {"name": "item2", "alias": "Twice", "expert": "kz-switch",
   "properties": {"0x12000000": {"bool": true}}},
  {"name": "item3", "alias": "Twice", "expert": "kz-switch"},
  {"name": "item4", "alias": "Elsewhere", "expert": "another-expert"},
  {"name": "item5", "alias": "Bare", "expert": "kz-switch"}])";

// The stand-in's objects, counted from after the process-wide framework exists, are all gone
// at the end of each test.
class SystemAPIHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzsysapistandin_reset();
        const std::string path = ::testing::TempDir() + "sass_systemAPIHelper_items.json";
        std::ofstream(path) << kItems;
        // The last argument 1 makes setenv replace any earlier value of the variable.
        setenv("KZSYSAPI_STANDIN_ITEMS", path.c_str(), 1);
        sysapix::SystemFrameworkHandle::instance();
        baseline_ = kzsysapistandin_liveObjects();
    }
    void TearDown() override {
        kzsysapistandin_reset();
        EXPECT_EQ(kzsysapistandin_liveObjects(), baseline_);
    }

    int32_t baseline_ = 0;
};

TEST_F(SystemAPIHelperTest, HoldsTheOneItemAndAnswersItsProperties) {
    // Item1's expected answers tie each getter to a property: 0x1000A000 to the interface path,
    // 0x10004000 to the topology, the uint32 to the model number and the two bools to the relay
    // test kinds.
    const SystemAPIHelper helper("Solo", "kz-switch");
    EXPECT_EQ(helper.getInterfacePath(), "/dev/kzhx6/pxi1slot2");
    EXPECT_EQ(helper.getConfiguredTopology(), "6610/1-Wire 32x1 Mux");
    EXPECT_EQ(helper.getModelNumber(), 26128u);
    EXPECT_EQ(helper.getExpertName(), "kz-switch");
    EXPECT_TRUE(helper.getRelayTestKind0Supported());
    EXPECT_FALSE(helper.getRelayTestKind1Supported());
    EXPECT_EQ(kzsysapistandin_liveObjects(), baseline_ + 1);  // the one bag it holds
}

TEST_F(SystemAPIHelperTest, RefusesNamesOfNoneOrSeveralItems) {
    struct Case {
        const char* name;
        int32_t code;
        const char* constant;
        std::string orderedData;
    };
    // The null name is the only case with no ordered data.
    const Case cases[] = {
        {"Nobody", static_cast<int32_t>(0xBFFA4002u),
         "seas_constants::ERR_INVALID_RESOURCE_DESCRIPTOR",
         "[" + kztest::stringUsageEntry("kUsageTypeInvalidIdentifier", "Nobody") + "]"},
        // Another expert's item of that alias is not looked at.
        {"Elsewhere", static_cast<int32_t>(0xBFFA4002u),
         "seas_constants::ERR_INVALID_RESOURCE_DESCRIPTOR",
         "[" + kztest::stringUsageEntry("kUsageTypeInvalidIdentifier", "Elsewhere") + "]"},
        // The marker decides only for the retriever.
        {"Twice", static_cast<int32_t>(0xBFFA9175u), "kzpql::kErrorAmbiguousResourceName",
         "[" + kztest::stringUsageEntry("kUsageTypeRequestedDeviceName", "Twice") + "]"},
        {nullptr, static_cast<int32_t>(0xBFFA0058u), "seas_constants::ERR_NULL_POINTER", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        const auto error = raisedBy([&] { SystemAPIHelper(c.name, "kz-switch"); });
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.errorConstant, c.constant);
        // Every refusal, whatever its cause, names the same component and translator.
        EXPECT_EQ(error.component, "kzswitchHX6");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        EXPECT_EQ(error.orderedData, c.orderedData);
    }
}

// Raises the service's code; fails the test when nothing is raised.
template <typename Call>
uint32_t serviceCodeOf(Call&& call, std::string* details = nullptr) {
    // Only sysapix::HResultException is caught; any other exception leaves this function and fails
    // the test through gtest.
    try {
        call();
    } catch (const sysapix::HResultException& error) {
        if (details != nullptr) {
            *details = error.details();
        }
        return static_cast<uint32_t>(error.hresult());
    }
    // Reached only when call returns normally; returning 0 makes the caller's comparison with a
    // nonzero code fail as well.
    ADD_FAILURE() << "no sysapix::HResultException";
    return 0;
}

TEST_F(SystemAPIHelperTest, PassesTheServiceFailuresOn) {
    // Bare has no properties, so both a string getter and a bool getter pass on the same library
    // code.
    const SystemAPIHelper bare("Bare", "kz-switch");
    EXPECT_EQ(serviceCodeOf([&] { bare.getInterfacePath(); }), 0x80040371u);
    EXPECT_EQ(serviceCodeOf([&] { bare.getRelayTestKind0Supported(); }), 0x80040371u);

    const SystemAPIHelper helper("Solo", "kz-switch");
    // Only reads of the interface path tag fail; the helper built before keeps working for the
    // rest.
    kzsysapistandin_failTagRead(0x1000A000, static_cast<int32_t>(0x80040380u));
    std::string details;
    EXPECT_EQ(serviceCodeOf([&] { helper.getInterfacePath(); }, &details), 0x80040380u);
    // The details text carries a line field and the component kzswitchHX6.
    EXPECT_NE(details.find(R"("line":298,"component":"kzswitchHX6")"), std::string::npos) << details;

    // A failing search makes the constructor itself throw the library's code.
    kzsysapistandin_failSearch(static_cast<int32_t>(0x80040380u));
    EXPECT_EQ(serviceCodeOf([] { SystemAPIHelper("Solo", "kz-switch"); }), 0x80040380u);
}

}  // namespace
