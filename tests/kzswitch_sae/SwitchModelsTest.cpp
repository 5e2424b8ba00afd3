// The model mapper as the switch expert fills it: the nine models' product IDs and model strings.
#include "kzswitch_sae/SwitchModels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sysapix/HResultException.h"

namespace {

// The HRESULT that getModelNumber throws for an unregistered name, held as int32_t because
// hresult() is compared as a signed value.
constexpr auto kValidationValue = static_cast<int32_t>(0x8004037Fu);

class SwitchModelsTest : public testing::Test {
protected:
    // SetUp fills a new mapper before each test, so no test sees another test's additions.
    void SetUp() override { kzswitch_sae::addSwitchModels(mapper_); }

    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper_;
};

// Lookups ignore letter case: mixed spellings such as "Kz PxIe-6630" still find 30570.
TEST_F(SwitchModelsTest, NamesFindTheirNumbersIgnoringCase) {
    const struct {
        const char* name;
        uint32_t number;
    } cases[] = {
        {"kz pxie-6620", 30447}, {"KZ PXIe-6610", 30444}, {"KZ PXIE-6612", 30446},
        {"Kz PxIe-6630", 30570}, {"kz pxie-6631", 30568}, {"KZ PXIe-6632", 30569},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapper_.getModelNumber(c.name), c.number) << c.name;
    }
}

TEST_F(SwitchModelsTest, ANameOfNoModelIsAnInvalidValue) {
    // Apart from case the match is exact: a trailing space, a bare number or an empty string is
    // rejected.
    for (const char* name : {"kz pxie-6640", "", "KZ PXIe-6620 ", "6620"}) {
        try {
            mapper_.getModelNumber(name);
            ADD_FAILURE() << "no exception for \"" << name << "\"";
        } catch (const sysapix::HResultException& error) {
            EXPECT_EQ(error.hresult(), kValidationValue) << name;
        }
    }
}

TEST_F(SwitchModelsTest, NumbersGiveTheirNamesOrUnknown) {
    EXPECT_EQ(mapper_.getModelName(30570), "KZ PXIe-6630");
    EXPECT_EQ(mapper_.getModelName(30447), "KZ PXIe-6620");
    // An unregistered number, 0 included, gives "Unknown" rather than throwing.
    EXPECT_EQ(mapper_.getModelName(0), "Unknown");
    EXPECT_EQ(mapper_.getModelName(30450), "Unknown");
}

// Registering 7 twice keeps "first" for the number, and "second" cannot be looked up as a name
// either.
TEST(ModelMapperTest, ANumberKeepsItsFirstNameAndAnEmptyMapperKnowsNoName) {
    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper;
    EXPECT_THROW(mapper.getModelNumber("KZ PXIe-6610"), sysapix::ValidationValueException);
    mapper.add(7, "first");
    mapper.add(7, "second");
    EXPECT_EQ(mapper.getModelName(7), "first");
    EXPECT_THROW(mapper.getModelNumber("second"), sysapix::ValidationValueException);
}

}  // namespace
