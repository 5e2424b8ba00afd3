#pragma once

#include <cstdint>

#include "kzvold/DeviceInterfaceRequest.h"

// The one way the platform layer reaches the modules' kernel driver. A port library defines
// these functions: kzport_linux for the product, kzport_standin for tests. No product library
// defines them, so the port is chosen when a program or shared library is linked.
namespace kzport {

// Root of the driver's procfs tree, ending with '/'.
const char* procfsRoot();

// The folder below deviceNodeRoot() that holds the driver's device nodes, which are named
// "<device>\<interface>\<n>".
inline constexpr char kDriverNodeFolder[] = "kz";

// Root of the device nodes, without a trailing '/': the system's "/dev" on a real machine.
const char* deviceNodeRoot();

// Opens a device file with the open(2) flags; the descriptor, or -errno.
int open(const char* path, int flags);

// Closes a descriptor that open returned.
void close(int fd);

// Sends one request: ioctl(fd, code, &block). 0, or -errno.
int request(int fd, uint32_t code, kzhx6::nKZVOLD000::DeviceInterfaceRequest& block);

// One read or write call on the descriptor: the byte count, or -errno.
int64_t read(int fd, void* buffer, uint64_t size);
int64_t write(int fd, const void* data, uint64_t size);

// Maps length bytes of the device file at offset, shared; readable, and writable when asked.
// The address, or null with error set to the errno.
void* map(int fd, uint64_t offset, uint64_t length, bool writable, int& error);

// Releases what map returned.
void unmap(void* address, uint64_t length);

}  // namespace kzport
