// Fuzz harness of the configuration file's loader. The input becomes the file, loaded with no
// reported device and no attribute provider, and loaded again from the input with the generic
// attribute providers (no PXI query library) and one reported module. A load fails only with
// kzerr::Exception or a number outside its 32-bit range; a document that loads and commits
// reloads to the same text, and with the providers every entry holds their members.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "errors/Exception.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/GenericAttributeProviders.h"
#include "kzjsonconfig/JSONStorageLocation.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/PXIAliasFactory.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonEquals.h"
#include "kzjsonlh/cJSONHolder.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class NoDevice : public kzjsonconfig::DeviceIteratorInterface {
public:
    void getBusProperty(const char* /*name*/, std::string& /*value*/) override { std::abort(); }
    void getBusProperty(const char* /*name*/, uint32_t* /*value*/) override { std::abort(); }
    void getDeviceProperty(const char* /*name*/, std::string& /*value*/) override { std::abort(); }
    void getDeviceProperty(const char* /*name*/, uint32_t* /*value*/) override { std::abort(); }
    std::string interfacePath() override { std::abort(); }
    std::string persistentToken() override { std::abort(); }
    std::string deviceName() override { std::abort(); }
    void next() override { std::abort(); }
    bool atEnd() override { return true; }
};

// One module as the driver reports it; the corpus stores entries under its token too.
class OneDevice : public kzjsonconfig::DeviceIteratorInterface {
public:
    void getBusProperty(const char* /*name*/, std::string& value) override { value.clear(); }
    void getBusProperty(const char* name, uint32_t* value) override {
        static const std::map<std::string, uint32_t> numbers = {{"pciDeviceID", 0xC4C4},
                                                                {"pciSubsystemID", 30444},
                                                                {"pciBusNumber", 5},
                                                                {"pcieLinkWidth", 1},
                                                                {"pcieMaxLinkWidth", 4}};
        const auto found = numbers.find(name);
        *value = found != numbers.end() ? found->second : 0;
    }
    void getDeviceProperty(const char* /*name*/, std::string& value) override {
        value = "01ABCDEF";
    }
    void getDeviceProperty(const char* /*name*/, uint32_t* value) override { *value = 0; }
    std::string interfacePath() override { return "/dev/kz/kzhx6-5"; }
    std::string persistentToken() override {
        return "PCI:VEN_1AB0&DEV_C4C4&SUBSYS_1AB076EC&REV_01/5";
    }
    std::string deviceName() override { return "kzhx6-5"; }
    void next() override { atEnd_ = true; }
    bool atEnd() override { return atEnd_; }

private:
    bool atEnd_ = false;
};

// The generic attribute providers in the switch expert's order, without a PXI query library.
struct GenericProviders {
    GenericProviders() : aliasFactory(nullptr, "Switch"), providers(&aliasFactory, nullptr) {}

    kzjsonconfig::PXIAliasFactory aliasFactory;
    kzjsonconfig::GenericAttributeProviders providers;
};

// What the providers leave in every entry.
void requireProvided(const kzjsonconfig::ConfigurationData& data) {
    static const std::vector<const char*> persisted = {"simulated",
                                                       "serial_number",
                                                       "uuid",
                                                       "device_id",
                                                       "subsystem_id",
                                                       "pxi_chassis_number",
                                                       "pxi_slot_number",
                                                       "debug_session_configuration",
                                                       "debug_session_server_is_out_of_process"};
    static const std::vector<const char*> volatileMembers = {
        "pci_bus",        "pci_device",         "pci_function",
        "pci_link_width", "pci_max_link_width", "interface_path"};
    for (const auto& [token, entry] : data.deviceEntries()) {
        const cJSON* stored = entry->get(kzjsonconfig::kPersistentStorage);
        const cJSON* now = entry->get(kzjsonconfig::kVolatileStorage);
        for (const char* key : persisted) {
            require(cJSON_GetObjectItem(stored, key) != nullptr);
        }
        for (const char* key : volatileMembers) {
            require(cJSON_GetObjectItem(now, key) != nullptr);
        }
        require(cJSON_IsBool(cJSON_GetObjectItem(now, "is_present")));
        require(cJSON_IsNumber(cJSON_GetObjectItem(stored, "pxi_slot_number")));
    }
    const auto reported = data.deviceEntries().find(OneDevice().persistentToken());
    require(reported != data.deviceEntries().end());
    require(cJSON_GetObjectItem(reported->second->get(kzjsonconfig::kPersistentStorage), "alias") !=
            nullptr);
}

// A folder of its own below TMPDIR holding the input as "kzswitch.config"; removed at the end
// with everything the loader made beside the file (its lock file, temporary files).
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/kzswitch-config-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr);
        folder_ = pattern;
        path_ = folder_ + "/kzswitch.config";
        const int descriptor = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        require(descriptor >= 0);
        require(size == 0 || ::write(descriptor, data, size) == static_cast<ssize_t>(size));
        ::close(descriptor);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const char* path() const { return path_.c_str(); }

private:
    std::string folder_;
    std::string path_;
};

// Whether the file holds the document of that text.
bool fileHolds(const char* path, const std::string& document) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const kzjsonlh::cJSONHolder stored(cJSON_Parse(text.c_str()));
    const kzjsonlh::cJSONHolder expected(kzjsonlh::parse(document));
    return stored.get() != nullptr && kzjsonlh::equals(stored.get(), expected.get());
}

// The persisted document of a load and commit; empty when the load fails as it may. With the
// providers, the module is reported.
std::string loadAndCommit(kzjsonconfig::LockableFile& file,
                          kzjsonconfig::AttributeProviderInterface* providers = nullptr) {
    NoDevice noDevice;
    OneDevice oneDevice;
    kzjsonconfig::DeviceIteratorInterface* devices =
        providers != nullptr ? static_cast<kzjsonconfig::DeviceIteratorInterface*>(&oneDevice)
                             : &noDevice;
    try {
        kzjsonconfig::Configuration configuration(&file, devices, providers, nullptr);
        if (providers != nullptr) {
            requireProvided(configuration.data());
        }
        configuration.commit();
        return kzjsonlh::print(configuration.data().persistedRoot());
    } catch (const kzerr::ExceptionBase&) {
    } catch (const boost::numeric::bad_numeric_cast&) {
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InputFile input(data, size);
    kzjsonconfig::LockableFile file(input.path(), false);
    const std::string first = loadAndCommit(file);
    if (!first.empty()) {
        NoDevice noDevice;
        kzjsonconfig::Configuration again(&file, &noDevice, nullptr, nullptr);
        require(kzjsonlh::print(again.data().persistedRoot()) == first);
    }

    const InputFile provided(data, size);
    kzjsonconfig::LockableFile providedFile(provided.path(), false);
    GenericProviders generic;
    const std::string filled = loadAndCommit(providedFile, &generic.providers);
    if (!filled.empty() && fileHolds(provided.path(), filled)) {
        // Everything the providers added and the load wrote is kept by the next load (a newer
        // file is served only, so its additions are made anew at every load).
        OneDevice oneDevice;
        kzjsonconfig::Configuration again(&providedFile, &oneDevice, &generic.providers, nullptr);
        require(kzjsonlh::print(again.data().persistedRoot()) == filled);
    }
    return 0;
}
