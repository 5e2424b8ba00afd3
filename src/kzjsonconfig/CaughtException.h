#pragma once

namespace kzjsonconfig {

// Logs the exception in flight through the debug print; call it from a catch block only.
void logCaughtException();

}  // namespace kzjsonconfig
