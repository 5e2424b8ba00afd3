#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "errors/Exception.h"
#include "kzhx6/session/Session.h"
#include "support/RaisedError.h"

namespace kzhx6 {

// What happened to a session under test.
struct SessionEvents {
    std::atomic<int> prepared{0};
    std::atomic<int> destroyed{0};
};

// A session that records its close and its destruction.
class RecordingSession : public Session {
public:
    RecordingSession(std::string name, SessionEvents& events)
        : Session(std::move(name)), events_(events) {}
    ~RecordingSession() override { ++events_.destroyed; }
    void prepareClose() override { ++events_.prepared; }

private:
    SessionEvents& events_;
};

// The session's reference count, read without changing it.
inline int32_t referencesOf(atat::Session& session) {
    session.addRef();
    return session.decRef();
}

// The parts of the details of a status code and its JSON text that tests compare.
inline kztest::RaisedError detailsOf(int32_t code, const char* json) {
    return kztest::describe(code, json);
}

}  // namespace kzhx6
