#pragma once

#include <cstddef>

#include "kzhx6/sessionless/SessionlessContext.h"

namespace kzhx6 {

// The operations without a session that are more than one call on a context. Every failure is
// a kzerr::Exception (or a standard exception); the module is closed again on every path.

// Gives the module a fresh switch-state buffer for one of its model's topologies (name matched
// ignoring case, stored in the model's spelling). A null topology is refused as a standard
// exception, before the module is touched.
void sessionlessReset(const char* interfacePath, const char* topology);

// The driver's self test of the module; its failure code becomes the error. Needs no
// switch-state buffer.
void sessionlessSelfTest(const char* interfacePath);

// The interface paths of every module the driver lists, joined by "," in list order ("" for
// none), through sass::copyStringToBuffer. Opens no module.
void sessionlessDeviceInterfacePaths(size_t bufferSize, size_t* bufferSizeNeeded, char* buffer);

// The topology name stored in the context's switch-state buffer, read under a normal lock
// released without commit.
void sessionlessCurrentTopology(SessionlessContext& context, size_t bufferSize,
                                size_t* bufferSizeNeeded, char* buffer);

}  // namespace kzhx6
