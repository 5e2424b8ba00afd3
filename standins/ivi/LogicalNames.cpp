/*
 * Keeps a process-wide map from a logical name to its resource name and option string, guarded by
 * one mutex. Setting a name replaces any earlier entry, and findLogicalName returns a copy.
 */
#include "LogicalNames.h"

#include <map>
#include <mutex>

namespace ivistandin {

namespace {

struct Names {
    std::mutex mutex;
    std::map<std::string, LogicalName> byName;
};

Names& theNames() {
    // Built on first use and shared by every thread.
    static Names names;
    return names;
}

}  // namespace

void setLogicalName(const std::string& name, const LogicalName& target) {
    Names& names = theNames();
    std::lock_guard<std::mutex> hold(names.mutex);
    names.byName[name] = target;
}

void removeLogicalName(const std::string& name) {
    Names& names = theNames();
    std::lock_guard<std::mutex> hold(names.mutex);
    names.byName.erase(name);
}

void clearLogicalNames() {
    Names& names = theNames();
    std::lock_guard<std::mutex> hold(names.mutex);
    names.byName.clear();
}

std::optional<LogicalName> findLogicalName(const std::string& name) {
    Names& names = theNames();
    std::lock_guard<std::mutex> hold(names.mutex);
    const auto found = names.byName.find(name);
    if (found == names.byName.end()) {
        return std::nullopt;
    }
    // A copy is returned, so it stays valid after the mutex is released.
    return found->second;
}

}  // namespace ivistandin
