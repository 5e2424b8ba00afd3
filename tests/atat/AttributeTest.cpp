/*
 * Tests Attribute<T>, which keeps a default, a desired value written by the user or internally,
 * and a coerced value produced by an optional Range, along with an authorship and a dirty flag.
 * setValue and reset run the Setter's before and after hooks around a change, while setDesired
 * runs no hooks; a Getter, when given, refreshes the coerced value on each read. The typed suite
 * runs the same checks for int32_t, double, bool and std::string, using CountingRange and
 * CountingSetter to count coercions and record what each hook saw. The plain tests cover equality
 * edge cases, the interface views and the shared null objects.
 */
#include "atat/Attribute.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "AttributeStubs.h"
#include "DetailsText.h"
#include "atat/AttributeCodes.h"
#include "atat/NullObjects.h"
#include "support/RaisedError.h"

namespace atat {
namespace {

constexpr int32_t kId = 1250005;
// Raised by CountingSetter's default failure and by the refusing ranges below, so a test can tell
// which one fired.
constexpr int32_t kHookFailureCode = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kRangeRefusalCode = static_cast<int32_t>(0xBFFA0020u);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Hooks = std::vector<std::string>;

// Per value type: the default, another value, and a coercion that changes every value.
template <typename T>
struct Values;

template <>
struct Values<int32_t> {
    static int32_t initial() { return 5; }
    static int32_t other() { return 7; }
    // Coercion multiplies by ten, so the default 5 coerces to 50 and the other value 7 to 70.
    static int32_t coerced(int32_t value) { return value * 10; }
};

template <>
struct Values<double> {
    static double initial() { return 0.5; }
    static double other() { return 1.25; }
    static double coerced(double value) { return value * 10; }
};

template <>
struct Values<bool> {
    static bool initial() { return false; }
    static bool other() { return true; }
    // Negation makes every bool coerce to the other value: false becomes true.
    static bool coerced(bool value) { return !value; }
};

template <>
struct Values<std::string> {
    static std::string initial() { return "default"; }
    static std::string other() { return "ch1"; }
    // Upper-casing changes both values: default becomes DEFAULT and ch1 becomes CH1.
    static std::string coerced(const std::string& value) {
        std::string upper = value;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return upper;
    }
};

template <typename T>
class AttributeEngineTest : public testing::Test {
protected:
    using V = Values<T>;

    // Built with the fixture's range and setter and no getter; both outlive every attribute made
    // in a test, and setter.calls collects across all of them.
    Attribute<T> make(const char* channel = "ch0", bool dirty = false) {
        return Attribute<T>(kId, channel, dirty, V::initial(), &range, nullptr, &setter);
    }

    // The values an attribute holds, authorship and dirty flag.
    void expectState(const Attribute<T>& attribute, const T& desired, const T& coerced,
                     int32_t authorship, bool dirty) {
        EXPECT_EQ(attribute.getDesired(), desired);
        EXPECT_EQ(attribute.getCoerced(), coerced);
        EXPECT_EQ(attribute.getAuthorship(), authorship);
        EXPECT_EQ(attribute.isDirty(), dirty);
    }

    // The range coerces through Values<T>::coerced, so in these tests the coerced value differs
    // from the one requested.
    CountingRange<T> range{&V::coerced};
    CountingSetter<T> setter;
};

using ValueTypes = testing::Types<int32_t, double, bool, std::string>;
TYPED_TEST_SUITE(AttributeEngineTest, ValueTypes);

TYPED_TEST(AttributeEngineTest, ConstructionKeepsTheDefaultUncoerced) {
    using V = Values<TypeParam>;
    for (const bool dirty : {false, true}) {
        const Attribute<TypeParam> attribute(kId, nullptr, dirty, V::initial(), &this->range,
                                             nullptr, nullptr);
        // Construction does not call the range: coerced starts equal to the raw default, and a
        // null channel reads back as empty.
        this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, dirty);
        EXPECT_EQ(attribute.getDefault(), V::initial());
        EXPECT_EQ(attribute.getId(), kId);
        EXPECT_STREQ(attribute.getChannelName(), "");
        EXPECT_FALSE(attribute.isSetByUser());
        EXPECT_FALSE(attribute.isSetInternally());
    }
    EXPECT_EQ(this->range.coerceCalls, 0);
}

TYPED_TEST(AttributeEngineTest, SetValueStoresDesiredAndCoercedAndShowsHooksBeforeAndAfter) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    iattr::PublicAPIAttributeInterface<TypeParam>& api = attribute;
    // setValue coerces once and runs beforeSet on the old state and afterSet on the new; for
    // int32_t, desired goes from 5 to 7 and coerced to 70.
    api.setValue(V::other());

    this->expectState(attribute, V::other(), V::coerced(V::other()), kAuthorshipUser, true);
    EXPECT_TRUE(attribute.isSetByUser());
    EXPECT_EQ(api.getValue(), V::coerced(V::other()));
    EXPECT_EQ(api.getDesiredValue(), V::other());
    EXPECT_EQ(this->range.coerceCalls, 1);
    ASSERT_EQ(this->setter.hooks(), (Hooks{"beforeSet", "afterSet"}));
    const auto& before = this->setter.calls[0];
    EXPECT_EQ(before.desired, V::initial());
    EXPECT_FALSE(before.setByUser);
    EXPECT_FALSE(before.dirty);
    const auto& after = this->setter.calls[1];
    EXPECT_EQ(after.desired, V::other());
    EXPECT_EQ(after.coerced, V::coerced(V::other()));
    EXPECT_TRUE(after.setByUser);
    EXPECT_TRUE(after.dirty);
}

TYPED_TEST(AttributeEngineTest, RepeatedWriteChangesNothingButStillCallsTheHooks) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    attribute.setValue(V::other());
    attribute.setDirty(false);
    // The second write asks for the desired value already held, so the range is not consulted and
    // the attribute stays clean, yet both hooks run again.
    attribute.setValue(V::other());

    this->expectState(attribute, V::other(), V::coerced(V::other()), kAuthorshipUser, false);
    EXPECT_EQ(this->range.coerceCalls, 1);
    EXPECT_EQ(this->setter.hooks(), (Hooks{"beforeSet", "afterSet", "beforeSet", "afterSet"}));
}

TYPED_TEST(AttributeEngineTest, InternalWriteOfTheSameValueChangesAuthorshipWithoutHooks) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    attribute.setValue(V::other());
    attribute.setDirty(false);
    // setDesired with the same value still coerces, moves authorship from user to internal and
    // marks dirty, and runs no setter hooks.
    attribute.setDesired(V::other());

    this->expectState(attribute, V::other(), V::coerced(V::other()), kAuthorshipInternal, true);
    EXPECT_TRUE(attribute.isSetInternally());
    EXPECT_FALSE(attribute.isSetByUser());
    EXPECT_EQ(this->range.coerceCalls, 2);
    EXPECT_EQ(this->setter.hooks(), (Hooks{"beforeSet", "afterSet"}));
}

TYPED_TEST(AttributeEngineTest, ResetReturnsToTheDefaultThroughTheRange) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    attribute.setValue(V::other());
    attribute.setDirty(false);
    // reset coerces the default (for int32_t 5 becomes 50), restores default authorship and marks
    // dirty; beforeReset still sees 7, afterReset sees 5.
    attribute.reset();

    this->expectState(attribute, V::initial(), V::coerced(V::initial()), kAuthorshipDefault, true);
    EXPECT_EQ(this->range.coerceCalls, 2);
    ASSERT_EQ(this->setter.hooks(), (Hooks{"beforeSet", "afterSet", "beforeReset", "afterReset"}));
    EXPECT_EQ(this->setter.calls[2].desired, V::other());
    EXPECT_EQ(this->setter.calls[3].desired, V::initial());
}

TYPED_TEST(AttributeEngineTest, ResetOfAnUnwrittenAttributeOnlyCallsTheHooks) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    // Nothing was written, so reset skips coercion and stays clean, but the reset hooks still run.
    attribute.reset();

    this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, false);
    EXPECT_EQ(this->range.coerceCalls, 0);
    EXPECT_EQ(this->setter.hooks(), (Hooks{"beforeReset", "afterReset"}));
}

TYPED_TEST(AttributeEngineTest, RefusalByABeforeHookLeavesEverythingAsItWas) {
    using V = Values<TypeParam>;
    for (const bool dirty : {false, true}) {
        Attribute<TypeParam> attribute = this->make("ch0", dirty);
        this->setter.failing = "beforeSet";
        // A beforeSet refusal leaves values, authorship and the dirty flag exactly as they were,
        // whichever dirty state the attribute started in.
        EXPECT_EQ(kztest::raisedBy([&] { attribute.setValue(V::other()); }).code, kHookFailureCode);
        this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, dirty);

        this->setter.failing = "beforeReset";
        // setDesired runs no hooks, so the beforeReset failure is not triggered here; the dirty
        // flag is then put back to the case's starting value.
        attribute.setDesired(V::other());
        attribute.setDirty(dirty);
        EXPECT_EQ(kztest::raisedBy([&] { attribute.reset(); }).code, kHookFailureCode);
        this->expectState(attribute, V::other(), V::coerced(V::other()), kAuthorshipInternal,
                          dirty);
    }
}

TYPED_TEST(AttributeEngineTest, FailureOfAnAfterHookRollsBackAndMarksDirty) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    this->setter.failing = "afterSet";
    // When afterSet fails, the values and authorship roll back to their state before the write,
    // but the attribute is left dirty.
    EXPECT_EQ(kztest::raisedBy([&] { attribute.setValue(V::other()); }).code, kHookFailureCode);
    this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, true);
    // The after-hook saw the write it undid.
    EXPECT_EQ(this->setter.calls.back().desired, V::other());

    this->setter.failing = "afterReset";
    attribute.setDesired(V::other());
    attribute.setDirty(false);
    // Likewise for afterReset: the internally written value returns and the attribute is dirty.
    EXPECT_EQ(kztest::raisedBy([&] { attribute.reset(); }).code, kHookFailureCode);
    this->expectState(attribute, V::other(), V::coerced(V::other()), kAuthorshipInternal, true);
}

TYPED_TEST(AttributeEngineTest, ExceptionsOutsideTheStandardHierarchyAreNotRolledBack) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute = this->make();
    this->setter.failing = "afterSet";
    // A thrown int is not caught for rollback, so the write the hook saw stays in place.
    this->setter.failure = [] { throw 42; };
    EXPECT_THROW(attribute.setValue(V::other()), int);
    this->expectState(attribute, V::other(), V::coerced(V::other()), kAuthorshipUser, true);
}

TYPED_TEST(AttributeEngineTest, RangeRefusalNamesTheAttributeAndRollsBack) {
    using V = Values<TypeParam>;
    CountingRange<TypeParam> refusing(
        [](const TypeParam&) -> TypeParam { raiseCode(kRangeRefusalCode); });
    for (const char* channel : {"ch0", ""}) {
        Attribute<TypeParam> attribute(kId, channel, false, V::initial(), &refusing, nullptr,
                                       &this->setter);
        // The fixture's setter serves both channels, so its log is cleared before each write.
        this->setter.calls.clear();
        const kztest::RaisedError error = kztest::raisedBy([&] { attribute.setValue(V::other()); });
        EXPECT_EQ(error.code, kRangeRefusalCode);
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        // The refusal gets the attribute's id and channel appended, an empty channel included;
        // values roll back, the attribute is dirty, and afterSet never runs.
        EXPECT_EQ(error.orderedData, "[" + attributeEntries(kId, channel) + "]");
        this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, true);
        EXPECT_EQ(this->setter.hooks(), (Hooks{"beforeSet"}));
    }
}

TYPED_TEST(AttributeEngineTest, GetValueAsksTheGetterToPrepareThenRead) {
    using V = Values<TypeParam>;
    CountingGetter<TypeParam> getter(V::other());
    Attribute<TypeParam> attribute(kId, "ch0", false, V::initial(), nullptr, &getter, nullptr);
    // Each getValue runs prepare then read, and read stores the getter's current value as coerced,
    // so the call returns it.
    EXPECT_EQ(attribute.getValue(), V::other());
    EXPECT_EQ(attribute.getValue(), V::other());
    EXPECT_EQ(getter.calls, (Hooks{"prepare", "read", "prepare", "read"}));
    // Reading neither writes the desired value nor marks the attribute.
    EXPECT_EQ(attribute.getDesiredValue(), V::initial());
    EXPECT_FALSE(attribute.isDirty());
    EXPECT_EQ(getter.calls.size(), 4u);
}

TYPED_TEST(AttributeEngineTest, NullHooksAcceptWritesAndReadTheLastCoercedValue) {
    using V = Values<TypeParam>;
    Attribute<TypeParam> attribute(kId, "ch0", false, V::initial(), nullptr, nullptr, nullptr);
    // With no range the requested value is kept as is, and with no getter getValue returns the
    // last coerced value.
    attribute.setValue(V::other());
    EXPECT_EQ(attribute.getValue(), V::other());
    attribute.reset();
    EXPECT_EQ(attribute.getValue(), V::initial());
}

TYPED_TEST(AttributeEngineTest, NotSettableRefusesWritesAndKeepsTheAttribute) {
    using V = Values<TypeParam>;
    for (const char* channel : {"ch0", ""}) {
        Attribute<TypeParam> attribute(kId, channel, false, V::initial(), nullptr, nullptr,
                                       &notSettable<TypeParam>());
        // The refusal leaves the attribute as it was and still clean, as a before-hook refusal
        // does.
        const kztest::RaisedError error = kztest::raisedBy([&] { attribute.setValue(V::other()); });
        EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA000Du));
        EXPECT_EQ(error.errorConstant, "errorCode");
        EXPECT_EQ(fileOf(error), "atat/attributes/NotSettable");
        EXPECT_EQ(lineOf(error), 62);
        EXPECT_EQ(error.orderedData, "[" + attributeEntries(kId, channel) + "]");
        this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, false);

        // setDesired bypasses the setter and reset is not refused, so the attribute can still
        // return to its default.
        attribute.setDesired(V::other());
        attribute.reset();
        this->expectState(attribute, V::initial(), V::initial(), kAuthorshipDefault, true);

        const kztest::RaisedError after =
            kztest::raisedBy([&] { notSettable<TypeParam>().afterSet(attribute); });
        EXPECT_EQ(after.code, static_cast<int32_t>(0xBFFA000Du));
        EXPECT_EQ(lineOf(after), 70);
    }
}

TEST(AttributeTest, InterfacesReachTheOneAttribute) {
    Attribute<int32_t> attribute(kId, "ch0", false, 1, nullptr, nullptr, nullptr);
    // asAttributeInterface returns the attribute itself, and every view below shares one
    // authorship and one dirty flag.
    iattr::AttributeInterface<int32_t>& full = attribute.asAttributeInterface();
    EXPECT_EQ(&full, static_cast<iattr::AttributeInterface<int32_t>*>(&attribute));
    iattr::DesiredWriterAccessibleInterface<int32_t>& writer = full;
    writer.setDesired(3);
    // One authorship behind both the info and the desired-writer views.
    const iattr::AttributeInfoBaseInterface& info = attribute;
    EXPECT_TRUE(info.isSetInternally());
    EXPECT_TRUE(writer.isSetInternally());
    iattr::AttributeBaseInterface& base = attribute;
    EXPECT_TRUE(base.isDirty());
    base.reset();
    EXPECT_EQ(attribute.getDesired(), 1);
}

TEST(AttributeTest, NotANumberIsAlwaysAChange) {
    CountingRange<double> range;
    Attribute<double> attribute(kId, "ch0", false, 1.0, &range, nullptr, nullptr);
    // NaN never equals itself, so the second NaN write counts as a change: the range coerces again
    // and the attribute is dirtied.
    attribute.setValue(kNaN);
    attribute.setDirty(false);
    attribute.setValue(kNaN);
    EXPECT_EQ(range.coerceCalls, 2);
    EXPECT_TRUE(attribute.isDirty());
}

TEST(AttributeTest, SignedZerosAreTheSameValue) {
    CountingRange<double> range;
    Attribute<double> attribute(kId, "ch0", false, 1.0, &range, nullptr, nullptr);
    attribute.setValue(0.0);
    // 0.0 and -0.0 compare equal, so the second write is skipped and the range is not called.
    attribute.setValue(-0.0);
    EXPECT_EQ(range.coerceCalls, 1);
    // Close values are different requests even when a range would call them equal.
    attribute.setValue(1e-300);
    EXPECT_EQ(range.coerceCalls, 2);
}

TEST(AttributeTest, TextInOtherLetterCaseIsAChange) {
    CountingRange<std::string> range;
    Attribute<std::string> attribute(kId, "ch0", false, "", &range, nullptr, nullptr);
    // Comparison is case-sensitive, so CH1 is a new request, and the identity range keeps it as
    // written.
    attribute.setValue("ch1");
    attribute.setValue("CH1");
    EXPECT_EQ(range.coerceCalls, 2);
    EXPECT_EQ(attribute.getCoerced(), "CH1");
}

TEST(AttributeTest, NotANumberWithoutARangeIsRefusedAndNamesTheAttribute) {
    Attribute<double> attribute(kId, "ch0", false, 2.0, nullptr, nullptr, nullptr);
    attribute.setValue(3.0);
    attribute.setDirty(false);
    // Without a range, NaN is refused with the null range's code; the details carry the input, a
    // comment and the attribute's key.
    const kztest::RaisedError error = kztest::raisedBy([&] { attribute.setValue(kNaN); });
    EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA9126u));
    EXPECT_EQ(error.orderedData, "[" + doubleUsageEntry("kUsageTypeInvalidInput", "NaN") + "," +
                                     kztest::commentEntry("The input value is not a number.") +
                                     "," + attributeEntries(kId, "ch0") + "]");
    // The earlier write of 3.0 survives the refusal, yet the attribute ends dirty even though it
    // was cleared just before.
    EXPECT_EQ(attribute.getDesired(), 3.0);
    EXPECT_EQ(attribute.getCoerced(), 3.0);
    EXPECT_TRUE(attribute.isSetByUser());
    EXPECT_TRUE(attribute.isDirty());
}

TEST(AttributeTest, DefaultARangeWouldRefuseStaysUntilAWriteChangesSomething) {
    CountingRange<int32_t> range([](const int32_t& value) {
        if (value < 0) {
            raiseCode(kRangeRefusalCode);
        }
        return value;
    });
    Attribute<int32_t> attribute(kId, "ch0", false, -1, &range, nullptr, nullptr);
    // Reset of an unwritten attribute does not coerce, so a default of -1 that the range refuses
    // stays as the coerced value.
    attribute.reset();
    EXPECT_EQ(attribute.getCoerced(), -1);
    EXPECT_EQ(range.coerceCalls, 0);
    // setDesired coerces even a value already held, so here the refusal surfaces.
    EXPECT_EQ(kztest::raisedBy([&] { attribute.setDesired(-1); }).code, kRangeRefusalCode);
}

TEST(NullObjectsTest, OneSharedInstanceOfEachKindAndType) {
    // Each null-object accessor returns the same instance on every call for a given type.
    EXPECT_EQ(&nullRange<double>(), &nullRange<double>());
    EXPECT_EQ(&nullGetter<std::string>(), &nullGetter<std::string>());
    EXPECT_EQ(&nullSetter<bool>(), &nullSetter<bool>());
    EXPECT_EQ(&notSettable<int32_t>(), &notSettable<int32_t>());
    EXPECT_EQ(nullRange<int32_t>().errorCode(), static_cast<int32_t>(0xBFFA9126u));
    EXPECT_EQ(nullRange<std::string>().errorCode(), kNullRangeErrorCode);
    EXPECT_EQ(notSettable<double>().errorCode(), static_cast<int32_t>(0xBFFA000Du));
    EXPECT_EQ(notSettable<std::string>().errorCode(), kNotSettableErrorCode);
}

// An attribute written while the program loads, whichever initialiser runs first.
struct LoadTimeWrite {
    // Both writes are expected to be refused with a kzerr::Exception, and each caught code is kept
    // for the test below.
    LoadTimeWrite() {
        Attribute<double> attribute(kId, "", false, 1.0, nullptr, nullptr, nullptr);
        try {
            attribute.setValue(kNaN);
        } catch (const kzerr::Exception& error) {
            refusalCode = error.status().code;
        }
        Attribute<bool> readOnly(kId, "", false, false, nullptr, nullptr, &notSettable<bool>());
        try {
            readOnly.setValue(true);
        } catch (const kzerr::Exception& error) {
            notSettableCode = error.status().code;
        }
    }
    // Each code stays 0 unless the matching write raised a kzerr::Exception.
    int32_t refusalCode = 0;
    int32_t notSettableCode = 0;
} loadTimeWrite;

TEST(NullObjectsTest, ServeInitialisersThatRunBeforeMain) {
    // A match shows both null objects were usable during static initialisation.
    EXPECT_EQ(loadTimeWrite.refusalCode, kNullRangeErrorCode);
    EXPECT_EQ(loadTimeWrite.notSettableCode, kNotSettableErrorCode);
}

// Checked in every build: a refusal with code 0 would pass for success.
TEST(NotSettableTest, RefusalCodeZeroIsRefusedAtConstruction) {
    EXPECT_THROW(NotSettable<int32_t> setter(0), std::invalid_argument);
}

}  // namespace
}  // namespace atat
