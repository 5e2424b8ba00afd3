#pragma once

// A fake core library for tests that need what the real one on the stand-in driver cannot
// show: libkzhx6.so.1 (with its link libkzhx6.so) in the folder "full" below this stand-in's
// build folder, never installed, with the twenty kzhx6_sessionless_* functions and test hooks
// under kzhx6fake_. Copies in the folders "withoutLast" and "withoutTwo" lack
// kzhx6_sessionless_getDeviceInterfacePaths, and kzhx6_sessionless_waitForSettle with it.
//
// A test puts the folder on the loader path (LD_LIBRARY_PATH) in place of the real library.
// Its state lives as long as the image: a program that links the fake, or that has it loaded as
// a dependency of another library, keeps one state for its whole run.
//
// Every function logs its call with its arguments, then acts like the real one on its status
// record: an incoming error is returned at once; otherwise it answers the chosen code (0 at
// first), which it merges into the caller's record with the chosen details. Out-arguments are
// left alone.

#include <cstdint>
#include <string>
#include <vector>

#pragma GCC visibility push(default)
extern "C" {

// The answer of every later call: 0, a negative error or a positive warning, with its details
// (a JSON object text; null gives the fake's own {"error_constant", "file", "line",
// "component": "kzhx6_fake"}).
void kzhx6fake_answer(int32_t code, const char* details);
// Back to answering 0, and an empty log.
void kzhx6fake_reset(void);

int32_t kzhx6fake_callCount(void);
// Call `index` as its function name and arguments, each ended by the byte 0x1F; texts as they
// came ("(null)" for a null pointer), numbers in decimal, other pointers as "pointer" or "null".
// Returns the size that holds the text and its NUL, 0 for an index out of range; copies as much
// as fits into buffer (which always ends with a NUL when size is not 0).
int32_t kzhx6fake_getCall(int32_t index, char* buffer, int32_t size);
}
#pragma GCC visibility pop

namespace kzhx6fake {

struct Call {
    std::string function;
    std::vector<std::string> arguments;
};

inline std::vector<Call> calls() {
    std::vector<Call> all;
    const int32_t count = kzhx6fake_callCount();
    for (int32_t index = 0; index < count; ++index) {
        std::string text(static_cast<size_t>(kzhx6fake_getCall(index, nullptr, 0)), '\0');
        if (text.empty()) {
            break;
        }
        kzhx6fake_getCall(index, text.data(), static_cast<int32_t>(text.size()));
        text.pop_back();
        Call call;
        std::vector<std::string> fields;
        for (size_t start = 0, end; (end = text.find('\x1f', start)) != std::string::npos;
             start = end + 1) {
            fields.push_back(text.substr(start, end - start));
        }
        if (!fields.empty()) {
            call.function = fields.front();
            call.arguments.assign(fields.begin() + 1, fields.end());
        }
        all.push_back(std::move(call));
    }
    return all;
}

}  // namespace kzhx6fake
