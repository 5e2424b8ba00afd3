#pragma once

#include <cjson/cJSON.h>

namespace kzjsonconfig {

// Whether the section has a member of that name, compared without ASCII case as cJSON looks
// members up.
bool hasMember(const cJSON* section, const char* name);

// Adds the item as member `name`; the section takes the item (deleted on failure).
void addMember(cJSON* section, const char* name, cJSON* item);

// Replaces the member found without case, naming it as given, or adds it; the section takes the
// item (deleted on failure). -52004 "jsonErrorsNotAnObject" when the section is no object.
void setMember(cJSON* section, const char* name, cJSON* item);

}  // namespace kzjsonconfig
