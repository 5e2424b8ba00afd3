// The driver's attribute table in the stand-in engine, its callbacks to a driver session's core
// session (a simulated module of the core library's stand-in-port variant, recorded by a
// scripted binding), and the two small helpers of the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivi/EngineFixture.h"
#include "kzhost/StandinHost.h"
#include "kzswitchHX6/ScriptedBinding.h"
#include "kzswitchHX6/attributes/DisposeIviSession.h"
#include "kzswitchHX6/attributes/StoreHostString.h"
#include "kzswitchHX6/attributes/SwitchAttributeCallbacks.h"
#include "kzswitchHX6/attributes/SwitchAttributeIds.h"
#include "kzswitchHX6/attributes/SwitchAttributes.h"
#include "kzswitchHX6/session/Session.h"
#include "kzxlator/Registry.h"
#include "miivi/session/LanguageAccessor.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

// The topology the simulated driver sessions below are opened on.
constexpr char kMux[] = "6610/1-Wire Octal 16x1 Mux";
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);

// ---- A translator that lists an error's details as its text, so the engine's error shows them.

char* copyText(const std::string& text, kzxlator::TextAllocator allocator, void* ctx,
               kzerr::Status& err) {
    // Asks the translator's allocator for room for the text and its terminator, and copies the
    // terminator as well. A null from the allocator is passed on unchanged, with err left as the
    // allocator set it.
    auto* out = static_cast<char*>(allocator(nullptr, text.size() + 1, ctx, &err));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

// detailsXlator is a static object, so destroying it has nothing to free.
void destroyNothing(kzxlator::xlator*) {}

// A bare code becomes "code N", for example "code -5", so the engine's error text always holds
// something.
char* codeText(kzxlator::xlator*, int32_t code, uint32_t, kzxlator::TextAllocator allocator,
               void* ctx, kzerr::Status& err) {
    return copyText("code " + std::to_string(code), allocator, ctx, err);
}

// One "key: value" line per location member and per usage of the ordered data (plain texts
// only, which is all the errors here hold).
char* detailsText(kzxlator::xlator*, const char* json, uint32_t, const char*,
                  kzxlator::TextAllocator allocator, void* ctx, kzerr::Status& err) {
    // Builds a JSON object whose "dynamic" array holds one usage entry per item. For example, a
    // file member "a.cpp" adds {"type":"usage","key":"file","value":"a.cpp"}, and the engine shows
    // it as a "file: a.cpp" line.
    std::string items;
    // A comma goes before every entry except the first, which keeps the array valid JSON.
    const auto add = [&](const std::string& key, const std::string& value) {
        items += std::string(items.empty() ? "" : ",") + R"({"type":"usage","key":")" + key +
                 R"(","value":")" + value + R"("})";
    };
    // These four members come first, in this order. The failure test looks for the error_constant,
    // component and translator lines, and for the file's name.
    for (const char* member : {"error_constant", "component", "translator", "file"}) {
        add(member, kztest::stringMember(json, member));
    }
    const std::string data = kztest::describe(0, json).orderedData;
    // Each '{' in the ordered data starts one entry, whose usage and value become one more line.
    for (size_t entry = data.find('{'); entry != std::string::npos;
         entry = data.find('{', entry + 1)) {
        add(kztest::stringMember(data.c_str() + entry, "usage"),
            kztest::stringMember(data.c_str() + entry, "value"));
    }
    return copyText(R"({"dynamic":[)" + items + "]}", allocator, ctx, err);
}

// The struct size comes first, then the destroy, code and details functions, in the order the
// structure declares them.
kzxlator::xlator detailsXlator = {sizeof(kzxlator::xlator), &destroyNothing, &codeText,
                                  &detailsText};

kzxlator::xlator* makeDetailsXlator(const char*, const char*, kzerr::Status&) {
    return &detailsXlator;
}

// Registered at static initialisation, before any test runs, so errors carrying this translator's
// name get their text from detailsText.
const kzxlator::XlatorRegistrar kSwitchTranslator("pqlator_kzSwitch", "{}", &makeDetailsXlator);

// ---- The table ---------------------------------------------------------------------------------

// One engine call that adds an attribute or hooks a callback, as the table made it.
struct EngineCall {
    // read and write hold callback addresses. Zero means that the call had no such callback or did
    // not pass one.
    std::string function;
    ViAttr id = 0;
    std::string name;
    std::string defaultValue;
    IviAttrFlags flags = 0;
    uintptr_t read = 0;
    uintptr_t write = 0;
    bool hasRangeTable = false;
    // Set only for Real64 registrations, the only kind that takes a compare precision.
    std::optional<ViReal64> comparePrecision;
};

template <typename Callback>
uintptr_t address(Callback callback) {
    return reinterpret_cast<uintptr_t>(callback);
}

// The engine face of a session that records what the table passes before the engine gets it.
class RecordingWrapper : public miivi::IviWrapper {
public:
    using IviWrapper::IviWrapper;

    // Records the call before forwarding it, so a registration that the engine refuses is logged
    // too.
    ViStatus AddAttributeViBoolean(ViAttr id, ViConstString name, ViBoolean defaultValue,
                                   IviAttrFlags flags, IviBooleanReadCallback read,
                                   IviBooleanWriteCallback write, int noThrow) override {
        record({"Boolean", id, name, std::to_string(defaultValue), flags, address(read),
                address(write), false, std::nullopt});
        return IviWrapper::AddAttributeViBoolean(id, name, defaultValue, flags, read, write,
                                                 noThrow);
    }
    ViStatus AddAttributeViReal64(ViAttr id, ViConstString name, ViReal64 defaultValue,
                                  IviAttrFlags flags, IviReal64ReadCallback read,
                                  IviReal64WriteCallback write, IviRangeTablePtr rangeTable,
                                  ViReal64 comparePrecision, int noThrow) override {
        record({"Real64", id, name, std::to_string(defaultValue), flags, address(read),
                address(write), rangeTable != nullptr, comparePrecision});
        return IviWrapper::AddAttributeViReal64(id, name, defaultValue, flags, read, write,
                                                rangeTable, comparePrecision, noThrow);
    }
    ViStatus AddAttributeViInt32(ViAttr id, ViConstString name, ViInt32 defaultValue,
                                 IviAttrFlags flags, IviInt32ReadCallback read,
                                 IviInt32WriteCallback write, IviRangeTablePtr rangeTable,
                                 int noThrow) override {
        record({"Int32", id, name, std::to_string(defaultValue), flags, address(read),
                address(write), rangeTable != nullptr, std::nullopt});
        return IviWrapper::AddAttributeViInt32(id, name, defaultValue, flags, read, write,
                                               rangeTable, noThrow);
    }
    ViStatus AddAttributeViString(ViAttr id, ViConstString name, ViConstString defaultValue,
                                  IviAttrFlags flags, IviStringReadCallback read,
                                  IviStringWriteCallback write, int noThrow) override {
        // A null default is logged as "<null>", the text kindOf expects for String rows.
        record({"String", id, name, defaultValue != nullptr ? defaultValue : "<null>", flags,
                address(read), address(write), false, std::nullopt});
        return IviWrapper::AddAttributeViString(id, name, defaultValue, flags, read, write,
                                                noThrow);
    }
    // Hook calls record only the id and the one callback they install.
    ViStatus SetAttrWriteCallbackViBoolean(ViAttr id, IviBooleanWriteCallback write,
                                           int noThrow) override {
        record({"WriteHookBoolean", id, "", "", 0, 0, address(write), false, std::nullopt});
        return IviWrapper::SetAttrWriteCallbackViBoolean(id, write, noThrow);
    }
    ViStatus SetAttrReadCallbackViBoolean(ViAttr id, IviBooleanReadCallback read,
                                          int noThrow) override {
        record({"ReadHookBoolean", id, "", "", 0, address(read), 0, false, std::nullopt});
        return IviWrapper::SetAttrReadCallbackViBoolean(id, read, noThrow);
    }
    ViStatus SetAttrReadCallbackViString(ViAttr id, IviStringReadCallback read,
                                         int noThrow) override {
        record({"ReadHookString", id, "", "", 0, address(read), 0, false, std::nullopt});
        return IviWrapper::SetAttrReadCallbackViString(id, read, noThrow);
    }

    std::vector<EngineCall> calls;

private:
    void record(EngineCall call) { calls.push_back(std::move(call)); }
};

// One row of the attribute table as the tests expect it, with the kind naming the engine call that
// adds it.
struct ExpectedRow {
    ViAttr id;
    const char* name;
    const char* kind;
    IviAttrFlags flags;
};

// Written out independently of the table itself.
const ExpectedRow kExpectedRows[] = {
    {1250001, "KZSWITCH_ATTR_IS_SOURCE_CHANNEL", "Boolean", 0xC4C0},
    {1250003, "KZSWITCH_ATTR_IS_CONFIGURATION_CHANNEL", "Boolean", 0xC4C0},
    {1250002, "KZSWITCH_ATTR_IS_DEBOUNCED", "Boolean", 0xC0B0},
    {1200247, "KZSWITCH_ATTR_INFINITE_POWER_BUDGET", "Boolean", 0xC0C0},
    {1250004, "KZSWITCH_ATTR_SETTLING_TIME", "Real64", 0xCC80},
    {1150019, "KZSWITCH_ATTR_TEMPERATURE", "Real64", 0xC0B0},
    {1250005, "KZSWITCH_ATTR_BANDWIDTH", "Real64", 0xC4D0},
    {1250006, "KZSWITCH_ATTR_MAX_DC_VOLTAGE", "Real64", 0xC4D0},
    {1250007, "KZSWITCH_ATTR_MAX_AC_VOLTAGE", "Real64", 0xC4D0},
    {1250009, "KZSWITCH_ATTR_MAX_SWITCHING_AC_CURRENT", "Real64", 0xC4D0},
    {1250008, "KZSWITCH_ATTR_MAX_SWITCHING_DC_CURRENT", "Real64", 0xC4D0},
    {1250011, "KZSWITCH_ATTR_MAX_CARRY_AC_CURRENT", "Real64", 0xC4D0},
    {1250010, "KZSWITCH_ATTR_MAX_CARRY_DC_CURRENT", "Real64", 0xC4D0},
    {1250013, "KZSWITCH_ATTR_MAX_SWITCHING_AC_POWER", "Real64", 0xC4D0},
    {1250012, "KZSWITCH_ATTR_MAX_SWITCHING_DC_POWER", "Real64", 0xC4D0},
    {1250015, "KZSWITCH_ATTR_MAX_CARRY_AC_POWER", "Real64", 0xC4D0},
    {1250014, "KZSWITCH_ATTR_MAX_CARRY_DC_POWER", "Real64", 0xC4D0},
    {1250016, "KZSWITCH_ATTR_CHARACTERISTIC_IMPEDANCE", "Real64", 0xC4D0},
    {1250018, "KZSWITCH_ATTR_NUM_OF_ROWS", "Int32", 0xC0D0},
    {1250019, "KZSWITCH_ATTR_NUM_OF_COLUMNS", "Int32", 0xC0D0},
    {1150014, "KZSWITCH_ATTR_NUMBER_OF_RELAYS", "Int32", 0xC0D0},
    {1250017, "KZSWITCH_ATTR_WIRE_MODE", "Int32", 0xC4D0},
    {1150015, "KZSWITCH_ATTR_SERIAL_NUMBER", "String", 0xC0D0},
};
// 23 rows. The registration test expects these plus 3 hook calls.
constexpr size_t kRowCount = std::size(kExpectedRows);

// What every row of one kind shares: the default logged for it, the engine's type code, and the
// common read and write callbacks.
struct KindOfRow {
    const char* kind;
    const char* defaultValue;
    ViInt32 engineType;
    uintptr_t read;
    uintptr_t write;
};

// Any kind other than Boolean, Real64 and Int32 is taken as String, the only other kind the rows
// use.
KindOfRow kindOf(const std::string& kind) {
    if (kind == "Boolean") {
        return {"Boolean", "0", IVISTANDIN_TYPE_BOOLEAN, address(&readBooleanAttribute),
                address(&writeBooleanAttribute)};
    }
    if (kind == "Real64") {
        return {"Real64", "0.000000", IVISTANDIN_TYPE_REAL64, address(&readReal64Attribute),
                address(&writeReal64Attribute)};
    }
    if (kind == "Int32") {
        return {"Int32", "0", IVISTANDIN_TYPE_INT32, address(&readInt32Attribute),
                address(&writeInt32Attribute)};
    }
    return {"String", "<null>", IVISTANDIN_TYPE_STRING, address(&readStringAttribute),
            address(&writeStringAttribute)};
}

class SwitchAttributesTest : public ivitest::EngineTest {
protected:
    // nullopt when the engine does not know the id.
    std::optional<ivistandin_AttributeInfo> info(ViAttr id) const {
        ivistandin_AttributeInfo found{};
        if (ivistandin_getAttributeInfo(vi, id, &found) != VI_SUCCESS) {
            return std::nullopt;
        }
        return found;
    }

    // The expected rows that the engine currently holds, in table order. Ids from elsewhere are
    // never included.
    std::vector<ViAttr> presentRows() const {
        std::vector<ViAttr> present;
        for (const ExpectedRow& row : kExpectedRows) {
            if (info(row.id)) {
                present.push_back(row.id);
            }
        }
        return present;
    }

    // Deleted ids in the order the engine logged them, so the reverse order of removal can be
    // checked.
    static std::vector<ViAttr> deletedIds() {
        std::vector<ViAttr> ids;
        for (const ivistandin::LoggedCall& call : ivistandin::callsOf("Ivi_DeleteAttribute")) {
            ids.push_back(call.attributeId);
        }
        return ids;
    }

    // The ids of the first count rows, last first.
    static std::vector<ViAttr> reversedIds(size_t count) {
        std::vector<ViAttr> ids;
        for (size_t index = count; index > 0; --index) {
            ids.push_back(kExpectedRows[index - 1].id);
        }
        return ids;
    }
};

// Constructing the table makes exactly 26 engine calls. The first 23 are the rows in kExpectedRows
// order, each with its flags, the kind's zero default, the kind's shared callbacks, no range table
// and, for Real64, a compare precision of 0. Then come the two simulate hooks and the revision
// read hook.
TEST_F(SwitchAttributesTest, RegistersTheTwentyThreeAttributesInOrderThenTheThreeHooks) {
    RecordingWrapper wrapper(vi);
    const SwitchAttributes table(wrapper);

    // The count is asserted first so that the indexing below stays inside the log.
    ASSERT_EQ(wrapper.calls.size(), kRowCount + 3);
    for (size_t index = 0; index < kRowCount; ++index) {
        const ExpectedRow& row = kExpectedRows[index];
        const KindOfRow kind = kindOf(row.kind);
        const EngineCall& call = wrapper.calls[index];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(call.function, row.kind);
        EXPECT_EQ(call.id, row.id);
        EXPECT_EQ(call.name, row.name);
        EXPECT_EQ(call.flags, row.flags);
        EXPECT_EQ(call.defaultValue, kind.defaultValue);
        EXPECT_EQ(call.read, kind.read);
        EXPECT_EQ(call.write, kind.write);
        EXPECT_FALSE(call.hasRangeTable);
        if (call.function == "Real64") {
            EXPECT_EQ(call.comparePrecision, 0.0);
        }

        // What the engine holds.
        const auto found = info(row.id);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->type, kind.engineType);
        EXPECT_EQ(found->flags, row.flags);
        EXPECT_EQ(ivistandin::readText([&](ViInt32 size, ViChar* buffer) {
                      return ivistandin_getAttributeName(vi, row.id, size, buffer);
                  }),
                  row.name);
    }

    // The three hooks follow the rows directly in the log.
    const EngineCall* hooks = &wrapper.calls[kRowCount];
    EXPECT_EQ(hooks[0].function, "WriteHookBoolean");
    EXPECT_EQ(hooks[0].id, IVI_ATTR_SIMULATE);
    EXPECT_EQ(hooks[0].write, address(&simulateWriteCallback));
    EXPECT_EQ(hooks[1].function, "ReadHookBoolean");
    EXPECT_EQ(hooks[1].id, IVI_ATTR_SIMULATE);
    EXPECT_EQ(hooks[1].read, address(&simulateReadCallback));
    EXPECT_EQ(hooks[2].function, "ReadHookString");
    EXPECT_EQ(hooks[2].id, IVI_ATTR_SPECIFIC_DRIVER_REVISION);
    EXPECT_EQ(hooks[2].read, address(&driverRevisionReadCallback));
    EXPECT_TRUE(info(IVI_ATTR_SIMULATE)->hasReadCallback);
    EXPECT_TRUE(info(IVI_ATTR_SIMULATE)->hasWriteCallback);
    EXPECT_TRUE(info(IVI_ATTR_SPECIFIC_DRIVER_REVISION)->hasReadCallback);
}

// Destroying the table deletes all 23 attributes, newest first, and leaves the three hooks
// installed.
TEST_F(SwitchAttributesTest, DestructionRemovesTheAttributesLastFirstAndKeepsTheHooks) {
    miivi::IviWrapper wrapper(vi);
    std::optional<SwitchAttributes> table(std::in_place, wrapper);
    ASSERT_EQ(presentRows().size(), kRowCount);
    // Clears the log so that only the destructor's deletions are counted.
    ivistandin_clearCalls();

    table.reset();
    EXPECT_TRUE(presentRows().empty());
    EXPECT_EQ(deletedIds(), reversedIds(kRowCount));
    EXPECT_TRUE(info(IVI_ATTR_SIMULATE)->hasReadCallback);
    EXPECT_TRUE(info(IVI_ATTR_SPECIFIC_DRIVER_REVISION)->hasReadCallback);
}

// When a registration or hook fails partway, the constructor throws the engine's code and deletes
// the rows it had added, newest first. Nothing of the table's own is left in the engine.
TEST_F(SwitchAttributesTest, AFailedRegistrationOrHookLeavesNoneOfTheTableInTheEngine) {
    constexpr ViStatus kHookFailure = static_cast<ViStatus>(0xBFFA0011u);
    const struct {
        const char* name;
        size_t registeredBefore;  // rows in the engine when the failure comes
        ViStatus code;
    } cases[] = {
        // The engine refuses a second attribute of an id: the 20th row's is there already.
        {"20th registration", 19, IVISTANDIN_ERROR_BAD_PARAMETER},
        {"last hook", kRowCount, kHookFailure},
    };
    constexpr ViAttr kTwentieth = 1250019;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ivistandin_reset();
        ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "Simulate=True", &vi));
        // Adds an Int32 at the twentieth row's id with value 7 beforehand. The table's own
        // registration of that id then fails after 19 rows.
        if (c.registeredBefore == 19) {
            ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViInt32(vi, kTwentieth, "OTHER", 7, 0, nullptr,
                                                          nullptr, nullptr));
        } else {
            // Makes the engine refuse the string read hook, the last of the three hooks.
            ASSERT_EQ(VI_SUCCESS,
                      ivistandin_failNext("Ivi_SetAttrReadCallbackViString", 1, kHookFailure));
        }
        // Cleared after the setup, so only the table's own deletions are compared.
        ivistandin_clearCalls();

        miivi::IviWrapper wrapper(vi);
        kztest::RaisedError error;
        // If the constructor succeeds, the table is destroyed at the end of the try block, and
        // error stays unthrown, which fails the checks below.
        try {
            SwitchAttributes table(wrapper);
        } catch (const kzerr::Exception& exception) {
            error = kztest::describe(exception);
        }
        EXPECT_TRUE(error.thrown);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(deletedIds(), reversedIds(c.registeredBefore));
        const std::vector<ViAttr> left = presentRows();
        // Besides the untouched foreign attribute, the simulate write hook is checked to be
        // absent, because the failure came before any hook was installed.
        if (c.registeredBefore == 19) {
            // Only the attribute that was there before, untouched.
            EXPECT_EQ(left, std::vector<ViAttr>{kTwentieth});
            ViInt32 value = 0;
            ivistandin_getRawInt32(vi, kTwentieth, &value);
            EXPECT_EQ(value, 7);
            EXPECT_FALSE(info(IVI_ATTR_SIMULATE)->hasWriteCallback);
        } else {
            EXPECT_TRUE(left.empty());
        }
    }
}

// ---- The callbacks, on a driver session ----------------------------------------------------------

// A scripted binding whose string reads can be told to need no room at all.
class SizedBinding : public kztest::ScriptedBinding {
public:
    using ScriptedBinding::ScriptedBinding;

    // With noText set, the call is logged but the core is never asked, and a needed size of 0 is
    // reported.
    void getAttributeString(const char* channel, int32_t id, char* buffer, size_t bufferSize,
                            size_t* needed) override {
        if (!noText) {
            ScriptedBinding::getAttributeString(channel, id, buffer, bufferSize, needed);
            return;
        }
        calls.push_back({"getAttributeString",
                         channel != nullptr ? std::optional<std::string>(channel) : std::nullopt,
                         id, bufferSize});
        *needed = 0;
    }

    bool noText = false;
};

// Same as ScriptedFactory, but it hands out SizedBindings so tests can switch off string text.
class SizedFactory : public HX6SessionFactory {
public:
    std::unique_ptr<Kzhx6SessionedWrapper> createSimulatedSession(char*,
                                                                  const char* topology) override {
        auto binding = std::make_unique<SizedBinding>(topology);
        last = binding.get();
        return binding;
    }

    SizedBinding* last = nullptr;
};

// A simulated driver session without a device on the mux, with the virtual channel name "src"
// for its second channel.
class AttributeCallbacksTest : public ivitest::EngineTest {
protected:
    // Opens a simulated driver session on kMux through the factory, then finds the second
    // channel's physical name and maps "src" to it. The logs are cleared so that each test sees
    // only its own calls.
    void SetUp() override {
        EngineTest::SetUp();
        session_ = createSimulatedSession(std::make_unique<miivi::IviWrapper>(vi), 0, false,
                                          &factory_, nullptr, kMux);
        ASSERT_NE(factory_.last, nullptr);
        ViConstString name = nullptr;
        ASSERT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(vi, 2, &name));
        physical_ = name;
        ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "src", physical_.c_str()));
        binding().calls.clear();
        ivistandin_clearCalls();
    }
    // The session is released before its registry entry for vi is erased and the engine is torn
    // down, so no entry for vi is left for the next test.
    void TearDown() override {
        session_.reset();
        miivi::sessionRegistry<Session>().erase(vi);
        EngineTest::TearDown();
    }

    // Valid only while session_ holds the session that owns the binding.
    SizedBinding& binding() { return *factory_.last; }

    // The engine's error information of vi, taken.
    std::pair<ViStatus, std::string> takeError() {
        ViStatus primary = 0;
        ViStatus secondary = 0;
        char elaboration[IVI_ELABORATION_BUFFER_SIZE] = "";
        Ivi_GetErrorInfo(vi, &primary, &secondary, elaboration);
        return {primary, elaboration};
    }

    SizedFactory factory_;
    std::shared_ptr<Session> session_;
    std::string physical_;
};

// The ids from settling time to wire mode reach the core with no channel, whatever channel the
// engine got. The other ids get "src" resolved to its physical name, and a null engine channel
// stays null.
TEST_F(AttributeCallbacksTest, DeviceWideIdsReachTheCoreWithoutChannelOthersWithThePhysicalName) {
    const struct {
        ViAttr id;
        const char* engineChannel;
        bool physicalName;  // else no channel
    } cases[] = {
        {KZSWITCH_ATTR_SETTLING_TIME, "src", false},
        {KZSWITCH_ATTR_WIRE_MODE, "src", false},
        {KZSWITCH_ATTR_MAX_CARRY_DC_POWER, "src", false},
        {KZSWITCH_ATTR_IS_SOURCE_CHANNEL, "src", true},
        {KZSWITCH_ATTR_TEMPERATURE, "src", true},
        {KZSWITCH_ATTR_NUM_OF_ROWS, "src", true},
        // Nothing to coerce: the core library gets no channel either.
        {KZSWITCH_ATTR_SERIAL_NUMBER, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " on " + (c.engineChannel ? c.engineChannel : "null"));
        binding().calls.clear();
        ViReal64 real = 0;
        ViBoolean flag = VI_FALSE;
        ViInt32 number = 0;
        char text[64] = "";
        // Each case is routed to the engine getter of its type, with the Real64 ids under default.
        // The values read are ignored; only the binding's log is checked.
        switch (c.id) {
            case KZSWITCH_ATTR_IS_SOURCE_CHANNEL:
                Ivi_GetAttributeViBoolean(vi, c.engineChannel, c.id, 0, &flag);
                break;
            case KZSWITCH_ATTR_WIRE_MODE:
            case KZSWITCH_ATTR_NUM_OF_ROWS:
                Ivi_GetAttributeViInt32(vi, c.engineChannel, c.id, 0, &number);
                break;
            case KZSWITCH_ATTR_SERIAL_NUMBER:
                Ivi_GetAttributeViString(vi, c.engineChannel, c.id, 0, sizeof text, text);
                break;
            default:
                Ivi_GetAttributeViReal64(vi, c.engineChannel, c.id, 0, &real);
        }
        // Asserted so that the loop below checks at least one call.
        ASSERT_FALSE(binding().calls.empty());
        for (const kztest::BindingCall& call : binding().calls) {
            EXPECT_EQ(call.attributeId, c.id);
            EXPECT_EQ(call.channel, c.physicalName ? std::optional<std::string>(physical_)
                                                   : std::nullopt);
        }
    }

    // The engine here refuses a name with blanks around it before any callback; the callback
    // itself trims it before asking the engine.
    binding().calls.clear();
    ViBoolean flag = VI_FALSE;
    // Called directly, because the engine would refuse the padded name before any callback ran.
    readBooleanAttribute(vi, 0, "  src\t", KZSWITCH_ATTR_IS_SOURCE_CHANNEL, &flag);
    ASSERT_EQ(binding().calls.size(), 1u);
    EXPECT_EQ(binding().calls[0].channel, physical_);
}

TEST_F(AttributeCallbacksTest, ValuesPassBothWaysAndOnlyVI_TRUEIsWrittenAsTrue) {
    // Reads give what the core session answers itself.
    ViReal64 settling = -1;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViReal64(vi, "src", KZSWITCH_ATTR_SETTLING_TIME, 0,
                                                   &settling));
    double coreSettling = -2;
    // The qualified call skips the binding's logging overrides and asks the core session directly,
    // giving a reference value that is not logged.
    binding().Kzhx6SessionedWrapper::getAttributeDouble(nullptr, KZSWITCH_ATTR_SETTLING_TIME,
                                                        &coreSettling);
    EXPECT_EQ(settling, coreSettling);
    ViInt32 rows = -1;
    ASSERT_EQ(VI_SUCCESS,
              Ivi_GetAttributeViInt32(vi, VI_NULL, KZSWITCH_ATTR_NUM_OF_ROWS, 0, &rows));
    int32_t coreRows = -2;
    binding().Kzhx6SessionedWrapper::getAttributeInt32(nullptr, KZSWITCH_ATTR_NUM_OF_ROWS,
                                                       &coreRows);
    EXPECT_EQ(rows, coreRows);

    ViReal64 written = 0.125;
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViReal64(vi, "src", KZSWITCH_ATTR_SETTLING_TIME, 0,
                                                   written));
    binding().Kzhx6SessionedWrapper::getAttributeDouble(nullptr, KZSWITCH_ATTR_SETTLING_TIME,
                                                        &coreSettling);
    EXPECT_EQ(coreSettling, written);

    const struct {
        ViBoolean value;
        bool written;
    } booleans[] = {{VI_TRUE, true}, {VI_FALSE, false}, {2, false}, {0xFFFF, false}};
    for (const auto& c : booleans) {
        // Reset so that a write which never reaches the binding shows as nullopt, which equals
        // neither bool.
        binding().lastBoolean.reset();
        Ivi_SetAttributeViBoolean(vi, "src", KZSWITCH_ATTR_IS_SOURCE_CHANNEL, 0, c.value);
        EXPECT_EQ(binding().lastBoolean, c.written) << c.value;
    }
}

// The callback asks the core for the needed size with a zero-size buffer, then reads with exactly
// that size, the length plus the terminator. The result is handed to the engine.
TEST_F(AttributeCallbacksTest, TheSerialNumberIsAskedForItsSizeThenReadWithExactlyThatSize) {
    size_t needed = 0;
    binding().Kzhx6SessionedWrapper::getAttributeString(nullptr, KZSWITCH_ATTR_SERIAL_NUMBER,
                                                        nullptr, 0, &needed);
    ASSERT_GT(needed, 0u);
    std::string serial(needed, '\0');
    binding().Kzhx6SessionedWrapper::getAttributeString(nullptr, KZSWITCH_ATTR_SERIAL_NUMBER,
                                                        serial.data(), needed, &needed);
    // needed includes the terminator, so a value of 9 leaves an 8-character serial.
    serial.resize(needed - 1);
    binding().calls.clear();

    EXPECT_EQ(getString(nullptr, KZSWITCH_ATTR_SERIAL_NUMBER), serial);

    // The engine's size query and read each run the callback once.
    const auto reads = binding().calls;
    // The engine runs the callback twice, once for its size query and once for the read, and each
    // run makes a size call and a read call, which gives 4 calls.
    ASSERT_EQ(reads.size(), 4u);
    for (size_t index = 0; index < reads.size(); index += 2) {
        EXPECT_EQ(reads[index].bufferSize, 0u);
        EXPECT_EQ(reads[index + 1].bufferSize, serial.size() + 1);
    }
    const auto handed = ivistandin::callsOf("Ivi_SetValInStringCallback");
    // Each of the engine's two callback runs hands the text to the engine once.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].attributeId, KZSWITCH_ATTR_SERIAL_NUMBER);
    EXPECT_EQ(handed[0].value, serial);

    // A text that needs no room is not asked for again and hands the engine nothing.
    binding().noText = true;
    binding().calls.clear();
    ivistandin_clearCalls();
    char text[16] = "kept";
    EXPECT_EQ(VI_SUCCESS, readStringAttribute(vi, 0, nullptr, KZSWITCH_ATTR_SERIAL_NUMBER, text));
    ASSERT_EQ(binding().calls.size(), 1u);
    EXPECT_EQ(binding().calls[0].bufferSize, 0u);
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetValInStringCallback").empty());
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
}

// Failures return their code and are also recorded as the session's error information. Null value
// pointers are refused before the core session is reached, and a handle without a driver session
// is reported against that handle.
TEST_F(AttributeCallbacksTest, FailuresAreRecordedAgainstTheSessionAndReturned) {
    // A null value pointer: refused before the core session is reached.
    EXPECT_EQ(readReal64Attribute(vi, 0, "src", KZSWITCH_ATTR_SETTLING_TIME, nullptr),
              kNullPointer);
    EXPECT_EQ(readBooleanAttribute(vi, 0, "src", KZSWITCH_ATTR_IS_DEBOUNCED, nullptr),
              kNullPointer);
    EXPECT_EQ(readInt32Attribute(vi, 0, "src", KZSWITCH_ATTR_NUM_OF_ROWS, nullptr), kNullPointer);
    EXPECT_TRUE(binding().calls.empty());
    // All three failures above share the same code, so only the elaboration shows which error was
    // kept.
    const auto [code, text] = takeError();
    EXPECT_EQ(code, kNullPointer);
    // The first error stays, in the translator's words.
    for (const char* line :
         {"error_constant: ivierrors::ERR_NULL_POINTER", "component: kzswitchHX6",
          "translator: pqlator_kzSwitch", "SwitchAttributeCallbacks.cpp",
          "kUsageTypeParameterName: value"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    }

    // A handle without a driver session.
    ViSession other = VI_NULL;
    // A new engine session with no driver session attached.
    ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "Simulate=True", &other));
    ViReal64 value = 0;
    EXPECT_EQ(readReal64Attribute(other, 0, "src", KZSWITCH_ATTR_SETTLING_TIME, &value),
              kInvalidSession);
    const auto reports = ivistandin::callsOf("Ivi_SetErrorInfo");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().vi, other);
    EXPECT_EQ(reports.back().primaryError, kInvalidSession);
}

// The cases probe both edges: 1250003 and 1250018 just outside, 1250004 and 1250017 on the edge,
// plus a value inside and values far away.
TEST(DeviceWideAttributeTest, AreTheIdsFromTheSettlingTimeToTheWireModeOnly) {
    const struct {
        ViAttr id;
        bool deviceWide;
    } cases[] = {
        {1250003, false}, {1250004, true},  {1250010, true}, {1250017, true},
        {1250018, false}, {1150019, false}, {0, false},      {INT32_MIN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDeviceWideAttribute(c.id), c.deviceWide) << c.id;
    }
}

// ---- The two helpers ---------------------------------------------------------------------------

TEST(StoreHostStringTest, FillsTheCallersHandleInPlaceInTheHostsEncoding) {
    // Text is stored in the host's encoding. Non-ASCII UTF-8 is converted, a character the host
    // cannot hold becomes '?', and the empty text stays empty.
    const struct {
        const char* name;
        std::string text;
        std::string stored;  // Latin-1, the stand-in host's encoding
    } cases[] = {
        {"ASCII", "abc", "abc"},
        {"beyond ASCII", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 ?"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made with "before" so that a replacement shows. The handle must stay live, with exactly
        // one refill, which means it is filled in place rather than swapped.
        const kzhost::Handle handle = kzhost::makeString("before");
        const kzhost::Counts before = kzhost::counts();
        storeHostString(c.text, reinterpret_cast<HostStringHandle>(handle));
        const kzhost::Counts after = kzhost::counts();
        EXPECT_EQ(kzhost::bytesOf(handle), c.stored);
        EXPECT_TRUE(kzhost::isLive(handle));
        EXPECT_EQ(after.refilled - before.refilled, 1);
        // The converted copies are the library's own and freed again.
        EXPECT_EQ(after.made - before.made, after.disposed - before.disposed);
        // The caller's handle is still known to the host, so disposing of it succeeds.
        EXPECT_TRUE(kzhost::dispose(handle));
    }
}

TEST(StoreHostStringTest, AHostFailureRaisesAndLeavesTheHandleAsItWas) {
    // The conversion into a handle of the library's own, then the store into the caller's.
    const struct {
        kzhost::Call call;
        int successesFirst;
    } failures[] = {
        {kzhost::Call::lStrFromPtr, 0},
        {kzhost::Call::utf8ToSystem, 0},
        {kzhost::Call::lStrFromPtr, 1},
    };
    // Each case fails one host call after the given number of successes, so the second lStrFromPtr
    // case fails the store into the caller's handle.
    for (const auto& [call, successesFirst] : failures) {
        SCOPED_TRACE(std::to_string(static_cast<int>(call)) + " after " +
                     std::to_string(successesFirst));
        const kzhost::Handle handle = kzhost::makeString("before");
        const kzhost::Counts before = kzhost::counts();
        {
            const kzhost::FailingCall failing(call, successesFirst);
            EXPECT_EQ(kztest::raisedBy([&] {
                          storeHostString("text", reinterpret_cast<HostStringHandle>(handle));
                      }).code,
                      -52004);
        }
        const kzhost::Counts after = kzhost::counts();
        EXPECT_EQ(kzhost::bytesOf(handle), "before");
        // Handles made during the failed call must all be freed again.
        EXPECT_EQ(after.made - before.made, after.disposed - before.disposed);
        EXPECT_TRUE(kzhost::dispose(handle));
    }
    // A handle that the host no longer knows is not filled either.
    const kzhost::Handle freed = kzhost::makeString("x");
    ASSERT_TRUE(kzhost::dispose(freed));
    EXPECT_EQ(kztest::raisedBy([&] {
                  storeHostString("text", reinterpret_cast<HostStringHandle>(freed));
              }).code,
              -52004);
}

class DisposeIviSessionTest : public ivitest::EngineTest {};

// The engine's result is returned as it is: success first, then invalid session for the already
// disposed session. Neither call records error information.
TEST_F(DisposeIviSessionTest, GivesTheEnginesResultAndRecordsNothing) {
    miivi::IviWrapper wrapper(vi);
    EXPECT_EQ(disposeIviSessionNoThrow(&wrapper), VI_SUCCESS);
    EXPECT_EQ(ivistandin_liveSessions(), 0);
    EXPECT_EQ(disposeIviSessionNoThrow(&wrapper), IVISTANDIN_ERROR_INVALID_SESSION);
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
}

}  // namespace
}  // namespace kzswitchhx6
