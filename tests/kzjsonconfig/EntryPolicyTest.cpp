/*
 * Tests SimplePolicy's add and remove checks on entries built by kztest::addEntry from a persisted
 * and a volatile JSON section. Each case runs the throwing form (checkCanAdd or checkCanRemove)
 * through kztest::raisedBy and compares the raised code, translator, component and ordered data. A
 * refusal must also make the bool form return false. A missing or mistyped member must make the
 * bool form raise the same code. The fixture's one entry, "PCI:taken", supplies the token and the
 * alias that the collision rows run into.
 */
#include "kzjsonconfig/SimplePolicy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::ConfigurationData;
using kzjsonconfig::SimplePolicy;

class EntryPolicyTest : public ::testing::Test {
protected:
    // Every test starts with "PCI:taken" already in `data`, whose alias the "alias in other case"
    // row expects to collide with "STRASSE" under mode 1 only.
    EntryPolicyTest() {
        kztest::addEntry(data, "PCI:taken", R"({"alias":"Stra\u00dfe","simulated":false})",
                         R"({"is_present":true})");
    }
    ConfigurationData data;
};

constexpr int32_t kNotSimulated = -1074097797;
constexpr int32_t kNotAccessible = -1074098124;
constexpr int32_t kAliasCollision = -1074097798;

// Refusals of the policy, as opposed to members that are missing or of the wrong type.
bool isRefusal(int32_t code) {
    // -52013 is the code the "token collision first" row expects; these four codes are the
    // policy's own refusals, checked for translator, component and usage data.
    return code == -52013 || code == kNotSimulated || code == kNotAccessible ||
           code == kAliasCollision;
}

// One add attempt: its token and sections, and the code expected under SimplePolicy(1) and
// SimplePolicy(0).
struct AddCase {
    const char* label;
    const char* token;
    const char* persisted;
    const char* volatileSection;
    int32_t mode1Code;  // 0: may be added
    // Differs from mode1Code only in the two alias rows, where mode 0 accepts what mode 1 refuses
    // or finds missing.
    int32_t mode0Code;
    const char* usage;   // expected usage item of the refusal, or null
};

// The rows fix the precedence: a taken token is reported even though "simulated" is false, and
// "not simulated" wins over "not accessible" and the alias check.
TEST_F(EntryPolicyTest, AddRefusalsComeInTheirOrder) {
    const AddCase cases[] = {
        {"token collision first", "PCI:taken", R"({"simulated":false})", "{}", -52013,
         -52013, R"("kUsageTypeToken","value":"PCI:taken")"},
        {"not simulated", "new", R"({"simulated":false,"alias":"STRASSE"})",
         R"({"is_present":false})", kNotSimulated, kNotSimulated, nullptr},
        {"not accessible", "new", R"({"simulated":true,"alias":"STRASSE"})",
         R"({"is_present":false})", kNotAccessible, kNotAccessible, nullptr},
        {"alias in other case", "new", R"({"simulated":true,"alias":"STRASSE"})",
         R"({"is_present":true})", kAliasCollision, 0,
         R"("kUsageTypeDuplicateAlias","value":"STRASSE")"},
        {"free alias", "new", R"({"simulated":true,"alias":"Strasse2"})",
         R"({"is_present":true})", 0, 0, nullptr},
        {"simulated missing", "new", "{}", R"({"is_present":true})", -52006, -52006,
         nullptr},
        {"is_present not a bool", "new", R"({"simulated":true})", R"({"is_present":1})",
         -52004, -52004, nullptr},
        {"alias missing", "new", R"({"simulated":true})", R"({"is_present":true})", -52006,
         0, nullptr},
    };
    for (const AddCase& test : cases) {
        SCOPED_TRACE(test.label);
        kzjsonlh::cJSONHolder persisted(kzjsonlh::parse(test.persisted));
        kzjsonlh::cJSONHolder volatileSection(kzjsonlh::parse(test.volatileSection));
        // Both modes reuse the same parsed sections, so a check must not change them.
        for (const int32_t mode : {1, 0}) {
            SimplePolicy policy(mode);
            const int32_t expected = mode == 1 ? test.mode1Code : test.mode0Code;
            const auto add = [&] {
                policy.checkCanAdd(test.token, persisted.get(), volatileSection.get(), data);
            };
            // An accepted add must agree in both forms: canAdd true and checkCanAdd silent.
            if (expected == 0) {
                EXPECT_TRUE(
                    policy.canAdd(test.token, persisted.get(), volatileSection.get(), data));
                EXPECT_NO_THROW(add());
                continue;
            }
            const kztest::RaisedError error = kztest::raisedBy(add);
            EXPECT_EQ(error.code, expected) << "mode " << mode;
            if (isRefusal(expected)) {
                EXPECT_FALSE(
                    policy.canAdd(test.token, persisted.get(), volatileSection.get(), data));
                EXPECT_EQ(error.translator, "pqlator_kzSwitch");
                EXPECT_EQ(error.component, "kzswitch_sae");
                // A refusal that names a value carries it as a usage item; otherwise the ordered
                // data is the empty array "[]".
                if (test.usage != nullptr) {
                    EXPECT_NE(error.orderedData.find(test.usage), std::string::npos)
                        << error.orderedData;
                } else {
                    EXPECT_EQ(error.orderedData, "[]");
                }
            } else {
                // A missing or mistyped member is an error of the plain form too.
                EXPECT_EQ(kztest::raisedBy([&] {
                              policy.canAdd(test.token, persisted.get(), volatileSection.get(),
                                            data);
                          }).code,
                          expected);
            }
        }
    }
}

// Only an entry with "simulated" false and "is_present" true is refused. The fourth row has no
// "simulated" yet is removable, so "is_present" false decides before "simulated" is read.
TEST_F(EntryPolicyTest, OnlyAPresentRealDeviceStaysPut) {
    const struct {
        const char* persisted;
        const char* volatileSection;
        bool removable;
    } cases[] = {
        {R"({"simulated":false})", R"({"is_present":true})", false},
        {R"({"simulated":true})", R"({"is_present":true})", true},
        {R"({"simulated":false})", R"({"is_present":false})", true},
        {"{}", R"({"is_present":false})", true},
    };
    SimplePolicy policy(1);
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.persisted) + test.volatileSection);
        ConfigurationData entries;
        kztest::addEntry(entries, "t", test.persisted, test.volatileSection);
        const kzjsonconfig::DeviceEntry& entry = *entries.getDeviceEntry("t");
        EXPECT_EQ(policy.canRemove(entry), test.removable);
        if (test.removable) {
            EXPECT_NO_THROW(policy.checkCanRemove(entry));
        } else {
            const kztest::RaisedError error =
                kztest::raisedBy([&] { policy.checkCanRemove(entry); });
            // The remove refusal has its own code and no ordered data.
            EXPECT_EQ(error.code, -1074097796);
            EXPECT_EQ(error.translator, "pqlator_kzSwitch");
            EXPECT_EQ(error.orderedData, "[]");
        }
    }
    // With "is_present" true, "simulated" must be read, so its absence raises -52006 from the bool
    // form instead of answering.
    ConfigurationData broken;
    kztest::addEntry(broken, "t", "{}", R"({"is_present":true})");
    EXPECT_EQ(kztest::raisedBy([&] { policy.canRemove(*broken.getDeviceEntry("t")); }).code,
              -52006);
}

}  // namespace
