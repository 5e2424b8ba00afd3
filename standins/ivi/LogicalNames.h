#pragma once

// Logical names that tests record for Ivi_GetInfoFromResourceName.

#include <optional>
#include <string>

namespace ivistandin {

struct LogicalName {
    std::string resourceName;
    std::string optionString;
};

void setLogicalName(const std::string& name, const LogicalName& target);
void removeLogicalName(const std::string& name);
void clearLogicalNames();
std::optional<LogicalName> findLogicalName(const std::string& name);

}  // namespace ivistandin
