/*
 * Keeps one engine session handle and disposes of it when it is replaced or destroyed, unless
 * release handed it out first.
 */
#include "kzswitchHX6/frame/ViSessionOwner.h"

#include <exception>

#include "errors/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"

namespace kzswitchhx6 {

ViSessionOwner::~ViSessionOwner() {
    try {
        reset(0);
    } catch (const kzerr::ExceptionBase&) {
    } catch (const std::exception&) {
    }
}

ViSession ViSessionOwner::release() {
    const ViSession handle = handle_;
    handle_ = 0;
    return handle;
}

void ViSessionOwner::reset(ViSession handle) {
    if (handle_ != 0) {
        miivi::IviWrapper(handle_).Dispose(1);
    }
    // Stored only after Dispose returned, so a throwing dispose leaves the old handle owned.
    handle_ = handle;
}

}  // namespace kzswitchhx6
