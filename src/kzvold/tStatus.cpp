/*
 * Fills and combines the platform's fixed-size status records and turns a failed one into a JSON
 * status or an exception. set decides by precedence whether a new code replaces the held one and,
 * for a full record, stamps fixed-width copies of component, file and line. merge reuses set and
 * then copies the extra words, and throwIfFailed builds on toJson.
 */
#include "kzvold/tStatus.h"

#include <cstring>
#include <exception>

#include "errors/Exception.h"
#include "errors/JsonText.h"

namespace nKZVOLDS100 {
namespace {

// Copies at most capacity - 1 characters and zeroes the rest of the field.
void copyField(char* field, size_t capacity, const char* text, size_t length) {
    // Example: capacity 10 and length 12 keep 9 characters and zero one byte; length 3 keeps 3 and
    // zeroes 7, so the field ends in a NUL.
    const size_t kept = length < capacity ? length : capacity - 1;
    std::memcpy(field, text, kept);
    std::memset(field + kept, 0, capacity - kept);
}

// A file path too long for the field keeps both ends, which name the tree and the file.
void copyFileName(char* field, const char* fileName) {
    constexpr size_t kMaxLength = tStatus::kFileCapacity - 1;
    constexpr size_t kEnd = 49;
    const size_t length = std::strlen(fileName);
    if (length <= kMaxLength) {
        copyField(field, tStatus::kFileCapacity, fileName, length);
        return;
    }
    // Example: a 150-character path keeps its first 49 characters, two dots and its last 49, which
    // fill exactly the 100 characters before the NUL.
    std::memcpy(field, fileName, kEnd);
    field[kEnd] = '.';
    field[kEnd + 1] = '.';
    std::memcpy(field + kEnd + 2, fileName + length - kEnd, kEnd);
    field[kMaxLength] = '\0';
}

}  // namespace

bool tStatus::set(int64_t newCode, const char* componentName, const char* fileName,
                  uint64_t lineNumber) {
    if (code == 0 && newCode == 0) {
        return false;
    }
    if (code < 0) {
        return false;
    }
    // A held warning (positive code) is kept against success or another warning; only a negative
    // code gets past here.
    if (code > 0 && newCode >= 0) {
        return false;
    }
    code = newCode;
    // A short record holds only size and code, so nothing after code is written.
    if (!isFull()) {
        return true;
    }
    if (componentName == nullptr) {
        componentName = "";
    }
    if (fileName == nullptr) {
        fileName = "";
    }
    copyField(component, kComponentCapacity, componentName, std::strlen(componentName));
    copyFileName(file, fileName);
    line = lineNumber;
    // Clearing the first extra word ends the extra list and drops words left by an earlier
    // failure.
    extra[0] = 0;
    return true;
}

bool tStatus::merge(const tStatus& other) {
    const bool taken = other.isFull() ? set(other.code, other.component, other.file, other.line)
                                      : set(other.code, "", "", 0);
    // The copy includes the ending zero word, or stops after the tenth word.
    if (taken && isFull() && other.isFull()) {
        for (size_t i = 0; i < kExtraWordCount; ++i) {
            extra[i] = other.extra[i];
            if (other.extra[i] == 0) {
                break;
            }
        }
    }
    return taken;
}

void tStatus::toJson(const tStatus& platform, kzerr::Status& status) {
    if (platform.code == 0) {
        return;
    }
    // Only the low 32 bits are kept: -52016 comes back as -52016. When the target record refuses
    // the code, no location is added.
    if (!status.setCode(static_cast<int32_t>(static_cast<uint32_t>(platform.code)))) {
        return;
    }
    if (!platform.isFull()) {
        return;
    }
    // Plain writers only: 256 bytes are asked for up front and a member that does not fit is
    // left out rather than growing the buffer again.
    if (platform.file[0] != '\0') {
        char* position = status.appendPoint(256);
        if (position != nullptr) {
            position = kzerr::JsonText::insertString(position, "file", platform.file);
        }
        if (position != nullptr) {
            kzerr::JsonText::insertUInt(position, "line", static_cast<uint32_t>(platform.line));
        }
    }
    if (platform.component[0] != '\0') {
        char* position = status.appendPoint(256);
        if (position != nullptr) {
            kzerr::JsonText::insertString(position, "component", platform.component);
        }
    }
}

void tStatus::throwIfFailed(const tStatus& platform) {
    // Success and warnings do not throw, and a call made during stack unwinding does not start a
    // second exception.
    if (platform.code >= 0 || std::uncaught_exceptions() > 0) {
        return;
    }
    kzerr::Exception exception;
    toJson(platform, exception.status());
    throw exception;
}

}  // namespace nKZVOLDS100
