#pragma once

#include <cstdint>

namespace kzhx6 {
namespace nKZVOLD000 {

// Where platform trace output goes. The order of the virtual operations is fixed.
class iTraceDestination {
public:
    virtual ~iTraceDestination() = default;
    virtual void write(const char* text) = 0;
    // At most length characters of text.
    virtual void write(const char* text, uint64_t length) = 0;
    virtual void flush() = 0;
    // Copies a description into buffer (at most size bytes, NUL-terminated when cut) and
    // stores the full description's size with its NUL in length when given.
    virtual void describe(char* buffer, uint64_t size, uint64_t* length) = 0;
    virtual int32_t isReady() = 0;
    virtual void close() = 0;
    virtual const char* name() = 0;
};

}  // namespace nKZVOLD000
}  // namespace kzhx6
