/*
 * One X-macro list drives the enumeration, the symbol-name table and the pointer-type traits, so
 * the three always agree in order and count.
 */
#pragma once

// The core library's functions without a session, in the order in which the plug-in resolves
// them. Only their declarations are used here: the plug-in links none of them.

#include <cstddef>

#include "kzhx6.h"

namespace kzhx6_wrapper {

// To add a function, add one line here and a declaration of kzhx6_sessionless_<name> in kzhx6.h;
// without that declaration its traits specialization does not compile. The function's position in
// the list fixes its index.
#define KZHX6_WRAPPER_SESSIONLESS_FUNCTIONS(X) \
    X(reset)                                   \
    X(softReset)                               \
    X(selfTest)                                \
    X(relayControl)                            \
    X(getRelayCounts)                          \
    X(setRelayCounts)                          \
    X(getRelayPosition)                        \
    X(connect)                                 \
    X(disconnect)                              \
    X(disconnectAll)                           \
    X(getRelayName)                            \
    X(waitForSettle)                           \
    X(getChannelName)                          \
    X(getCurrentTopology)                      \
    X(getAttributeUInt32)                      \
    X(getAttributeInt32)                       \
    X(getAttributeDouble)                      \
    X(getAttributeBoolean)                     \
    X(getAttributeString)                      \
    X(getDeviceInterfacePaths)

enum class Function : size_t {
// Each enumerator's value is its position in the list, from reset = 0 to getDeviceInterfacePaths =
// 19. That value is the index into kFunctionNames and into the address table.
#define KZHX6_WRAPPER_ENUMERATOR(name) name,
    KZHX6_WRAPPER_SESSIONLESS_FUNCTIONS(KZHX6_WRAPPER_ENUMERATOR)
#undef KZHX6_WRAPPER_ENUMERATOR
};

// Stringizing turns each entry into its exported symbol, for example reset into
// "kzhx6_sessionless_reset".
inline constexpr const char* kFunctionNames[] = {
#define KZHX6_WRAPPER_NAME(name) "kzhx6_sessionless_" #name,
    KZHX6_WRAPPER_SESSIONLESS_FUNCTIONS(KZHX6_WRAPPER_NAME)
#undef KZHX6_WRAPPER_NAME
};

// Counting the array rather than fixing a number keeps kFunctionCount at the list's length, which
// is twenty now.
inline constexpr size_t kFunctionCount = sizeof kFunctionNames / sizeof kFunctionNames[0];

// The pointer type of each function, from its declaration.
template <Function F>
struct FunctionTraits;

#define KZHX6_WRAPPER_TRAITS(name)                                \
    template <>                                                   \
    struct FunctionTraits<Function::name> {                       \
        using Pointer = decltype(&::kzhx6_sessionless_##name);    \
    };
KZHX6_WRAPPER_SESSIONLESS_FUNCTIONS(KZHX6_WRAPPER_TRAITS)
#undef KZHX6_WRAPPER_TRAITS

}  // namespace kzhx6_wrapper
