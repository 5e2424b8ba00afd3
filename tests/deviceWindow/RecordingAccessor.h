/*
 * A test double for the memory accessor behind a memory window. It holds a byte vector and adds a
 * text entry to calls for every accessor call. Any call whose entry starts with a key in failures
 * gets that key's code on its status, and reads and writes then skip their copy. Tests drive a
 * window over it, then inspect calls and bytes directly.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "deviceWindow/memoryWindow/MemoryAccessorInterface.h"

namespace kztest {

// Memory behind a memory window that logs every call ("beginRead", "read 4 2", ...) and fails
// the calls it is told to.
class RecordingAccessor : public devicewindow::MemoryAccessorInterface {
public:
    explicit RecordingAccessor(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

    void beginRead(nKZVOLDS100::tStatus& status) override { call("beginRead", status); }
    void beginWrite(nKZVOLDS100::tStatus& status) override { call("beginWrite", status); }
    void endRead(nKZVOLDS100::tStatus& status) override { call("endRead", status); }
    void endWrite(nKZVOLDS100::tStatus& status) override { call("endWrite", status); }

    // The entry carries offset and size in decimal, and keys match entry prefixes. A failures key
    // "read" fails every read, while "read 4 " with its trailing space fails only reads at offset
    // 4, not those at 40.
    void read(uint64_t offset, uint64_t size, uint8_t* out, nKZVOLDS100::tStatus& status) override {
        if (call("read " + std::to_string(offset) + " " + std::to_string(size), status)) {
            std::memcpy(out, bytes.data() + offset, size);
        }
    }
    void write(const uint8_t* data, uint64_t offset, uint64_t size,
               nKZVOLDS100::tStatus& status) override {
        if (call("write " + std::to_string(offset) + " " + std::to_string(size), status)) {
            std::memcpy(bytes.data() + offset, data, size);
        }
    }
    // The size is the vector's length and writes never resize it, so it stays what the constructor
    // was given.
    uint64_t getSize() override { return bytes.size(); }

    // Calls whose log entry starts with a key fail with its code.
    std::map<std::string, int64_t> failures;

    std::vector<uint8_t> bytes;
    std::vector<std::string> calls;

private:
    // The entry is logged before failures are checked, so failed calls show in calls too. Keys are
    // tried in the map's sorted order and the first prefix match sets the status, so a shorter key
    // shadows longer keys that share its prefix. A false return tells read and write to leave
    // memory untouched.
    bool call(const std::string& entry, nKZVOLDS100::tStatus& status) {
        calls.push_back(entry);
        for (const auto& failure : failures) {
            if (entry.compare(0, failure.first.size(), failure.first) == 0) {
                status.set(failure.second, "test", "RecordingAccessor", 1);
                return false;
            }
        }
        return true;
    }
};

}  // namespace kztest
