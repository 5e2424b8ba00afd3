/*
 * Gives the attribute calls their shared steps: finding an attribute by id and type, coercing a
 * channel name, and copying the session's error information into the error attributes and back. A
 * per-thread stack of PendingStringRead objects lets a string read callback running on the calling
 * thread hand its text to the innermost matching read. Reads of the error attributes on a VI_NULL
 * session go to the calling thread's information. checkValue runs only the lookups, under the
 * session's data mutex.
 */
#include "AttributeAccess.h"

#include <vector>

namespace ivistandin {

namespace {

// Innermost read last. Each PendingStringRead pushes itself when built and pops the last entry
// when destroyed, so reads must end in the reverse order they began, as stack objects do. A
// callback that starts another read while one is running simply adds a level.
thread_local std::vector<PendingStringRead*> pendingReads;

// Writes from into the member that field selects, and only when the attribute exists with that
// type. A missing or differently typed error attribute is skipped without an error.
template <typename T>
void copyIfTyped(Session& session, ViAttr id, ValueType type, const T& from,
                 T& (*field)(Attribute&)) {
    Attribute* attribute = nullptr;
    if (findAttribute(session, id, type, attribute) == VI_SUCCESS) {
        field(*attribute) = from;
    }
}

}  // namespace

// An unknown id is reported before a type mismatch. attribute is written only on success, so
// callers must not use it after a failure.
ViStatus findAttribute(Session& session, ViAttr id, ValueType type, Attribute*& attribute) {
    const auto found = session.attributes.find(id);
    if (found == session.attributes.end()) {
        return IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE;
    }
    if (found->second.type != type) {
        return IVISTANDIN_ERROR_WRONG_TYPE;
    }
    attribute = &found->second;
    return VI_SUCCESS;
}

// A null or empty name is a success with a null channel, not an error. Other names must coerce;
// the returned text is kept by the session's channel table.
ViStatus callbackChannel(Session& session, ViConstString name, const char*& channel) {
    if (name == nullptr || *name == '\0') {
        channel = nullptr;
        return VI_SUCCESS;
    }
    channel = session.channels.coerce(name);
    return channel != nullptr ? VI_SUCCESS : IVISTANDIN_ERROR_UNKNOWN_CHANNEL;
}

// Runs before a value is read or stored, so reading an error attribute returns the session's
// current error information.
void showErrors(Session& session) {
    copyIfTyped(session, IVI_ATTR_PRIMARY_ERROR, ValueType::int32, session.errors.primary,
                ValueTraits<ViInt32>::field);
    copyIfTyped(session, IVI_ATTR_SECONDARY_ERROR, ValueType::int32, session.errors.secondary,
                ValueTraits<ViInt32>::field);
    copyIfTyped(session, IVI_ATTR_ERROR_ELABORATION, ValueType::string, session.errors.elaboration,
                ValueTraits<std::string>::field);
}

// In setValue this follows showErrors and the store. A write to one error attribute therefore
// changes only that part of session.errors, and the other two keep their values.
void takeErrors(Session& session) {
    Attribute* attribute = nullptr;
    if (findAttribute(session, IVI_ATTR_PRIMARY_ERROR, ValueType::int32, attribute) == VI_SUCCESS) {
        session.errors.primary = attribute->int32;
    }
    if (findAttribute(session, IVI_ATTR_SECONDARY_ERROR, ValueType::int32, attribute) ==
        VI_SUCCESS) {
        session.errors.secondary = attribute->int32;
    }
    if (findAttribute(session, IVI_ATTR_ERROR_ELABORATION, ValueType::string, attribute) ==
        VI_SUCCESS) {
        session.errors.elaboration = attribute->string;
    }
}

PendingStringRead::PendingStringRead(ViSession vi, ViAttr id) : vi_(vi), id_(id) {
    pendingReads.push_back(this);
}

PendingStringRead::~PendingStringRead() {
    // Assumes this object is the newest entry on the stack; see pendingReads.
    pendingReads.pop_back();
}

// Searches from the newest read, so with two nested reads of the same vi and id, the inner one
// receives the value. value_ stays "" when nothing is delivered.
bool PendingStringRead::deliver(ViSession vi, ViAttr id, ViConstString value) {
    for (auto pending = pendingReads.rbegin(); pending != pendingReads.rend(); ++pending) {
        if ((*pending)->vi_ == vi && (*pending)->id_ == id) {
            (*pending)->value_ = textOf(value);
            return true;
        }
    }
    return false;
}

ViStatus getThreadError(ViAttr id, ViInt32* value) {
    const ErrorInfo& info = threadErrorInfo();
    if (id == IVI_ATTR_PRIMARY_ERROR) {
        *value = info.primary;
    } else if (id == IVI_ATTR_SECONDARY_ERROR) {
        *value = info.secondary;
    } else {
        // A VI_NULL session has only the two integer error attributes and the elaboration, so any
        // other id is refused as a session error.
        return IVISTANDIN_ERROR_INVALID_SESSION;
    }
    return VI_SUCCESS;
}

ViStatus getThreadError(ViAttr id, std::string& value) {
    if (id != IVI_ATTR_ERROR_ELABORATION) {
        return IVISTANDIN_ERROR_INVALID_SESSION;
    }
    value = threadErrorInfo().elaboration;
    return VI_SUCCESS;
}

// The data mutex is held for both lookups. The coerced channel is discarded and only the status is
// returned.
ViStatus checkValue(ViSession vi, ViConstString channelName, ViAttr id, ValueType type) {
    const LockedSession session(vi);
    if (session.status() != VI_SUCCESS) {
        return session.status();
    }
    std::lock_guard<std::mutex> hold(session->data());
    Attribute* attribute = nullptr;
    const char* channel = nullptr;
    ViStatus status = findAttribute(*session, id, type, attribute);
    if (status == VI_SUCCESS) {
        status = callbackChannel(*session, channelName, channel);
    }
    return status;
}

}  // namespace ivistandin
