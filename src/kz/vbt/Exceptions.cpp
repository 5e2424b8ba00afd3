#include "kz/vbt/Exceptions.h"

// The classes are header-only; this unit keeps their key functions' home in the library.
