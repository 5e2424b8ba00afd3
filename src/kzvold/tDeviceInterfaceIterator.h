#pragma once

#include <glob.h>

#include <cstdint>

#include "kzvold/tBasicString.h"
#include "kzvold/tStatus.h"

namespace nKZVOLD000 {

// Places that the enumeration records with its failures.
inline constexpr char kDeviceInterfaceIteratorSource[] = "kzvold/tDeviceInterfaceIterator";
inline constexpr uint64_t kGlobFailedLine = 44;
inline constexpr uint64_t kNoCurrentDeviceLine = 171;
inline constexpr char kDevEnumHelperSource[] = "kzvold/linuxDevEnumHelper";
inline constexpr uint64_t kDriverFileTooLargeLine = 72;
inline constexpr uint64_t kDriverFileReadLine = 78;
inline constexpr uint64_t kDriverFileOpenLine = 87;
inline constexpr char kBasicStringSource[] = "kzvold/tBasicString";
inline constexpr uint64_t kDeviceNameBeforeMarkerLine = 1640;
inline constexpr uint64_t kDeviceNameWholeLine = 1641;

// Room for a path or a driver file read in one go.
inline constexpr uint64_t kDriverPathCapacity = 4096;
// An interface path holds at most 255 bytes and its NUL.
inline constexpr uint64_t kInterfacePathCapacity = 256;
// A driver file that does not open is tried this many times in a row.
inline constexpr int kDriverFileOpenAttempts = 10;

// The interface path of a device, as read from the driver.
struct tInterfacePathText {
    char text[kInterfacePathCapacity];
    uint64_t length;  // bytes of text including the NUL
};

// Walks the device interfaces of one interface name in the driver's procfs tree:
// <root><device>/deviceInterfaces/<interface name>\<instance>/. The list is a snapshot taken by
// globDeviceInterfaces; a device that vanishes later makes its reads fail with -52006.
class tDeviceInterfaceIterator {
public:
    tDeviceInterfaceIterator() = default;
    tDeviceInterfaceIterator(const tDeviceInterfaceIterator&) = delete;
    tDeviceInterfaceIterator& operator=(const tDeviceInterfaceIterator&) = delete;
    ~tDeviceInterfaceIterator();

    // Starts the walk at the first matching directory; no match is an empty walk.
    void globDeviceInterfaces(const char* interfaceName, nKZVOLDS100::tStatus& status);
    bool atEnd() const;
    void next();

    // The current device's interface path, at most 255 bytes; out is unchanged on failure.
    void readInterfacePath(tInterfacePathText& out, nKZVOLDS100::tStatus& status) const;

    // Raw bytes of the current device's property file. The byte count goes to size when given;
    // the bytes are copied (without a terminator) only when buffer holds them, else -52019.
    void readBusProperty(const char* key, void* buffer, uint64_t capacity, uint64_t* size,
                         nKZVOLDS100::tStatus& status) const;
    void readDeviceProperty(const char* key, void* buffer, uint64_t capacity, uint64_t* size,
                            nKZVOLDS100::tStatus& status) const;

    // The current device's directory name below the procfs root.
    void getDeviceName(tBasicString& out, nKZVOLDS100::tStatus& status) const;

    // The current entry's directory path; null at the end.
    const char* currentEntry() const { return atEnd() ? nullptr : *cursor_; }

private:
    void readProperty(const char* kind, const char* key, void* buffer, uint64_t capacity,
                      uint64_t* size, nKZVOLDS100::tStatus& status) const;
    void release();

    glob_t result_ = {};
    bool searched_ = false;
    char** cursor_ = nullptr;
};

// The device name of an entry path: without the root prefix, and cut before the first
// "/deviceInterfaces/" when it holds one.
void deviceNameOf(const char* entryPath, const char* root, tBasicString& out,
                  nKZVOLDS100::tStatus& status);

}  // namespace nKZVOLD000
