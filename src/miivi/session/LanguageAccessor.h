#pragma once

#include <cstdint>
#include <memory>

#include <boost/core/noncopyable.hpp>

#include "kzxlator/HostLanguage.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"
#include "miivi/session/ReaderWriterLock.h"
#include "miivi/session/SessionRegistry.h"

namespace miivi {

class LanguageAccessorInterface {
public:
    virtual ~LanguageAccessorInterface() = default;
    // The language of the session of the wrapper's handle; the default for handle 0 and for
    // handles without a session. Never throws.
    virtual int32_t getLanguage(IviWrapperInterface& wrapper) = 0;
    virtual void setDefaultLanguage(int32_t language) = 0;
};

template <typename SessionType>
class LanguageAccessor : public LanguageAccessorInterface, private boost::noncopyable {
public:
    LanguageAccessor(SessionRegistryInterface<SessionType>& registry, int32_t defaultLanguage)
        : registry_(registry), defaultLanguage_(defaultLanguage) {}

    int32_t getLanguage(IviWrapperInterface& wrapper) override {
        const ViSession vi = wrapper.getViSession();
        if (vi != 0) {
            if (const auto session = registry_.findOrEmpty(vi)) {
                return session->getLanguage();
            }
        }
        ReadLock guard(lock_);
        return defaultLanguage_;
    }

    void setDefaultLanguage(int32_t language) override {
        WriteLock guard(lock_);
        defaultLanguage_ = language;
    }

private:
    SessionRegistryInterface<SessionType>& registry_;
    int32_t defaultLanguage_;
    ReaderWriterLock lock_;
};

// The process's registry of driver sessions, built on first use. A construction that throws
// leaves nothing built; the next call tries again. It is never destroyed: sessions a program
// leaves open at exit would otherwise be torn down into an engine whose own state may already
// be gone, and the process ends anyway.
template <typename SessionType>
SessionRegistry<SessionType>& sessionRegistry() {
    static auto* const registry = new SessionRegistry<SessionType>();
    return *registry;
}

// The process's language accessor over that registry, built (with the registry first) on
// first use; its default is then the host application's language.
template <typename SessionType>
LanguageAccessor<SessionType>& getLanguageAccessor() {
    static LanguageAccessor<SessionType> accessor(
        sessionRegistry<SessionType>(), static_cast<int32_t>(kzxlator::detectHostLanguage()));
    return accessor;
}

// The session registered under vi; throws 0xBFFA1190 when there is none.
template <typename SessionType>
std::shared_ptr<SessionType> findSession(ViSession vi) {
    return sessionRegistry<SessionType>().find(vi);
}

// Takes the session out of the registry and hands back the registry's reference; throws
// 0xBFFA1190 and changes nothing when there is none.
template <typename SessionType>
std::shared_ptr<SessionType> removeSession(ViSession vi) {
    std::shared_ptr<SessionType> session = findSession<SessionType>(vi);
    sessionRegistry<SessionType>().erase(vi);
    return session;
}

// Removes the session of the wrapper's handle and drops it: destroyed unless someone else
// still holds it.
template <typename SessionType>
void unregisterSession(IviWrapperInterface& wrapper) {
    removeSession<SessionType>(wrapper.getViSession());
}

}  // namespace miivi
