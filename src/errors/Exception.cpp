/*
 * Gives the error status record exception behaviour: a copy duplicates its text, a move takes it
 * over, and destruction releases it. ThrowingStatus turns a negative code left at its scope end
 * into a thrown Exception.
 */
#include "errors/Exception.h"

#include <utility>

namespace kzerr {

ExceptionBase::ExceptionBase(const ExceptionBase& source) {
    status_.assign(source.status_);
}

ExceptionBase::ExceptionBase(ExceptionBase&& source) noexcept {
    status_.mergeFrom(std::move(source.status_));
}

ExceptionBase::~ExceptionBase() {
    status_.release();
}

const char* ExceptionBase::what() const noexcept {
    return status_.json != nullptr ? status_.json : "";
}

const char* Exception::what() const noexcept {
    return ExceptionBase::what();
}

void throwStatus(Status&& status) {
    Exception error;
    error.status().mergeFrom(std::move(status));
    status.release();
    throw error;
}

ThrowingStatus::~ThrowingStatus() noexcept(false) {
    // Throwing from a destructor while another exception unwinds the stack would end the program,
    // so a pending exception suppresses the throw.
    if (code < 0 && std::uncaught_exceptions() == 0) {
        throwStatus(std::move(*this));
    }
    release();
}

}  // namespace kzerr
