/*
 * Backs a translator record with a Lua state of its own, whose script module produces static and
 * dynamic descriptions. Each entry into Lua is a lua_cpcall of a function that gets a plain-data
 * struct as light userdata and records there what happened, and statuses are written only after
 * the call returns. Setup opens the libraries, then installs the preload entries, then runs the
 * environment step, which needs one of the preloaded modules, so that order is required.
 */
#include "kzxlatorlua/LuaXlator.h"

#include <cstring>
#include <new>

#include "kzvold/StatusCodes.h"
#include "kzxlator/XlatorErrors.h"
#include "kzxlatorlua/EmbeddedScripts.h"
#include "kzxlatorlua/LuaErrors.h"
#include "kzxlatorlua/LuaLibraries.h"

// Lua raises its errors with longjmp. Every entry into Lua is a lua_cpcall of a function below
// that holds only plain data, and statuses are written after the call has returned.
namespace kzxlatorlua {
namespace {

using kzxlator::DebugMember;

constexpr const char* kSoftwareFault = "kzvolderr_softwareFaultVOLDInternalUseOnly";

struct KzxlatorLuaXlator {
    kzxlator::xlator record;  // first, so that the record's address is the object's
    lua_State* state;
};

// Pins the layout that self and the returned &record rely on: the record, then the state pointer.
static_assert(sizeof(KzxlatorLuaXlator) == 40, "the record and the state");

KzxlatorLuaXlator* self(kzxlator::xlator* record) {
    return reinterpret_cast<KzxlatorLuaXlator*>(record);
}

// The pointer from lua_tostring is valid only while the error object stays on the stack, so each
// report is written before that object is popped.
LuaFailure topFailure(lua_State* L, int status) {
    return {status, lua_tostring(L, -1)};
}

// (code) -> code: codes are not remapped here.
int unmapErrorCode(lua_State* L) {
    lua_pushinteger(L, luaL_checkinteger(L, 1));
    return 1;
}

// preloadScripts expects package and package.preload on top of the stack and pops both; its return
// value goes back to setUp through the int*.
int preload(lua_State* L) {
    auto* result = static_cast<int*>(lua_touserdata(L, 1));
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    *result = preloadScripts(L, embeddedScripts());
    return 0;
}

struct Environment {
    const char* name;
    const char* registrationJson;
};

// Requires "kzxlatorlua" through the preload entries set up just before, then calls the global
// kzxlatorlua_setupEnv with the name and registration JSON, and exposes unmapErrorCode to scripts.
int setUpEnvironment(lua_State* L) {
    const auto* environment = static_cast<const Environment*>(lua_touserdata(L, 1));
    lua_getglobal(L, "require");
    lua_pushliteral(L, "kzxlatorlua");
    lua_call(L, 1, 0);
    lua_getglobal(L, "kzxlatorlua_setupEnv");
    lua_pushstring(L, environment->name);
    lua_pushstring(L, environment->registrationJson);
    lua_call(L, 2, 0);
    lua_register(L, "kzpql_unmapErrorCode", &unmapErrorCode);
    return 0;
}

// Opens the libraries, preloads the scripts and runs the environment script; false with err
// set when a step fails.
bool setUp(lua_State* L, const char* name, const char* registrationJson, kzerr::Status& err) {
    const LuaLibraryList libraries = luaLibraries();
    for (size_t i = 0; i < libraries.count; ++i) {
        const LuaLibrary& library = libraries.libraries[i];
        // One protected call per library, so a failure names that library; openLibrary only reads
        // the entry through the pointer.
        const int status = lua_cpcall(L, &openLibrary, const_cast<LuaLibrary*>(&library));
        if (status != 0) {
            const LuaFailure failure = topFailure(L, status);
            reportLuaError(err, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly,
                           kSoftwareFault, KZXLATOR_HERE, &failure,
                           {{"debug", "failed to load lua lib"}, {"lib", library.name}});
            return false;
        }
    }

    int preloadResult = 0;
    int status = lua_cpcall(L, &preload, &preloadResult);
    // A nonzero result from preloadScripts leaves no error object, so that case is reported with
    // status 1 and a fixed message.
    if (status != 0 || preloadResult != 0) {
        const LuaFailure failure =
            status != 0 ? topFailure(L, status)
                        : LuaFailure{1, "an embedded script did not compile"};
        reportLuaError(err, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly,
                       kSoftwareFault, KZXLATOR_HERE, &failure,
                       {{"debug", "failed to add embedded modules to preload table"}});
        return false;
    }

    Environment environment = {name, registrationJson};
    status = lua_cpcall(L, &setUpEnvironment, &environment);
    if (status != 0) {
        const LuaFailure failure = topFailure(L, status);
        reportLuaError(err, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly,
                       kSoftwareFault, KZXLATOR_HERE, &failure,
                       {{"debug", "lua setupEnv failed"},
                        {"name", name},
                        {"registrationInfo", registrationJson}});
        return false;
    }
    return true;
}

// One call of a function of the translator module, as plain data: the arguments, and what the
// call gave.
struct DescriptionCall {
    const char* function;
    // Selects getDynamicDesc's arguments (json, lang, ade, format) over getStaticDesc's (code,
    // lang, ade).
    bool dynamic;
    int32_t code;
    const char* json;
    const char* format;
    lua_Integer lang;
    lua_Integer ade;
    kzxlator::TextAllocator allocator;
    void* ctx;
    kzerr::Status* err;

    int scriptStatus;        // of the script's protected call; 0 when it returned
    int resultType;          // Lua type of its result
    lua_Integer statusCode;  // a dynamic description's numeric result
    char* text;              // a text result, from the allocator
};

// Calls kzxlatorlua_xlator[function] under its own lua_pcall, so that describe can tell a script
// error apart from a failure of this function.
int callDescription(lua_State* L) {
    auto* call = static_cast<DescriptionCall*>(lua_touserdata(L, 1));
    lua_getglobal(L, "kzxlatorlua_xlator");
    lua_getfield(L, -1, call->function);
    lua_remove(L, -2);
    int arguments = 3;
    if (call->dynamic) {
        lua_pushstring(L, call->json);
        lua_pushinteger(L, call->lang);
        lua_pushinteger(L, call->ade);
        lua_pushstring(L, call->format);
        arguments = 4;
    } else {
        lua_pushinteger(L, call->code);
        lua_pushinteger(L, call->lang);
        lua_pushinteger(L, call->ade);
    }
    lua_getglobal(L, "kzxlatorlua_errHandler");
    int handler = 0;
    if (lua_isfunction(L, -1)) {
        // The stack is userdata, function, arguments, handler. For a static call, 6 - 3 - 1 = 2 is
        // the function's index, and inserting there puts the handler below the function, as
        // lua_pcall requires. Removing the handler afterwards leaves the result at index 2.
        handler = lua_gettop(L) - arguments - 1;
        lua_insert(L, handler);
    } else {
        lua_pop(L, 1);
    }
    const int status = lua_pcall(L, arguments, 1, handler);
    if (handler != 0) {
        lua_remove(L, handler);
    }
    if (status != 0) {
        // The script's own status is kept before its error object is rethrown to end the cpcall.
        call->scriptStatus = status;
        return lua_error(L);
    }

    call->resultType = lua_type(L, -1);
    // A number returned by a static call falls through here and is copied as text by
    // lua_tolstring.
    if (call->resultType == LUA_TNUMBER && call->dynamic) {
        call->statusCode = lua_tointeger(L, -1);
        return 0;
    }
    if (call->resultType != LUA_TNIL && !lua_isstring(L, -1)) {
        return 0;  // refused by the caller
    }
    size_t length = 0;
    // nil yields an empty text, not null: one byte is still allocated for the terminator.
    const char* result = call->resultType == LUA_TNIL ? "" : lua_tolstring(L, -1, &length);
    // No Lua call from here on: the allocator may write C++ objects of its own.
    auto* text = static_cast<char*>(call->allocator(nullptr, length + 1, call->ctx, call->err));
    // When the allocator returns null or reports into err, call->text stays null and err holds the
    // allocator's report.
    if (text != nullptr && !call->err->isError()) {
        std::memcpy(text, result, length);
        text[length] = '\0';
        call->text = text;
    }
    return 0;
}

char* describe(KzxlatorLuaXlator* xlator, DescriptionCall& call, const char* failureText,
               kzerr::Status& err) {
    lua_State* L = xlator->state;
    const int status = lua_cpcall(L, &callDescription, &call);
    // The script's status is preferred over the cpcall's, which only reflects the rethrow.
    if (status != 0) {
        const LuaFailure failure =
            topFailure(L, call.scriptStatus != 0 ? call.scriptStatus : status);
        reportLuaError(err, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly,
                       kSoftwareFault, KZXLATOR_HERE, &failure, {{"debug", failureText}});
        lua_pop(L, 1);
        return nullptr;
    }
    if (call.dynamic && call.resultType == LUA_TNUMBER) {
        // For a dynamic script, the number 0 means success without text, so null is returned with
        // err untouched. Any other number becomes err's code, cut to 32 bits.
        if (call.statusCode != 0) {
            reportLuaError(err, static_cast<int32_t>(call.statusCode),
                           "(int32_t)lua_tointeger(L, -1)", KZXLATOR_HERE, nullptr,
                           {{"debug", failureText}});
        }
        return nullptr;
    }
    // Tables, booleans and other values were never copied by callDescription; they are reported
    // with their type name.
    if (call.resultType != LUA_TNIL && call.resultType != LUA_TSTRING &&
        call.resultType != LUA_TNUMBER) {
        const LuaFailure failure = {0, "the script's result is neither a text nor nil"};
        reportLuaError(err, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly,
                       kSoftwareFault, KZXLATOR_HERE, &failure,
                       {{"debug", failureText}, {"resultType", lua_typename(L, call.resultType)}});
        return nullptr;
    }
    return call.text;
}

DescriptionCall newCall(const char* function, bool dynamic, uint32_t langAde,
                        kzxlator::TextAllocator allocator, void* ctx, kzerr::Status& err) {
    DescriptionCall call{};
    call.function = function;
    call.dynamic = dynamic;
    // Bits 0-7 hold the language and bits 8-11 the ade value: 0x0309 gives lang 9 and ade 3.
    // Higher bits are dropped.
    call.lang = langAde & 0xFF;
    call.ade = (langAde >> 8) & 0xF;
    call.allocator = allocator;
    call.ctx = ctx;
    call.err = &err;
    return call;
}

char* staticDescription(kzxlator::xlator* record, int32_t code, uint32_t langAde,
                        kzxlator::TextAllocator allocator, void* ctx, kzerr::Status& err) {
    // When err already holds an error, the call returns null without running a script.
    if (err.isError()) {
        return nullptr;
    }
    DescriptionCall call = newCall("getStaticDesc", false, langAde, allocator, ctx, err);
    call.code = code;
    return describe(self(record), call, "failed to get static desc", err);
}

char* dynamicDescription(kzxlator::xlator* record, const char* json, uint32_t langAde,
                         const char* format, kzxlator::TextAllocator allocator, void* ctx,
                         kzerr::Status& err) {
    if (err.isError()) {
        return nullptr;
    }
    DescriptionCall call = newCall("getDynamicDesc", true, langAde, allocator, ctx, err);
    call.json = json;
    call.format = format;
    return describe(self(record), call, "failed to get dynamic desc", err);
}

// Accepts null. The state is closed before the object that holds it is freed.
void destroy(kzxlator::xlator* record) {
    if (record == nullptr) {
        return;
    }
    KzxlatorLuaXlator* xlator = self(record);
    if (xlator->state != nullptr) {
        lua_close(xlator->state);
    }
    delete xlator;
}

}  // namespace

kzxlator::xlator* makeLuaXlator(const char* name, const char* registrationJson,
                                kzerr::Status& err) {
    if (err.isError()) {
        return nullptr;
    }
    // Never throws: failures go only into err. The state is attached only after setup succeeds,
    // and on each failure the object is deleted directly.
    auto* xlator = new (std::nothrow) KzxlatorLuaXlator{
        {sizeof(kzxlator::xlator), &destroy, &staticDescription, &dynamicDescription}, nullptr};
    if (xlator == nullptr) {
        kzxlator::reportError(err, nKZVOLDS100::kzvolderr_memoryFull, KZXLATOR_HERE, {});
        return nullptr;
    }
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        reportLuaError(err, nKZVOLDS100::kzvolderr_memoryFull, "kzvolderr_memoryFull",
                       KZXLATOR_HERE, nullptr, {{"debug", "failed to create lua state"}});
        delete xlator;
        return nullptr;
    }
    // setUp has already written its report into err; the partly set-up state is closed here.
    if (!setUp(L, name, registrationJson, err)) {
        lua_close(L);
        delete xlator;
        return nullptr;
    }
    xlator->state = L;
    return &xlator->record;
}

}  // namespace kzxlatorlua
