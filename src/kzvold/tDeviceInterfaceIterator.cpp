/*
 * Enumerates the device-interface directories of one interface name with glob over the procfs
 * tree, then reads files that belong to the current entry. globDeviceInterfaces stores the
 * snapshot in result_ and points cursor_ at its first path. atEnd, next and the readers all work
 * on cursor_. release frees the glob result before a new search and at destruction. Each reader
 * returns at once when the status already holds an error, and otherwise records its own failure
 * location. deviceNameOf strips the root and everything from the marker on to name the device.
 */
#include "kzvold/tDeviceInterfaceIterator.h"

#include <cstdio>
#include <cstring>

#include "kzvold/DriverPort.h"
#include "kzvold/DevEnumHelper.h"

namespace nKZVOLD000 {
namespace {

constexpr char kDeviceInterfacesMarker[] = "/deviceInterfaces/";

}  // namespace

tDeviceInterfaceIterator::~tDeviceInterfaceIterator() {
    release();
}

void tDeviceInterfaceIterator::release() {
    // searched_ is set only after a successful glob, so globfree runs once per filled result; a
    // null cursor_ makes atEnd report the end.
    if (searched_) {
        globfree(&result_);
        searched_ = false;
    }
    cursor_ = nullptr;
}

void tDeviceInterfaceIterator::globDeviceInterfaces(const char* interfaceName,
                                                    nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // The previous snapshot is freed before result_ is overwritten by the new glob.
    release();
    if (interfaceName == nullptr) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_invalidParameter);
        return;
    }
    // Two backslashes in the pattern match the one backslash between the interface name and
    // the instance part.
    char pattern[kDriverPathCapacity];
    const int length = std::snprintf(pattern, sizeof pattern, "%s*/deviceInterfaces/%s\\\\*",
                                     kzport::procfsRoot(), interfaceName);
    // A truncated pattern would match other directories, so truncation is recorded as a too-small
    // buffer and no search is made.
    if (length < 0 || static_cast<uint64_t>(length) >= sizeof pattern) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_bufferTooSmall);
        return;
    }
    const int result = glob(pattern, GLOB_ONLYDIR, nullptr, &result_);
    if (result == 0) {
        searched_ = true;
        cursor_ = result_.gl_pathv;
        return;
    }
    // A failed glob may have filled result_ in part, so it is freed here. GLOB_NOMATCH leaves the
    // status untouched and the walk empty, because cursor_ is still null from release.
    globfree(&result_);
    if (result != GLOB_NOMATCH) {
        status.set(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly,
                   nKZVOLDS100::kComponentName, kDeviceInterfaceIteratorSource, kGlobFailedLine);
    }
}

bool tDeviceInterfaceIterator::atEnd() const {
    // A null cursor_ means no search was made or it was released; otherwise the end is one past
    // the last of gl_pathc paths.
    return cursor_ == nullptr || cursor_ >= result_.gl_pathv + result_.gl_pathc;
}

void tDeviceInterfaceIterator::next() {
    if (!atEnd()) {
        ++cursor_;
    }
}

void tDeviceInterfaceIterator::readInterfacePath(tInterfacePathText& out,
                                                 nKZVOLDS100::tStatus& status) const {
    if (status.isError()) {
        return;
    }
    if (atEnd()) {
        status.set(nKZVOLDS100::kzvolderr_resourceNotFound, nKZVOLDS100::kComponentName,
                   kDeviceInterfaceIteratorSource, kNoCurrentDeviceLine);
        return;
    }
    char path[kDriverPathCapacity];
    // interfacePath is a file inside the current entry's directory.
    const int length = std::snprintf(path, sizeof path, "%s/interfacePath", *cursor_);
    if (length < 0 || static_cast<uint64_t>(length) >= sizeof path) {
        status.set(nKZVOLDS100::kzvolderr_resourceNotFound, nKZVOLDS100::kComponentName,
                   kDevEnumHelperSource, kDriverFileOpenLine);
        return;
    }
    char content[kDriverPathCapacity];
    const int64_t count = readDriverFile(path, content, status);
    if (count < 0) {
        return;
    }
    // A count of 256 or more leaves no room for the NUL, so it fails with the too-large record and
    // out keeps its old content.
    if (static_cast<uint64_t>(count) >= kInterfacePathCapacity) {
        recordDriverFileTooLarge(status);
        return;
    }
    std::memcpy(out.text, content, static_cast<size_t>(count));
    out.text[count] = '\0';
    // The length counts the NUL: 255 bytes read give 256.
    out.length = static_cast<uint64_t>(count) + 1;
}

void tDeviceInterfaceIterator::readBusProperty(const char* key, void* buffer, uint64_t capacity,
                                               uint64_t* size, nKZVOLDS100::tStatus& status) const {
    readProperty("busProperties", key, buffer, capacity, size, status);
}

void tDeviceInterfaceIterator::readDeviceProperty(const char* key, void* buffer, uint64_t capacity,
                                                  uint64_t* size,
                                                  nKZVOLDS100::tStatus& status) const {
    readProperty("deviceProperties", key, buffer, capacity, size, status);
}

void tDeviceInterfaceIterator::readProperty(const char* kind, const char* key, void* buffer,
                                            uint64_t capacity, uint64_t* size,
                                            nKZVOLDS100::tStatus& status) const {
    if (status.isError()) {
        return;
    }
    if (atEnd()) {
        status.set(nKZVOLDS100::kzvolderr_resourceNotFound, nKZVOLDS100::kComponentName,
                   kDeviceInterfaceIteratorSource, kNoCurrentDeviceLine);
        return;
    }
    // <root><device>/deviceInterfaces/<interface directory> -> <root><device>/<kind>/<key>
    char path[kDriverPathCapacity];
    std::snprintf(path, sizeof path, "%s", *cursor_);
    // Cutting at the last slash twice drops the interface directory and then deviceInterfaces, so
    // <root>dev0/deviceInterfaces/net\1 becomes <root>dev0, to which /<kind>/<key> is appended.
    for (int component = 0; component < 2; ++component) {
        char* slash = std::strrchr(path, '/');
        if (slash != nullptr) {
            *slash = '\0';
        }
    }
    const size_t used = std::strlen(path);
    const int length =
        std::snprintf(path + used, sizeof path - used, "/%s/%s", kind, key != nullptr ? key : "");
    if (length < 0 || used + static_cast<uint64_t>(length) >= sizeof path) {
        status.set(nKZVOLDS100::kzvolderr_resourceNotFound, nKZVOLDS100::kComponentName,
                   kDevEnumHelperSource, kDriverFileOpenLine);
        return;
    }
    char content[kDriverPathCapacity];
    const int64_t count = readDriverFile(path, content, status);
    if (count < 0) {
        return;
    }
    // size gets the byte count before the capacity check, so it is filled even when the copy is
    // refused.
    if (size != nullptr) {
        *size = static_cast<uint64_t>(count);
    }
    if (buffer == nullptr || capacity < static_cast<uint64_t>(count)) {
        recordDriverFileTooLarge(status);
        return;
    }
    std::memcpy(buffer, content, static_cast<size_t>(count));
}

void tDeviceInterfaceIterator::getDeviceName(tBasicString& out,
                                             nKZVOLDS100::tStatus& status) const {
    if (status.isError()) {
        return;
    }
    if (atEnd()) {
        status.set(nKZVOLDS100::kzvolderr_resourceNotFound, nKZVOLDS100::kComponentName,
                   kDeviceInterfaceIteratorSource, kNoCurrentDeviceLine);
        return;
    }
    deviceNameOf(*cursor_, kzport::procfsRoot(), out, status);
}

void deviceNameOf(const char* entryPath, const char* root, tBasicString& out,
                  nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // The string is emptied first, so when the later assign fails to allocate, out is left empty
    // rather than holding an older name. An empty assign never allocates.
    out.assign("", 0);
    const size_t rootLength = std::strlen(root);
    const char* rest = entryPath;
    // The root is stripped only when the entry starts with it; otherwise the whole path is
    // searched.
    if (std::strncmp(rest, root, rootLength) == 0) {
        rest += rootLength;
    }
    const char* marker = std::strstr(rest, kDeviceInterfacesMarker);
    // Example: for <root>dev0/deviceInterfaces/net\1 the name is dev0. An entry without the marker
    // keeps everything after the root.
    const uint64_t length = marker != nullptr ? static_cast<uint64_t>(marker - rest)
                                              : static_cast<uint64_t>(std::strlen(rest));
    out.assign(rest, length);
    if (out.allocationFailed()) {
        // The recorded location tells which of the two cuts failed to allocate.
        status.set(nKZVOLDS100::kzvolderr_memoryFull, nKZVOLDS100::kComponentName,
                   kBasicStringSource,
                   marker != nullptr ? kDeviceNameBeforeMarkerLine : kDeviceNameWholeLine);
    }
}

}  // namespace nKZVOLD000
