/*
 * Reads a property bag through its interface into a map from tag to typed value, and drains tag
 * and string enumerators into vectors. readBag enumerates the tags, then asks GetType for each and
 * dispatches to the matching typed getter. Any answer other than S_OK becomes a ReadFailure
 * carrying the call's name and code. Strings handed out by the bag are freed here and their length
 * prefix is checked, so a layout mismatch surfaces as BadStringLayout.
 */
#include "sysapihost/BagReader.h"

#include <cstdio>

#include "sysapihost/ComRef.h"
#include "sysapihost/ServiceString.h"

namespace sysapihost {

namespace {

// For a call named GetInt32 and code 1 this gives "GetInt32 answered 0x00000001".
std::string describe(const std::string& call, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(result));
    return call + " answered " + code;
}

// Only S_OK passes, so S_FALSE from a getter throws like any failure code.
void check(const char* call, HRESULT result) {
    if (result != kzcom::kS_OK) {
        throw ReadFailure(call, result);
    }
}

template <class T, class Bag>
T read(Bag* bag, HRESULT (Bag::*get)(uint32_t, T*), uint32_t tag, const char* call) {
    // Value-initialised, so nothing indeterminate is ever read; check throws before a failed value
    // is returned.
    T value{};
    check(call, (bag->*get)(tag, &value));
    return value;
}

BagValue readValue(IpqSysPropertyBag4* bag, uint32_t tag) {
    int32_t type = 0;
    check("GetType", bag->GetType(tag, &type));
    // The codes follow BagValue's alternative order (code = index + 1), so each case returns the
    // alternative that typeCode maps back to the same code.
    switch (type) {
        case 1:
            // The bag reports a bool as an int32, and any nonzero value becomes true.
            return read<int32_t, IpqSysPropertyBag>(bag, &IpqSysPropertyBag::GetBool, tag,
                                                    "GetBool") != 0;
        case 2:
            return read<int32_t, IpqSysPropertyBag>(bag, &IpqSysPropertyBag::GetInt32, tag,
                                                    "GetInt32");
        case 3:
            return read<uint32_t, IpqSysPropertyBag>(bag, &IpqSysPropertyBag::GetUInt32, tag,
                                                     "GetUInt32");
        case 4:
            return read<double, IpqSysPropertyBag>(bag, &IpqSysPropertyBag::GetDouble, tag,
                                                   "GetDouble");
        case 5:
            return read<_GUID, IpqSysPropertyBag>(bag, &IpqSysPropertyBag::GetGUID, tag,
                                                  "GetGUID");
        case 6: {
            ServiceString text;
            check("GetString", bag->GetString(tag, text.out()));
            // A null string answered with S_OK is a stored null value, kept distinct from an empty
            // string.
            if (text.get() == nullptr) {
                return std::optional<std::wstring>();
            }
            text.text();  // checks the block's layout
            // The wstring is built from the characters before text's destructor frees the block.
            return std::optional<std::wstring>(text.get());
        }
        case 7:
            return read<pqSysAttrTimestampUTC, IpqSysPropertyBag3>(
                bag, &IpqSysPropertyBag3::GetTimestamp, tag, "GetTimestamp");
        default:
            throw ReadFailure("GetType gave type " + std::to_string(type) + " and", kzcom::kE_FAIL);
    }
}

// Reads tags from an enumeration call: S_FALSE and no enumerator means none.
std::vector<uint32_t> enumerated(const char* call, HRESULT result,
                                 ComRef<IpqSysEnumPropertyTag>& tags) {
    // A bag with no tags may answer S_FALSE and give no enumerator. S_FALSE with an enumerator
    // still reaches check and throws.
    if (result == kzcom::kS_FALSE && !tags) {
        return {};
    }
    check(call, result);
    return readTags(tags.get());
}

}  // namespace

ReadFailure::ReadFailure(const std::string& call, HRESULT code)
    : std::runtime_error(describe(call, code)), result(code) {}

BagValues readBag(IpqSysPropertyBag4* bag) {
    ComRef<IpqSysEnumPropertyTag> tags;
    BagValues values;
    for (uint32_t tag : enumerated("EnumTags", bag->EnumTags(tags.out()), tags)) {
        // emplace keeps the first value if the enumerator repeats a tag.
        values.emplace(tag, readValue(bag, tag));
    }
    return values;
}

std::vector<uint32_t> readModifiedTags(IpqSysPropertyBag4* bag) {
    ComRef<IpqSysEnumPropertyTag> tags;
    return enumerated("EnumModifiedTags", bag->EnumModifiedTags(tags.out()), tags);
}

std::vector<std::string> readNames(IpqSysEnumStringList* names) {
    std::vector<std::string> read;
    wchar_t* text = nullptr;
    uint32_t fetched = 0;
    // Calls Next for one element at a time until it answers anything but S_OK; a null enumerator
    // reads as empty.
    while (names != nullptr && names->Next(1, &text, &fetched) == kzcom::kS_OK) {
        // takeServiceString frees the string even when its layout check throws. Resetting text
        // makes the next Next start from null rather than the freed pointer.
        read.push_back(takeServiceString(text));
        text = nullptr;
    }
    return read;
}

std::vector<uint32_t> readTags(IpqSysEnumPropertyTag* tags) {
    std::vector<uint32_t> read;
    uint32_t tag = 0;
    uint32_t fetched = 0;
    while (tags != nullptr && tags->Next(1, &tag, &fetched) == kzcom::kS_OK) {
        read.push_back(tag);
    }
    return read;
}

}  // namespace sysapihost
