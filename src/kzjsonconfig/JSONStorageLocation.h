#pragma once

namespace kzjsonconfig {

// The two sections of a device entry: rebuilt at every load and never written, or kept in the
// file.
enum JSONStorageLocation {
    kVolatileStorage = 0,
    kPersistentStorage = 1,
};

}  // namespace kzjsonconfig
