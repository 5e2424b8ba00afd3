#include "atat/AttributeRegistry.h"

#include <cstring>
#include <stdexcept>

#include "atat/AttributeErrors.h"
#include "atat/RefusalCode.h"
#include "atat/Utf8CaseInsensitiveCompare.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace atat {

namespace {

const kzerr::ErrorLocation kDuplicateLocation = {"atat/attributes/AttributeRegistry", 37, "kzhx6",
                                                 "errorInternalError"};
const kzerr::ErrorLocation kUnknownRemovalLocation = {"atat/attributes/AttributeRegistry", 51,
                                                      "kzhx6", "errorInternalError"};
const kzerr::ErrorLocation kNotFoundLocation = {"atat/attributes/AttributeRegistry", 78, "kzhx6",
                                                "errorAttributeNotFound"};
const kzerr::ErrorLocation kWrongTypeLocation = {"atat/attributes/AttributeRegistry.h", 104,
                                                 "kzhx6", "errorWrongAttributeType"};

}  // namespace

bool AttributeRegistry::KeyOrder::less(const Key& lhs, const Key& rhs) {
    const auto lhsId = static_cast<uint32_t>(lhs.id);
    const auto rhsId = static_cast<uint32_t>(rhs.id);
    if (lhsId != rhsId) {
        return lhsId < rhsId;
    }
    return utf8CaseInsensitiveCompare(lhs.channel, lhs.channelEnd, rhs.channel, rhs.channelEnd) < 0;
}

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

AttributeRegistry::Key AttributeRegistry::keyOf(int32_t id, const char* channel) {
    if (channel == nullptr) {
        channel = "";
    }
    return {id, channel, channel + std::strlen(channel)};
}

AttributeRegistry::Entries::const_iterator AttributeRegistry::lookup(const Key& key) const {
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
    requireAttribute(attribute);
    const Key key = keyOf(attribute->getId(), attribute->getChannelName());
    const auto position = entries_.lower_bound(key);
    if (position != entries_.end() && !KeyOrder()(key, *position)) {
        raiseAttributeError(errorInternalError_, kDuplicateLocation, key.id, key.channel,
                            "The attribute id was already added to the attribute registry.");
    }
    if (entries_.size() >= entries_.max_size()) {
        throw std::length_error("get_next_capacity, allocator's max_size reached");
    }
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

iattr::AttributeBaseInterface* AttributeRegistry::find(int32_t id, const char* channel) const {
    const Key key = keyOf(id, channel);
    const auto position = lookup(key);
    if (position == entries_.end()) {
        raiseAttributeError(errorAttributeNotFound_, kNotFoundLocation, key.id, key.channel);
    }
    return position->attribute;
}

void AttributeRegistry::raiseWrongType(int32_t id, const char* channel) const {
    raiseAttributeError(errorWrongAttributeType_, kWrongTypeLocation, id, channel);
}

}  // namespace atat
