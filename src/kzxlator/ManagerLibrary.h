#pragma once

#include <optional>

#include "errors/Status.h"
#include "kzdynlib/DynamicLibrary.h"
#include "kzxlator/Xlator.h"

namespace kzxlator {

// The outside translator-manager library, asked for translators that the library does not
// provide itself. It is optional: on most machines it is absent and opening it fails.
class ManagerLibrary {
public:
    static constexpr char kFileName[] = "libkzxlator.so.1";

    using Handle = void*;
    using CreateSession = Handle (*)(kzerr::Status& err);
    using DestroySession = void (*)(Handle manager);
    using CreateXlator = xlator* (*)(Handle manager, const char* name, kzerr::Status& err,
                                     void* reserved);
    using DestroyXlator = void (*)(Handle manager, xlator* translator);

    ManagerLibrary() = default;
    ManagerLibrary(const ManagerLibrary&) = delete;
    ManagerLibrary& operator=(const ManagerLibrary&) = delete;
    ~ManagerLibrary() { close(); }

    bool isOpen() const { return library_.has_value(); }

    // Loads the library, resolves its four entry points and opens a manager session. On a
    // failure, err holds it and everything already done is undone.
    bool open(kzerr::Status& err);

    // Ends the manager session and unloads the library; nothing when it is not open.
    void close();

    // A translator of the manager for `name`; null with the failure in err.
    xlator* createXlator(const char* name, kzerr::Status& err);

    void destroyXlator(xlator* translator);

private:
    std::optional<kzdynlib::Library> library_;
    CreateSession createSession_ = nullptr;
    DestroySession destroySession_ = nullptr;
    CreateXlator createXlator_ = nullptr;
    DestroyXlator destroyXlator_ = nullptr;
    Handle manager_ = nullptr;
};

}  // namespace kzxlator
