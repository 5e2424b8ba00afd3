/*
 * Decides whether a test program may touch the shared state folder. It asks the system wrapper for
 * sharedstatedir, appends kz-switch, and accepts the result only when it resolves strictly below
 * the absolute folder named in KZTEST_SCRATCH_FOLDER. Any failure to find or resolve either path
 * yields a refusal message rather than an empty string.
 */
#include "support/RelocatedState.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "kzsysq/SysqWrapper_Linux.h"

namespace kztest {
namespace {

namespace fs = std::filesystem;

constexpr char kScratchVariable[] = "KZTEST_SCRATCH_FOLDER";

// Whether path lies strictly below folder, both taken with their links resolved.
bool isBelow(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path inner = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    const fs::path outer = fs::canonical(folder, error);
    // A scratch folder that resolves to the filesystem root would have every path below it, so it
    // is refused.
    if (error || outer == outer.root_path()) {
        return false;
    }
    // Whole components are compared, so /tmp/ab is not taken as below /tmp/a, and the final check
    // needs at least one component past the folder.
    auto at = inner.begin();
    for (const fs::path& part : outer) {
        if (at == inner.end() || *at != part) {
            return false;
        }
        ++at;
    }
    return at != inner.end();
}

}  // namespace

std::string unrelocatedState() {
    std::string state;
    try {
        state = kzsysq::SysqWrapper_Linux().sharedstatedir() + "/kz-switch";
    } catch (const std::exception& error) {
        return std::string("Refusing to run: the shared state folder cannot be found (") +
               error.what() + ").";
    }
    const char* scratch = std::getenv(kScratchVariable);
    if (scratch != nullptr && fs::path(scratch).is_absolute() && isBelow(state, scratch)) {
        return {};
    }
    return "Refusing to run: the shared state folder " + state +
           " is not relocated below this program's scratch folder (" +
           (scratch != nullptr ? std::string(scratch) : std::string(kScratchVariable) + " unset") +
           "). Run the test through ctest, which relocates it.";
}

}  // namespace kztest
