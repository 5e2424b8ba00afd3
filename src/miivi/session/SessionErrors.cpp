/*
 * Raises the session errors as kzerr exceptions, each with its code from SessionErrors.h and a
 * location built once per function.
 */
#include "miivi/session/SessionErrors.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace miivi {

namespace {

constexpr char kComponent[] = "kzswitchHX6";

}  // namespace

// The handle is not put into the error, and this error carries no comment.
void throwInvalidSession(ViSession /*vi*/) {
    static const kzerr::ErrorLocation location = {
        __FILE__, __LINE__, kComponent, "ivierrors::ERR_INVALID_SESSION_HANDLE"};
    kzerr::ErrorBuilder error(kInvalidSessionHandle, location);
    error.data();
    error.raise();
}

void throwSessionAlreadyRegistered(ViSession /*vi*/) {
    static const kzerr::ErrorLocation location = {
        __FILE__, __LINE__, kComponent, "KZHX6_ERR_SESSION_ALREADY_OPEN"};
    kzerr::ErrorBuilder error(kSessionAlreadyOpen, location);
    error.data().addComment("A driver session is registered under this handle already.");
    error.raise();
}

}  // namespace miivi
