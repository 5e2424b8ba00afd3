/*
 * Turns the engine's C call-log hooks into C++ values. calls takes the count once and then reads
 * each index: ivistandin_getCall supplies the numbers, and readText fetches each text part in two
 * steps, first asking for the size and then filling a buffer of that size. callsOf filters a fresh
 * copy of the whole log by function name, and rawString reads a string attribute through the same
 * two-step rule.
 */
#pragma once

// The stand-in engine's call log and text hooks for C++ tests.

#include <optional>
#include <string>
#include <vector>

#include "ivi/IviStandin.h"

namespace ivistandin {

// channel and value stay empty when the logged call had none, which keeps "no text" apart from an
// empty text.
struct LoggedCall {
    std::string function;
    ViSession vi = 0;
    std::optional<std::string> channel;
    ViAttr attributeId = 0;
    ViInt32 flags = 0;
    ViInt32 bufferSize = 0;
    ViStatus primaryError = 0;
    ViStatus secondaryError = 0;
    std::optional<std::string> value;
    std::string optionString;
    ViStatus result = 0;
};

// A text that a hook or engine call gives under the buffer rule: sizeQuery(0, nullptr) answers
// the size, read(size, buffer) fills it.
template <typename Read>
std::string readText(Read read) {
    // The status of a query with size 0 is taken as the size needed including the terminator; an
    // error code or 0 gives an empty string.
    const ViStatus size = read(0, nullptr);
    if (size <= 0) {
        return std::string();
    }
    std::string text(static_cast<size_t>(size), '\0');
    read(size, text.data());
    // Drops the terminator: for "abc" the size is 4, the buffer holds 4 chars, and 3 remain.
    text.resize(static_cast<size_t>(size) - 1);
    return text;
}

inline std::vector<LoggedCall> calls() {
    std::vector<LoggedCall> all;
    const ViInt32 count = ivistandin_callCount();
    for (ViInt32 index = 0; index < count; ++index) {
        ivistandin_Call numbers{};
        // Stops early if the log has become shorter since the count was taken.
        if (ivistandin_getCall(index, &numbers) != VI_SUCCESS) {
            break;
        }
        // Captures index by value so that each part is read for this entry.
        const auto text = [index](ViInt32 part) {
            return readText([&](ViInt32 size, ViChar* buffer) {
                return ivistandin_getCallText(index, part, size, buffer);
            });
        };
        LoggedCall call;
        call.function = text(IVISTANDIN_TEXT_FUNCTION);
        call.vi = numbers.vi;
        if (numbers.hasChannel) {
            call.channel = text(IVISTANDIN_TEXT_CHANNEL);
        }
        call.attributeId = numbers.attributeId;
        call.flags = numbers.flags;
        call.bufferSize = numbers.bufferSize;
        call.primaryError = numbers.primaryError;
        call.secondaryError = numbers.secondaryError;
        if (numbers.hasValue) {
            call.value = text(IVISTANDIN_TEXT_VALUE);
        }
        call.optionString = text(IVISTANDIN_TEXT_OPTION_STRING);
        call.result = numbers.result;
        all.push_back(std::move(call));
    }
    return all;
}

// The logged calls of one function.
inline std::vector<LoggedCall> callsOf(const std::string& function) {
    std::vector<LoggedCall> found;
    // Each call to callsOf reads and converts the whole log again.
    for (LoggedCall& call : calls()) {
        if (call.function == function) {
            found.push_back(std::move(call));
        }
    }
    return found;
}

inline std::string rawString(ViSession vi, ViAttr id) {
    return readText([&](ViInt32 size, ViChar* buffer) {
        return ivistandin_getRawString(vi, id, size, buffer);
    });
}

}  // namespace ivistandin
