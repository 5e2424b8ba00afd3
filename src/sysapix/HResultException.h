#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "errors/ComponentName.h"
#include "errors/Exception.h"
#include "errors/Status.h"
#include "kzcom/Unknown.h"

namespace sysapix {

// One static record per throw site.
struct SourceLocation {
    const char* file;
    int32_t line;
    const char* component;  // null: no "component" member
};

// The record of the current source line, naming the component that the linked program chose
// ("kzswitch_sae" in the plug-in).
#define SYSAPIX_SOURCE_LOCATION()                                                            \
    ([]() -> const ::sysapix::SourceLocation& {                                              \
        static const ::sysapix::SourceLocation location{__FILE__, __LINE__,                  \
                                                        ::kzerr::kComponentName};            \
        return location;                                                                     \
    }())

// A failure that carries an HRESULT in a status record whose details name the throw site.
class HResultException : public virtual std::exception {
public:
    HResultException(HRESULT result, const SourceLocation& location);
    HResultException(const HResultException& other);
    HResultException& operator=(const HResultException&) = delete;
    ~HResultException() override;

    // The message text; "" unless the failing operation returned one.
    const char* what() const noexcept override { return message_.c_str(); }
    // JSON text of the details, or null when none were written.
    virtual const char* details() const noexcept { return status_.json; }

    HRESULT hresult() const noexcept { return status_.code; }
    const kzerr::Status& status() const noexcept { return status_; }
    void setMessage(std::string message) { message_ = std::move(message); }

private:
    kzerr::Status status_;
    std::string message_;
};

#define SYSAPIX_FIXED_HRESULT(Name, value)                                       \
    class Name : public HResultException {                                       \
    public:                                                                      \
        explicit Name(const SourceLocation& location)                            \
            : HResultException(static_cast<HRESULT>(value), location) {}         \
    };

SYSAPIX_FIXED_HRESULT(FailException, 0x80004005u)
SYSAPIX_FIXED_HRESULT(NotImplException, 0x80004001u)
SYSAPIX_FIXED_HRESULT(UnexpectedException, 0x8000FFFFu)
SYSAPIX_FIXED_HRESULT(InvalidArgException, 0x80070057u)
SYSAPIX_FIXED_HRESULT(ValidationValueException, 0x8004037Fu)
SYSAPIX_FIXED_HRESULT(InvalidModeException, 0x80040376u)
SYSAPIX_FIXED_HRESULT(ItemNotExistException, 0x80040375u)
SYSAPIX_FIXED_HRESULT(RefreshPendingException, 0x80040377u)
SYSAPIX_FIXED_HRESULT(FirmwareBadImageException, 0x80040387u)
SYSAPIX_FIXED_HRESULT(InvCalCredentialsException, 0x8004038Eu)

#undef SYSAPIX_FIXED_HRESULT

// Raises HResultException at `location` when result is negative; a given message becomes the
// exception's text in UTF-8.
void throwIfFailed(HRESULT result, const SourceLocation& location,
                   const wchar_t* message = nullptr);

// Turns a status exception into an HRESULT (the owner's table of status codes).
using StatusToHResult = std::function<HRESULT(const kzerr::ExceptionBase&)>;

// The HRESULT of the exception being handled; call only inside a catch handler. In this order,
// since the classes below derive from std::exception: a status exception through `fromStatus`
// (without one, or when it fails, as any other exception), std::bad_alloc E_OUTOFMEMORY, the
// HResultException family its own code, another std::exception E_FAIL, a thrown int its value,
// anything else E_FAIL.
HRESULT hresultOfCurrentException(const StatusToHResult& fromStatus = nullptr) noexcept;

}  // namespace sysapix
