/*
 * Names the JSON members of the configuration file in one place, so that readers, writers and
 * attribute providers spell them alike. The names are grouped into the top-level members, the
 * persisted section that is written back to the file, and the volatile section that is rebuilt at
 * each load.
 */
#pragma once

namespace kzjsonconfig {
namespace keys {

// Top-level members of the configuration file.
inline constexpr char version[] = "version";
// Optional in the file; when it is absent, checkFileVersion takes the file's "version" in its
// place.
inline constexpr char oldest_compatible_version[] = "oldest_compatible_version";
inline constexpr char devices[] = "devices";

// Members of a device's persisted section.
inline constexpr char alias[] = "alias";
inline constexpr char uuid[] = "uuid";
inline constexpr char simulated[] = "simulated";
inline constexpr char serial_number[] = "serial_number";
inline constexpr char device_id[] = "device_id";
inline constexpr char subsystem_id[] = "subsystem_id";
inline constexpr char pxi_chassis_number[] = "pxi_chassis_number";
inline constexpr char pxi_slot_number[] = "pxi_slot_number";
inline constexpr char debug_session_configuration[] = "debug_session_configuration";
inline constexpr char debug_session_server_is_out_of_process[] =
    "debug_session_server_is_out_of_process";

// Members of a device's volatile section.
inline constexpr char is_present[] = "is_present";
inline constexpr char interface_path[] = "interface_path";
inline constexpr char pci_bus[] = "pci_bus";
inline constexpr char pci_device[] = "pci_device";
inline constexpr char pci_function[] = "pci_function";
inline constexpr char pci_link_width[] = "pci_link_width";
inline constexpr char pci_max_link_width[] = "pci_max_link_width";

}  // namespace keys
}  // namespace kzjsonconfig
