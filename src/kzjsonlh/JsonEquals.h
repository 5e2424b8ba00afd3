#pragma once

#include <cjson/cJSON.h>

namespace kzjsonlh {

// Deep equality: numbers by value, texts byte for byte, arrays element by element in order,
// objects member by member whatever their order, names compared without ASCII case.
bool equals(const cJSON* a, const cJSON* b);

}  // namespace kzjsonlh
