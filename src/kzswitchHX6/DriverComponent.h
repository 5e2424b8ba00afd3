#pragma once

#include "kzslid/DriverComponent.h"

namespace kzswitchhx6 {

using kzslid::kDriverComponent;
using kzslid::kDriverPrefix;

}  // namespace kzswitchhx6
