#include "kzsysq/StatusBridge.h"

#include <cstring>

#include "errors/JsonText.h"

namespace kzsysq {
namespace {

using nKZVOLDS100::tStatus;

// The escaped content of a string member of the details; length 0 when there is none.
const char* stringMember(const char* json, const char* name, size_t& length) {
    return kzerr::JsonText::readString(kzerr::JsonText::findMember(json, name), "", &length,
                                       nullptr);
}

}  // namespace

void seedPlatformStatus(const kzerr::Status& status, tStatus& platform) {
    if (status.code == 0) {
        return;
    }
    const char* json = status.text();

    char component[tStatus::kComponentCapacity] = {};
    size_t length = 0;
    const char* text = stringMember(json, "component", length);
    std::memcpy(component, text, length < sizeof component ? length : sizeof component - 1);

    // A long file keeps its end, which names the file, without a cut escape at its start.
    char file[tStatus::kFileCapacity] = {};
    text = stringMember(json, "file", length);
    if (length >= sizeof file) {
        const char* end = text + length;
        text = end - (sizeof file - 1);
        while (text < end && *text == '\\') {
            ++text;
        }
        length = static_cast<size_t>(end - text);
    }
    std::memcpy(file, text, length);

    const int32_t line =
        kzerr::JsonText::readInt(kzerr::JsonText::findMember(json, "line"), 0, nullptr);
    platform.set(status.code, component, file, static_cast<uint64_t>(line));
}

}  // namespace kzsysq
