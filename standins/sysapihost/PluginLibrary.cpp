/*
 * Loads an expert plug-in with the dynamic loader, resolves its factory export once, and closes
 * the library when the object ends. Load, lookup and factory failures become PluginFailure with
 * the loader's text or the factory's code.
 */
#include "sysapihost/PluginLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace sysapihost {

namespace {

std::string loaderText() {
    const char* text = dlerror();
    return text != nullptr ? text : "no reason given";
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)), create_(nullptr) {
    if (handle_ == nullptr) {
        throw PluginFailure("cannot load " + path + ": " + loaderText());
    }
    void* symbol = dlsym(handle_, "createKzswitchSystemAPIExpert");
    if (symbol == nullptr) {
        // The reason is read before dlclose, which could replace the loader's error text.
        const std::string reason = loaderText();
        dlclose(handle_);
        throw PluginFailure(path + " lacks createKzswitchSystemAPIExpert: " + reason);
    }
    create_ = reinterpret_cast<decltype(create_)>(symbol);
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

ComRef<IpqSysExpert2> PluginLibrary::createExpert() const {
    void* expert = nullptr;
    const HRESULT result = create_(&expert);
    // A null expert is refused even when the export answers S_OK.
    if (result != kzcom::kS_OK || expert == nullptr) {
        char code[16];
        std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(result));
        throw PluginFailure(std::string("createKzswitchSystemAPIExpert answered ") + code);
    }
    // adopt takes over the reference that the export handed out.
    return ComRef<IpqSysExpert2>::adopt(static_cast<IpqSysExpert2*>(expert));
}

}  // namespace sysapihost
