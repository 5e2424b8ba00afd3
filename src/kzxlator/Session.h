#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"
#include "kzxlator/Destroyers.h"
#include "kzxlator/ManagerLibrary.h"
#include "kzxlator/Registry.h"
#include "kzxlator/Xlator.h"

namespace kzxlator {

// The translators of one translation: found by name in our registry or, failing that, in the
// translator-manager library, and cached until the session ends, when each is released and the
// manager library (if it was needed) is closed and unloaded. Not shared between threads.
class Session {
public:
    // Null when err already holds an error or the session cannot be allocated (-52000).
    static Session* create(kzerr::Status& err);
    // Accepts null.
    static void destroy(Session* session);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The translator `name`, built on first use; null with the failure in err. A failure to
    // open the manager library is remembered: later lookups in this session fail at once with
    // the same error.
    xlator* getXlator(const char* name, kzerr::Status& err);

    // The static description of `code` by translator `name`, allocated through `allocator`.
    char* getStaticDesc(int32_t code, const char* name, uint32_t langAde, TextAllocator allocator,
                        void* ctx, kzerr::Status& err);

    // The dynamic description of the details `json` in `format`, by the translator that the
    // details name in their "translator" member.
    char* getDynamicDesc(const char* json, uint32_t langAde, const char* format,
                         TextAllocator allocator, void* ctx, kzerr::Status& err);

private:
    struct CacheEntry {
        kzhtl::err::String name;
        xlator* translator;
        DestroyXlator* destroyer;
    };

    static constexpr size_t kInitialCacheSize = 4;

    Session() = default;
    ~Session();

    xlator* fromRegistry(const XlatorRegistration& record, kzerr::Status& err);
    xlator* fromManager(const char* name, kzerr::Status& err);
    // Keeps the translator until the session ends; false with the failure in err.
    bool cache(const char* name, xlator* translator, DestroyXlator& destroyer, kzerr::Status& err);

    ManagerLibrary manager_;
    kzerr::Status managerFailure_;  // why the manager library could not be opened
    DestroyLocalXlator destroyLocal_;
    DestroyExportedXlator destroyExported_{manager_};
    std::vector<CacheEntry> cache_;
};

struct SessionDeleter {
    void operator()(Session* session) const { Session::destroy(session); }
};
using SessionPtr = std::unique_ptr<Session, SessionDeleter>;

}  // namespace kzxlator
