#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "atat/Utf8CaseInsensitiveCompare.h"

namespace atat {

// Resource names of sessions match by the caseless comparison of names (full case folding:
// "Straße" names the same resource as "STRASSE"). A null name counts as empty.
inline bool resourceNamesEqual(const char* name, const std::string& entryName) {
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    const char* begin = name != nullptr ? name : "";
    return utf8CaseInsensitiveCompare(begin, begin + length, entryName.data(),
                                      entryName.data() + entryName.size()) == 0;
}

// The table behind session handles. Every entry owns one reference of its session; lookups
// hand out counted references, so a session outlives every call that still uses it.
//
// isOpen, add and remove expect the caller to hold mutex() (openers keep it for their whole
// work so that the name check and the add are one step); find takes it itself. Destroying the
// table neither closes nor releases the sessions still in it.
//
// SessionT provides std::string resourceName() and the intrusive reference functions.
template <typename Handle, typename SessionT>
class SessionManager {
public:
    using HandleType = Handle;
    using SessionType = SessionT;
    using SessionPtr = boost::intrusive_ptr<SessionT>;
    using Mutex = boost::recursive_mutex;

    // firstHandle: the handle of the first session added; never 0.
    explicit SessionManager(Handle firstHandle = 1) : nextHandle_(firstHandle) {}
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    Mutex& mutex() { return mutex_; }

    bool isOpen(const char* resourceName) const {
        for (const Entry& entry : entries_) {
            if (resourceNamesEqual(resourceName, entry.session->resourceName())) {
                return true;
            }
        }
        return false;
    }

    // Enters the session under the next free handle and returns that handle; 0 (nothing
    // entered) when a session of the same name is in the table.
    Handle add(SessionT* session) {
        const std::string name = session->resourceName();
        if (isOpen(name.c_str())) {
            return 0;
        }
        const Handle handle = nextHandle_;
        entries_.push_back(Entry{handle, session});
        intrusive_ptr_add_ref(session);
        // After the largest handle comes 1; handles still in use are skipped.
        do {
            ++nextHandle_;
            if (nextHandle_ == 0) {
                nextHandle_ = 1;
            }
        } while (holds(nextHandle_));
        return handle;
    }

    // out: the session of the handle with one more reference, or null.
    void find(Handle handle, SessionPtr& out) {
        boost::lock_guard<Mutex> lock(mutex_);
        const auto entry = position(handle);
        out = entry != entries_.end() ? SessionPtr(entry->session) : SessionPtr();
    }

    // Erases the handle's entry and hands the table's reference to the caller; null when no
    // entry has the handle.
    SessionPtr remove(Handle handle) {
        const auto entry = position(handle);
        if (entry == entries_.end()) {
            return SessionPtr();
        }
        SessionT* session = entry->session;
        entries_.erase(entry);
        return SessionPtr(session, false);
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Handle handle;
        SessionT* session;
    };

    typename std::vector<Entry>::iterator position(Handle handle) {
        auto entry = entries_.begin();
        while (entry != entries_.end() && entry->handle != handle) {
            ++entry;
        }
        return entry;
    }

    bool holds(Handle handle) { return position(handle) != entries_.end(); }

    Handle nextHandle_;
    std::vector<Entry> entries_;
    Mutex mutex_;
};

}  // namespace atat
