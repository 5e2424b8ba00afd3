#pragma once

#include <map>
#include <memory>

#include <boost/core/noncopyable.hpp>

#include "miivi/iviwrapper/IviWrapperInterface.h"
#include "miivi/session/ReaderWriterLock.h"
#include "miivi/session/SessionErrors.h"

namespace miivi {

template <typename SessionType>
class SessionRegistryInterface {
public:
    using Pointer = std::shared_ptr<SessionType>;
    virtual ~SessionRegistryInterface() = default;
    virtual void insert(ViSession vi, const Pointer& session) = 0;
    virtual void erase(ViSession vi) = 0;
    virtual Pointer find(ViSession vi) = 0;
    virtual Pointer findOrEmpty(ViSession vi) = 0;
};

// The driver sessions of the process by engine handle. The registry holds one reference to each;
// the lock is held only around the map operation and is the innermost lock of the driver.
template <typename SessionType>
class SessionRegistry final : public SessionRegistryInterface<SessionType>,
                              private boost::noncopyable {
public:
    using Pointer = std::shared_ptr<SessionType>;

    // A handle that is registered already throws 0xBFFA4001 and keeps its session; the new one
    // then lives only as long as the caller's references.
    void insert(ViSession vi, const Pointer& session) override {
        bool inserted = false;
        {
            WriteLock guard(lock_);
            inserted = sessions_.emplace(vi, session).second;
        }
        if (!inserted) {
            throwSessionAlreadyRegistered(vi);
        }
    }

    // No entry, no effect. The removed session is dropped after the lock is released, so that
    // its destruction never runs under it.
    void erase(ViSession vi) override {
        Pointer removed;  // outlives the guard
        WriteLock guard(lock_);
        const auto entry = sessions_.find(vi);
        if (entry != sessions_.end()) {
            removed = std::move(entry->second);
            sessions_.erase(entry);
        }
    }

    // Throws 0xBFFA1190 when nothing is registered under vi.
    Pointer find(ViSession vi) override {
        Pointer found = findOrEmpty(vi);
        if (!found) {
            throwInvalidSession(vi);
        }
        return found;
    }

    Pointer findOrEmpty(ViSession vi) override {
        ReadLock guard(lock_);
        const auto entry = sessions_.find(vi);
        return entry != sessions_.end() ? entry->second : Pointer();
    }

private:
    std::map<ViSession, Pointer> sessions_;
    ReaderWriterLock lock_;
};

}  // namespace miivi
