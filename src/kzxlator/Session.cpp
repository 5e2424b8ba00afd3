/*
 * Resolves translators by name for one session and forwards description requests to them.
 * getXlator searches the session's cache first, then the registry of built-in translators, then
 * the translator-manager library, which is opened on first need. Each new translator is cached
 * together with the destroyer matching its source, so the destructor releases it the right way.
 * getStaticDesc and getDynamicDesc fetch the translator, check that it provides the function asked
 * for and call it with the caller's allocator.
 */
#include "kzxlator/Session.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kzvold/StatusCodes.h"
#include "kzxlator/JsonReading.h"
#include "kzxlator/Registry.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {

using nKZVOLDS100::kzvolderr_invalidParameter;
using nKZVOLDS100::kzvolderr_memoryFull;
using nKZVOLDS100::kzvolderr_resourceNotFound;

Session* Session::create(kzerr::Status& err) {
    if (err.isError()) {
        return nullptr;
    }
    Session* session = new (std::nothrow) Session();
    if (session == nullptr) {
        reportError(err, kzvolderr_memoryFull, KZXLATOR_HERE,
                    {{"debug", "failed to allocate Session memory"}});
        return nullptr;
    }
    // Catching bad_alloc from reserve turns the failure into a status and frees the half-built
    // session.
    try {
        session->cache_.reserve(kInitialCacheSize);
    } catch (const std::bad_alloc&) {
        reportError(err, kzvolderr_memoryFull, KZXLATOR_HERE,
                    {{"debug", "failed to allocate Session cache"}});
        delete session;
        return nullptr;
    }
    return session;
}

void Session::destroy(Session* session) {
    delete session;
}

Session::~Session() {
    // Every translator goes before the manager session and library that may have made it.
    for (CacheEntry& entry : cache_) {
        if (entry.destroyer != nullptr) {
            entry.destroyer->destroy(entry.translator);
        }
    }
    cache_.clear();
    manager_.close();
    // managerFailure_ owns its own details, which are released here with the session.
    managerFailure_.release();
}

xlator* Session::getXlator(const char* name, kzerr::Status& err) {
    if (err.isError()) {
        return nullptr;
    }
    if (name == nullptr) {
        reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                    {{"debug", "xlatorName is null"}});
        return nullptr;
    }
    // A linear, byte-exact match against the copies of the names cached so far.
    for (const CacheEntry& entry : cache_) {
        if (std::strcmp(entry.name.c_str(), name) == 0) {
            return entry.translator;
        }
    }
    const XlatorRegistration* record = findRegisteredXlator(name);
    // The registry wins over the manager: a name registered locally never reaches the manager
    // library.
    return record != nullptr ? fromRegistry(*record, err) : fromManager(name, err);
}

xlator* Session::fromRegistry(const XlatorRegistration& record, kzerr::Status& err) {
    const char* name = record.name;
    xlator* translator = record.factory(name, record.registrationJson, err);
    if (err.isError()) {
        destroyLocal_.destroy(translator);
        return nullptr;
    }
    if (translator == nullptr) {
        // A lookup must never end with no translator and no error.
        reportError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"debug", "xlator factory returned no xlator"}, {"xlatorName", name}});
        return nullptr;
    }
    if (!cache(name, translator, destroyLocal_, err)) {
        destroyLocal_.destroy(translator);
        return nullptr;
    }
    return translator;
}

xlator* Session::fromManager(const char* name, kzerr::Status& err) {
    if (!manager_.isOpen()) {
        // A remembered open failure is copied into err without another attempt, so a missing
        // library is tried only once per session.
        if (managerFailure_.isError()) {
            err.merge(managerFailure_);
            return nullptr;
        }
        if (!manager_.open(err)) {
            // open has already undone its partial work. Keeping its error here is what makes the
            // failure stick for later lookups.
            managerFailure_.merge(err);
            return nullptr;
        }
    }
    xlator* translator = manager_.createXlator(name, err);
    if (translator == nullptr) {
        return nullptr;
    }
    if (!cache(name, translator, destroyExported_, err)) {
        manager_.destroyXlator(translator);
        return nullptr;
    }
    return translator;
}

bool Session::cache(const char* name, xlator* translator, DestroyXlator& destroyer,
                    kzerr::Status& err) {
    kzhtl::err::String copy(name, err);
    if (err.isError()) {
        return false;
    }
    try {
        // Growth is done explicitly to at least 8 slots, otherwise 1.5 times the capacity: 4
        // becomes 8, 8 becomes 12, and 12 becomes 18.
        if (cache_.size() == cache_.capacity()) {
            cache_.reserve(std::max({size_t{8}, cache_.capacity() + cache_.capacity() / 2,
                                     cache_.size() + 1}));
        }
        // The entry keeps a pointer to a destroyer that is a member of this Session, so the
        // pointer stays valid as long as the cache does.
        cache_.push_back(CacheEntry{std::move(copy), translator, &destroyer});
    } catch (const std::bad_alloc&) {
        reportError(err, kzvolderr_memoryFull, KZXLATOR_HERE,
                    {{"debug", "failed to grow the xlator cache"}});
        return false;
    }
    return true;
}

char* Session::getStaticDesc(int32_t code, const char* name, uint32_t langAde,
                             TextAllocator allocator, void* ctx, kzerr::Status& err) {
    xlator* translator = getXlator(name, err);
    if (translator == nullptr) {
        return nullptr;
    }
    if (translator->getStaticDesc == nullptr) {
        reportError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"debug", "xlator doesn't support getStaticDesc"}, {"xlatorName", name}});
        return nullptr;
    }
    return translator->getStaticDesc(translator, code, langAde, allocator, ctx, err);
}

char* Session::getDynamicDesc(const char* json, uint32_t langAde, const char* format,
                              TextAllocator allocator, void* ctx, kzerr::Status& err) {
    if (err.isError()) {
        return nullptr;
    }
    std::string name;
    bool named = false;
    try {
        // An absent "translator" member, one that is not a string, and an empty one all count as
        // unnamed. Decoding the string may throw bad_alloc.
        named = readStringMember(json, "translator", name) && !name.empty();
    } catch (const std::bad_alloc&) {
        reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                    {{"debug", "failed to allocate xlatorName"}});
        return nullptr;
    }
    if (!named) {
        reportError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"debug", "could not find translator key in json"},
                     {"json", json != nullptr ? json : ""}});
        return nullptr;
    }
    xlator* translator = getXlator(name.c_str(), err);
    if (translator == nullptr) {
        return nullptr;
    }
    if (translator->getDynamicDesc == nullptr) {
        reportError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"debug", "xlator doesn't support getDynamicDesc"},
                     {"xlatorName", name.c_str()}});
        return nullptr;
    }
    return translator->getDynamicDesc(translator, json, langAde, format, allocator, ctx, err);
}

}  // namespace kzxlator
