/*
 * Declares ErrorAccessor and the buffer sizes that its implementation relies on.
 */
#pragma once

#include "miivi/error/ErrorAccessorInterface.h"
#include "miivi/error/PqlWrapper.h"

namespace miivi {

// Holds no state of its own besides the translator, so one instance serves every thread.
class ErrorAccessor : public ErrorAccessorInterface {
public:
    // The translator is not owned, and every method dereferences it without a check, so it must be
    // non-null and must outlive the accessor.
    explicit ErrorAccessor(PqlWrapper* translator) : translator_(translator) {}

    void errorMessage(uint32_t langAde, int32_t code, char* buffer, uint32_t flags) override;
    int32_t getError(uint32_t langAde, IviWrapperInterface& ivi,
                     bool skipParameterPositionSecondary, int32_t* code, int32_t bufferSize,
                     char* buffer, uint32_t flags) override;
    void getErrorForCode(uint32_t langAde, IviWrapperSourceInterface& source,
                         int32_t expectedCode, int32_t bufferSize, char* buffer,
                         uint32_t flags) override;
    int32_t peekError(uint32_t langAde, IviWrapperInterface& ivi,
                      bool skipParameterPositionSecondary, int32_t* code, int32_t bufferSize,
                      char* buffer, uint32_t flags) override;

    // The buffer size that errorMessage assumes for its caller's buffer.
    static constexpr size_t kErrorMessageCapacity = 256;
    // Scratch space for size queries; it caps the size that readError can report.
    static constexpr size_t kSizeQueryCapacity = 4096;
    // Bytes offered to the engine when the elaboration is read.
    static constexpr int32_t kElaborationCapacity = 1024;

private:
    // clear selects GetErrorInfo, which also clears the information, over the plain attribute
    // reads.
    int32_t readError(uint32_t langAde, IviWrapperInterface& ivi,
                      bool skipParameterPositionSecondary, int32_t* code, int32_t bufferSize,
                      char* buffer, uint32_t flags, bool clear);

    PqlWrapper* translator_;
};

}  // namespace miivi
