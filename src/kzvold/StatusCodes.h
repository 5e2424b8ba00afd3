#pragma once

#include <cstdint>

#include "errors/ComponentName.h"

namespace nKZVOLDS100 {

// Component written by every failure of this library: the one chosen when the shared library
// that holds it is linked.
inline constexpr const char* kComponentName = ::kzerr::kComponentName;

// Platform status codes (negative: error).
inline constexpr int64_t kzvolderr_memoryFull = -52000;
inline constexpr int64_t kzvolderr_featureUnsupported = -52002;
inline constexpr int64_t kzvolderr_softwareFaultVOLDInternalUseOnly = -52003;
inline constexpr int64_t kzvolderr_dynamicCastFailed = -52004;
inline constexpr int64_t kzvolderr_invalidParameter = -52005;
inline constexpr int64_t kzvolderr_resourceNotFound = -52006;
inline constexpr int64_t kzvolderr_operationTimedOut = -52007;
inline constexpr int64_t kzvolderr_osFault = -52008;
inline constexpr int64_t kzvolderr_operationInProgress = -52011;  // EALREADY, EINPROGRESS
inline constexpr int64_t kzvolderr_capacityExceeded = -52012;     // ENOSPC, EOVERFLOW
inline constexpr int64_t kzvolderr_objectNameCollision = -52013;
inline constexpr int64_t kzvolderr_ownerDead = -52014;          // EOWNERDEAD
inline constexpr int64_t kzvolderr_deadlock = -52015;           // EDEADLK, ENOLCK
inline constexpr int64_t kzvolderr_bufferTooSmall = -52019;     // ENOBUFS, text too long
inline constexpr int64_t kzvolderr_identifierRemoved = -52020;  // EIDRM
inline constexpr int64_t kzvolderr_connectionAborted = -52023;  // ECONNABORTED
inline constexpr int64_t kzvolderr_ioError = -52024;            // EIO, EPIPE, EBADMSG
inline constexpr int64_t kzvolderr_tryAgain = -52025;           // busy; EINTR, ECONNRESET
inline constexpr int64_t kzvolderr_accessDenied = -52026;       // EPERM, EACCES, EROFS
inline constexpr int64_t kzvolderr_resourceBusy = -52031;       // EBUSY

// Name of the constant of a platform code (for "error_constant" members), or null when the
// code has none.
const char* statusCodeName(int64_t code);

}  // namespace nKZVOLDS100
