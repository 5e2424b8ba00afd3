// Stand-in for the outside translator-manager library libkzxlator.so.1, for tests.
//
// Read on every call:
//   KZXLATOR_STANDIN_NAMES  comma-separated names it has translators for; any other name makes
//                           createXlator fail with -52006.
//   KZXLATOR_STANDIN_FAIL   "createSession" or "createXlator": that entry point fails with
//                           -52008 and creates nothing.
//   KZXLATOR_STANDIN_LOG    a file to which every call appends one line, in order: "load",
//                           "createSession", "createXlator <name>", "destroyXlator <name>",
//                           "destroySession", "unload".
// Its translators describe a code as "<name>: code <code>, language <index>" and any details as
// one usage item {"key": "supplied by", "value": "<name>"}.
// Built a second time without kzxlatormgr_destroyXlator (KZXLATOR_STANDIN_WITHOUT_DESTROY_XLATOR)
// for tests of a library that lacks an entry point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"
#include "errors/Status.h"
#include "kzxlator/Xlator.h"

namespace {

using kzxlator::TextAllocator;
using kzxlator::xlator;

void logCall(const std::string& line) {
    const char* path = std::getenv("KZXLATOR_STANDIN_LOG");
    if (path == nullptr) {
        return;
    }
    std::FILE* log = std::fopen(path, "ae");
    if (log != nullptr) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

bool failing(const char* entryPoint) {
    const char* fail = std::getenv("KZXLATOR_STANDIN_FAIL");
    return fail != nullptr && std::strcmp(fail, entryPoint) == 0;
}

bool supplies(const std::string& name) {
    const char* names = std::getenv("KZXLATOR_STANDIN_NAMES");
    std::istringstream list(names != nullptr ? names : "");
    std::string entry;
    while (std::getline(list, entry, ',')) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

void fail(kzerr::Status& err, int32_t code, const char* debug, const char* name) {
    const kzerr::ErrorLocation location = {"standins/kzxlator", __LINE__, "kzxlatormgr_standin",
                                           "standin_failure"};
    if (err.setError(code, location)) {
        const kzerr::JsonGrowHandler grow = err.growHandler();
        char* position = kzerr::JsonText::beginObject(err.appendPoint(2), "standin_debug", grow);
        position = kzerr::JsonText::addString(position, "debug", debug, grow);
        kzerr::JsonText::addString(position, "name", name != nullptr ? name : "", grow);
    }
}

char* copyOut(const std::string& text, TextAllocator allocator, void* ctx, kzerr::Status& err) {
    auto* out = static_cast<char*>(allocator(nullptr, text.size() + 1, ctx, &err));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

struct Translator {
    xlator record;  // first, so that a record pointer is the translator's
    std::string name;
};

std::string nameOf(xlator* record) {
    return reinterpret_cast<Translator*>(record)->name;
}

// A caller must hand the manager's translators back through destroyXlator instead; the line
// "destroy <name>" in the log shows one that did not.
void destroyOwn(xlator* record) {
    logCall("destroy " + nameOf(record));
    delete reinterpret_cast<Translator*>(record);
}

char* staticDescription(xlator* self, int32_t code, uint32_t langAde, TextAllocator allocator,
                        void* ctx, kzerr::Status& err) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ": code %d, language %u", code, langAde & 0xFFu);
    return copyOut(nameOf(self) + numbers, allocator, ctx, err);
}

char* dynamicDescription(xlator* self, const char* /*json*/, uint32_t /*langAde*/,
                         const char* /*format*/, TextAllocator allocator, void* ctx,
                         kzerr::Status& err) {
    return copyOut(R"({"dynamic":[{"type":"usage","key":"supplied by","value":")" +
                       nameOf(self) + R"("}]})",
                   allocator, ctx, err);
}

int sessionToken;

__attribute__((constructor)) void loaded() {
    logCall("load");
}

__attribute__((destructor)) void unloaded() {
    logCall("unload");
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* kzxlatormgr_createSession(kzerr::Status& err) {
    logCall("createSession");
    if (failing("createSession")) {
        fail(err, -52008, "createSession failed on demand", nullptr);
        return nullptr;
    }
    return &sessionToken;
}

__attribute__((visibility("default"))) void kzxlatormgr_destroySession(void* /*manager*/) {
    logCall("destroySession");
}

__attribute__((visibility("default"))) xlator* kzxlatormgr_createXlator(void* /*manager*/,
                                                                        const char* name,
                                                                        kzerr::Status& err,
                                                                        void* /*reserved*/) {
    logCall(std::string("createXlator ") + (name != nullptr ? name : ""));
    if (failing("createXlator")) {
        fail(err, -52008, "createXlator failed on demand", name);
        return nullptr;
    }
    if (name == nullptr || !supplies(name)) {
        fail(err, -52006, "no such translator", name);
        return nullptr;
    }
    auto* translator = new Translator{
        {sizeof(xlator), &destroyOwn, &staticDescription, &dynamicDescription}, name};
    return &translator->record;
}

#ifndef KZXLATOR_STANDIN_WITHOUT_DESTROY_XLATOR
__attribute__((visibility("default"))) void kzxlatormgr_destroyXlator(void* /*manager*/,
                                                                      xlator* record) {
    logCall("destroyXlator " + nameOf(record));
    delete reinterpret_cast<Translator*>(record);
}
#endif

}  // extern "C"
