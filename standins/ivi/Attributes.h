#pragma once

// Attributes as the engine keeps them: id, name, flags (not interpreted), one value and the
// callbacks.

#include <map>
#include <string>

#include "ivi/IviStandin.h"

namespace ivistandin {

enum class ValueType : ViInt32 {
    int32 = IVISTANDIN_TYPE_INT32,
    real64 = IVISTANDIN_TYPE_REAL64,
    string = IVISTANDIN_TYPE_STRING,
    boolean = IVISTANDIN_TYPE_BOOLEAN,
    session = IVISTANDIN_TYPE_SESSION,
    addr = IVISTANDIN_TYPE_ADDR,
};

// A callback of any of the engine's callback types.
using AnyCallback = void (*)();

struct Attribute {
    std::string name;
    ValueType type = ValueType::int32;
    IviAttrFlags flags = 0;
    ViInt32 int32 = 0;
    ViReal64 real64 = 0.0;
    std::string string;
    ViBoolean boolean = VI_FALSE;
    ViSession session = 0;
    AnyCallback read = nullptr;
    AnyCallback write = nullptr;
};

// The value field, callback types and argument type of each value type that the engine's
// attribute calls take.
template <typename T>
struct ValueTraits;

template <>
struct ValueTraits<ViInt32> {
    static constexpr ValueType type = ValueType::int32;
    using Read = IviInt32ReadCallback;
    using Write = IviInt32WriteCallback;
    using Argument = ViInt32;
    static ViInt32& field(Attribute& attribute) { return attribute.int32; }
};

template <>
struct ValueTraits<ViReal64> {
    static constexpr ValueType type = ValueType::real64;
    using Read = IviReal64ReadCallback;
    using Write = IviReal64WriteCallback;
    using Argument = ViReal64;
    static ViReal64& field(Attribute& attribute) { return attribute.real64; }
};

template <>
struct ValueTraits<ViBoolean> {
    static constexpr ValueType type = ValueType::boolean;
    using Read = IviBooleanReadCallback;
    using Write = IviBooleanWriteCallback;
    using Argument = ViBoolean;
    static ViBoolean& field(Attribute& attribute) { return attribute.boolean; }
};

template <>
struct ValueTraits<ViSession> {
    static constexpr ValueType type = ValueType::session;
    // Session attributes never get callbacks here; the types keep the access code uniform.
    using Read = ViStatus (*)(ViSession, ViSession, ViConstString, ViAttr, ViSession*);
    using Write = ViStatus (*)(ViSession, ViSession, ViConstString, ViAttr, ViSession);
    using Argument = ViSession;
    static ViSession& field(Attribute& attribute) { return attribute.session; }
};

template <>
struct ValueTraits<std::string> {
    static constexpr ValueType type = ValueType::string;
    using Read = IviStringReadCallback;
    using Write = IviStringWriteCallback;
    // A write callback receives the caller's text as it is, NULL included.
    using Argument = ViConstString;
    static std::string& field(Attribute& attribute) { return attribute.string; }
};

// The inherent attributes every session has from its creation, with zero values.
std::map<ViAttr, Attribute> inherentAttributes();

// The attributes that show the session's error information.
inline bool isErrorAttribute(ViAttr id) {
    return id == IVI_ATTR_PRIMARY_ERROR || id == IVI_ATTR_SECONDARY_ERROR ||
           id == IVI_ATTR_ERROR_ELABORATION;
}

}  // namespace ivistandin
