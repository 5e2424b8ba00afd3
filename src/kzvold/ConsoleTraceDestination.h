#pragma once

#include "kzvold/TraceDestination.h"

namespace kzhx6 {
namespace nKZVOLD000 {

// Trace destination printing through kzsdbgPrintRaw to standard error.
class tConsoleTraceDestination : public iTraceDestination {
public:
    static constexpr char kDescription[] = " --destination vold";
    static constexpr char kName[] = "kzsdbg_printf";

    void write(const char* text) override;
    void write(const char* text, uint64_t length) override;
    void flush() override {}
    void describe(char* buffer, uint64_t size, uint64_t* length) override;
    int32_t isReady() override { return 1; }
    void close() override {}
    const char* name() override { return kName; }
};

// The process-wide console destination.
tConsoleTraceDestination& consoleTraceDestination();

}  // namespace nKZVOLD000
}  // namespace kzhx6
