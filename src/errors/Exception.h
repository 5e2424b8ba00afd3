#pragma once

#include <exception>

#include "errors/Status.h"

namespace kzerr {

// A status record behind a virtual table; releases the record's buffer when destroyed.
class ExceptionBase {
public:
    ExceptionBase() = default;
    // A copy gets its own copy of the text; a move takes the buffer over when both records use
    // the same buffer manager, so throwing a local costs no copy of the text.
    ExceptionBase(const ExceptionBase& source);
    ExceptionBase(ExceptionBase&& source) noexcept;
    ExceptionBase& operator=(const ExceptionBase&) = delete;
    virtual ~ExceptionBase();

    virtual const char* what() const noexcept;

    Status& status() noexcept { return status_; }
    const Status& status() const noexcept { return status_; }

private:
    Status status_;
};

// The exception thrown inside the libraries; what() is the JSON text of the details, or "".
class Exception : public virtual ExceptionBase, public virtual std::exception {
public:
    Exception() = default;
    Exception(const Exception& source) : ExceptionBase(source), std::exception(source) {}
    Exception(Exception&& source) noexcept
        : ExceptionBase(std::move(static_cast<ExceptionBase&>(source))), std::exception(source) {}
    ~Exception() override = default;

    const char* what() const noexcept override;
};

// Throws the status's code and details as Exception; the status keeps nothing of them.
[[noreturn]] void throwStatus(Status&& status);

// A status whose scope end throws its error as Exception (never while another exception
// unwinds the stack) and always releases its buffer.
struct ThrowingStatus : Status {
    ThrowingStatus() = default;
    ThrowingStatus(const ThrowingStatus&) = delete;
    ThrowingStatus& operator=(const ThrowingStatus&) = delete;
    ~ThrowingStatus() noexcept(false);
};

}  // namespace kzerr
