/*
 * Builds HRESULT-carrying failures and turns the exception being handled back into a code. The
 * constructor writes the throw site into the status record's JSON details. The copy constructor
 * takes the other's code and message, and hands its details to setJson. throwIfFailed raises one
 * for a negative result. hresultOfCurrentException maps any exception to an HRESULT, with an
 * optional table for status exceptions.
 */
#include "sysapix/HResultException.h"

#include <new>

#include "errors/JsonText.h"
#include "sysapix/WideText.h"

namespace sysapix {

HResultException::HResultException(HRESULT result, const SourceLocation& location) {
    status_.code = result;
    // A text that cannot grow leaves the details shorter; the exception is raised all the same.
    const kzerr::JsonGrowHandler grow = status_.growHandler();
    char* position = status_.setJson(nullptr);
    // Each add call starts at the position the previous one returned, so the members follow in the
    // order file, line, component.
    position = kzerr::JsonText::addString(position, "file",
                                          location.file != nullptr ? location.file : "", grow);
    position = kzerr::JsonText::addInt(position, "line", location.line, grow);
    if (location.component != nullptr) {
        // The returned position is not kept because component is the last member.
        kzerr::JsonText::addString(position, "component", location.component, grow);
    }
}

HResultException::HResultException(const HResultException& other)
    : std::exception(other), message_(other.message_) {
    status_.code = other.status_.code;
    if (other.status_.json != nullptr) {
        status_.setJson(other.status_.json);
    }
}

// Each copy, the one thrown and the one caught, releases its own status record here.
HResultException::~HResultException() { status_.release(); }

void throwIfFailed(HRESULT result, const SourceLocation& location, const wchar_t* message) {
    // Non-negative codes, S_FALSE included, count as success and raise nothing.
    if (result >= 0) {
        return;
    }
    HResultException error(result, location);
    if (message != nullptr) {
        error.setMessage(wideToUtf8Lossy(message));
    }
    // The exception is thrown by value, so the copy constructor carries its details and message
    // along.
    throw error;
}

HRESULT hresultOfCurrentException(const StatusToHResult& fromStatus) noexcept {
    try {
        throw;
    } catch (const kzerr::ExceptionBase& error) {
        if (!fromStatus) {
            return kzcom::kE_FAIL;
        }
        try {
            return fromStatus(error);
        } catch (...) {
            // This call passes no table, so a second status exception comes out as E_FAIL instead
            // of entering the mapping again.
            return hresultOfCurrentException();  // the mapping's own failure, without the table
        }
    } catch (const std::bad_alloc&) {
        return kzcom::kE_OUTOFMEMORY;
    } catch (const HResultException& error) {
        return error.hresult();
    } catch (const std::exception&) {
        return kzcom::kE_FAIL;
    } catch (int result) {
        // A thrown int is taken as the HRESULT itself, for example throw 0x80070057 gives
        // E_INVALIDARG.
        return result;
    } catch (...) {
        return kzcom::kE_FAIL;
    }
}

}  // namespace sysapix
