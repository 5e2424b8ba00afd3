#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "kzxlatorlua/LuaModules.h"

// Nothing here owns a resource: Lua raises its errors with longjmp, past every frame.
namespace kzxlatorlua {
namespace {

// What differs between the two types.
template <typename T>
struct Traits;

template <>
struct Traits<uint64_t> {
    static constexpr const char* kName = "u64";
    static constexpr const char* kDecimal = "%" PRIu64;
    // As scanf's "%lu": white space, a sign, digits; a negative value wraps around.
    static uint64_t parse(const char* text, char** end) {
        return std::strtoull(text, end, 10);
    }
    // Truncated toward zero; a negative number wraps around as its signed value would.
    static bool fromNumber(lua_Number number, uint64_t& value) {
        const lua_Number whole = std::trunc(number);
        if (whole >= -9223372036854775808.0 && whole < 0) {
            value = static_cast<uint64_t>(static_cast<int64_t>(whole));
            return true;
        }
        if (whole >= 0 && whole < 18446744073709551616.0) {
            value = static_cast<uint64_t>(whole);
            return true;
        }
        return false;  // beyond 64 bits, or not a number
    }
    static bool less(uint64_t a, uint64_t b) { return a < b; }
};

template <>
struct Traits<int64_t> {
    static constexpr const char* kName = "i64";
    static constexpr const char* kDecimal = "%" PRId64;
    // As "%li": decimal, 0x-prefixed hexadecimal or 0-prefixed octal.
    static int64_t parse(const char* text, char** end) { return std::strtoll(text, end, 0); }
    static bool fromNumber(lua_Number number, int64_t& value) {
        const lua_Number whole = std::trunc(number);
        if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0) {
            value = static_cast<int64_t>(whole);
            return true;
        }
        return false;
    }
    static bool less(int64_t a, int64_t b) { return a < b; }
};

template <typename T>
void pushValue(lua_State* L, T value) {
    *static_cast<T*>(lua_newuserdata(L, sizeof(T))) = value;
    luaL_getmetatable(L, Traits<T>::kName);
    lua_setmetatable(L, -2);
}

template <typename T>
T fromNumberArgument(lua_State* L, int index) {
    T value = 0;
    if (!Traits<T>::fromNumber(lua_tonumber(L, index), value)) {
        luaL_error(L, "%f does not fit in a %s", lua_tonumber(L, index), Traits<T>::kName);
    }
    return value;
}

// An operand of a metamethod: a number, or a userdata of this very type.
template <typename T>
T operand(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return fromNumberArgument<T>(L, index);
        case LUA_TUSERDATA:
            return *static_cast<T*>(luaL_checkudata(L, index, Traits<T>::kName));
        default:
            luaL_error(L, "Can't get a %s from argument", Traits<T>::kName);
            return 0;
    }
}

// u64(x) / i64(x): from a number or a decimal text; 0 without exactly one argument.
template <typename T>
int construct(lua_State* L) {
    T value = 0;
    if (lua_gettop(L) == 1) {
        if (lua_type(L, 1) == LUA_TNUMBER) {
            value = fromNumberArgument<T>(L, 1);
        } else if (lua_type(L, 1) == LUA_TSTRING) {
            const char* text = lua_tostring(L, 1);
            char* end = nullptr;
            value = Traits<T>::parse(text, &end);
            if (end == text) {
                luaL_error(L, "Unable to parse a number out of \"%s\"", text);
            }
        } else {
            luaL_error(L, "%s constructor arg must be a number or a string", Traits<T>::kName);
        }
    }
    pushValue(L, value);
    return 1;
}

template <typename T>
int toString(lua_State* L) {
    const T value = *static_cast<T*>(luaL_checkudata(L, 1, Traits<T>::kName));
    char text[32];
    if (std::snprintf(text, sizeof text, Traits<T>::kDecimal, value) < 0) {
        luaL_error(L, "Failed to convert %s to string", Traits<T>::kName);
    }
    lua_pushstring(L, text);
    return 1;
}

template <typename T>
int hexString(lua_State* L) {
    const T value = *static_cast<T*>(luaL_checkudata(L, 1, Traits<T>::kName));
    char text[32];
    // An i64 shows its two's-complement bits.
    if (std::snprintf(text, sizeof text, "%" PRIx64, static_cast<uint64_t>(value)) < 0) {
        luaL_error(L, "Failed to print hex value of %s", Traits<T>::kName);
    }
    lua_pushstring(L, text);
    return 1;
}

// Sums, differences and products wrap around in 64 bits: computed unsigned, where wrapping is
// defined, and read back as the type.
template <typename T>
int add(lua_State* L) {
    const auto a = static_cast<uint64_t>(operand<T>(L, 1));
    const auto b = static_cast<uint64_t>(operand<T>(L, 2));
    pushValue(L, static_cast<T>(a + b));
    return 1;
}

template <typename T>
int subtract(lua_State* L) {
    const auto a = static_cast<uint64_t>(operand<T>(L, 1));
    const auto b = static_cast<uint64_t>(operand<T>(L, 2));
    pushValue(L, static_cast<T>(a - b));
    return 1;
}

template <typename T>
int multiply(lua_State* L) {
    const auto a = static_cast<uint64_t>(operand<T>(L, 1));
    const auto b = static_cast<uint64_t>(operand<T>(L, 2));
    pushValue(L, static_cast<T>(a * b));
    return 1;
}

template <typename T>
int negate(lua_State* L) {
    const auto a = static_cast<uint64_t>(operand<T>(L, 1));
    pushValue(L, static_cast<T>(uint64_t{0} - a));
    return 1;
}

// The divisor, refused when the division has no 64-bit answer.
template <typename T>
T divisor(lua_State* L, T dividend, T value) {
    if (value == 0) {
        luaL_error(L, "%s division by zero", Traits<T>::kName);
    }
    if (std::numeric_limits<T>::is_signed && dividend == std::numeric_limits<T>::min() &&
        value == static_cast<T>(-1)) {
        luaL_error(L, "%s division overflows", Traits<T>::kName);
    }
    return value;
}

// Truncating division and its remainder, as C computes them.
template <typename T>
int divide(lua_State* L) {
    const T a = operand<T>(L, 1);
    const T b = divisor<T>(L, a, operand<T>(L, 2));
    pushValue(L, static_cast<T>(a / b));
    return 1;
}

template <typename T>
int remainder(lua_State* L) {
    const T a = operand<T>(L, 1);
    const T b = divisor<T>(L, a, operand<T>(L, 2));
    pushValue(L, static_cast<T>(a % b));
    return 1;
}

template <typename T>
int equal(lua_State* L) {
    lua_pushboolean(L, operand<T>(L, 1) == operand<T>(L, 2));
    return 1;
}

template <typename T>
int lessThan(lua_State* L) {
    lua_pushboolean(L, Traits<T>::less(operand<T>(L, 1), operand<T>(L, 2)));
    return 1;
}

// The metatable of the type, made once per state.
template <typename T>
void registerType(lua_State* L) {
    if (luaL_newmetatable(L, Traits<T>::kName) != 0) {
        const luaL_Reg metamethods[] = {
            {"__tostring", &toString<T>}, {"__add", &add<T>},
            {"__sub", &subtract<T>},      {"__mul", &multiply<T>},
            {"__div", &divide<T>},        {"__mod", &remainder<T>},
            {"__unm", &negate<T>},        {"__eq", &equal<T>},
            {"__lt", &lessThan<T>},       {nullptr, nullptr},
        };
        luaL_register(L, nullptr, metamethods);
        lua_newtable(L);
        lua_pushcfunction(L, &hexString<T>);
        lua_setfield(L, -2, "hexstring");
        lua_setfield(L, -2, "__index");
    }
    lua_pop(L, 1);
}

const luaL_Reg kFunctions[] = {
    {"u64", &construct<uint64_t>},
    {"i64", &construct<int64_t>},
    {nullptr, nullptr},
};

}  // namespace

int luaopen_stdint(lua_State* L) {
    registerType<uint64_t>(L);
    registerType<int64_t>(L);
    luaL_register(L, "stdint", kFunctions);
    return 1;
}

}  // namespace kzxlatorlua
