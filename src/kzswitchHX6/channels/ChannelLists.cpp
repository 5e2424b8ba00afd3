#include "kzswitchHX6/channels/ChannelLists.h"

#include <cstdint>
#include <cstring>
#include <locale>
#include <optional>
#include <string_view>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/finder.hpp>
#include <boost/algorithm/string/iter_find.hpp>
#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/split.hpp>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace kzswitchhx6 {

namespace {

constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kInvalidConnectionList = static_cast<int32_t>(0xBFFA4024u);
constexpr char kComponent[] = "kzswitchHX6";

using EngineLookup = ViStatus (miivi::IviWrapperInterface::*)(ViConstString, ViConstString*, int);

bool isLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// White space of the global locale. An ASCII letter or digit is white space in no locale, so the
// usual name, which starts and ends with one, is trimmed without looking the locale up.
class LocaleSpace {
public:
    bool operator()(char c) {
        if (isLetterOrDigit(c)) {
            return false;
        }
        if (ctype_ == nullptr) {
            locale_.emplace();
            ctype_ = &std::use_facet<std::ctype<char>>(*locale_);
        }
        return ctype_->is(std::ctype_base::space, c);
    }

private:
    std::optional<std::locale> locale_;
    const std::ctype<char>* ctype_ = nullptr;
};

// The name without white space of the global locale at either end; it still ends at the NUL of
// the caller's text when nothing was trimmed off the end.
std::string_view trimmed(const char* name) {
    LocaleSpace isSpace;
    const char* begin = name;
    const char* end = name + std::strlen(name);
    while (begin != end && isSpace(*begin)) {
        ++begin;
    }
    while (end != begin && isSpace(end[-1])) {
        --end;
    }
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

// FNV-1a: channel names are a few letters and digits, too short for anything stronger to pay.
constexpr uint64_t kHashBasis = 14695981039346656037ull;
constexpr uint64_t kHashPrime = 1099511628211ull;

size_t hashOf(std::string_view name) {
    uint64_t hash = kHashBasis;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
    }
    return static_cast<size_t>(hash);
}

// The trimmed name and its hash; whole tells whether nothing was trimmed. The usual name, which
// starts and ends with a letter or digit, takes one pass that finds its end and hash together.
std::string_view trimmedAndHashed(const char* name, size_t& hash, bool& whole) {
    uint64_t running = kHashBasis;
    const char* end = name;
    for (; *end != '\0'; ++end) {
        running = (running ^ static_cast<unsigned char>(*end)) * kHashPrime;
    }
    const auto length = static_cast<size_t>(end - name);
    if (length != 0 && isLetterOrDigit(name[0]) && isLetterOrDigit(end[-1])) {
        hash = static_cast<size_t>(running);
        whole = true;
        return std::string_view(name, length);
    }
    const std::string_view bare = trimmed(name);
    hash = hashOf(bare);
    whole = bare.size() == length;
    return bare;
}

// Asks the engine for the other form of a trimmed name. A name that was not trimmed at its end
// goes to the engine as the caller gave it, without a copy.
ViStatus askEngine(miivi::IviWrapperInterface& ivi, std::string_view bare, EngineLookup lookup,
                   ViConstString* converted) {
    if (bare.data()[bare.size()] == '\0') {
        return (ivi.*lookup)(bare.data(), converted, 0);
    }
    const std::string copy(bare);
    return (ivi.*lookup)(copy.c_str(), converted, 0);
}

// Trims the name and asks the engine for its other form.
std::string lookUp(miivi::IviWrapperInterface& ivi, const char* name, EngineLookup lookup) {
    if (name == nullptr) {
        return std::string();
    }
    ViConstString converted = nullptr;
    askEngine(ivi, trimmed(name), lookup, &converted);
    return converted != nullptr ? std::string(converted) : std::string();
}

[[noreturn]] void throwInvalidRelayName(const kzerr::ErrorLocation& location, const char* usage,
                                        const char* value) {
    kzerr::ErrorBuilder error(kInvalidValue, location);
    error.data().addUsageString(usage, value);
    error.raise();
}

}  // namespace

std::string resolveChannelName(miivi::IviWrapperInterface& ivi, const char* name) {
    return lookUp(ivi, name, &miivi::IviWrapperInterface::CoerceChannelName);
}

std::string userChannelName(miivi::IviWrapperInterface& ivi, const char* name) {
    return lookUp(ivi, name, &miivi::IviWrapperInterface::GetUserChannelName);
}

std::string joinPath(miivi::IviWrapperInterface& ivi, const char* channel1, const char* channel2) {
    return resolveChannelName(ivi, channel1) + "->" + resolveChannelName(ivi, channel2);
}

std::string PhysicalChannelNames::resolve(miivi::IviWrapperInterface& ivi, const char* name) {
    std::string scratch;
    return std::string(physicalName(ivi, name, scratch).physical);
}

const std::string& PhysicalChannelNames::joinAnew(miivi::IviWrapperInterface& ivi,
                                                  const char* channel1, const char* channel2,
                                                  bool sameFirst, bool sameSecond) {
    // The second channel first: the order in which the pair has always reached the engine. A
    // name spelled as the last pair's is that kept name again, without a lookup.
    std::string scratch2;
    const Found second =
        sameSecond ? Found{lastChannel2_, true} : physicalName(ivi, channel2, scratch2);
    std::string scratch1;
    const Found first =
        sameFirst ? Found{lastChannel1_, true} : physicalName(ivi, channel1, scratch1);
    // Forgotten while the path changes, so that a failure leaves no stale pair behind.
    lastChannel1_ = std::string_view();
    lastChannel2_ = std::string_view();
    const size_t firstSize = first.physical.size();
    path_.resize(firstSize + 2 + second.physical.size());
    char* out = path_.data();
    first.physical.copy(out, firstSize);
    out[firstSize] = '-';
    out[firstSize + 1] = '>';
    second.physical.copy(out + firstSize + 2, second.physical.size());
    // Only kept names may skip the engine next time; a virtual name must ask again.
    if (first.keptAsSpelled) {
        lastChannel1_ = first.physical;
    }
    if (second.keptAsSpelled) {
        lastChannel2_ = second.physical;
    }
    return path_;
}

PhysicalChannelNames::Found PhysicalChannelNames::physicalName(miivi::IviWrapperInterface& ivi,
                                                               const char* name,
                                                               std::string& scratch) {
    if (name == nullptr) {
        return Found();
    }
    size_t hash = 0;
    bool whole = false;
    const std::string_view bare = trimmedAndHashed(name, hash, whole);
    const auto known = known_.find(Key{bare, hash});
    if (known != known_.end()) {
        return Found{known->name, whole};
    }
    ViConstString converted = nullptr;
    const ViStatus rc =
        askEngine(ivi, bare, &miivi::IviWrapperInterface::CoerceChannelName, &converted);
    if (converted == nullptr) {
        return Found();
    }
    // The engine records a warning on every call, so only a plain success is remembered.
    if (rc == VI_SUCCESS && bare == converted) {
        const std::string& stored = names_.emplace_back(bare);
        known_.insert(Key{stored, hash});
        return Found{stored, whole};
    }
    scratch = converted;
    return Found{scratch};
}

void requireSingleRelayName(const char* relayName) {
    static const kzerr::ErrorLocation kNullLocation = {__FILE__, __LINE__, kComponent,
                                                       "seas_constants::ERR_INVALID_VALUE"};
    static const kzerr::ErrorLocation kListLocation = {__FILE__, __LINE__, kComponent,
                                                       "seas_constants::ERR_INVALID_VALUE"};
    if (relayName == nullptr) {
        throwInvalidRelayName(kNullLocation, "kAuxTermEmptyString", "");
    }
    if (std::string(relayName).find(',') != std::string::npos) {
        throwInvalidRelayName(kListLocation, "kUsageTypeInvalidString", relayName);
    }
}

bool stripBrackets(std::string& item) {
    static const kzerr::ErrorLocation kLocation = {__FILE__, __LINE__, kComponent,
                                                   "seas_constants::ERR_INVALID_CONNECTION_LIST"};
    if (item.empty() || item.front() != '[') {
        return false;
    }
    if (item.size() < 2 || item.back() != ']') {
        kzerr::ErrorBuilder error(kInvalidConnectionList, kLocation);
        error.data().addUsageString("kUsageTypeInvalidInput", item);
        error.raise();
    }
    item = item.substr(1, item.size() - 2);
    return true;
}

std::string normalizePathList(miivi::IviWrapperInterface& ivi, const char* list) {
    return list != nullptr ? parsePathList(list, false, ivi) : std::string();
}

std::string normalizePathListToUserNames(miivi::IviWrapperInterface& ivi, const char* list) {
    return list != nullptr ? parsePathList(list, true, ivi) : std::string();
}

std::string parsePathList(const std::string& list, bool toUserNames,
                          miivi::IviWrapperInterface& ivi) {
    // split keeps every empty item, also the one item of an empty list.
    std::vector<std::string> items;
    boost::algorithm::split(items, list, boost::algorithm::is_any_of(","));
    std::string result;
    for (size_t index = 0; index < items.size(); ++index) {
        std::string item = items[index];
        const bool bracketed = stripBrackets(item);
        std::vector<std::string> names;
        boost::algorithm::iter_split(names, item, boost::algorithm::first_finder("->"));
        for (std::string& name : names) {
            name = toUserNames ? userChannelName(ivi, name.c_str())
                               : resolveChannelName(ivi, name.c_str());
        }
        const std::string joined = boost::algorithm::join(names, "->");
        if (index != 0) {
            result += ',';
        }
        result += bracketed ? "[" + joined + "]" : joined;
    }
    return result;
}

}  // namespace kzswitchhx6
