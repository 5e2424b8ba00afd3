#pragma once

#include <atomic>

namespace sysapitest {

// While set, every allocation of a notification handler's size waits first, so that threads
// racing to make the first handler overtake one another. The program's operator new does this.
extern std::atomic<bool> slowHandlerAllocation;

}  // namespace sysapitest
