#pragma once

// Reading, writing and checking attribute values as the engine calls do: under the session lock,
// with the channel name coerced and the read or write callback run on the calling thread.

#include <mutex>
#include <string>

#include "CallLog.h"
#include "Session.h"
#include "Texts.h"

namespace ivistandin {

// Under the session's data mutex: the attribute of that id and type.
ViStatus findAttribute(Session& session, ViAttr id, ValueType type, Attribute*& attribute);
// Under the session's data mutex: NULL or "" gives no channel, any other name its coerced form.
ViStatus callbackChannel(Session& session, ViConstString name, const char*& channel);
// Under the session's data mutex: the error attributes show the error information, and a value
// stored into one of them becomes part of it.
void showErrors(Session& session);
void takeErrors(Session& session);

// The value that a string read callback hands over on the calling thread.
class PendingStringRead {
public:
    PendingStringRead(ViSession vi, ViAttr id);
    PendingStringRead(const PendingStringRead&) = delete;
    PendingStringRead& operator=(const PendingStringRead&) = delete;
    ~PendingStringRead();
    // "" when the callback handed nothing over.
    const std::string& value() const { return value_; }
    // False when no read of that attribute is running on this thread.
    static bool deliver(ViSession vi, ViAttr id, ViConstString value);

private:
    ViSession vi_;
    ViAttr id_;
    std::string value_;
};

// Reads of the error attributes of vi VI_NULL: the calling thread's information.
ViStatus getThreadError(ViAttr id, ViInt32* value);
ViStatus getThreadError(ViAttr id, std::string& value);

// Ivi_GetAttribute... for every type: the stored value, or what the read callback gives.
template <typename T>
ViStatus getValue(ViSession vi, ViConstString channelName, ViAttr id, T& value) {
    using Traits = ValueTraits<T>;
    const LockedSession session(vi);
    if (session.status() != VI_SUCCESS) {
        return session.status();
    }
    const char* channel = nullptr;
    typename Traits::Read read = nullptr;
    T current{};
    {
        std::lock_guard<std::mutex> hold(session->data());
        Attribute* attribute = nullptr;
        ViStatus status = findAttribute(*session, id, Traits::type, attribute);
        if (status == VI_SUCCESS) {
            status = callbackChannel(*session, channelName, channel);
        }
        if (status != VI_SUCCESS) {
            return status;
        }
        showErrors(*session);
        current = Traits::field(*attribute);
        read = reinterpret_cast<typename Traits::Read>(attribute->read);
    }
    ViStatus status = VI_SUCCESS;
    if constexpr (Traits::type == ValueType::string) {
        if (read != nullptr) {
            const PendingStringRead pending(vi, id);
            status = read(vi, VI_NULL, channel, id, current.c_str());
            current = pending.value();
        }
    } else if (read != nullptr) {
        status = read(vi, VI_NULL, channel, id, &current);
    }
    if (status >= 0) {
        value = current;
    }
    return status;
}

// Ivi_SetAttribute...: the write callback first; the value is stored only when it succeeded.
template <typename T>
ViStatus setValue(ViSession vi, ViConstString channelName, ViAttr id,
                  typename ValueTraits<T>::Argument value) {
    using Traits = ValueTraits<T>;
    const LockedSession session(vi);
    if (session.status() != VI_SUCCESS) {
        return session.status();
    }
    const char* channel = nullptr;
    typename Traits::Write write = nullptr;
    {
        std::lock_guard<std::mutex> hold(session->data());
        Attribute* attribute = nullptr;
        ViStatus status = findAttribute(*session, id, Traits::type, attribute);
        if (status == VI_SUCCESS) {
            status = callbackChannel(*session, channelName, channel);
        }
        if (status != VI_SUCCESS) {
            return status;
        }
        write = reinterpret_cast<typename Traits::Write>(attribute->write);
    }
    const ViStatus status = write != nullptr ? write(vi, VI_NULL, channel, id, value) : VI_SUCCESS;
    if (status < 0) {
        return status;
    }
    std::lock_guard<std::mutex> hold(session->data());
    Attribute* attribute = nullptr;
    // The callback may have deleted the attribute.
    if (findAttribute(*session, id, Traits::type, attribute) == VI_SUCCESS) {
        showErrors(*session);
        if constexpr (Traits::type == ValueType::string) {
            Traits::field(*attribute) = textOf(value);
        } else {
            Traits::field(*attribute) = value;
        }
        takeErrors(*session);
    }
    return status;
}

// Ivi_CheckAttribute...: the attribute, its type and the channel name are checked; nothing runs
// and nothing is stored.
ViStatus checkValue(ViSession vi, ViConstString channelName, ViAttr id, ValueType type);

}  // namespace ivistandin
