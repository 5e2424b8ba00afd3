// The configuration plug-in loaded as the service loads it (its stand-in-driver variant), on a
// stand-in driver tree with a 6620 and a 6610 and, at the start of each test, no configuration
// file. The core library is the real one over the stand-in driver, found on the loader path,
// except in the cases named "WithoutCoreLibrary", which run where it cannot be found.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cjson/cJSON.h>

#include "kzdriver/StandinDriver.h"
#include "kzjsonconfig/LockableFile.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/TopologyCaches.h"
#include "support/ConfigurationDirectory.h"
#include "support/Processes.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/ComRef.h"
#include "sysapihost/HostObject.h"
#include "sysapihost/HostBag.h"
#include "sysapihost/PluginLibrary.h"
#include "sysapihost/RecordingSink.h"
#include "sysapihost/ServiceString.h"
#include "sysapihost/ThreadNames.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/WideText.h"

namespace {

using sysapihost::ComRef;

constexpr HRESULT kE_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT kE_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT kE_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kNoValue = static_cast<HRESULT>(0x80040371u);
constexpr HRESULT kNoItem = static_cast<HRESULT>(0x80040375u);

// Tags of the values the road reads and writes.
constexpr uint32_t kVendor = 0x1004000;
constexpr uint32_t kModel = 0x1006000;
constexpr uint32_t kSerialNumber = 0x1007000;
constexpr uint32_t kSimulated = 0x1009000;
constexpr uint32_t kChassis = 0x100A000;
constexpr uint32_t kSlot = 0x100B000;
constexpr uint32_t kItemName = 0x101d000;
constexpr uint32_t kAlias = 0x101f000;
constexpr uint32_t kTopology = 0x10004000;
// No provider of this plug-in serves it.
constexpr uint32_t kUnservedTag = 0x7FF0000;

constexpr int kAdded = 1;
constexpr int kRemoved = 2;

// Set in the child of the two-process test: the file whose existence lets it go on.
constexpr char kGoOnVariable[] = "KZ_PLUGIN_TEST_GO_ON";
// Set in the child that holds the configuration's lock: the configuration file.
constexpr char kHeldFileVariable[] = "KZ_PLUGIN_TEST_HELD_FILE";

// Threads of this process that the plug-in started: "kzswitch_sae" and "kzswitch_sae::..."
// (the kernel keeps 15 bytes of a name; this program's own name begins alike).
size_t pluginThreads() {
    const std::vector<std::string> names = sysapihost::processThreadNames();
    return static_cast<size_t>(std::count_if(names.begin(), names.end(), [](const auto& name) {
        return name == "kzswitch_sae" || name.rfind("kzswitch_sae::", 0) == 0;
    }));
}

std::string text(const sysapihost::BagValues& values, uint32_t tag) {
    const auto found = values.find(tag);
    if (found == values.end()) {
        return "<absent>";
    }
    const auto& wide = std::get<std::optional<std::wstring>>(found->second);
    return wide ? sysapix::wideToUtf8(wide->c_str()) : "<null>";
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The persisted alias of a device in the configuration file, "<absent>" when there is none.
std::string storedAlias(const std::string& path, const std::string& token) {
    cJSON* root = cJSON_Parse(fileText(path).c_str());
    const cJSON* alias = cJSON_GetObjectItem(
        cJSON_GetObjectItem(cJSON_GetObjectItem(root, "devices"), token.c_str()), "alias");
    const std::string result = cJSON_IsString(alias) ? alias->valuestring : "<absent>";
    cJSON_Delete(root);
    return result;
}

// The names of every notification of this kind so far, in order.
std::vector<std::string> heardOf(const sysapihost::RecordingSink& sink, int kind) {
    std::vector<std::string> names;
    for (const sysapihost::Notification& notification : sink.notifications()) {
        if (notification.kind == kind) {
            names.insert(names.end(), notification.names.begin(), notification.names.end());
        }
    }
    return names;
}

// A request for a simulated 6611 in its quad multiplexer topology.
ComRef<IpqSysPropertyBag4> simulated6611() {
    ComRef<IpqSysPropertyBag4> request = sysapihost::createHostBag();
    request->SetBool(kSimulated, 1);
    request->SetString(kVendor, L"korzel");
    request->SetString(kModel, L"KZ PXIe-6611");
    request->SetString(kChassis, L"PXI12");
    request->SetInt32(kSlot, 3);
    request->SetString(kTopology, L"6611/2-Wire Quad 16x1 Mux");
    return request;
}

// Creates the item of `request` through the expert and returns its name.
std::string createItem(IpqSysExpert2* expert, IpqSysPropertyBag4* request) {
    ComRef<IpqSysExpertCreateDelete> creator =
        sysapihost::query<IpqSysExpertCreateDelete>(expert, sysapix::kIID_IpqSysExpertCreateDelete);
    ComRef<IpqSysPropertyBag4> created;
    wchar_t* message = nullptr;
    EXPECT_EQ(creator->CreateItem(request, &message, created.out()), 0)
        << sysapihost::takeServiceString(message);
    sysapihost::freeServiceString(message);
    return created ? text(sysapihost::readBag(created.get()), kItemName) : std::string();
}

HRESULT deleteItem(IpqSysExpert2* expert, const std::string& name) {
    ComRef<IpqSysExpertCreateDelete> creator =
        sysapihost::query<IpqSysExpertCreateDelete>(expert, sysapix::kIID_IpqSysExpertCreateDelete);
    int32_t deleted = 0;
    return creator->DeleteItem(sysapix::utf8ToWideString(name).c_str(), 0, &deleted, nullptr);
}

class PluginTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(configurationFile_);
        tree_.makeNodeFolder();
        module6620_ = tree_.addModule(describeModule(6620, "SN662000", 5));
        module6610_ = tree_.addModule(describeModule(6610, "SN661000", 6));
    }
    void TearDown() override {
        if (expert_) {
            EXPECT_EQ(expert_->Shutdown(), 0);
        }
        expert_.reset();
        EXPECT_EQ(pluginThreads(), 0u);
    }

    static kzdriver::ModuleDescription describeModule(uint32_t model, const char* serial,
                                                      uint32_t bus) {
        kzdriver::ModuleDescription module;
        module.model = model;
        module.serialNumber = serial;
        module.bus.busNumber = bus;
        return module;
    }

    // The item names the expert lists.
    std::vector<std::string> itemNames() {
        ComRef<IpqSysEnumStringList> names;
        EXPECT_EQ(expert_->EnumerateItemNames(names.out()), 0);
        return names ? sysapihost::readNames(names.get()) : std::vector<std::string>();
    }
    sysapihost::BagValues properties(const std::string& name) {
        ComRef<IpqSysPropertyBag4> bag;
        EXPECT_EQ(expert_->GetItemProperties(wide(name).c_str(), bag.out()), 0) << name;
        return bag ? sysapihost::readBag(bag.get()) : sysapihost::BagValues();
    }
    // The name of the listed item with this serial number.
    std::string itemWithSerial(const std::string& serial) {
        for (const std::string& name : itemNames()) {
            if (text(properties(name), kSerialNumber) == serial) {
                return name;
            }
        }
        return "<none>";
    }
    static std::wstring wide(const std::string& name) { return sysapix::utf8ToWideString(name); }

    const std::string directory_ = kztest::makeConfigurationDirectory();
    const std::string configurationFile_ = directory_ + "/kzswitch.config";
    kzdriver::DeviceTree tree_;
    std::string module6620_;
    std::string module6610_;
    sysapihost::PluginLibrary plugin_{KZSWITCH_SAE_PLUGIN};
    ComRef<IpqSysExpert2> expert_ = plugin_.createExpert();
};

TEST(PluginExportTest, ANullArgumentIsRefusedByBothVariants) {
    for (const char* path : {KZSWITCH_SAE_SHIPPED_PLUGIN, KZSWITCH_SAE_PLUGIN}) {
        sysapihost::PluginLibrary plugin(path);
        EXPECT_EQ(plugin.createExpert(nullptr), kE_POINTER) << path;
        void* expert = &plugin;
        ASSERT_EQ(plugin.createExpert(&expert), 0) << path;
        EXPECT_EQ(static_cast<IpqSysExpert2*>(expert)->Release(), 0u) << path;
    }
    EXPECT_EQ(pluginThreads(), 0u);
}

TEST_F(PluginTest, InterfacesShareOnePrimaryPointerAndOneDiagnosticsPointer) {
    IUnknown* primary = static_cast<IpqSysExpert2*>(expert_.get());
    for (const _GUID* iid : {&kzcom::kIID_IUnknown, &sysapix::kIID_IpqSysExpertInfo,
                             &sysapix::kIID_IpqSysExpert, &sysapix::kIID_IpqSysExpert2}) {
        EXPECT_EQ(sysapihost::query<IUnknown>(primary, *iid).get(), primary);
    }
    ComRef<IUnknown> diagnostics =
        sysapihost::query<IUnknown>(primary, sysapix::kIID_IpqSysExpertDiagnostic);
    ASSERT_TRUE(diagnostics);
    EXPECT_NE(diagnostics.get(), primary);
    EXPECT_EQ(sysapihost::query<IUnknown>(primary, sysapix::kIID_IpqSysExpertDiagnostic2).get(),
              diagnostics.get());
    for (const _GUID* iid :
         {&sysapix::kIID_IpqSysExpertPlugPlay, &sysapix::kIID_IpqSysExpertCreateDelete,
          &sysapix::kIID_IpqSysExpertFirmware}) {
        ComRef<IUnknown> other = sysapihost::query<IUnknown>(primary, *iid);
        ASSERT_TRUE(other);
        EXPECT_EQ(sysapihost::identity(other.get()).get(), primary);
    }
    void* out = &out;
    EXPECT_EQ(primary->QueryInterface(sysapix::kIID_IpqSysPropertyBag4, &out), kE_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

// The whole road of an item, from the service's first call to its last release.
TEST_F(PluginTest, TheServiceListsCreatesRenamesDeletesResetsAndSelfTestsItems) {
    // Initialising reads nothing and starts nothing; the identity needs no expert.
    ASSERT_EQ(expert_->Initialize(), 0);
    wchar_t* answer = nullptr;
    ASSERT_EQ(expert_->GetName(&answer), 0);
    EXPECT_EQ(sysapihost::takeServiceString(answer), "kz-switch");
    ASSERT_EQ(expert_->GetVersion(&answer), 0);
    EXPECT_EQ(sysapihost::takeServiceString(answer), "23.8");
    ASSERT_EQ(expert_->GetProductName(&answer), 0);
    EXPECT_EQ(sysapihost::takeServiceString(answer), "KZ-SWITCH HX6");
    EXPECT_EQ(pluginThreads(), 0u);
    EXPECT_FALSE(std::filesystem::exists(configurationFile_));

    ComRef<sysapihost::RecordingSink> sink = sysapihost::RecordingSink::create();
    ComRef<IpqSysExpertPlugPlay> plugPlay =
        sysapihost::query<IpqSysExpertPlugPlay>(expert_.get(), sysapix::kIID_IpqSysExpertPlugPlay);
    ASSERT_EQ(plugPlay->SetNotificationHandler(sink.get()), 0);

    // The first item call builds the expert: the two modules of the driver, seven threads.
    const std::vector<std::string> pciItems = itemNames();
    ASSERT_EQ(pciItems.size(), 2u);
    for (const std::string& name : pciItems) {
        EXPECT_EQ(name.rfind("PCI:", 0), 0u) << name;
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
    EXPECT_TRUE(kztest::eventually([] { return pluginThreads() == 7; }));
    EXPECT_TRUE(std::filesystem::exists(configurationFile_));

    // Creation answers the new item's bag; the service hears of it as added.
    const ComRef<IpqSysPropertyBag4> request = simulated6611();
    const std::string simulated = createItem(expert_.get(), request.get());
    ASSERT_FALSE(simulated.empty());
    ASSERT_TRUE(kztest::eventually([&] { return !heardOf(*sink.get(), kAdded).empty(); }));
    EXPECT_EQ(heardOf(*sink.get(), kAdded), std::vector<std::string>{simulated});
    for (const sysapihost::Notification& notification : sink->notifications()) {
        EXPECT_EQ(notification.sender, static_cast<IpqSysExpert2*>(expert_.get()));
    }
    EXPECT_EQ(itemNames().size(), 3u);

    // A rename reaches the file and the item's next answer.
    int32_t otherChanged = -1;
    wchar_t* otherName = nullptr;
    ASSERT_EQ(
        expert_->RenameItem(wide(simulated).c_str(), L"BenchSwitch", 0, &otherChanged, &otherName),
        0);
    EXPECT_EQ(otherChanged, 0);
    EXPECT_EQ(sysapihost::takeServiceString(otherName), "");
    EXPECT_EQ(storedAlias(configurationFile_, simulated), "BenchSwitch");
    EXPECT_EQ(text(properties(simulated), kAlias), "BenchSwitch");

    // Deletion: the service hears of it as removed.
    ASSERT_EQ(deleteItem(expert_.get(), simulated), 0);
    ASSERT_TRUE(kztest::eventually([&] { return !heardOf(*sink.get(), kRemoved).empty(); }));
    EXPECT_EQ(heardOf(*sink.get(), kRemoved), std::vector<std::string>{simulated});
    EXPECT_EQ(itemNames(), pciItems);

    // Reset and self-test of the 6620 go through the core library, in its configured topology.
    const std::string item6620 = itemWithSerial("SN662000");
    const std::string topology = text(properties(item6620), kTopology);
    ASSERT_EQ(topology.rfind("6620/", 0), 0u) << topology;
    ComRef<IpqSysExpertDiagnostic2> diagnostics = sysapihost::query<IpqSysExpertDiagnostic2>(
        expert_.get(), sysapix::kIID_IpqSysExpertDiagnostic2);
    ASSERT_EQ(kzdriver::ModuleControl(module6620_).switchStateSize(), 0u);
    wchar_t* message = nullptr;
    int32_t flag = -1;
    EXPECT_EQ(diagnostics->Reset2(wide(item6620).c_str(), 0, &flag, &message), 0)
        << sysapihost::takeServiceString(message);
    EXPECT_EQ(flag, 0);
    sysapihost::freeServiceString(message);
    message = nullptr;
    const sass::Topology& layout = *sass::topologyCache().get(topology.c_str());
    const size_t relays = sass::relayInformationCache().get(topology.c_str())->size();
    EXPECT_EQ(kzdriver::ModuleControl(module6620_).switchStateSize(),
              sass::computeSwitchStateSize(relays, layout.channelNames.size(),
                                           layout.connectionList.size()));
    EXPECT_EQ(diagnostics->SelfTest(wide(item6620).c_str(), 0, &message), 0)
        << sysapihost::takeServiceString(message);
    sysapihost::freeServiceString(message);

    // Shutdown stops every thread of the plug-in; the last release frees the object.
    EXPECT_EQ(expert_->Shutdown(), 0);
    EXPECT_EQ(pluginThreads(), 0u);
    plugPlay.reset();
    diagnostics.reset();
    EXPECT_EQ(expert_.detach()->Release(), 0u);
}

// A host may load the core library and the plug-in into its global scope, in either order:
// neither takes the other's code, so the plug-in still serves and resets through the core.
TEST_F(PluginTest, ThePluginAndTheCoreLibraryShareAProcessLoadedGlobally) {
    void* core = ::dlopen("libkzhx6.so", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(core, nullptr) << ::dlerror();
    void* global = ::dlopen(KZSWITCH_SAE_PLUGIN, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(global, nullptr) << ::dlerror();
    // Each offers only its own exports.
    EXPECT_EQ(::dlsym(global, "kzhx6_sessionless_reset"), nullptr);
    EXPECT_EQ(::dlsym(core, "createKzswitchSystemAPIExpert"), nullptr);

    ASSERT_EQ(expert_->Initialize(), 0);
    const std::string item = itemWithSerial("SN662000");
    ComRef<IpqSysExpertDiagnostic> diagnostics = sysapihost::query<IpqSysExpertDiagnostic>(
        expert_.get(), sysapix::kIID_IpqSysExpertDiagnostic);
    EXPECT_EQ(diagnostics->Reset(wide(item).c_str(), 0), 0);
    EXPECT_NE(kzdriver::ModuleControl(module6620_).switchStateSize(), 0u);
    EXPECT_EQ(expert_->Shutdown(), 0);
    diagnostics.reset();
    expert_.reset();
    ::dlclose(global);
    ::dlclose(core);
}

TEST_F(PluginTest, CallsOnUnknownItemsUnservedTagsAndMissingFirmwareAnswerTheirCodes) {
    ASSERT_EQ(expert_->Initialize(), 0);
    const std::string item = itemWithSerial("SN661000");
    const std::wstring name = wide(item);
    const std::string aliasBefore = storedAlias(configurationFile_, item);
    ComRef<IpqSysExpertFirmware> firmware =
        sysapihost::query<IpqSysExpertFirmware>(expert_.get(), sysapix::kIID_IpqSysExpertFirmware);
    ComRef<IpqSysPropertyBag4> image = sysapihost::createHostBag();

    IpqSysPropertyBag4* out = nullptr;
    EXPECT_EQ(expert_->GetItemProperties(L"PCI:99-0.0", &out), kNoItem);
    EXPECT_EQ(out, nullptr);

    const uint32_t unserved[] = {kUnservedTag, kUnservedTag + 0x1000};
    ComRef<IpqSysPropertyBag4> bag;
    EXPECT_EQ(expert_->GetItemPropertiesByTags(name.c_str(), 2, unserved, 0, bag.out()), kNoValue);
    ASSERT_TRUE(bag);
    EXPECT_EQ(text(sysapihost::readBag(bag.get()), kSerialNumber), "SN661000");

    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    wchar_t* text = nullptr;
    int32_t number = 0;
    const std::vector<Case> cases = {
        {"QueryFirmwareText",
         [&] { return firmware->QueryFirmwareText(name.c_str(), 0, 0, &text); }, kE_NOTIMPL},
        {"UpdateFirmwareFromImage",
         [&] {
             return firmware->UpdateFirmwareFromImage(name.c_str(), L"a", 0, L"b", image.get());
         },
         kE_NOTIMPL},
        {"UpdateFirmwareToVersion",
         [&] { return firmware->UpdateFirmwareToVersion(name.c_str(), L"a", 0, L"2.0"); },
         kE_NOTIMPL},
        {"SubmitFirmwareText", [&] { return firmware->SubmitFirmwareText(name.c_str(), L"a"); },
         kE_NOTIMPL},
        {"QueryFirmwareState",
         [&] { return firmware->QueryFirmwareState(name.c_str(), &number, nullptr, &text); },
         kE_NOTIMPL},
        {"RenameItem without its changed flag",
         [&] { return expert_->RenameItem(name.c_str(), L"Renamed", 0, nullptr, &text); },
         kE_POINTER},
        {"RenameItem without the other name",
         [&] { return expert_->RenameItem(name.c_str(), L"Renamed", 0, &number, nullptr); },
         kE_POINTER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        sysapihost::freeServiceString(text);
        text = nullptr;
    }
    EXPECT_EQ(storedAlias(configurationFile_, item), aliasBefore);
    EXPECT_EQ(itemWithSerial("SN661000"), item);
}

// A refusal reaches the service with its text from our explanation files, which the plug-in's
// default translator reads below the shared-files directory that its installation file names,
// in the language the service chose; a code without a text in that language has the English one.
TEST_F(PluginTest, ARefusedDeletionIsExplainedInTheServicesLanguage) {
    constexpr HRESULT kPresentDevice = static_cast<HRESULT>(0x8004038Fu);
    constexpr char kPresentEnglish[] = "A device that is present cannot be removed.";
    constexpr char kMissingEnglish[] = "The device entry is not in the configuration.";
    ASSERT_EQ(expert_->Initialize(), 0);
    const std::string present = itemWithSerial("SN662000");
    ComRef<IpqSysExpertCreateDelete> creator =
        sysapihost::query<IpqSysExpertCreateDelete>(expert_.get(), sysapix::kIID_IpqSysExpertCreateDelete);
    struct Case {
        uint32_t lcid;
        std::string item;
        HRESULT expected;
        std::string message;
    };
    const Case cases[] = {
        {1033, present, kPresentDevice, kPresentEnglish},
        {1036, present, kPresentDevice, "Un périphérique présent ne peut pas être supprimé."},
        {1036, "PCI:99-0.0", kNoItem, kMissingEnglish},
        {1031, present, kPresentDevice, kPresentEnglish},  // no German texts at all
        {0, "PCI:99-0.0", kNoItem, kMissingEnglish},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(expert_->SetLocale(c.lcid), 0);
        wchar_t* message = nullptr;
        int32_t deleted = 1;
        EXPECT_EQ(creator->DeleteItem(wide(c.item).c_str(), 0, &deleted, &message), c.expected)
            << c.lcid << " " << c.item;
        EXPECT_EQ(sysapihost::takeServiceString(message), c.message) << c.lcid << " " << c.item;
    }
    EXPECT_EQ(itemWithSerial("SN662000"), present);
}

TEST_F(PluginTest, WithoutCoreLibraryAResetFailsAndItemsAreStillServed) {
    ASSERT_EQ(expert_->Initialize(), 0);
    const std::string item = itemWithSerial("SN662000");
    ComRef<IpqSysExpertDiagnostic> diagnostics = sysapihost::query<IpqSysExpertDiagnostic>(
        expert_.get(), sysapix::kIID_IpqSysExpertDiagnostic);
    EXPECT_EQ(diagnostics->Reset(wide(item).c_str(), 0), kE_FAIL);
    EXPECT_EQ(kzdriver::ModuleControl(module6620_).switchStateSize(), 0u);
    EXPECT_EQ(text(properties(item), kSerialNumber), "SN662000");
}

TEST_F(PluginTest, ASecondInitializeStopsTheRunningExpert) {
    ASSERT_EQ(expert_->Initialize(), 0);
    ASSERT_EQ(itemNames().size(), 2u);
    EXPECT_TRUE(kztest::eventually([] { return pluginThreads() == 7; }));

    ASSERT_EQ(expert_->Initialize(), 0);
    EXPECT_EQ(pluginThreads(), 0u);

    // The next item call builds a new expert over the same file.
    EXPECT_EQ(itemNames().size(), 2u);
    EXPECT_TRUE(kztest::eventually([] { return pluginThreads() == 7; }));
}

// One member of the wrong type fails every load of the shared file, so no expert can be built:
// the service is still told which file, entry and member to mend.
TEST_F(PluginTest, AStoredMemberOfTheWrongTypeIsNamedInTheMessage) {
    std::ofstream(configurationFile_) << R"({"version":1,"oldest_compatible_version":1,)"
                                      << R"("devices":{"bench-0001":{"alias":"Bench",)"
                                      << R"("simulated":"yes"}}})";
    ASSERT_EQ(expert_->Initialize(), 0);
    ComRef<IpqSysExpertCreateDelete> creator = sysapihost::query<IpqSysExpertCreateDelete>(
        expert_.get(), sysapix::kIID_IpqSysExpertCreateDelete);
    const ComRef<IpqSysPropertyBag4> request = simulated6611();
    ComRef<IpqSysPropertyBag4> created;
    wchar_t* message = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(creator->CreateItem(request.get(), &message, created.out()), kE_FAIL);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string text = sysapihost::takeServiceString(message);
    for (const std::string& named :
         {std::string(R"("simulated")"), std::string(R"("bench-0001")"), configurationFile_}) {
        EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
        EXPECT_NE(log.find(named), std::string::npos) << named << " in " << log;
    }
    EXPECT_EQ(pluginThreads(), 0u);
}

// A configuration file that cannot be read fails every load, so no expert can be built: the
// service's message names the file and what is wrong with it.
TEST_F(PluginTest, TheMessageOfAnUnreadableFileNamesTheFileAndTheCause) {
    const std::string head = R"({"version":1,"oldest_compatible_version":1,"devices":)";
    const std::string entry = R"({"alias":"Bench","simulated":true})";
    struct Case {
        const char* what;
        std::string text;
        std::string cause;
    };
    const Case cases[] = {
        {"truncated", head + "{\"Bench\":" + entry.substr(0, 12),
         "it ends before its value is complete"},
        {"not JSON", "version = 1\n", "a parse error at line 1, column 1"},
        {"trailing garbage", head + "{}}\n]]", "a parse error at line 2, column 1"},
        {"raw NUL", head + "{\"Be" + std::string(1, '\0') + "nch\":" + entry + "}}",
         "a NUL byte at line 1, column 58"},
        {"nested 100,000 deep",
         head + "{\"Bench\":" + std::string(100000, '[') + std::string(100000, ']') + "}}",
         "it nests deeper than 1000 levels"},
        {"a top-level array", "[" + head + "{}}]",
         "The top level of the file is not a JSON object"},
        {"a duplicate name", head + "{\"Bench\":" + entry + ",\"Bench\":" + entry + "}}",
         "In the device entry \"Bench\": the file holds two entries of this name"},
    };
    ComRef<IpqSysExpertCreateDelete> creator = sysapihost::query<IpqSysExpertCreateDelete>(
        expert_.get(), sysapix::kIID_IpqSysExpertCreateDelete);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(configurationFile_, std::ios::binary | std::ios::trunc) << c.text;
        ASSERT_EQ(expert_->Initialize(), 0);
        const ComRef<IpqSysPropertyBag4> request = simulated6611();
        ComRef<IpqSysPropertyBag4> created;
        wchar_t* message = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_LT(creator->CreateItem(request.get(), &message, created.out()), 0);
        testing::internal::GetCapturedStderr();
        const std::string text = sysapihost::takeServiceString(message);
        EXPECT_NE(text.find(configurationFile_), std::string::npos) << text;
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        EXPECT_EQ(fileText(configurationFile_), c.text);
    }
}

// Wide text that is not Unicode has no valid UTF-8 form: stored, it would make the shared file
// unreadable to other readers. A new name or alias holding any is refused before anything is
// stored.
TEST_F(PluginTest, NamesThatAreNotUnicodeAreRefusedAndTheFileStaysAsItWas) {
    ASSERT_EQ(expert_->Initialize(), 0);
    const std::string item = itemWithSerial("SN661000");
    const std::string before = fileText(configurationFile_);
    ASSERT_FALSE(before.empty());
    const HRESULT invalidArgument = static_cast<HRESULT>(0x80070057u);
    ComRef<IpqSysExpertCreateDelete> creator = sysapihost::query<IpqSysExpertCreateDelete>(
        expert_.get(), sysapix::kIID_IpqSysExpertCreateDelete);
    for (const wchar_t bad : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                              static_cast<wchar_t>(0x110000)}) {
        const std::wstring name = std::wstring(L"Bench") + bad + L"Switch";
        SCOPED_TRACE(static_cast<uint32_t>(bad));
        int32_t otherChanged = -1;
        wchar_t* otherName = nullptr;
        EXPECT_EQ(expert_->RenameItem(wide(item).c_str(), name.c_str(), 0, &otherChanged,
                                      &otherName),
                  invalidArgument);
        sysapihost::freeServiceString(otherName);

        const ComRef<IpqSysPropertyBag4> request = simulated6611();
        request->SetString(kAlias, name.c_str());
        ComRef<IpqSysPropertyBag4> created;
        wchar_t* message = nullptr;
        EXPECT_EQ(creator->CreateItem(request.get(), &message, created.out()), invalidArgument);
        EXPECT_FALSE(created);
        EXPECT_NE(sysapihost::takeServiceString(message).find("not Unicode"), std::string::npos);
    }
    EXPECT_EQ(fileText(configurationFile_), before);
    EXPECT_EQ(itemNames().size(), 2u);
}

// A hand-edited entry whose name or alias is not UTF-8, or holds a NUL, has no item; the others
// are listed and served, and the file stays as it was. An entry with bytes that are not UTF-8
// is written back unchanged when another changes; one with a NUL, which cannot be, keeps the
// file from changing until it is mended.
TEST_F(PluginTest, AnEntryWhoseNameIsNotUnicodeIsLeftOutAndTheOthersServed) {
    struct Case {
        const char* what;
        std::string token;  // as written in the file
        std::string alias;
        std::string logged;  // how the log names the entry
        bool writable;
    };
    const Case cases[] = {
        {"a name that is not UTF-8", std::string("tok\xc3") + "(en", "HandEdited", "tok\\xC3(en",
         true},
        {"an alias that is not UTF-8", "bench-0001", "\xff\xfe", "bench-0001", true},
        {"a name with an escaped NUL", "Be\\u0000nch", "HandEdited", "Be\\u0000nch", false},
    };
    ComRef<IpqSysExpertCreateDelete> creator = sysapihost::query<IpqSysExpertCreateDelete>(
        expert_.get(), sysapix::kIID_IpqSysExpertCreateDelete);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(configurationFile_);
        ASSERT_EQ(expert_->Initialize(), 0);
        const ComRef<IpqSysPropertyBag4> request = simulated6611();
        const std::string first = createItem(expert_.get(), request.get());
        const std::string second = createItem(expert_.get(), request.get());
        ASSERT_FALSE(second.empty());
        const std::vector<std::string> served = itemNames();
        ASSERT_EQ(served.size(), 4u);
        ASSERT_EQ(expert_->Initialize(), 0);

        // A third simulated entry, a copy of the first under the name and alias of the case.
        cJSON* root = cJSON_Parse(fileText(configurationFile_).c_str());
        cJSON* devices = cJSON_GetObjectItem(root, "devices");
        cJSON* copy = cJSON_Duplicate(cJSON_GetObjectItem(devices, first.c_str()), 1);
        cJSON_ReplaceItemInObject(copy, "alias", cJSON_CreateString("@ALIAS@"));
        cJSON_AddItemToObject(devices, "@TOKEN@", copy);
        char* printed = cJSON_Print(root);
        std::string edited = printed;
        cJSON_free(printed);
        cJSON_Delete(root);
        edited.replace(edited.find("@TOKEN@"), 7, c.token);
        edited.replace(edited.find("@ALIAS@"), 7, c.alias);
        std::ofstream(configurationFile_, std::ios::binary | std::ios::trunc) << edited;

        testing::internal::CaptureStderr();
        const std::vector<std::string> listed = itemNames();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(listed, served);
        EXPECT_NE(text(properties(first), kAlias), "<absent>");
        EXPECT_NE(text(properties(second), kAlias), "<absent>");
        EXPECT_NE(log.find("\"" + c.logged + "\" of " + configurationFile_), std::string::npos)
            << log;
        EXPECT_EQ(fileText(configurationFile_), edited);

        ComRef<IpqSysPropertyBag4> created;
        wchar_t* message = nullptr;
        const HRESULT creation = creator->CreateItem(request.get(), &message, created.out());
        const std::string said = sysapihost::takeServiceString(message);
        const std::string after = fileText(configurationFile_);
        if (c.writable) {
            EXPECT_EQ(creation, 0) << said;
            EXPECT_NE(after.find("\"" + c.token + "\""), std::string::npos);
            EXPECT_NE(after.find("\"" + c.alias + "\""), std::string::npos);
            EXPECT_EQ(itemNames().size(), 5u);
        } else {
            EXPECT_LT(creation, 0);
            EXPECT_NE(said.find("\"" + c.logged + "\""), std::string::npos) << said;
            EXPECT_NE(said.find(configurationFile_), std::string::npos) << said;
            EXPECT_EQ(after, edited);
        }
    }
}

// A host whose sink tears the expert down from inside its first Notify, once let go: Shutdown,
// Initialize and the release of its last reference, each answered in turn.
class TearingDownSink final : public sysapihost::HostObject<IpqSysNotificationHandler> {
public:
    static ComRef<TearingDownSink> create(IpqSysExpert2* expert) {
        return ComRef<TearingDownSink>::adopt(new TearingDownSink(expert));
    }

    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        return answer(iid, out, {&sysapix::kIID_IpqSysNotificationHandler});
    }
    HRESULT Notify(void* /*sender*/, int32_t /*kind*/, IpqSysEnumStringList* /*names*/) override {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [this] { return letGo_; });
        if (!answers_.empty()) {
            return 0;
        }
        answers_ = {expert_->Shutdown(), expert_->Initialize(),
                    static_cast<HRESULT>(expert_->Release())};
        changed_.notify_all();
        return 0;
    }

    void letGo() {
        std::lock_guard<std::mutex> hold(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }
    // The answers of the first Notify, or none when it did not come within 30 s.
    std::vector<HRESULT> answers() {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait_for(hold, std::chrono::seconds(30), [this] { return !answers_.empty(); });
        return answers_;
    }

private:
    explicit TearingDownSink(IpqSysExpert2* expert) : expert_(expert) {}

    IpqSysExpert2* const expert_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool letGo_ = false;
    std::vector<HRESULT> answers_;
};

// Shutdown, Initialize and the last Release called from inside Notify, on the expert's own
// worker, would wait for that worker: each is refused and changes nothing, and the host then
// shuts down and releases from a thread of its own.
TEST_F(PluginTest, TearingTheExpertDownFromInsideNotifyIsRefusedAndLeftToTheHost) {
    ASSERT_EQ(expert_->Initialize(), 0);
    IpqSysExpert2* const expert = expert_.get();
    const ComRef<TearingDownSink> sink = TearingDownSink::create(expert);
    {
        ComRef<IpqSysExpertPlugPlay> plugPlay = sysapihost::query<IpqSysExpertPlugPlay>(
            expert, sysapix::kIID_IpqSysExpertPlugPlay);
        ASSERT_EQ(plugPlay->SetNotificationHandler(sink.get()), 0);
    }
    const ComRef<IpqSysPropertyBag4> request = simulated6611();
    ASSERT_FALSE(createItem(expert, request.get()).empty());
    // The reference the sink releases is the last one.
    expert_.detach();

    sink->letGo();
    const HRESULT unexpected = static_cast<HRESULT>(0x8000FFFFu);
    EXPECT_EQ(sink->answers(), (std::vector<HRESULT>{unexpected, unexpected, unexpected}));
    EXPECT_EQ(pluginThreads(), 7u);

    EXPECT_EQ(expert->Shutdown(), 0);
    EXPECT_EQ(pluginThreads(), 0u);
    EXPECT_EQ(expert->Release(), 0u);
}

// The other process of the next test, on the parent's driver tree and configuration file:
// creates a simulated item, waits until it may go on, and deletes it.
TEST(PluginChild, CreatesAndDeletesAnItem) {
    const char* goOn = std::getenv(kGoOnVariable);
    if (goOn == nullptr) {
        GTEST_SKIP() << "runs only as the child of a two-process test";
    }
    sysapihost::PluginLibrary plugin(KZSWITCH_SAE_PLUGIN);
    ComRef<IpqSysExpert2> expert = plugin.createExpert();
    ASSERT_EQ(expert->Initialize(), 0);
    const ComRef<IpqSysPropertyBag4> request = simulated6611();
    const std::string simulated = createItem(expert.get(), request.get());
    ASSERT_FALSE(simulated.empty());
    ASSERT_TRUE(kztest::eventually([&] { return std::filesystem::exists(goOn); }));
    EXPECT_EQ(deleteItem(expert.get(), simulated), 0);
    EXPECT_EQ(expert->Shutdown(), 0);
}

// The other process of the next test: holds the configuration's lock over a whole transaction
// of its own (it reads when it locks and writes its entry when let go on), as a plug-in in
// another process would.
TEST(PluginChild, HoldsTheLockWhileItAddsAnEntry) {
    const char* path = std::getenv(kHeldFileVariable);
    const char* goOn = std::getenv(kGoOnVariable);
    if (path == nullptr || goOn == nullptr) {
        GTEST_SKIP() << "runs only as the child of a two-process test";
    }
    kzjsonconfig::LockableFile file(path, false);
    file.lock();
    std::string text;
    file.readAll(text);
    std::ofstream(std::string(goOn) + ".held").put('\n');
    ASSERT_TRUE(kztest::eventually([&] { return std::filesystem::exists(goOn); }));
    cJSON* root = cJSON_Parse(text.c_str());
    // Named as its go-on file.
    const std::string token = std::filesystem::path(goOn).filename();
    cJSON* entry = cJSON_AddObjectToObject(cJSON_GetObjectItem(root, "devices"), token.c_str());
    cJSON_AddStringToObject(entry, "alias", "HolderSwitch");
    cJSON_AddBoolToObject(entry, "simulated", 1);
    char* printed = cJSON_Print(root);
    file.writeAll(printed, printed + std::strlen(printed));
    file.unlock();
    cJSON_free(printed);
    cJSON_Delete(root);
}

// Whether a thread of this process waits for a lock of a file (the kernel lists it with "->").
bool thisProcessWaitsForALock() {
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    while (std::getline(locks, line)) {
        if (line.find("->") != std::string::npos && line.find(pid) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Another process holds the configuration's lock for a while, and meanwhile someone removes its
// lock file or puts a new one in its place: the plug-in's creation still waits for the holder,
// and the file keeps the holder's entry and the created one.
TEST_F(PluginTest, ACreationWaitsForTheHolderWhateverBecameOfTheLockFile) {
    ASSERT_EQ(expert_->Initialize(), 0);
    ASSERT_EQ(itemNames().size(), 2u);
    const std::string lockFile = configurationFile_ + ".lock";
    for (const bool replaced : {false, true}) {
        const std::string token =
            replaced ? "holder-lock-file-replaced" : "holder-lock-file-removed";
        SCOPED_TRACE(token);
        const std::string goOn = directory_ + "/" + token;
        const pid_t holder =
            kztest::spawnSelf("PluginChild.HoldsTheLockWhileItAddsAnEntry",
                              {std::string(kHeldFileVariable) + "=" + configurationFile_,
                               std::string(kGoOnVariable) + "=" + goOn});
        ASSERT_NE(holder, 0);
        ASSERT_TRUE(kztest::eventually([&] { return std::filesystem::exists(goOn + ".held"); }));
        if (replaced) {
            std::ofstream(lockFile + ".new").put('\n');
            std::filesystem::rename(lockFile + ".new", lockFile);
        } else {
            std::filesystem::remove(lockFile);
        }

        std::string created;
        std::thread creation([&] {
            const ComRef<IpqSysPropertyBag4> request = simulated6611();
            created = createItem(expert_.get(), request.get());
        });
        const bool waited = kztest::eventually(thisProcessWaitsForALock);
        std::ofstream(goOn).put('\n');
        creation.join();
        EXPECT_EQ(kztest::waitForExit(holder), 0);
        EXPECT_TRUE(waited);

        std::filesystem::remove(goOn);
        std::filesystem::remove(goOn + ".held");

        ASSERT_FALSE(created.empty());
        const std::string stored = fileText(configurationFile_);
        EXPECT_NE(stored.find("\"" + token + "\""), std::string::npos) << stored;
        EXPECT_NE(stored.find("\"" + created + "\""), std::string::npos) << stored;
    }
}

TEST_F(PluginTest, AnotherProcessesCreationAndDeletionReachTheSink) {
    ASSERT_EQ(expert_->Initialize(), 0);
    ComRef<sysapihost::RecordingSink> sink = sysapihost::RecordingSink::create();
    ComRef<IpqSysExpertPlugPlay> plugPlay =
        sysapihost::query<IpqSysExpertPlugPlay>(expert_.get(), sysapix::kIID_IpqSysExpertPlugPlay);
    ASSERT_EQ(plugPlay->SetNotificationHandler(sink.get()), 0);
    const std::vector<std::string> pciItems = itemNames();
    ASSERT_EQ(pciItems.size(), 2u);

    const std::string goOn = directory_ + "/go-on";
    std::filesystem::remove(goOn);
    const pid_t child = kztest::spawnSelf("PluginChild.CreatesAndDeletesAnItem",
                                          {std::string(kGoOnVariable) + "=" + goOn});
    ASSERT_NE(child, 0);
    const bool added = kztest::eventually([&] { return heardOf(*sink.get(), kAdded).size() == 1; });
    std::ofstream(goOn).put('\n');
    ASSERT_EQ(kztest::waitForExit(child), 0);
    ASSERT_TRUE(added);
    ASSERT_TRUE(kztest::eventually([&] { return heardOf(*sink.get(), kRemoved).size() == 1; }));
    std::filesystem::remove(goOn);

    // The child's item, added before it was removed, and no other.
    const std::vector<std::string> addedNames = heardOf(*sink.get(), kAdded);
    EXPECT_EQ(heardOf(*sink.get(), kRemoved), addedNames);
    EXPECT_EQ(std::count(pciItems.begin(), pciItems.end(), addedNames[0]), 0);
    const std::vector<sysapihost::Notification> heard = sink->notifications();
    const auto kindAt = [&](int kind) {
        return std::find_if(heard.begin(), heard.end(),
                            [&](const auto& notification) { return notification.kind == kind; });
    };
    EXPECT_LT(kindAt(kAdded), kindAt(kRemoved));
    EXPECT_EQ(itemNames(), pciItems);
}

}  // namespace
