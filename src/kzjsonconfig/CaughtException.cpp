/*
 * Logs the exception now being handled by rethrowing it and catching it by type. A status-carrying
 * exception prints its verdict, code and JSON details; a standard one prints its demangled type
 * and what(); anything else prints a fixed line.
 */
#include "kzjsonconfig/CaughtException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "errors/Exception.h"
#include "kzvold/Kzsdbg.h"

namespace kzjsonconfig {
namespace {

constexpr int32_t kLevel = 0x4000;

const char* verdict(int32_t code) {
    // Negative codes are failures, positive ones warnings, and zero is a pass.
    return code < 0 ? "FAIL" : code > 0 ? "WARN" : "PASS";
}

}  // namespace

void logCaughtException() {
    try {
        throw;
    } catch (const kzerr::ExceptionBase& error) {
        const kzerr::Status& status = error.status();
        KZSDBG_PRINT(kLevel, "Caught kzerr exception: %s(%i,%s)", verdict(status.code),
                     status.code, status.json != nullptr ? status.json : "null");
    } catch (const std::exception& error) {
        // Returns before demangling when the level is below the threshold, so the demangler's
        // allocation is skipped.
        if (kLevel < nKZVOLD000::kKzsdbgThreshold) {
            return;
        }
        int result = -1;
        // The demangler returns a malloc'd buffer, which the unique_ptr frees. When result is
        // nonzero or the buffer is null, the log uses "std::exception" as the type name.
        const std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &result), &std::free);
        KZSDBG_PRINT(kLevel, "Caught exception of type <%s> with what() returning \"%s\"",
                     result == 0 && demangled ? demangled.get() : "std::exception",
                     error.what());
    } catch (...) {
        KZSDBG_PRINT(kLevel, "Caught exception of unknown type.");
    }
}

}  // namespace kzjsonconfig
