/*
 * Keeps a session's attributes in a sorted flat set of entries, ordered by KeyOrder. Each entry
 * holds its own copy of the identifier and channel and a pointer to the attribute, which it does
 * not own. Lookups build a Key that points into the caller's channel text, so the text is copied
 * only when an entry is stored. Single add, remove and find use a binary search. addAll and
 * removeAll merge a whole list against the table, in one pass when the list is already in key
 * order. Every refusal goes through raiseAttributeError with the attribute's identifier and
 * channel, using the codes given at construction.
 */
#include "atat/AttributeRegistry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "atat/AttributeErrors.h"
#include "atat/RefusalCode.h"
#include "atat/Utf8CaseInsensitiveCompare.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace atat {

namespace {

// Fixed locations reported with each refusal; the wrong-type one names the header, where
// getAttribute calls raiseWrongType.
const kzerr::ErrorLocation kDuplicateLocation = {"atat/attributes/AttributeRegistry", 37, "kzhx6",
                                                 "errorInternalError"};
const kzerr::ErrorLocation kUnknownRemovalLocation = {"atat/attributes/AttributeRegistry", 51,
                                                      "kzhx6", "errorInternalError"};
const kzerr::ErrorLocation kNotFoundLocation = {"atat/attributes/AttributeRegistry", 78, "kzhx6",
                                                "errorAttributeNotFound"};
const kzerr::ErrorLocation kWrongTypeLocation = {"atat/attributes/AttributeRegistry.h", 104,
                                                 "kzhx6", "errorWrongAttributeType"};

}  // namespace

int32_t AttributeRegistry::KeyOrder::compare(const Key& lhs, const Key& rhs) {
    // Identifiers compare as unsigned, so a negative one sorts after every non-negative one: -1
    // becomes 0xFFFFFFFF and comes after 1.
    const auto lhsId = static_cast<uint32_t>(lhs.id);
    const auto rhsId = static_cast<uint32_t>(rhs.id);
    if (lhsId != rhsId) {
        return lhsId < rhsId ? -1 : 1;
    }
    // Only equal identifiers reach the caseless channel comparison, whose sign is returned
    // unchanged.
    return utf8CaseInsensitiveCompare(lhs.channel, lhs.channelEnd, rhs.channel, rhs.channelEnd);
}

bool AttributeRegistry::KeyOrder::less(const Key& lhs, const Key& rhs) {
    return compare(lhs, rhs) < 0;
}

// Each code passes through requireRefusalCode before it is stored, so every later refusal uses a
// code that helper accepted.
AttributeRegistry::AttributeRegistry(int32_t errorAttributeNotFound,
                                     int32_t errorWrongAttributeType, int32_t errorInternalError)
    : errorAttributeNotFound_(requireRefusalCode(errorAttributeNotFound)),
      errorWrongAttributeType_(requireRefusalCode(errorWrongAttributeType)),
      errorInternalError_(requireRefusalCode(errorInternalError)) {}

AttributeRegistry::~AttributeRegistry() = default;

void AttributeRegistry::setDirty(bool dirty) {
    for (const Entry& entry : entries_) {
        entry.attribute->setDirty(dirty);
    }
}

bool AttributeRegistry::isDirty() const {
    for (const Entry& entry : entries_) {
        if (entry.attribute->isDirty()) {
            return true;
        }
    }
    return false;
}

// A null channel becomes the empty string, the key of a device-level attribute. The Key points
// into the caller's text, which must outlive it.
AttributeRegistry::Key AttributeRegistry::keyOf(int32_t id, const char* channel) {
    if (channel == nullptr) {
        channel = "";
    }
    return {id, channel, channel + std::strlen(channel)};
}

AttributeRegistry::Entries::const_iterator AttributeRegistry::lookup(const Key& key) const {
    // lower_bound gives the first entry not less than the key; it matches only if the key is not
    // less than it either, which under a strict weak order means equal.
    const auto position = entries_.lower_bound(key);
    if (position == entries_.end() || KeyOrder()(key, *position)) {
        return entries_.end();
    }
    return position;
}

void AttributeRegistry::requireAttribute(const iattr::AttributeBaseInterface* attribute) const {
    if (attribute == nullptr) {
        kzerr::ErrorBuilder error(errorInternalError_, KZ_ERROR_LOCATION("errorInternalError"));
        error.data().addComment("The attribute pointer is null.");
        error.raise();
    }
}

void AttributeRegistry::add(iattr::AttributeBaseInterface* attribute) {
    // The null check must come first, since building the key calls through the pointer.
    requireAttribute(attribute);
    const Key key = keyOf(attribute->getId(), attribute->getChannelName());
    const auto position = entries_.lower_bound(key);
    // This is the same equality test as lookup, but the position is kept: for a new key it is
    // exactly where the entry belongs, so the insert needs no second search.
    if (position != entries_.end() && !KeyOrder()(key, *position)) {
        raiseAttributeError(errorInternalError_, kDuplicateLocation, key.id, key.channel,
                            "The attribute id was already added to the attribute registry.");
    }
    if (entries_.size() >= entries_.max_size()) {
        throw std::length_error("get_next_capacity, allocator's max_size reached");
    }
    // The entry copies the channel text; the table never keeps the Key's pointers into the
    // attribute's name.
    entries_.insert(position, Entry{key.id, std::string(key.channel, key.channelEnd), attribute});
}

void AttributeRegistry::remove(iattr::AttributeBaseInterface* attribute) {
    requireAttribute(attribute);
    const Key key = keyOf(attribute->getId(), attribute->getChannelName());
    const auto position = lookup(key);
    if (position == entries_.end()) {
        raiseAttributeError(errorInternalError_, kUnknownRemovalLocation, key.id, key.channel,
                            "Trying to remove an attribute that was not registered.");
    }
    entries_.erase(position);
}

std::vector<AttributeRegistry::ListedKey> AttributeRegistry::sortedKeys(
    const std::vector<iattr::AttributeBaseInterface*>& attributes, size_t& firstNull,
    bool& inKeyOrder) {
    std::vector<ListedKey> keys;
    keys.reserve(attributes.size());
    // The list's size means no null. The first null found lowers firstNull, and later ones leave
    // it.
    firstNull = attributes.size();
    inKeyOrder = true;
    for (size_t index = 0; index < attributes.size(); ++index) {
        if (attributes[index] == nullptr) {
            firstNull = index < firstNull ? index : firstNull;
            continue;
        }
        keys.push_back({keyOf(attributes[index]->getId(), attributes[index]->getChannelName()),
                        index});
        const size_t last = keys.size() - 1;
        // This stays true only while each key is strictly greater than the one before, so an equal
        // pair also clears it. For keys 1, 3, 3, the third key makes it false.
        inKeyOrder = inKeyOrder &&
                     (last == 0 || KeyOrder::compare(keys[last - 1].key, keys[last].key) < 0);
    }
    if (!inKeyOrder) {
        // stable_sort keeps equal keys in list order, so the later of two equal attributes sorts
        // second, and addAll reports that one as the duplicate.
        std::stable_sort(keys.begin(), keys.end(), [](const ListedKey& lhs, const ListedKey& rhs) {
            return KeyOrder::less(lhs.key, rhs.key);
        });
    }
    return keys;
}

void AttributeRegistry::addAll(const std::vector<iattr::AttributeBaseInterface*>& attributes) {
    // Starts as the first null's place and is lowered to any duplicate's place. The smallest
    // failing index therefore wins, as it would with one add per attribute in list order.
    size_t firstFailure = 0;
    bool inKeyOrder = true;
    const std::vector<ListedKey> keys = sortedKeys(attributes, firstFailure, inKeyOrder);
    // Where each key goes among the entries. A key equal to an entry is a duplicate, and so is
    // one equal to the key before it, which only a sorted list can hold.
    std::vector<size_t> places(keys.size());
    // One cursor walks the table as the sorted keys ascend and never moves back, so places never
    // decrease. For entries with identifiers 1 and 5 and keys 3 and 7, places become 1 and 2.
    auto entry = entries_.cbegin();
    for (size_t at = 0; at < keys.size(); ++at) {
        const Key& key = keys[at].key;
        // order starts positive so that a cursor already at the end never counts as a match.
        int32_t order = 1;
        while (entry != entries_.cend() &&
               (order = KeyOrder::compare(KeyOrder::keyOf(*entry), key)) < 0) {
            ++entry;
        }
        places[at] = static_cast<size_t>(entry - entries_.cbegin());
        const bool duplicate =
            (entry != entries_.cend() && order == 0) ||
            (!inKeyOrder && at > 0 && KeyOrder::compare(keys[at - 1].key, key) == 0);
        if (duplicate && keys[at].index < firstFailure) {
            firstFailure = keys[at].index;
        }
    }
    if (firstFailure < attributes.size()) {
        iattr::AttributeBaseInterface* failing = attributes[firstFailure];
        // Raises the null refusal when the first failure is a null attribute; otherwise the
        // attribute is a duplicate.
        requireAttribute(failing);
        const Key key = keyOf(failing->getId(), failing->getChannelName());
        raiseAttributeError(errorInternalError_, kDuplicateLocation, key.id, key.channel,
                            "The attribute id was already added to the attribute registry.");
    }
    // Comparing against the remaining room means size plus count is never computed, so it cannot
    // overflow.
    if (keys.size() > entries_.max_size() - entries_.size()) {
        throw std::length_error("get_next_capacity, allocator's max_size reached");
    }

    // Everything that may throw comes before the table is taken apart.
    Entries::sequence_type merged;
    // Both buffers are reserved in full so that the moves and push_backs after the table is
    // extracted need no allocation.
    merged.reserve(entries_.size() + keys.size());
    std::vector<std::string> channels;
    channels.reserve(keys.size());
    for (const ListedKey& listed : keys) {
        channels.emplace_back(listed.key.channel, listed.key.channelEnd);
    }
    Entries::sequence_type current = entries_.extract_sequence();
    size_t taken = 0;
    // The extra round at keys.size() copies the entries after the last place. With the example
    // above, the result is entry 1, key 3, entry 5, key 7, and then nothing is left.
    for (size_t at = 0; at <= keys.size(); ++at) {
        const size_t place = at < keys.size() ? places[at] : current.size();
        for (; taken < place; ++taken) {
            merged.push_back(std::move(current[taken]));
        }
        if (at < keys.size()) {
            merged.push_back(
                Entry{keys[at].key.id, std::move(channels[at]), attributes[keys[at].index]});
        }
    }
    // The merged sequence is sorted and has no equal keys, because every duplicate was refused
    // above; ordered_unique_range adopts it on that condition without checking.
    entries_.adopt_sequence(boost::container::ordered_unique_range, std::move(merged));
}

void AttributeRegistry::removeAll(const std::vector<iattr::AttributeBaseInterface*>& attributes) {
    // Nothing here allocates, so that a container being destroyed can always clear its entries.
    const auto keyAt = [&](size_t index) {
        return keyOf(attributes[index]->getId(), attributes[index]->getChannelName());
    };
    bool inKeyOrder = true;
    // previous is read only from the second attribute on, after it has been set.
    Key previous{};
    // The one-pass path needs every attribute non-null and the keys strictly ascending; the loop
    // stops at the first attribute that breaks this.
    for (size_t index = 0; index < attributes.size() && inKeyOrder; ++index) {
        inKeyOrder = attributes[index] != nullptr;
        if (inKeyOrder) {
            const Key key = keyAt(index);
            inKeyOrder = index == 0 || KeyOrder::compare(previous, key) < 0;
            previous = key;
        }
    }
    size_t firstFailure = attributes.size();
    if (inKeyOrder) {
        // One pass: the entries to go are marked with a null attribute, then closed up.
        Entries::sequence_type entries = entries_.extract_sequence();
        auto entry = entries.begin();
        for (size_t index = 0; index < attributes.size(); ++index) {
            const Key key = keyAt(index);
            int32_t order = 1;
            while (entry != entries.end() &&
                   (order = KeyOrder::compare(KeyOrder::keyOf(*entry), key)) < 0) {
                ++entry;
            }
            // Only matched entries get the null mark. add and addAll never store a null attribute,
            // so a null marks exactly the entries to drop.
            if (entry != entries.end() && order == 0) {
                // The next key, being greater, starts after it.
                entry->attribute = nullptr;
                ++entry;
            } else if (firstFailure == attributes.size()) {
                firstFailure = index;
            }
        }
        // remove_if keeps the survivors in their order, so the sequence is still sorted and unique
        // when it is adopted.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& kept) { return kept.attribute == nullptr; }),
                      entries.end());
        entries_.adopt_sequence(boost::container::ordered_unique_range, std::move(entries));
    } else {
        for (size_t index = 0; index < attributes.size(); ++index) {
            const auto position =
                attributes[index] != nullptr ? lookup(keyAt(index)) : entries_.end();
            if (position != entries_.end()) {
                entries_.erase(position);
            } else if (firstFailure == attributes.size()) {
                firstFailure = index;
            }
        }
    }
    if (firstFailure < attributes.size()) {
        // Raises the null refusal for a null attribute, so keyAt below only runs for a non-null
        // one.
        requireAttribute(attributes[firstFailure]);
        const Key key = keyAt(firstFailure);
        raiseAttributeError(errorInternalError_, kUnknownRemovalLocation, key.id, key.channel,
                            "Trying to remove an attribute that was not registered.");
    }
}

iattr::AttributeBaseInterface* AttributeRegistry::find(int32_t id, const char* channel) const {
    const Key key = keyOf(id, channel);
    const auto position = lookup(key);
    if (position == entries_.end()) {
        // A missing key raises errorAttributeNotFound with the identifier and the channel, which
        // is "" when none was given.
        raiseAttributeError(errorAttributeNotFound_, kNotFoundLocation, key.id, key.channel);
    }
    return position->attribute;
}

void AttributeRegistry::raiseWrongType(int32_t id, const char* channel) const {
    raiseAttributeError(errorWrongAttributeType_, kWrongTypeLocation, id, channel);
}

}  // namespace atat
