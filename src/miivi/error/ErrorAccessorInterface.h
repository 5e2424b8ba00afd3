#pragma once

#include <cstdint>
#include <memory>

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// Makes engine wrappers for a session handle; getErrorForCode reads the process-wide error
// information through a wrapper of handle 0.
class IviWrapperSourceInterface {
public:
    virtual ~IviWrapperSourceInterface() = default;
    virtual std::unique_ptr<IviWrapperInterface> makeWrapper(ViSession vi) = 0;
};

// The texts of the IVI error_message and GetError functions. Missing output pointers throw
// kzerr::Exception 0xBFFA0058; engine read failures are returned as the engine's code;
// translation failures only change the text.
class ErrorAccessorInterface {
public:
    virtual ~ErrorAccessorInterface() = default;
    // The text of one code into a buffer of 256 characters; code 0 leaves it untouched.
    virtual void errorMessage(uint32_t langAde, int32_t code, char* buffer, uint32_t flags) = 0;
    // The descriptions of the primary and secondary codes and the elaboration, separated by
    // blank lines; clears the engine's error information unless bufferSize is 0, which asks for
    // the needed size (length + 1) instead.
    virtual int32_t getError(uint32_t langAde, IviWrapperInterface& ivi,
                             bool skipParameterPositionSecondary, int32_t* code,
                             int32_t bufferSize, char* buffer, uint32_t flags) = 0;
    // The process-wide error text when its primary code is expectedCode, else "".
    virtual void getErrorForCode(uint32_t langAde, IviWrapperSourceInterface& source,
                                 int32_t expectedCode, int32_t bufferSize, char* buffer,
                                 uint32_t flags) = 0;
    // getError without clearing anything.
    virtual int32_t peekError(uint32_t langAde, IviWrapperInterface& ivi,
                              bool skipParameterPositionSecondary, int32_t* code,
                              int32_t bufferSize, char* buffer, uint32_t flags) = 0;
};

}  // namespace miivi
