// Fuzz harness of the configuration file's loader. The input becomes the file, loaded with no
// reported device and no attribute provider. A load fails only with kzerr::Exception or a version
// outside the unsigned 32-bit range; a document that loads and commits reloads to the same text.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "errors/Exception.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonlh/JsonDocument.h"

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

// A file below TMPDIR holding the input, removed at the end.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size) {
        const char* base = std::getenv("TMPDIR");
        path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                "/kzswitch-config-fuzz-XXXXXX";
        const int descriptor = ::mkstemp(path_.data());
        require(descriptor >= 0);
        require(size == 0 || ::write(descriptor, data, size) == static_cast<ssize_t>(size));
        ::close(descriptor);
    }
    ~InputFile() { ::unlink(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

// The persisted document of a load and commit; empty when the load fails as it may.
std::string loadAndCommit(kzjsonconfig::LockableFile& file) {
    NoDevice noDevice;
    try {
        kzjsonconfig::Configuration configuration(&file, &noDevice, nullptr, nullptr);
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
    return 0;
}
