/*
 * Tests resolveResourceName, which asks an IviWrapper about a resource name and fills in the
 * resource name, the option string and whether the name was logical. A plain name must come back
 * with the caller's own texts, even when the engine overwrites its output buffers. A logical name
 * must come back with the engine's stored texts, with the caller's options appended after a comma.
 * A failing lookup raises an error with its code. SetUp sets a UTF-8 character type for every
 * test, and TearDown restores the previous one.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "ivi/EngineFixture.h"
#include "miivi/iviwrapper/ResolveResourceName.h"
#include "support/RaisedError.h"

namespace miivi {
namespace {

// An engine that writes its own texts for a plain name too.
class ScribblingWrapper : public IviWrapper {
public:
    // The base call runs first, and the engine's texts are then overwritten for a plain name only.
    // A plain-name test passes only if resolveResourceName ignores these buffers and keeps the
    // caller's texts.
    ViStatus GetInfoFromResourceName(ViConstString resourceName, ViConstString optionString,
                                     ViChar newResourceName[], ViChar newOptionString[],
                                     ViBoolean* isLogicalName, int noThrow) override {
        const ViStatus status = IviWrapper::GetInfoFromResourceName(
            resourceName, optionString, newResourceName, newOptionString, isLogicalName, noThrow);
        if (*isLogicalName == VI_FALSE) {
            std::strcpy(newResourceName, "engine name");
            std::strcpy(newOptionString, "Simulate=False");
        }
        return status;
    }
};

// Each field starts from a value the call must replace. For example, isLogicalName starts true, so
// EXPECT_FALSE proves that the flag was written.
struct Resolved {
    std::string resourceName = "old";
    std::string optionString = "old";
    bool isLogicalName = true;
};

Resolved resolve(const char* name, const char* options, IviWrapper& wrapper) {
    Resolved resolved;
    resolveResourceName(name, options, wrapper, resolved.resourceName, resolved.optionString,
                        resolved.isLogicalName);
    return resolved;
}

class ResolveResourceNameTest : public ivitest::EngineTest {
protected:
    void SetUp() override {
        ivitest::EngineTest::SetUp();
        // setlocale with a null locale returns the current name. It is copied into a string
        // because the next setlocale call may overwrite the buffer it points to.
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    void TearDown() override {
        std::setlocale(LC_CTYPE, previous_.c_str());
        ivitest::EngineTest::TearDown();
    }

private:
    std::string previous_;
};

TEST_F(ResolveResourceNameTest, PlainNameKeepsTheCallersTexts) {
    ScribblingWrapper wrapper;
    const Resolved plain = resolve("PXI1Slot\xC3\xA9", "Simulate=True", wrapper);
    EXPECT_EQ(plain.resourceName, "PXI1Slot\xC3\xA9");
    EXPECT_EQ(plain.optionString, "Simulate=True");
    EXPECT_FALSE(plain.isLogicalName);

    // A null option string comes back as an empty string.
    const Resolved none = resolve("PXI1Slot4", nullptr, wrapper);
    EXPECT_EQ(none.optionString, "");
}

TEST_F(ResolveResourceNameTest, LogicalNameGivesTheEnginesTexts) {
    ASSERT_EQ(VI_SUCCESS,
              ivistandin_setLogicalName("MySwitch", "PXI2Slot\xC3\xA9", "Simulate=True"));
    ScribblingWrapper wrapper;
    // The stored options come first, then a comma, then the caller's options.
    const Resolved logical = resolve("MySwitch", "DriverSetup=Topology:6610/a", wrapper);
    EXPECT_EQ(logical.resourceName, "PXI2Slot\xC3\xA9");
    EXPECT_EQ(logical.optionString, "Simulate=True,DriverSetup=Topology:6610/a");
    EXPECT_TRUE(logical.isLogicalName);

    // The name is resolved with exactly one engine call, and that call carries session handle 0.
    const auto calls = ivistandin::callsOf("Ivi_GetInfoFromResourceName");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].vi, 0u);
}

TEST_F(ResolveResourceNameTest, FailuresThrowTheirCodes) {
    IviWrapper wrapper;
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_GetInfoFromResourceName", 1,
                                              IVISTANDIN_ERROR_INTERNAL));
    EXPECT_EQ(kztest::raisedBy([&] { resolve("PXI1Slot4", "", wrapper); }).code,
              IVISTANDIN_ERROR_INTERNAL);

    // With the UTF-8 character type from SetUp, this name is refused with the code and component
    // checked below.
    const kztest::RaisedError invalid = kztest::raisedBy([&] { resolve("PXI\xFF", "", wrapper); });
    EXPECT_EQ(invalid.code, -52027);
    EXPECT_EQ(invalid.errorConstant, "err");
    EXPECT_EQ(invalid.component, "kzswitchHX6");
}

}  // namespace
}  // namespace miivi
