#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kzswitch_sae/kzhx6_wrapper/CoreLibrary.h"

namespace kztest {

// Whether the core library is loaded in this process now.
inline bool coreLibraryLoaded() {
    void* handle = ::dlopen(kzhx6_wrapper::kCoreLibraryFile, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

// The fake core library held open by a test, so that its log outlives each call's load, to choose
// its answer and read its log.
class FakeCoreLibrary {
public:
    FakeCoreLibrary() : handle_(::dlopen(kzhx6_wrapper::kCoreLibraryFile, RTLD_NOW | RTLD_LOCAL)) {}
    ~FakeCoreLibrary() { close(); }
    FakeCoreLibrary(const FakeCoreLibrary&) = delete;
    FakeCoreLibrary& operator=(const FakeCoreLibrary&) = delete;

    bool open() const { return handle_ != nullptr; }
    void close() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
            handle_ = nullptr;
        }
    }

    void clear() const { reinterpret_cast<void (*)()>(::dlsym(handle_, "kzhx6fake_reset"))(); }
    void answer(int32_t code, const char* details) const {
        reinterpret_cast<void (*)(int32_t, const char*)>(::dlsym(handle_, "kzhx6fake_answer"))(
            code, details);
    }

    // Each logged call as its fields, the separators shown as '|'.
    std::vector<std::string> calls() const {
        const auto count =
            reinterpret_cast<int32_t (*)()>(::dlsym(handle_, "kzhx6fake_callCount"))();
        const auto getCall = reinterpret_cast<int32_t (*)(int32_t, char*, int32_t)>(
            ::dlsym(handle_, "kzhx6fake_getCall"));
        std::vector<std::string> calls;
        for (int32_t index = 0; index < count; ++index) {
            std::vector<char> text(static_cast<std::size_t>(getCall(index, nullptr, 0)) + 1, '\0');
            getCall(index, text.data(), static_cast<int32_t>(text.size()));
            std::string call(text.data());
            for (char& c : call) {
                c = c == '\x1f' ? '|' : c;
            }
            calls.push_back(call);
        }
        return calls;
    }

private:
    void* handle_;
};

}  // namespace kztest
