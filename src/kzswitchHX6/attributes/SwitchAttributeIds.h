#pragma once

// The driver's own attribute ids are those of its public header.
#include "kzSwitchHX6.h"
