/*
 * Reads PCI bus and device properties of the devices behind one driver interface, walking them
 * with a platform device-interface iterator held as the only member. Text and number reads of both
 * property kinds go through two helpers that take a member-function pointer and share one sized
 * read, so bus and device properties are fetched the same way. The persistent token is built from
 * five numeric bus properties and the slot path text of the current device, and next and atEnd
 * move the walk along.
 */
#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"

#include <cstdio>
#include <cstring>

#include "kzvold/ThrowingStatus.h"

namespace kzjsonconfig {
namespace internal {

namespace {

using ReadProperty = void (nKZVOLD000::tDeviceInterfaceIterator::*)(
    const char*, void*, uint64_t, uint64_t*, nKZVOLDS100::tStatus&) const;

// The file's bytes, all of them: the size is asked first (that call always reports -52019,
// having no buffer), then the file is read into a string of that size.
std::string propertyBytes(const nKZVOLD000::tDeviceInterfaceIterator& devices, ReadProperty read,
                          const char* name) {
    uint64_t size = 0;
    {
        nKZVOLDS100::tStatus sizing;
        (devices.*read)(name, nullptr, 0, &size, sizing);
        // The first call passes no buffer only to learn the size, so the too-small code is its
        // expected outcome; any other failure is thrown from here.
        if (sizing.code != nKZVOLDS100::kzvolderr_bufferTooSmall) {
            nKZVOLDS100::tStatus::throwIfFailed(sizing);
        }
    }
    // A string of exactly the reported size receives the second read; for a text property it still
    // holds the terminating zero byte.
    std::string bytes(static_cast<size_t>(size), '\0');
    nKZVOLDS100::ThrowingStatus status;
    (devices.*read)(name, bytes.data(), size, &size, status);
    return bytes;
}

void readText(const nKZVOLD000::tDeviceInterfaceIterator& devices, ReadProperty read,
              const char* name, std::string& value) {
    value = propertyBytes(devices, read, name);
    // An empty property stays empty rather than losing a byte it does not have.
    if (!value.empty()) {
        value.pop_back();  // the zero byte that ends a text property
    }
}

void readNumber(const nKZVOLD000::tDeviceInterfaceIterator& devices, ReadProperty read,
                const char* name, uint32_t* value) {
    // Zeroed so a property shorter than four bytes leaves the rest of value zero; memcpy copies
    // the reported byte count in host byte order.
    unsigned char bytes[sizeof(uint32_t)] = {};
    uint64_t size = 0;
    {
        nKZVOLDS100::ThrowingStatus status;
        (devices.*read)(name, bytes, sizeof bytes, &size, status);
    }
    std::memcpy(value, bytes, static_cast<size_t>(size));
}

}  // namespace

VOLDDeviceIteratorWithBusToken::VOLDDeviceIteratorWithBusToken(const char* driverInterfaceName) {
    nKZVOLDS100::ThrowingStatus status;
    devices_.globDeviceInterfaces(driverInterfaceName, status);
}

void VOLDDeviceIteratorWithBusToken::getBusProperty(const char* name, std::string& value) {
    readText(devices_, &nKZVOLD000::tDeviceInterfaceIterator::readBusProperty, name, value);
}

void VOLDDeviceIteratorWithBusToken::getBusProperty(const char* name, uint32_t* value) {
    readNumber(devices_, &nKZVOLD000::tDeviceInterfaceIterator::readBusProperty, name, value);
}

void VOLDDeviceIteratorWithBusToken::getDeviceProperty(const char* name, std::string& value) {
    readText(devices_, &nKZVOLD000::tDeviceInterfaceIterator::readDeviceProperty, name, value);
}

void VOLDDeviceIteratorWithBusToken::getDeviceProperty(const char* name, uint32_t* value) {
    readNumber(devices_, &nKZVOLD000::tDeviceInterfaceIterator::readDeviceProperty, name, value);
}

std::string VOLDDeviceIteratorWithBusToken::devicePropertyBytes(const char* name) {
    return propertyBytes(devices_, &nKZVOLD000::tDeviceInterfaceIterator::readDeviceProperty, name);
}

std::string VOLDDeviceIteratorWithBusToken::interfacePath() {
    nKZVOLD000::tInterfacePathText path{};
    {
        nKZVOLDS100::ThrowingStatus status;
        devices_.readInterfacePath(path, status);
    }
    // The reported length counts the terminating zero, so a path of 3 characters has length 4 and
    // 3 are copied.
    return std::string(path.text, path.length - 1);
}

std::string VOLDDeviceIteratorWithBusToken::persistentToken() {
    struct Field {
        const char* format;
        const char* property;
    };
    // Printed in this order into one token; with vendor 0x1A2B, device 0xC4, subsystem vendor
    // 0x1A2B, subsystem 0x7 and revision 3 it begins
    // PCI:VEN_1A2B&DEV_00C4&SUBSYS_1A2B0007&REV_03/.
    static const Field kFields[] = {
        {"PCI:VEN_%04X", "pciVendorID"},   {"&DEV_%04X", "pciDeviceID"},
        {"&SUBSYS_%04X", "pciSubsystemVendorID"}, {"%04X", "pciSubsystemID"},
        {"&REV_%02X/", "pciRevision"},
    };
    std::string token;
    for (const Field& field : kFields) {
        uint32_t value = 0;
        getBusProperty(field.property, &value);
        // Large enough for the longest prefix plus an eight-digit hexadecimal value.
        char text[33];
        std::snprintf(text, sizeof text, field.format, static_cast<unsigned>(value));
        token += text;
    }
    std::string slotPath;
    getBusProperty("pciSlotPath", slotPath);
    return token + slotPath;
}

std::string VOLDDeviceIteratorWithBusToken::deviceName() {
    nKZVOLD000::tBasicString name;
    {
        nKZVOLDS100::ThrowingStatus status;
        devices_.getDeviceName(name, status);
    }
    // Copied with the reported size, so the result does not stop at an embedded zero byte.
    return std::string(name.c_str(), static_cast<size_t>(name.size()));
}

void VOLDDeviceIteratorWithBusToken::next() {
    devices_.next();
}

bool VOLDDeviceIteratorWithBusToken::atEnd() {
    return devices_.atEnd();
}

}  // namespace internal
}  // namespace kzjsonconfig
