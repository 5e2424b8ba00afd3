/*
 * Looks names and indices up through the map's two hashed indices and appends names during
 * construction. A failed lookup in indexOf or nameOf raises errorIndexMapKeyDoesNotExist with the
 * missing key in its comment, while findIndex returns null instead.
 */
#include "sass/structures/NameIndexMap.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

size_t NameIndexMap::indexOf(const char* name) const {
    requireName(name, "name");
    const auto& byName = entries_.get<ByName>();
    const auto found = byName.find(name);
    if (found == byName.end()) {
        kzerr::ErrorBuilder error(errorIndexMapKeyDoesNotExist,
                                  KZ_ERROR_LOCATION("sass::errorIndexMapKeyDoesNotExist"));
        error.data().addComment(
            ("Name: '" + std::string(name) + "' does not have a matching index").c_str());
        error.raise();
    }
    return found->index;
}

const size_t* NameIndexMap::findIndex(const std::string& name) const {
    const auto& byName = entries_.get<ByName>();
    const auto found = byName.find(name);
    // The pointer refers to the stored entry, which stays put because the map is not changed after
    // construction.
    return found != byName.end() ? &found->index : nullptr;
}

const std::string& NameIndexMap::nameOf(size_t index) const {
    const auto& byIndex = entries_.get<ByIndex>();
    const auto found = byIndex.find(index);
    if (found == byIndex.end()) {
        kzerr::ErrorBuilder error(errorIndexMapKeyDoesNotExist,
                                  KZ_ERROR_LOCATION("sass::errorIndexMapKeyDoesNotExist"));
        error.data().addComment(
            ("Index: '" + std::to_string(index) + "' does not have a matching name").c_str());
        error.raise();
    }
    return found->name;
}

size_t NameIndexMap::add(const char* name) {
    requireName(name, "name");
    // The index is the entry count before inserting, so names get 0, 1, 2 in order; the third name
    // gets 2.
    const size_t index = entries_.size();
    // The new index cannot already be taken, so only an exactly repeated name makes the insert
    // fail.
    if (!entries_.insert(Entry{name, index}).second) {
        kzerr::ErrorBuilder error(errorIndexMapKeyAlreadyExists,
                                  KZ_ERROR_LOCATION("sass::errorIndexMapKeyAlreadyExists"));
        error.data().addComment(
            ("Name: '" + std::string(name) + "' already exists in map").c_str());
        error.raise();
    }
    return index;
}

}  // namespace sass
