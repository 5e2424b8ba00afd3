// The expert's COM object over a scripted expert: pointer checks, calls outside Initialize and
// Shutdown, the translation of failures, the self-test's mode fallback and the answers built
// from what the expert returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "sysapi/FailingAllocation.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/Collector.h"
#include "sysapihost/ComRef.h"
#include "sysapihost/HostBag.h"
#include "sysapihost/RecordingSink.h"
#include "sysapihost/ServiceString.h"
#include "sysapix/expert/ExpertAdapter.h"

namespace {

using sysapihost::ComRef;

// The adapter's answers are compared against these values exactly, and E_POINTER, E_UNEXPECTED,
// E_FAIL and E_OUTOFMEMORY keep their standard COM values so the checks hold for any code built on
// the same headers.
constexpr HRESULT kE_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT kE_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kE_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT kNoValue = static_cast<HRESULT>(0x80040371u);
constexpr HRESULT kNoItem = static_cast<HRESULT>(0x80040375u);
constexpr HRESULT kModeRefused = static_cast<HRESULT>(0x80040376u);
// The severity bit of this code is clear, so SUCCEEDED holds for it. A self-test that fell back to
// mode 0 still reads as a success, yet the caller can tell it apart from 0.
constexpr HRESULT kModeFellBack = 0x00040370;
// What the scripted expert's table makes of a status exception.
constexpr HRESULT kTranslatedStatus = static_cast<HRESULT>(0x80040380u);
// This text is written only by translateCurrentException, so finding it in a returned message
// proves that the expert's translation was used.
constexpr char kTranslatedText[] = "translated in the current language";

// An expert whose every operation is recorded and may be made to fail. The adapter builds it;
// the test finds it through `live`.
class ScriptedExpert : public sysapix::Expert {
public:
    // Registering in live is the only way the test reaches an expert that the adapter constructs
    // internally. The handler is kept so that a test can fire notifications through the adapter's
    // sink.
    explicit ScriptedExpert(sysapix::NotificationHandler* handler) : handler(handler) {
        live().push_back(this);
    }
    // TearDown expects live to be empty, so this erase is what shows that the adapter destroyed
    // every expert it made.
    ~ScriptedExpert() override {
        auto& all = live();
        all.erase(std::find(all.begin(), all.end(), this));
    }
    // This is a function-local static that every test shares. Each test must leave it empty, and
    // TearDown checks that it does.
    static std::vector<ScriptedExpert*>& live() {
        static std::vector<ScriptedExpert*> experts;
        return experts;
    }

    // enter records the call before any scripted failure runs, so a throwing failure leaves the
    // GUID unwritten while the call still appears in calls.
    void getGUID(_GUID* guid) override {
        enter("getGUID");
        *guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    }
    // The comma operator runs enter first and then yields the literal. A failure that throws
    // therefore stops the literal from being returned.
    std::string getProductName() override { return enter("getProductName"), "Product"; }
    std::string getVersion() override { return enter("getVersion"), "1.0"; }
    std::string getName() override { return enter("getName"), "expert"; }
    // This appends to out rather than replacing it. With names left empty the adapter answers 1
    // and leaves its out pointer alone, as the enumeration test checks.
    void getItemNames(std::vector<std::string>& out) override {
        enter("getItemNames");
        out.insert(out.end(), names.begin(), names.end());
    }
    // Bags are pushed one at a time, and the throw comes after the bag numbered failAfterBags. For
    // example, with bagCount 3 and failAfterBags 2, out holds two bags when the exception leaves,
    // and the adapter must release both.
    void getAllItemProperties(std::vector<IpqSysPropertyBag4*>& out) override {
        enter("getAllItemProperties");
        for (size_t i = 0; i < bagCount; ++i) {
            out.push_back(newBag());
            if (i + 1 == failAfterBags) {
                throw std::runtime_error("reading the next item failed");
            }
        }
    }
    // The bag comes back with a reference that the caller must release, while bagsMade keeps the
    // expert's own reference.
    IpqSysPropertyBag4* getItemProperties(const std::string& name) override {
        enter("getItemProperties " + name);
        return newBag();
    }
    // The tags are stored as the adapter passed them, so the tag test can compare them with the
    // request, including an empty list or repeated tags.
    IpqSysPropertyBag4* getItemPropertiesByTags(const std::string& name,
                                                const std::vector<uint32_t>& tags,
                                                bool asynchronous) override {
        enter("getItemPropertiesByTags " + name + (asynchronous ? " async" : " sync"));
        requestedTags = tags;
        return newBag();
    }
    void setLocale(uint32_t lcid) override { enter("setLocale " + std::to_string(lcid)); }
    // An empty otherItem, the default, is what the adapter turns into a changed flag of 0 and an
    // empty text.
    void renameItem(const std::string& name, const std::string& newName, int32_t,
                    std::string& otherName) override {
        enter("renameItem " + name + " " + newName);
        otherName = otherItem;
    }
    // std::set orders the tags, so {30, 10} reaches the service as 10 then 30.
    void validateItemProperties(const std::string& name, const sysapix::PropertyBagHandle&,
                                std::set<uint32_t>& accepted, std::string& message) override {
        enter("validateItemProperties " + name);
        accepted = tagsOut;
        message = messageOut;
    }
    void setItemProperties(const std::string& name, const sysapix::PropertyBagHandle&,
                           bool& changed, std::string& message) override {
        enter("setItemProperties " + name);
        changed = flagOut;
        message = messageOut;
    }
    void resetItem(const std::string& name, int32_t mode, bool& done,
                   std::string& message) override {
        enter("resetItem " + name + " " + std::to_string(mode));
        done = flagOut;
        message = messageOut;
    }
    // The message is written before the hook may throw. After a fallback, the text handed out is
    // therefore the one from the mode-0 run.
    void selfTestItem(const std::string& name, uint32_t mode, std::string& message) override {
        enter("selfTestItem " + name + " " + std::to_string(mode));
        message = "self-test in mode " + std::to_string(mode);
        if (selfTest) {
            selfTest(mode);
        }
    }
    void selfCalibrateItem(const std::string& name, std::string& message) override {
        enter("selfCalibrateItem " + name);
        message = messageOut;
    }
    // The comma operator again: the call is recorded and failure runs before messageOut is
    // returned.
    std::string queryFirmwareText(const std::string& name, bool, uint32_t) override {
        return enter("queryFirmwareText " + name), messageOut;
    }
    // imageHeld records only whether the adapter passed a non-null image on to the expert.
    void updateFirmwareFromImage(const std::string& name, const std::string&, bool,
                                 const std::string&, kzcom::ComPtr<IUnknown>& image,
                                 bool& outcome) override {
        enter("updateFirmwareFromImage " + name);
        imageHeld = image.get() != nullptr;
        outcome = flagOut;
    }
    void updateFirmwareToVersion(const std::string& name, const std::string&, bool,
                                 const std::string&, bool& current) override {
        enter("updateFirmwareToVersion " + name);
        current = flagOut;
    }
    void submitFirmwareText(const std::string& name, const std::string&) override {
        enter("submitFirmwareText " + name);
    }
    // The fixed values 7 and 8 let a test see that the adapter copies the expert's outputs into
    // its own out parameters.
    void queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                            std::string& message) override {
        enter("queryFirmwareState " + name);
        state = 7;
        second = 8;
        message = messageOut;
    }
    void validateNewItem(const sysapix::PropertyBagHandle&, std::set<uint32_t>& used,
                         std::string& message) override {
        enter("validateNewItem");
        used = tagsOut;
        message = messageOut;
    }
    IpqSysPropertyBag4* createItem(const sysapix::PropertyBagHandle&,
                                   std::string& message) override {
        enter("createItem");
        message = messageOut;
        return newBag();
    }
    void deleteItem(const std::string& name, uint32_t, bool& done, std::string& message) override {
        enter("deleteItem " + name);
        done = flagOut;
        message = messageOut;
    }
    // A status exception through the table; anything else is not this table's to answer.
    int32_t translateCurrentException(std::string* message) override {
        calls.push_back("translateCurrentException");
        try {
            throw;
        } catch (const kzerr::Exception&) {
            if (message != nullptr) {
                *message = kTranslatedText;
            }
            return kTranslatedStatus;
        }
    }

    // This is the handler the adapter passed at construction. Calling notify on it is how a test
    // reaches the registered sink.
    sysapix::NotificationHandler* handler;
    std::vector<std::string> calls;
    std::function<void()> failure;  // run at the start of every operation but translation
    std::function<void(uint32_t mode)> selfTest;
    std::vector<std::string> names;
    size_t bagCount = 0;
    // This is compared with i + 1, a bag count that starts at 1, so 0 never matches.
    size_t failAfterBags = 0;       // 0: never
    std::vector<uint32_t> bagTags;  // the tags every new bag holds
    std::vector<uint32_t> requestedTags;
    std::string otherItem;
    std::set<uint32_t> tagsOut;
    std::string messageOut;
    bool flagOut = false;
    bool imageHeld = false;
    // Each bag the expert creates keeps one reference here, so a test can check afterwards that
    // the adapter released the bags it was given.
    std::vector<ComRef<IpqSysPropertyBag4>> bagsMade;

private:
    void enter(const std::string& call) {
        calls.push_back(call);
        if (failure) {
            failure();
        }
    }
    // Each tag is stored with the tag itself as its value. One reference stays in bagsMade and the
    // detached one is handed to the adapter.
    IpqSysPropertyBag4* newBag() {
        ComRef<IpqSysPropertyBag4> bag = sysapihost::createHostBag();
        for (const uint32_t tag : bagTags) {
            bag->SetUInt32(tag, tag);
        }
        bagsMade.push_back(bag);
        return bag.detach();
    }
};

using Adapter = sysapix::ExpertAdapter<ScriptedExpert>;

// createObject hands back an object with no reference of its own. The AddRef in SetUp and the
// Release in TearDown bring its count back to zero, which TearDown checks.
class ExpertAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Adapter::createObject(&object), 0);
        object->AddRef();
    }
    // object is null when a test has already dropped the last reference itself. Checking live
    // afterwards proves that the object's destruction took its expert along.
    void TearDown() override {
        if (object != nullptr) {
            EXPECT_EQ(static_cast<IpqSysExpert2*>(object)->Release(), 0u);
        }
        EXPECT_TRUE(ScriptedExpert::live().empty());
    }

    Adapter& adapter() { return *object; }
    // Exactly one expert must exist, so this fails before Initialize and after Shutdown.
    ScriptedExpert& expert() {
        EXPECT_EQ(ScriptedExpert::live().size(), 1u);
        return *ScriptedExpert::live().back();
    }
    // The adapter creates its expert only in Initialize, so every test that calls the expert
    // starts here.
    ScriptedExpert& initialized() {
        EXPECT_EQ(adapter().Initialize(), 0);
        return expert();
    }
    // Every text the adapter hands out goes through this helper, which turns it into a UTF-8
    // std::string for comparison.
    static std::string take(wchar_t* text) { return sysapihost::takeServiceString(text); }

    CKZComObject<Adapter>* object = nullptr;
    // This is passed as the IUnknown argument wherever a call needs a property bag or an image.
    ComRef<IpqSysPropertyBag4> bag = sysapihost::createHostBag();
};

// One call of the adapter, for tables.
struct Call {
    const char* what;
    // run receives the fixture's bag as its second argument, so the table lambdas need not capture
    // it.
    std::function<HRESULT(Adapter&, IUnknown* bag)> run;
};

// The expert's recorded calls show this name as the narrow string PCI:5-0.0, which checks the
// adapter's conversion of names.
const wchar_t kName[] = L"PCI:5-0.0";

// Each entry passes null in exactly one pointer parameter. Every call must answer E_POINTER
// without the expert being asked and without any text being handed out.
TEST_F(ExpertAdapterTest, EachNullPointerIsRefusedBeforeTheExpertIsAsked) {
    ScriptedExpert& scripted = initialized();
    wchar_t* text = nullptr;
    int32_t number = 0;
    IpqSysPropertyBag4* out = nullptr;
    IpqSysEnumPropertyTag* tags = nullptr;
    // A non-null tag with a count of 1 makes sure the only null pointer in each ByTags call is the
    // one under test.
    const uint32_t tag = 1;
    const std::vector<Call> calls = {
        {"GetGUID", [](Adapter& a, IUnknown*) { return a.GetGUID(nullptr); }},
        {"EnumerateItemProperties",
         [](Adapter& a, IUnknown*) { return a.EnumerateItemProperties(nullptr); }},
        {"EnumerateItemNames", [](Adapter& a, IUnknown*) { return a.EnumerateItemNames(nullptr); }},
        {"GetItemProperties name",
         [&](Adapter& a, IUnknown*) { return a.GetItemProperties(nullptr, &out); }},
        {"GetItemProperties out",
         [](Adapter& a, IUnknown*) { return a.GetItemProperties(kName, nullptr); }},
        {"GetItemPropertiesByTags name",
         [&](Adapter& a, IUnknown*) {
             return a.GetItemPropertiesByTags(nullptr, 1, &tag, 0, &out);
         }},
        {"GetItemPropertiesByTags tags",
         [&](Adapter& a, IUnknown*) {
             // A null tag array is refused even with a count of 0.
             return a.GetItemPropertiesByTags(kName, 0, nullptr, 0, &out);
         }},
        {"GetItemPropertiesByTags out",
         [&](Adapter& a, IUnknown*) {
             return a.GetItemPropertiesByTags(kName, 1, &tag, 0, nullptr);
         }},
        {"RenameItem name",
         [&](Adapter& a, IUnknown*) { return a.RenameItem(nullptr, L"b", 0, &number, &text); }},
        {"RenameItem new name",
         [&](Adapter& a, IUnknown*) { return a.RenameItem(kName, nullptr, 0, &number, &text); }},
        {"RenameItem changed",
         [&](Adapter& a, IUnknown*) { return a.RenameItem(kName, L"b", 0, nullptr, &text); }},
        {"RenameItem other name",
         [&](Adapter& a, IUnknown*) { return a.RenameItem(kName, L"b", 0, &number, nullptr); }},
        {"ValidateItemProperties name",
         [&](Adapter& a, IUnknown* b) {
             return a.ValidateItemProperties(nullptr, b, &tags, &text);
         }},
        {"ValidateItemProperties bag",
         [&](Adapter& a, IUnknown*) {
             return a.ValidateItemProperties(kName, nullptr, &tags, &text);
         }},
        {"ValidateItemProperties accepted",
         [&](Adapter& a, IUnknown* b) {
             return a.ValidateItemProperties(kName, b, nullptr, &text);
         }},
        {"SetItemProperties name",
         [&](Adapter& a, IUnknown* b) { return a.SetItemProperties(nullptr, b, &number); }},
        {"SetItemProperties bag",
         [&](Adapter& a, IUnknown*) { return a.SetItemProperties(kName, nullptr, &number); }},
        {"SetItemProperties changed",
         [&](Adapter& a, IUnknown* b) { return a.SetItemProperties(kName, b, nullptr); }},
        {"Reset", [](Adapter& a, IUnknown*) { return a.Reset(nullptr, 0); }},
        {"Reset2", [&](Adapter& a, IUnknown*) { return a.Reset2(nullptr, 0, &number, &text); }},
        {"SelfTest", [&](Adapter& a, IUnknown*) { return a.SelfTest(nullptr, 0, &text); }},
        {"SelfCalibrate", [&](Adapter& a, IUnknown*) { return a.SelfCalibrate(nullptr, &text); }},
        {"ValidateNewItem bag",
         [&](Adapter& a, IUnknown*) { return a.ValidateNewItem(nullptr, &tags, &text); }},
        {"ValidateNewItem used",
         [&](Adapter& a, IUnknown* b) { return a.ValidateNewItem(b, nullptr, &text); }},
        {"CreateItem bag",
         [&](Adapter& a, IUnknown*) { return a.CreateItem(nullptr, &text, &out); }},
        {"CreateItem out",
         [&](Adapter& a, IUnknown* b) { return a.CreateItem(b, &text, nullptr); }},
        {"DeleteItem",
         [&](Adapter& a, IUnknown*) { return a.DeleteItem(nullptr, 0, &number, &text); }},
        {"QueryFirmwareText name",
         [&](Adapter& a, IUnknown*) { return a.QueryFirmwareText(nullptr, 0, 0, &text); }},
        {"QueryFirmwareText out",
         [](Adapter& a, IUnknown*) { return a.QueryFirmwareText(kName, 0, 0, nullptr); }},
        {"UpdateFirmwareFromImage name",
         [](Adapter& a, IUnknown* b) {
             return a.UpdateFirmwareFromImage(nullptr, L"f", 0, L"s", b);
         }},
        {"UpdateFirmwareFromImage image",
         [](Adapter& a, IUnknown*) {
             return a.UpdateFirmwareFromImage(kName, L"f", 0, L"s", nullptr);
         }},
        {"UpdateFirmwareFromImage first",
         [](Adapter& a, IUnknown* b) {
             return a.UpdateFirmwareFromImage(kName, nullptr, 0, L"s", b);
         }},
        {"UpdateFirmwareFromImage second",
         [](Adapter& a, IUnknown* b) {
             return a.UpdateFirmwareFromImage(kName, L"f", 0, nullptr, b);
         }},
        {"UpdateFirmwareToVersion name",
         [](Adapter& a, IUnknown*) { return a.UpdateFirmwareToVersion(nullptr, L"f", 0, L"2"); }},
        {"UpdateFirmwareToVersion first",
         [](Adapter& a, IUnknown*) { return a.UpdateFirmwareToVersion(kName, nullptr, 0, L"2"); }},
        {"UpdateFirmwareToVersion version",
         [](Adapter& a, IUnknown*) { return a.UpdateFirmwareToVersion(kName, L"f", 0, nullptr); }},
        {"SubmitFirmwareText name",
         [](Adapter& a, IUnknown*) { return a.SubmitFirmwareText(nullptr, L"t"); }},
        {"SubmitFirmwareText text",
         [](Adapter& a, IUnknown*) { return a.SubmitFirmwareText(kName, nullptr); }},
        {"QueryFirmwareState name",
         [&](Adapter& a, IUnknown*) {
             return a.QueryFirmwareState(nullptr, &number, &number, &text);
         }},
        {"QueryFirmwareState state",
         [&](Adapter& a, IUnknown*) {
             return a.QueryFirmwareState(kName, nullptr, &number, &text);
         }},
    };
    for (const Call& call : calls) {
        EXPECT_EQ(call.run(adapter(), bag.get()), kE_POINTER) << call.what;
    }
    // An empty record also rules out translateCurrentException, so the refusal happens before any
    // call is made and before any failure is translated.
    EXPECT_EQ(scripted.calls, std::vector<std::string>()) << "the expert was asked";
    // No entry wrote text, so no string was handed out that would need freeing.
    EXPECT_EQ(text, nullptr);
}

// Every operation except SetNotificationHandler, Initialize and Shutdown must answer E_UNEXPECTED,
// both before the first Initialize and after Shutdown.
TEST_F(ExpertAdapterTest, OutsideInitializeAndShutdownOnlyTheLifecycleCallsAnswer) {
    ComRef<sysapihost::RecordingSink> sink = sysapihost::RecordingSink::create();
    wchar_t* text = nullptr;
    int32_t number = 0;
    _GUID guid{};
    IpqSysPropertyBag4* out = nullptr;
    IpqSysEnumStringList* names = nullptr;
    IpqSysEnumPropertyTag* tags = nullptr;
    ComRef<sysapihost::Collector> collector = sysapihost::Collector::create();
    const uint32_t tag = 1;
    const std::vector<Call> calls = {
        {"GetGUID", [&](Adapter& a, IUnknown*) { return a.GetGUID(&guid); }},
        {"GetProductName", [&](Adapter& a, IUnknown*) { return a.GetProductName(&text); }},
        {"GetVersion", [&](Adapter& a, IUnknown*) { return a.GetVersion(&text); }},
        {"GetName", [&](Adapter& a, IUnknown*) { return a.GetName(&text); }},
        {"SetLocale", [](Adapter& a, IUnknown*) { return a.SetLocale(1031); }},
        {"EnumerateItemProperties",
         [&](Adapter& a, IUnknown*) { return a.EnumerateItemProperties(collector.get()); }},
        {"EnumerateItemNames", [&](Adapter& a, IUnknown*) { return a.EnumerateItemNames(&names); }},
        {"GetItemProperties",
         [&](Adapter& a, IUnknown*) { return a.GetItemProperties(kName, &out); }},
        {"GetItemPropertiesByTags",
         [&](Adapter& a, IUnknown*) { return a.GetItemPropertiesByTags(kName, 1, &tag, 1, &out); }},
        {"RenameItem",
         [&](Adapter& a, IUnknown*) { return a.RenameItem(kName, L"b", 0, &number, &text); }},
        {"ValidateItemProperties",
         [&](Adapter& a, IUnknown* b) { return a.ValidateItemProperties(kName, b, &tags, &text); }},
        {"SetItemProperties",
         [&](Adapter& a, IUnknown* b) { return a.SetItemProperties(kName, b, &number); }},
        {"Reset", [](Adapter& a, IUnknown*) { return a.Reset(kName, 0); }},
        {"Reset2", [&](Adapter& a, IUnknown*) { return a.Reset2(kName, 0, &number, &text); }},
        {"SelfTest", [&](Adapter& a, IUnknown*) { return a.SelfTest(kName, 3, &text); }},
        {"SelfCalibrate", [&](Adapter& a, IUnknown*) { return a.SelfCalibrate(kName, &text); }},
        {"ValidateNewItem",
         [&](Adapter& a, IUnknown* b) { return a.ValidateNewItem(b, &tags, &text); }},
        {"CreateItem", [&](Adapter& a, IUnknown* b) { return a.CreateItem(b, &text, &out); }},
        {"DeleteItem",
         [&](Adapter& a, IUnknown*) { return a.DeleteItem(kName, 0, &number, &text); }},
        {"QueryFirmwareText",
         [&](Adapter& a, IUnknown*) { return a.QueryFirmwareText(kName, 0, 0, &text); }},
        {"UpdateFirmwareFromImage",
         [](Adapter& a, IUnknown* b) {
             return a.UpdateFirmwareFromImage(kName, L"f", 0, L"s", b);
         }},
        {"UpdateFirmwareToVersion",
         [](Adapter& a, IUnknown*) { return a.UpdateFirmwareToVersion(kName, L"f", 0, L"2"); }},
        {"SubmitFirmwareText",
         [](Adapter& a, IUnknown*) { return a.SubmitFirmwareText(kName, L"t"); }},
        {"QueryFirmwareState",
         [&](Adapter& a, IUnknown*) {
             return a.QueryFirmwareState(kName, &number, &number, &text);
         }},
    };
    // text is taken and reset after each call, so a message from one call cannot hide a missing
    // one from the next.
    auto expectUnexpected = [&](const char* when) {
        for (const Call& call : calls) {
            EXPECT_EQ(call.run(adapter(), bag.get()), kE_UNEXPECTED) << call.what << " " << when;
            // A message parameter is told why; a result text stays unset.
            if (text != nullptr) {
                EXPECT_NE(take(text), "") << call.what << " " << when;
                text = nullptr;
            }
        }
        // None of the out parameters that hand back objects may be set when the call is refused.
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(names, nullptr);
        EXPECT_EQ(tags, nullptr);
        EXPECT_TRUE(collector->bags().empty());
    };

    // No expert exists yet, yet setting or clearing the sink and a Shutdown without Initialize
    // still answer 0.
    expectUnexpected("before Initialize");
    EXPECT_EQ(adapter().SetNotificationHandler(sink.get()), 0);
    EXPECT_EQ(adapter().SetNotificationHandler(nullptr), 0);
    EXPECT_EQ(adapter().Shutdown(), 0);

    ScriptedExpert& scripted = initialized();
    EXPECT_EQ(adapter().GetName(&text), 0);
    EXPECT_EQ(take(text), "expert");
    text = nullptr;
    EXPECT_EQ(adapter().Shutdown(), 0);
    // Shutdown destroyed the expert. scripted is only streamed as an address here and is never
    // used after this point.
    EXPECT_TRUE(ScriptedExpert::live().empty()) << &scripted;
    expectUnexpected("after Shutdown");
}

TEST_F(ExpertAdapterTest, AStatusFailureIsTranslatedByTheExpertWithItsMessage) {
    ScriptedExpert& scripted = initialized();
    // Every expert operation now throws kzerr::Exception on entry, which sends the adapter down
    // its translation path.
    scripted.failure = [] { throw kzerr::Exception(); };
    wchar_t* message = nullptr;
    int32_t done = -1;
    EXPECT_EQ(adapter().Reset2(kName, 1, &done, &message), kTranslatedStatus);
    EXPECT_EQ(take(message), kTranslatedText);
    // The failure leaves the done flag at the caller's -1.
    EXPECT_EQ(done, -1);
    // Without a message parameter only the code comes back.
    EXPECT_EQ(adapter().Reset(kName, 1), kTranslatedStatus);
    // Translation runs for Reset as well, even though Reset has no message parameter to fill.
    EXPECT_EQ(scripted.calls.back(), "translateCurrentException");
}

// No failure leaves the service's message empty: what the exception says, or what its HRESULT
// means.
TEST_F(ExpertAdapterTest, OtherFailuresAnswerByTheirKindWithAMessageOfTheirOwn) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        HRESULT expected;
        const char* message;
    };
    // Each case runs through SelfCalibrate, which has a message parameter, and GetItemProperties,
    // which hands back a bag.
    const std::vector<Case> cases = {
        {"no such item", [] { throw sysapix::ItemNotExistException(SYSAPIX_SOURCE_LOCATION()); },
         kNoItem, "There is no item of this name."},
        {"out of memory", [] { throw std::bad_alloc(); }, kE_OUTOFMEMORY, "Out of memory."},
        {"another std::exception", [] { throw std::runtime_error("x"); }, kE_FAIL, "x"},
        {"a thrown int", [] { throw static_cast<int>(0x80040390u); },
         static_cast<HRESULT>(0x80040390u), "The operation failed (HRESULT 0x80040390)."},
        {"anything else", [] { throw 3.5; }, kE_FAIL, "The operation failed (HRESULT 0x80004005)."},
    };
    ScriptedExpert& scripted = initialized();
    for (const Case& c : cases) {
        // Each case replaces the previous failure, so only one kind of exception is thrown at a
        // time.
        scripted.failure = c.raise;
        wchar_t* message = nullptr;
        EXPECT_EQ(adapter().SelfCalibrate(kName, &message), c.expected) << c.what;
        EXPECT_EQ(take(message), c.message) << c.what;
        IpqSysPropertyBag4* out = nullptr;
        EXPECT_EQ(adapter().GetItemProperties(kName, &out), c.expected) << c.what;
        // On failure the bag pointer stays null, so the caller is handed no bag to release.
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

TEST_F(ExpertAdapterTest, ARefusedSelfTestModeFallsBackToModeZero) {
    ScriptedExpert& scripted = initialized();
    // rfind at position 0 is a prefix test, so this counts every selfTestItem call in the record.
    auto selfTests = [&] {
        return std::count_if(
            scripted.calls.begin(), scripted.calls.end(),
            [](const std::string& call) { return call.rfind("selfTest", 0) == 0; });
    };
    // A refusal may come as a typed exception or as a thrown HRESULT, and both must lead to the
    // fallback.
    const std::vector<std::function<void()>> refusals = {
        [] { throw sysapix::InvalidModeException(SYSAPIX_SOURCE_LOCATION()); },
        [] { throw kModeRefused; },
    };
    for (const auto& refuse : refusals) {
        scripted.calls.clear();
        // refuse is captured by reference. The loop variable outlives the hook's use within the
        // same iteration.
        scripted.selfTest = [&](uint32_t mode) {
            if (mode != 0) {
                refuse();
            }
        };
        wchar_t* message = nullptr;
        // Mode 2 is refused and the rerun at mode 0 succeeds, so the answer is kModeFellBack and
        // the message is the mode-0 run's.
        EXPECT_EQ(adapter().SelfTest(kName, 2, &message), kModeFellBack);
        EXPECT_EQ(take(message), "self-test in mode 0");
        EXPECT_EQ(scripted.calls, (std::vector<std::string>{"selfTestItem PCI:5-0.0 2",
                                                            "selfTestItem PCI:5-0.0 0"}));
    }

    // Mode 0 refused is no reason for a second run.
    scripted.calls.clear();
    scripted.selfTest = [](uint32_t) { throw kModeRefused; };
    // The requested mode was already 0, so the refusal is returned as it is and no rerun happens.
    // A null message parameter is allowed here.
    EXPECT_EQ(adapter().SelfTest(kName, 0, nullptr), kModeRefused);
    EXPECT_EQ(selfTests(), 1);

    // Nor is any other failure; a failing second run is what the caller gets.
    scripted.calls.clear();
    scripted.selfTest = [](uint32_t) { throw std::runtime_error("module does not answer"); };
    // The runtime_error is not a mode refusal, so it answers E_FAIL after a single run.
    EXPECT_EQ(adapter().SelfTest(kName, 1, nullptr), kE_FAIL);
    EXPECT_EQ(selfTests(), 1);
    scripted.calls.clear();
    scripted.selfTest = [](uint32_t mode) {
        throw mode != 0 ? kModeRefused : static_cast<HRESULT>(0x80040391u);
    };
    // Mode 1 is refused, then mode 0 throws a different HRESULT. The caller gets the second run's
    // code after two runs.
    EXPECT_EQ(adapter().SelfTest(kName, 1, nullptr), static_cast<HRESULT>(0x80040391u));
    EXPECT_EQ(selfTests(), 2);

    scripted.selfTest = nullptr;
    wchar_t* message = nullptr;
    // Without a hook, mode 1 runs as asked, and the answer is 0 rather than the fallback code.
    EXPECT_EQ(adapter().SelfTest(kName, 1, &message), 0);
    EXPECT_EQ(take(message), "self-test in mode 1");
}

// The expert's bags hold tags 10 and 20. All requested tags present gives 0, some gives 1, none
// gives kNoValue, and repeated or absent tags still give 0.
TEST_F(ExpertAdapterTest, AQueryByTagsAnswersByWhichTagsTheBagHolds) {
    ScriptedExpert& scripted = initialized();
    scripted.bagTags = {10, 20};
    struct Case {
        std::vector<uint32_t> tags;
        HRESULT expected;
    };
    const std::vector<Case> cases = {
        {{10, 20}, 0}, {{10, 30}, 1}, {{30, 40}, kNoValue}, {{}, 0}, {{20, 20}, 0}};
    // An empty request passes a count of 0 with a non-null pointer, since a null tag pointer is
    // refused.
    const uint32_t anyTag = 0;
    for (const Case& c : cases) {
        IpqSysPropertyBag4* out = nullptr;
        EXPECT_EQ(
            adapter().GetItemPropertiesByTags(kName, static_cast<uint32_t>(c.tags.size()),
                                              c.tags.empty() ? &anyTag : c.tags.data(), 1, &out),
            c.expected);
        // The bag is returned even when the answer is kNoValue, so the caller must release it in
        // every case.
        ASSERT_NE(out, nullptr) << "the bag comes back in every case";
        EXPECT_EQ(scripted.requestedTags, c.tags);
        out->Release();
    }
    // Passing 1 for the asynchronous argument is recorded as async.
    EXPECT_EQ(scripted.calls.back(), "getItemPropertiesByTags PCI:5-0.0 async");
}

TEST_F(ExpertAdapterTest, NamesAndBagsOfAllItemsReachTheService) {
    ScriptedExpert& scripted = initialized();
    // This marker pointer is never dereferenced. It only shows that the adapter leaves the out
    // parameter alone when there are no names.
    IpqSysEnumStringList* untouched = reinterpret_cast<IpqSysEnumStringList*>(&scripted);
    IpqSysEnumStringList* names = untouched;
    EXPECT_EQ(adapter().EnumerateItemNames(&names), 1);
    EXPECT_EQ(names, untouched);
    ComRef<sysapihost::Collector> collector = sysapihost::Collector::create();
    // With bagCount still 0, enumerating bags also answers 1.
    EXPECT_EQ(adapter().EnumerateItemProperties(collector.get()), 1);

    // The second name holds bytes outside ASCII, which must come back through readNames unchanged.
    scripted.names = {"PCI:5-0.0", "\xC3\xA4-simulated"};
    ComRef<IpqSysEnumStringList> enumerator;
    ASSERT_EQ(adapter().EnumerateItemNames(enumerator.out()), 0);
    EXPECT_EQ(sysapihost::readNames(enumerator.get()), scripted.names);

    scripted.bagCount = 3;
    ASSERT_EQ(adapter().EnumerateItemProperties(collector.get()), 0);
    EXPECT_EQ(collector->bags().size(), 3u);
    EXPECT_EQ(collector->otherCalls(), 0);
    // Replacing the collector drops whatever references it held, so the count check below sees
    // only the expert's reference.
    collector = sysapihost::Collector::create();
    for (const auto& made : scripted.bagsMade) {
        // Only the expert's list still holds them: the adapter released its references.
        made->AddRef();
        EXPECT_EQ(made->Release(), 1u);
    }

    // A failure part-way hands nothing to the collector and leaks no bag.
    scripted.bagsMade.clear();
    // Two bags are made and then a runtime_error is thrown, which the adapter answers with E_FAIL.
    scripted.failAfterBags = 2;
    EXPECT_EQ(adapter().EnumerateItemProperties(collector.get()), kE_FAIL);
    EXPECT_TRUE(collector->bags().empty());
    ASSERT_EQ(scripted.bagsMade.size(), 2u);
    for (const auto& made : scripted.bagsMade) {
        made->AddRef();
        EXPECT_EQ(made->Release(), 1u);
    }
}

// The expert's outputs for each change are checked against the flags, texts and enumerators the
// adapter hands back.
TEST_F(ExpertAdapterTest, AnswersOfChangesCarryTheExpertsResults) {
    ScriptedExpert& scripted = initialized();
    int32_t number = -1;
    wchar_t* text = nullptr;

    // The wide name reaches the expert as UTF-8, as the record checked below shows.
    EXPECT_EQ(adapter().RenameItem(kName, L"Neu\u00DF", 0, &number, &text), 0);
    // The changed flag is 0 because the expert named no other item. Naming one sets the flag to 1
    // and puts that name in the text.
    EXPECT_EQ(number, 0);
    EXPECT_EQ(take(text), "") << "no other item gives an empty text, not null";
    scripted.otherItem = "PCI:6-0.0";
    EXPECT_EQ(adapter().RenameItem(kName, L"x", 0, &number, &text), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(take(text), "PCI:6-0.0");
    EXPECT_EQ(scripted.calls.front(), "renameItem PCI:5-0.0 Neu\xC3\x9F");

    // No tag accepted: S_FALSE, no enumerator, the message all the same.
    scripted.messageOut = "nothing to take";
    IpqSysEnumPropertyTag* none = nullptr;
    // tagsOut is still empty, so the answer is 1 with no enumerator, while messageOut still comes
    // back.
    EXPECT_EQ(adapter().ValidateItemProperties(kName, bag.get(), &none, &text), 1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(take(text), "nothing to take");
    scripted.tagsOut = {30, 10};
    ComRef<IpqSysEnumPropertyTag> accepted;
    // A null message parameter is accepted.
    EXPECT_EQ(adapter().ValidateNewItem(bag.get(), accepted.out(), nullptr), 0);
    EXPECT_EQ(sysapihost::readTags(accepted.get()), (std::vector<uint32_t>{10, 30}));

    scripted.flagOut = true;
    EXPECT_EQ(adapter().SetItemProperties(kName, bag.get(), &number), 0);
    EXPECT_EQ(number, 1);
    // With flagOut true, deleting answers 0 and both firmware updates below answer 1. The message
    // parameters may be null.
    EXPECT_EQ(adapter().DeleteItem(kName, 0, &number, nullptr), 0);
    EXPECT_EQ(adapter().UpdateFirmwareFromImage(kName, L"f", 1, L"s", bag.get()), 1);
    EXPECT_TRUE(scripted.imageHeld);
    EXPECT_EQ(adapter().UpdateFirmwareToVersion(kName, L"f", 1, L"2"), 1);
    int32_t state = 0;
    // The second state and the message parameter may both be null, while state still receives the
    // expert's 7.
    EXPECT_EQ(adapter().QueryFirmwareState(kName, &state, nullptr, nullptr), 0);
    EXPECT_EQ(state, 7);

    ComRef<IpqSysPropertyBag4> created;
    EXPECT_EQ(adapter().CreateItem(bag.get(), nullptr, created.out()), 0);
    EXPECT_TRUE(created);

    // A request that is not a bag never reaches the expert.
    ComRef<sysapihost::RecordingSink> notABag = sysapihost::RecordingSink::create();
    scripted.calls.clear();
    // The sink cannot serve as a bag, so the adapter's failure path runs.
    // translateCurrentException does not handle that exception, which leaves E_UNEXPECTED, and no
    // expert operation is called.
    EXPECT_EQ(adapter().SetItemProperties(kName, notABag.get(), &number), kE_UNEXPECTED);
    EXPECT_EQ(scripted.calls, std::vector<std::string>{"translateCurrentException"});
}

// When the wide copy of the message cannot be allocated, the call answers E_OUTOFMEMORY and hands
// out neither the text nor the tags or bag it had already obtained.
TEST_F(ExpertAdapterTest, AMessageThatCannotBeCopiedOutLeavesNothingHandedOut) {
    ScriptedExpert& scripted = initialized();
    scripted.tagsOut = {10};
    // A message long enough that only its wide copy allocates this size.
    scripted.messageOut = std::string(777, 'm');
    // The wide copy needs the characters plus a terminator, so with a 2-byte wchar_t this comes to
    // (777 + 1) * 2 = 1556 bytes, and with a 4-byte wchar_t to 3112.
    const std::size_t wideCopy = (scripted.messageOut.size() + 1) * sizeof(wchar_t);

    const Call calls[] = {
        {"ValidateItemProperties",
         [](Adapter& a, IUnknown* b) {
             IpqSysEnumPropertyTag* tags = nullptr;
             wchar_t* text = nullptr;
             const HRESULT answer = a.ValidateItemProperties(kName, b, &tags, &text);
             EXPECT_EQ(tags, nullptr);
             EXPECT_EQ(text, nullptr);
             return answer;
         }},
        {"ValidateNewItem",
         [](Adapter& a, IUnknown* b) {
             IpqSysEnumPropertyTag* tags = nullptr;
             wchar_t* text = nullptr;
             const HRESULT answer = a.ValidateNewItem(b, &tags, &text);
             EXPECT_EQ(tags, nullptr);
             EXPECT_EQ(text, nullptr);
             return answer;
         }},
        {"CreateItem",
         [](Adapter& a, IUnknown* b) {
             IpqSysPropertyBag4* created = nullptr;
             wchar_t* text = nullptr;
             const HRESULT answer = a.CreateItem(b, &text, &created);
             EXPECT_EQ(created, nullptr);
             EXPECT_EQ(text, nullptr);
             return answer;
         }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        // These two settings arm the failing allocator for allocations of exactly the copy's size.
        sysapitest::failingAllocationPasses = 0;
        sysapitest::failingAllocationSize = wideCopy;
        EXPECT_EQ(call.run(adapter(), bag.get()), kE_OUTOFMEMORY);
        // The allocator clears the size once it has failed an allocation, so 0 here proves that
        // the copy was the allocation that failed.
        EXPECT_EQ(sysapitest::failingAllocationSize, 0u) << "the copy did not fail";
        // This disarms the allocator in case the copy never happened, so the next entry starts
        // clean.
        sysapitest::failingAllocationSize = 0;
    }
    // The bag that the expert made has only the expert's own reference left; a leaked
    // enumerator shows in the sanitizer build.
    ASSERT_FALSE(scripted.bagsMade.empty());
    // AddRef returning 2 means only bagsMade held the created bag, so the adapter released its own
    // reference after the copy failed.
    EXPECT_EQ(scripted.bagsMade.back()->AddRef(), 2u);
    scripted.bagsMade.back()->Release();
}

TEST_F(ExpertAdapterTest, ASecondInitializeReplacesTheExpertAndShutdownSilencesTheSink) {
    ScriptedExpert& first = initialized();
    ComRef<sysapihost::RecordingSink> sink = sysapihost::RecordingSink::create();
    ASSERT_EQ(adapter().SetNotificationHandler(sink.get()), 0);
    EXPECT_EQ(adapter().SetLocale(1031), 0);
    EXPECT_EQ(first.calls, std::vector<std::string>{"setLocale 1031"});

    // Initialize again, without a Shutdown, destroys the first expert, since expert() requires
    // exactly one to be live.
    EXPECT_EQ(adapter().Initialize(), 0);
    ScriptedExpert& second = expert();
    EXPECT_NE(&second, &first);
    EXPECT_TRUE(second.calls.empty());
    // The sink stays registered across it, and is told the object's primary pointer.
    second.handler->notify(1, "PCI:5-0.0");
    ASSERT_EQ(sink->count(), 1u);
    EXPECT_EQ(sink->notifications()[0].sender, static_cast<IpqSysExpert2*>(object));
    EXPECT_EQ(sink->notifications()[0].names, std::vector<std::string>{"PCI:5-0.0"});

    EXPECT_EQ(adapter().Shutdown(), 0);
    EXPECT_EQ(adapter().Initialize(), 0);
    // After Shutdown and a fresh Initialize the sink is no longer registered, so the count stays
    // at 1.
    expert().handler->notify(2, "PCI:5-0.0");
    EXPECT_EQ(sink->count(), 1u);
}

TEST_F(ExpertAdapterTest, TheLastReleaseTakesTheExpertAlong) {
    initialized();
    EXPECT_EQ(static_cast<IpqSysExpert2*>(object)->AddRef(), 2u);
    // A Release through the firmware interface lowers the same count as IpqSysExpert2.
    EXPECT_EQ(static_cast<IpqSysExpertFirmware*>(object)->Release(), 1u);
    EXPECT_EQ(static_cast<IpqSysExpert2*>(object)->Release(), 0u);
    // The last reference is gone, so TearDown must not release the object again.
    object = nullptr;
    EXPECT_TRUE(ScriptedExpert::live().empty());
}

}  // namespace
