#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sysapix/cache/NotificationHandler.h"

namespace sysapix {

// One notification on its way to the handler that delivers it to the service.
struct NotifyWorkItem {
    NotificationHandler* target;  // not owned
    uint32_t kind;
    std::vector<std::string> names;

    void operator()() const { target->notify(kind, names); }
};

}  // namespace sysapix
