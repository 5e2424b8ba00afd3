/*
 * Tells whether a recorded process still runs by reading the Linux process table. A process is
 * identified by its id together with the start time from /proc/<pid>/stat, so a reused id is told
 * apart from the original. readProcessStat parses that file. isSameProcessAlive probes the id with
 * signal 0 before comparing state and start time, and currentProcessIdentity identifies this
 * process the same way.
 */
#include "kzslid/ipc/ProcessChecker.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {

namespace {

// Fields of the stat line behind the command name up to the start time: the command name
// (field 2) may hold blanks and parentheses, so fields are counted after its last ")". The first
// of them is the state.
constexpr int kStartTimeFieldAfterName = 20;

}  // namespace

ProcessStat readProcessStat(int pid) {
    char path[50];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    std::ifstream file(path);
    if (!file) {
        return {};
    }
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // rfind is used rather than find because the command name may itself contain ')', and only the
    // last one ends it. Example: "12 (a) b) S 1 …" leaves " S 1 …".
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    ProcessStat stat;
    // Counting the state as field 1, the loop ends with the start-time field, the 20th after the
    // name, left in field.
    for (int index = 1; index <= kStartTimeFieldAfterName; ++index) {
        if (!(fields >> field)) {
            return {};
        }
        if (index == 1) {
            // A state that is not a single letter is stored as '\0'.
            stat.state = field.size() == 1 ? field[0] : '\0';
        }
    }
    // A non-numeric field parses as 0, the same value that means unreadable.
    stat.startTime = std::strtoull(field.c_str(), nullptr, 10);
    return stat;
}

uint64_t readProcessStartTime(int pid) { return readProcessStat(pid).startTime; }

bool ProcessChecker::isSameProcessAlive(int64_t pid, uint64_t startTime, kzerr::Status& status) {
    if (status.isError()) {
        return true;
    }
    // kill with 0 or a negative id addresses process groups, so such ids are treated as dead
    // without asking.
    if (pid <= 0) {
        return false;
    }
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) {
        return false;
    }
    // A process that ended but is not yet reaped still answers kill.
    const ProcessStat stat = readProcessStat(static_cast<int>(pid));
    if (stat.state == 'Z' || stat.state == 'X') {
        return false;
    }
    // An unreadable stat file yields start time 0, which matches only a recorded start time of 0.
    return stat.startTime == startTime;
}

int ProcessChecker::getProcessId() { return static_cast<int>(::getpid()); }

ProcessIdentity ProcessChecker::currentProcessIdentity(kzerr::Status& status) {
    if (status.isError()) {
        return {};
    }
    const int pid = getProcessId();
    const uint64_t startTime = readProcessStartTime(pid);
    // 0 means unreadable, so an identity returned without error never carries start time 0.
    if (startTime == 0) {
        static const kzerr::ErrorLocation location = {
            __FILE__, __LINE__, "kzswitchHX6", "kzvolderr_softwareFaultVOLDInternalUseOnly"};
        if (status.setError(static_cast<int32_t>(
                                nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
                            location)) {
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status)
                .addElaboration("Can't read STAT file for current process.");
        }
        return {};
    }
    return {pid, startTime};
}

}  // namespace kzslid
