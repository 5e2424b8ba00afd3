#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index_container.hpp>

#include "atat/CaseInsensitiveComparison.h"
#include "atat/RefusalCode.h"
#include "atat/StringRange.h"

namespace sass {

// Two-way map between names and the consecutive indices 0, 1, 2 ... in the order of the names.
// Lookups are exact; user text is first brought to the stored spelling through nameRange.
// Complete when constructed and only read afterwards, so any number of threads may use it.
class NameIndexMap {
public:
    // errorCode: the code with which nameRange refuses an unknown name; 0 throws
    // std::invalid_argument. A name equal to an earlier one, also ignoring case, fails with
    // errorIndexMapKeyAlreadyExists naming the earlier one; an empty name fails with
    // errorEmptyString.
    template <typename Iterator>
    NameIndexMap(Iterator first, Iterator last, int32_t errorCode)
        : nameRange(atat::requireRefusalCode(errorCode)) {
        nameRange.initValueSet(true, first, last);
        for (; first != last; ++first) {
            add(nameRange.coerce(*first).c_str());
        }
    }
    virtual ~NameIndexMap() = default;

    NameIndexMap(const NameIndexMap&) = delete;
    NameIndexMap& operator=(const NameIndexMap&) = delete;

    // Index of exactly this name; throws errorNullPointer, errorEmptyString or
    // errorIndexMapKeyDoesNotExist.
    size_t indexOf(const char* name) const;
    // Index of exactly this name, or null when no name is spelled so; never throws.
    const size_t* findIndex(const std::string& name) const;
    // Name of the index; throws errorIndexMapKeyDoesNotExist.
    const std::string& nameOf(size_t index) const;
    size_t size() const { return entries_.size(); }

    // Every name of the map, matched without regard to case.
    atat::StringRange<atat::CaseInsensitiveComparison> nameRange;

private:
    struct Entry {
        std::string name;
        size_t index;
    };
    struct ByName {};
    struct ByIndex {};
    using Entries = boost::multi_index_container<
        Entry, boost::multi_index::indexed_by<
                   boost::multi_index::hashed_unique<
                       boost::multi_index::tag<ByName>,
                       boost::multi_index::member<Entry, std::string, &Entry::name>>,
                   boost::multi_index::hashed_unique<
                       boost::multi_index::tag<ByIndex>,
                       boost::multi_index::member<Entry, size_t, &Entry::index>>>>;

    // Appends the name with the next index.
    size_t add(const char* name);

    Entries entries_;
};

}  // namespace sass
