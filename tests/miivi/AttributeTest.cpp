/*
 * Checks that miivi attribute objects register an attribute with the IVI engine when built and
 * delete it when destroyed. Each test builds attributes through an IviWrapper bound to the
 * fixture's session vi, reads the engine's records through ivistandin_getAttributeInfo and the raw
 * getters, and inspects the engine's call log. ivistandin_failNext makes one chosen engine call
 * fail to drive the partial-construction path. Later tests cover destruction after Ivi_Dispose, an
 * exception from the deletion, and InherentAttributes, which reads and writes existing attributes
 * without adding any.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ivi/EngineFixture.h"
#include "miivi/attributes/Attribute.h"
#include "miivi/attributes/InherentAttributes.h"
#include "support/RaisedError.h"

namespace miivi {
namespace {

using BooleanAttribute =
    Attribute<unsigned short, IviBooleanReadCallback, IviBooleanWriteCallback>;
using Int32Attribute = AttributeInt<int, IviInt32ReadCallback, IviInt32WriteCallback>;
using StringAttribute =
    Attribute<char*, IviStringReadCallback, IviStringWriteCallback, std::string>;

// Attribute ids used only by these tests, one per attribute kind.
constexpr ViAttr kBooleanId = 1150001;
constexpr ViAttr kInt32Id = 1150002;
constexpr ViAttr kReal64Id = 1150003;
constexpr ViAttr kStringId = 1150004;
// Passed at registration and expected back in each engine record.
constexpr IviAttrFlags kFlags = 0x0008;

// Read callback for the Int32 attribute; only its presence in the engine record is checked.
ViStatus readInt32(ViSession, ViSession, ViConstString, ViAttr, ViInt32* value) {
    *value = 7;
    return VI_SUCCESS;
}

class AttributeTest : public ivitest::EngineTest {
protected:
    // The engine's record of the attribute, or none when the engine does not know it.
    std::optional<ivistandin_AttributeInfo> info(ViAttr id) const {
        ivistandin_AttributeInfo found{};
        // Any non-success status counts as unknown, which is how the tests see that an attribute
        // was deleted.
        if (ivistandin_getAttributeInfo(vi, id, &found) != VI_SUCCESS) {
            return std::nullopt;
        }
        return found;
    }
};

TEST_F(AttributeTest, EachKindLivesInTheEngineAsLongAsItsObject) {
    IviWrapper wrapper(vi);
    {
        const BooleanAttribute flag(wrapper, kBooleanId, "FLAG", VI_TRUE, kFlags, nullptr,
                                    nullptr);
        const Int32Attribute count(wrapper, kInt32Id, "COUNT", 3, kFlags, &readInt32, nullptr,
                                   nullptr);
        const AttributeViReal64 time(wrapper, kReal64Id, "TIME", kFlags, nullptr, nullptr, 0.5,
                                     nullptr, 1e-9);
        const StringAttribute name(wrapper, kStringId, "NAME", "abc", kFlags, nullptr, nullptr);

        const struct {
            ViAttr id;
            ViInt32 type;
        } expected[] = {{kBooleanId, IVISTANDIN_TYPE_BOOLEAN},
                        {kInt32Id, IVISTANDIN_TYPE_INT32},
                        {kReal64Id, IVISTANDIN_TYPE_REAL64},
                        {kStringId, IVISTANDIN_TYPE_STRING}};
        for (const auto& e : expected) {
            const auto found = info(e.id);
            ASSERT_TRUE(found.has_value()) << e.id;
            EXPECT_EQ(found->type, e.type);
            EXPECT_EQ(found->flags, kFlags);
        }
        EXPECT_TRUE(info(kInt32Id)->hasReadCallback);
        ViReal64 seconds = 0;
        ivistandin_getRawReal64(vi, kReal64Id, &seconds);
        EXPECT_EQ(seconds, 0.5);
        EXPECT_EQ(ivistandin::rawString(vi, kStringId), "abc");
        EXPECT_EQ(name.get(), "abc");
        // Clears the log so the only calls left after the block are those of the four destructors,
        // one Ivi_DeleteAttribute each.
        ivistandin_clearCalls();
    }
    for (ViAttr id : {kBooleanId, kInt32Id, kReal64Id, kStringId}) {
        EXPECT_FALSE(info(id).has_value()) << id;
    }
    EXPECT_EQ(ivistandin::callsOf("Ivi_DeleteAttribute").size(), 4u);
}

// Two attributes of one enclosing object, the second of which the engine refuses.
struct TwoAttributes {
    // Members are built in declaration order: the boolean registers, the int32 registration fails
    // and throws, and the built boolean is destroyed, deleting it once; the int32 was never added,
    // so nothing is deleted for it.
    explicit TwoAttributes(IviWrapper& wrapper)
        : first(wrapper, kBooleanId, "FIRST", VI_FALSE, 0, nullptr, nullptr),
          second(wrapper, kInt32Id, "SECOND", 0, 0, nullptr, nullptr, nullptr) {}
    BooleanAttribute first;
    Int32Attribute second;
};

TEST_F(AttributeTest, FailedRegistrationLeavesNoAttributeAndDeletesNothingForIt) {
    IviWrapper wrapper(vi);
    // Makes the next single Ivi_AddAttributeViInt32 fail with IVISTANDIN_ERROR_INTERNAL, the code
    // the raised error must carry.
    ASSERT_EQ(VI_SUCCESS,
              ivistandin_failNext("Ivi_AddAttributeViInt32", 1, IVISTANDIN_ERROR_INTERNAL));
    EXPECT_EQ(kztest::raisedBy([&] { TwoAttributes both(wrapper); }).code,
              IVISTANDIN_ERROR_INTERNAL);
    EXPECT_FALSE(info(kBooleanId).has_value());
    EXPECT_FALSE(info(kInt32Id).has_value());
    const auto deleted = ivistandin::callsOf("Ivi_DeleteAttribute");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].attributeId, kBooleanId);
}

TEST_F(AttributeTest, DestroyingAfterTheSessionWasDisposedCompletes) {
    IviWrapper wrapper(vi);
    // The session is disposed while the attribute exists, so its destructor's deletion fails with
    // a negative status, which must not escape.
    EXPECT_NO_THROW({
        const StringAttribute name(wrapper, kStringId, "NAME", "", 0, nullptr, nullptr);
        ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
    });
    const auto deleted = ivistandin::callsOf("Ivi_DeleteAttribute");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_LT(deleted[0].result, 0);
}

// An engine face that raises something other than a library error on deletion.
class WrapperThrowingOnDelete : public IviWrapper {
public:
    using IviWrapper::IviWrapper;
    // Throws a plain int, not a library error, to show that deleteAttributeQuietly catches any
    // exception type.
    ViStatus DeleteAttribute(ViAttr, int) override { throw 42; }
};

TEST_F(AttributeTest, DestroyingSurvivesAnyExceptionFromTheDeletion) {
    WrapperThrowingOnDelete wrapper(vi);
    EXPECT_NO_THROW(deleteAttributeQuietly(wrapper, kInt32Id));
}

TEST_F(AttributeTest, InherentAttributesMakeNoEngineCall) {
    IviWrapper wrapper(vi);
    { const InherentAttributes inherent(wrapper); }
    // Building and destroying together make no engine call, so InherentAttributes neither adds nor
    // deletes attributes.
    EXPECT_EQ(ivistandin_callCount(), 0);
}

TEST_F(AttributeTest, InherentHandlesReadAndWriteWithoutChannel) {
    IviWrapper wrapper(vi);
    const InherentAttributes inherent(wrapper);
    // Set directly in the engine, then read back through the attribute's get.
    ASSERT_EQ(VI_SUCCESS, ivistandin_setRawString(vi, IVI_ATTR_DRIVER_SETUP, "Topology:6611/x"));
    EXPECT_EQ(inherent.driverSetup.get(), "Topology:6611/x");
    inherent.instrumentModel.set("6611");
    EXPECT_EQ(ivistandin::rawString(vi, IVI_ATTR_INSTRUMENT_MODEL), "6611");
    inherent.classSpecMinorVersion.set(2);
    ViInt32 minor = 0;
    ivistandin_getRawInt32(vi, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, &minor);
    EXPECT_EQ(minor, 2);
    // Each set and string get made through the inherent attributes passes no channel and zero
    // flags.
    for (const auto& call : ivistandin::calls()) {
        if (call.function.rfind("Ivi_SetAttribute", 0) == 0 ||
            call.function == "Ivi_GetAttributeViString") {
            EXPECT_FALSE(call.channel.has_value()) << call.function;
            EXPECT_EQ(call.flags, 0) << call.function;
        }
    }
}

}  // namespace
}  // namespace miivi
