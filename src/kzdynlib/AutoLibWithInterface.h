#pragma once

#include <dlfcn.h>

namespace kzdynlib {

// Owns the handle of a loaded library (or null) and closes it when destroyed.
class AutoLib {
public:
    explicit AutoLib(void* handle) : handle_(handle) {}
    AutoLib(const AutoLib&) = delete;
    AutoLib& operator=(const AutoLib&) = delete;
    virtual ~AutoLib() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    void* handle() const { return handle_; }

private:
    void* handle_;
};

// A loaded library with the object that holds what was resolved from it; the object goes before
// the handle is closed.
template <typename Library>
class AutoLibWithInterface : public AutoLib {
public:
    explicit AutoLibWithInterface(void* handle) : AutoLib(handle) {}

    Library& library() { return library_; }
    const Library& library() const { return library_; }

private:
    Library library_{};
};

}  // namespace kzdynlib
