#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kzdynlib {

// dlopen(path, flags). Null at once when the status holds an error; a failure sets -52005 with
// "kzdynlib_debug" and "internal_error" (the dlerror text) in the details.
void* kzdynlib_load(const char* path, int32_t flags, kzerr::Status& status);

// dlsym(handle, name). Null at once when the status holds an error; a missing symbol, or one
// whose address is null, sets -52005 with the same details members.
void* kzdynlib_symbol(void* handle, const char* name, kzerr::Status& status);

// dlclose(handle); its result.
int kzdynlib_unload(void* handle);

// A loaded library for the length of a scope: loads at construction, unloads at destruction.
class Library {
public:
    Library(const char* path, int32_t flags, kzerr::Status& status)
        : handle_(kzdynlib_load(path, flags, status)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() { unload(); }

    bool loaded() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }

    void* symbol(const char* name, kzerr::Status& status) const {
        return kzdynlib_symbol(handle_, name, status);
    }

    // Unloads now; the dlclose result, or 0 when nothing was loaded.
    int unload() {
        void* handle = handle_;
        handle_ = nullptr;
        return handle != nullptr ? kzdynlib_unload(handle) : 0;
    }

private:
    void* handle_;
};

}  // namespace kzdynlib
