#pragma once

namespace kzhx6 {

// Whether the driver's enumeration of the modules' interface lists this interface path, byte
// for byte. Entries whose path cannot be read (a module that vanished meanwhile) match nothing;
// a failing enumeration is raised as kzerr::Exception with its platform status.
bool isEnumeratedInterfacePath(const char* interfacePath);

}  // namespace kzhx6
