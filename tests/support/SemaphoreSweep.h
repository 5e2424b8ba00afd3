#pragma once

#include <string>

namespace kztest {

// Unlinks, at the end of its scope, the named semaphores of auto-close channels whose names begin
// with a prefix ("<prefix>..._<handle>_<writer pid>_<start time>") and whose writer is this
// process or has ended: those that the test made, itself, through the code under test or through
// its child processes. Channels of live processes of programs running meanwhile with the same
// prefix stay, as they may still be rung.
class SemaphoreSweep {
public:
    explicit SemaphoreSweep(std::string prefix);
    SemaphoreSweep(const SemaphoreSweep&) = delete;
    SemaphoreSweep& operator=(const SemaphoreSweep&) = delete;
    ~SemaphoreSweep();

private:
    std::string prefix_;
};

}  // namespace kztest
