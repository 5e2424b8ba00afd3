#include "atat/AttributeRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DetailsText.h"
#include "atat/AbsoluteTime.h"
#include "atat/Attribute.h"
#include "support/RaisedError.h"

namespace atat {
namespace {

constexpr int32_t kNotFound = static_cast<int32_t>(0xBFFA0012u);
constexpr int32_t kWrongType = static_cast<int32_t>(0xBFFA0015u);
constexpr int32_t kInternal = static_cast<int32_t>(0xBFFA4019u);

using Log = std::vector<std::string>;

// An attribute that logs every dirty-flag access under "id/channel".
class LoggedAttribute : public Attribute<int32_t> {
public:
    LoggedAttribute(int32_t id, const char* channel, Log& log, bool dirty = false)
        : Attribute<int32_t>(id, channel, dirty, 0, nullptr, nullptr, nullptr), log_(log) {}

    void setDirty(bool dirty) override {
        log_.push_back(name());
        Attribute<int32_t>::setDirty(dirty);
    }
    bool isDirty() const override {
        log_.push_back(name());
        return Attribute<int32_t>::isDirty();
    }

private:
    std::string name() const { return std::to_string(getId()) + "/" + getChannelName(); }

    Log& log_;
};

class AttributeRegistryTest : public testing::Test {
protected:
    AttributeRegistry registry{kNotFound, kWrongType, kInternal};
};

TEST_F(AttributeRegistryTest, DeviceLevelAttributeIsFoundWithANullChannelOnly) {
    Attribute<int32_t> attribute(1250005, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&attribute);
    EXPECT_EQ(registry.find(1250005, nullptr), &attribute);
    EXPECT_EQ(registry.find(1250005, ""), &attribute);

    const kztest::RaisedError error = kztest::raisedBy([&] { registry.find(1250005, "ch0"); });
    EXPECT_EQ(error.code, kNotFound);
    EXPECT_EQ(error.errorConstant, "errorAttributeNotFound");
    EXPECT_EQ(fileOf(error), "atat/attributes/AttributeRegistry");
    EXPECT_EQ(lineOf(error), 78);
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + attributeEntries(1250005, "ch0") + "]");
}

TEST_F(AttributeRegistryTest, ChannelsMatchWithoutRegardToCase) {
    Attribute<std::string> first(1151001, "a->b", false, "", nullptr, nullptr, nullptr);
    Attribute<std::string> second(1151001, "A->B", false, "", nullptr, nullptr, nullptr);
    Attribute<std::string> sharp(1151002,
                                 "Stra\xC3\x9F"
                                 "e",
                                 false, "", nullptr, nullptr, nullptr);
    registry.add(&first);
    registry.add(&sharp);

    const kztest::RaisedError error = kztest::raisedBy([&] { registry.add(&second); });
    EXPECT_EQ(error.code, kInternal);
    EXPECT_EQ(error.errorConstant, "errorInternalError");
    EXPECT_EQ(lineOf(error), 37);
    EXPECT_EQ(
        error.orderedData,
        "[" + attributeEntries(1151001, "A->B") + "," +
            kztest::commentEntry("The attribute id was already added to the attribute registry.") +
            "]");
    EXPECT_EQ(registry.find(1151001, "A->B"), &first);
    EXPECT_EQ(registry.find(1151002, "STRASSE"), &sharp);
    EXPECT_EQ(kztest::raisedBy([&] { registry.find(1151001, "a->c"); }).code, kNotFound);
}

TEST_F(AttributeRegistryTest, TypedAccessReachesTheAttribute) {
    Attribute<int32_t> count(1250005, "ch0", false, 0, nullptr, nullptr, nullptr);
    Attribute<std::string> text(1250006, "", false, "x", nullptr, nullptr, nullptr);
    registry.add(&count);
    registry.add(&text);

    registry.getAttribute<int32_t>(1250005, "CH0").setValue(3);
    EXPECT_EQ(count.getDesired(), 3);
    EXPECT_TRUE(count.isSetByUser());
    EXPECT_EQ(registry.getAttribute<std::string>(1250006, nullptr).getValue(), "x");
}

TEST_F(AttributeRegistryTest, AnotherValueTypeIsTheWrongType) {
    Attribute<int32_t> count(1250005, "ch0", false, 0, nullptr, nullptr, nullptr);
    Attribute<double> time(1250006, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&count);
    registry.add(&time);

    const kztest::RaisedError error =
        kztest::raisedBy([&] { registry.getAttribute<double>(1250005, "ch0"); });
    EXPECT_EQ(error.code, kWrongType);
    EXPECT_EQ(error.errorConstant, "errorWrongAttributeType");
    EXPECT_EQ(lineOf(error), 104);
    EXPECT_EQ(error.orderedData, "[" + attributeEntries(1250005, "ch0") + "]");

    const std::vector<kztest::RaisedError> wrong{
        kztest::raisedBy([&] { registry.getAttribute<uint32_t>(1250005, "ch0"); }),
        kztest::raisedBy([&] { registry.getAttribute<uint64_t>(1250005, "ch0"); }),
        kztest::raisedBy([&] { registry.getAttribute<kztypes::AbsoluteTime>(1250006, ""); }),
        kztest::raisedBy([&] { registry.getAttribute<int32_t>(1250006, ""); }),
        kztest::raisedBy([&] { registry.getAttribute<bool>(1250006, ""); }),
        kztest::raisedBy([&] { registry.getAttribute<std::string>(1250006, ""); }),
    };
    for (const kztest::RaisedError& e : wrong) {
        EXPECT_EQ(e.code, kWrongType);
    }
    // An unknown key is not a type question.
    EXPECT_EQ(kztest::raisedBy([&] { registry.getAttribute<double>(1, ""); }).code, kNotFound);
}

TEST_F(AttributeRegistryTest, DirtyFlagsAreVisitedInKeyOrder) {
    Log log;
    // Identifiers order as unsigned, so -1 comes last; channels caselessly.
    const std::vector<std::pair<int32_t, const char*>> keys{
        {1250005, ""}, {7, "b"}, {-1, ""}, {7, "A"}, {7, "c"}, {1150000, "ch0"}};
    std::vector<std::unique_ptr<LoggedAttribute>> attributes;
    for (const auto& key : keys) {
        attributes.push_back(std::make_unique<LoggedAttribute>(key.first, key.second, log));
        registry.add(attributes.back().get());
    }
    registry.setDirty(true);
    const Log expected{"7/A", "7/b", "7/c", "1150000/ch0", "1250005/", "-1/"};
    EXPECT_EQ(log, expected);

    log.clear();
    registry.setDirty(false);
    EXPECT_FALSE(registry.isDirty());
    EXPECT_EQ(log.size(), 2 * expected.size());
}

TEST_F(AttributeRegistryTest, IsDirtyStopsAtTheFirstDirtyAttribute) {
    Log log;
    LoggedAttribute clean(7, "a", log);
    LoggedAttribute dirty(8, "", log, true);
    LoggedAttribute last(9, "", log);
    registry.add(&last);
    registry.add(&dirty);
    registry.add(&clean);
    EXPECT_TRUE(registry.isDirty());
    EXPECT_EQ(log, (Log{"7/a", "8/"}));
}

TEST_F(AttributeRegistryTest, AWriteMakesTheRegistryDirtyUntilCleared) {
    Attribute<double> time(1250005, "", false, 0.5, nullptr, nullptr, nullptr);
    Attribute<bool> flag(1250006, "ch0", false, false, nullptr, nullptr, nullptr);
    registry.add(&time);
    registry.add(&flag);
    EXPECT_FALSE(registry.isDirty());
    registry.getAttribute<bool>(1250006, "ch0").setValue(true);
    EXPECT_TRUE(registry.isDirty());
    registry.setDirty(false);
    EXPECT_FALSE(flag.isDirty());
    EXPECT_FALSE(registry.isDirty());
}

TEST_F(AttributeRegistryTest, EmptyRegistryIsClean) {
    EXPECT_FALSE(registry.isDirty());
    registry.setDirty(true);
    EXPECT_FALSE(registry.isDirty());
}

TEST_F(AttributeRegistryTest, RemoveGoesByKeyNotByObject) {
    Attribute<int32_t> registered(42, "ch0", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> twin(42, "CH0", false, 0, nullptr, nullptr, nullptr);
    registry.add(&registered);
    registry.remove(&twin);
    EXPECT_EQ(kztest::raisedBy([&] { registry.find(42, "ch0"); }).code, kNotFound);

    const kztest::RaisedError error = kztest::raisedBy([&] { registry.remove(&registered); });
    EXPECT_EQ(error.code, kInternal);
    EXPECT_EQ(lineOf(error), 51);
    EXPECT_EQ(error.orderedData,
              "[" + attributeEntries(42, "ch0") + "," +
                  kztest::commentEntry("Trying to remove an attribute that was not registered.") +
                  "]");
}

TEST_F(AttributeRegistryTest, FailedAddOrRemoveLeavesTheEntries) {
    Attribute<int32_t> a(1, "", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> b(2, "", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> stranger(3, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&a);
    registry.add(&b);
    EXPECT_EQ(kztest::raisedBy([&] { registry.add(&a); }).code, kInternal);
    EXPECT_EQ(kztest::raisedBy([&] { registry.remove(&stranger); }).code, kInternal);
    EXPECT_EQ(registry.find(1, ""), &a);
    EXPECT_EQ(registry.find(2, ""), &b);
    registry.remove(&a);
    registry.remove(&b);
    EXPECT_EQ(kztest::raisedBy([&] { registry.find(1, ""); }).code, kNotFound);
}

// Checked in every build: a refusal with code 0 would pass for success.
TEST(AttributeRegistryBuildTest, RefusalCodeZeroIsRefusedAtConstruction) {
    EXPECT_THROW(AttributeRegistry(0, kWrongType, kInternal), std::invalid_argument);
    EXPECT_THROW(AttributeRegistry(kNotFound, 0, kInternal), std::invalid_argument);
    EXPECT_THROW(AttributeRegistry(kNotFound, kWrongType, 0), std::invalid_argument);
}

TEST_F(AttributeRegistryTest, ANullAttributeIsAnInternalErrorAndChangesNothing) {
    Attribute<int32_t> kept(1, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&kept);
    const std::function<void()> calls[] = {[&] { registry.add(nullptr); },
                                           [&] { registry.remove(nullptr); }};
    for (const std::function<void()>& call : calls) {
        const kztest::RaisedError error = kztest::raisedBy(call);
        EXPECT_EQ(error.code, kInternal);
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::commentEntry("The attribute pointer is null.") + "]");
    }
    EXPECT_EQ(registry.find(1, ""), &kept);
    registry.remove(&kept);
}

}  // namespace
}  // namespace atat
