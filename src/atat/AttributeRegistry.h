#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/container/flat_set.hpp>

#include "atat/AbsoluteTime.h"
#include "atat/AttributeInterfaces.h"

namespace atat {

// The table through which a session finds its attributes by identifier and channel name
// (caseless). Owns no attribute: containers add theirs when built and remove them before
// destroying them. No lock: used under its session's mutex or by one call.
class AttributeRegistry : public virtual iattr::DirtyableInterface {
public:
    // The codes raised for an unknown key, a value type other than the requested one, and a
    // duplicate registration, the removal of an unknown key or a null attribute; a code of 0
    // throws std::invalid_argument.
    AttributeRegistry(int32_t errorAttributeNotFound, int32_t errorWrongAttributeType,
                      int32_t errorInternalError);

    // Every registered attribute, in key order.
    void setDirty(bool dirty) override;
    // Whether any registered attribute is dirty; false when empty.
    bool isDirty() const override;
    ~AttributeRegistry() override;

    AttributeRegistry(const AttributeRegistry&) = delete;
    AttributeRegistry& operator=(const AttributeRegistry&) = delete;

    // Registers the attribute under its own identifier and channel name.
    void add(iattr::AttributeBaseInterface* attribute);
    // Removes the entry with the attribute's key, whichever object it points to.
    void remove(iattr::AttributeBaseInterface* attribute);
    // add of every attribute in list order, all or none: a failure raises what the first failing
    // add would and leaves the table as it was. One pass over the table when the attributes come
    // in key order.
    void addAll(const std::vector<iattr::AttributeBaseInterface*>& attributes);
    // remove of every attribute; a null or unknown one does not stop the others, and then the
    // error of the first of them in list order is raised once the rest are removed. Allocates
    // nothing; one pass over the table when the attributes come in key order.
    void removeAll(const std::vector<iattr::AttributeBaseInterface*>& attributes);
    // A null channel counts as "" (the device-level attribute).
    iattr::AttributeBaseInterface* find(int32_t id, const char* channel) const;

    // The typed access of the attribute with this key.
    template <typename T>
    iattr::PublicAPIAttributeInterface<T>& getAttribute(int32_t id, const char* channel) const {
        static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, uint32_t> ||
                          std::is_same_v<T, int32_t> || std::is_same_v<T, double> ||
                          std::is_same_v<T, bool> || std::is_same_v<T, uint64_t> ||
                          std::is_same_v<T, kztypes::AbsoluteTime>,
                      "no typed attribute access for this value type");
        auto* typed = dynamic_cast<iattr::PublicAPIAttributeInterface<T>*>(find(id, channel));
        if (typed == nullptr) {
            raiseWrongType(id, channel);
        }
        return *typed;
    }

private:
    struct Entry {
        int32_t id;
        std::string channel;
        iattr::AttributeBaseInterface* attribute;
    };

    // A key to look up without copying the channel.
    struct Key {
        int32_t id;
        const char* channel;
        const char* channelEnd;
    };

    // By identifier as unsigned, then by channel, caseless.
    struct KeyOrder {
        using is_transparent = void;
        static Key keyOf(const Entry& entry) {
            return {entry.id, entry.channel.data(), entry.channel.data() + entry.channel.size()};
        }
        static const Key& keyOf(const Key& key) { return key; }
        // Negative, zero or positive as lhs comes before, with or after rhs.
        static int32_t compare(const Key& lhs, const Key& rhs);
        static bool less(const Key& lhs, const Key& rhs);
        template <typename Lhs, typename Rhs>
        bool operator()(const Lhs& lhs, const Rhs& rhs) const {
            return less(keyOf(lhs), keyOf(rhs));
        }
    };

    using Entries = boost::container::flat_set<Entry, KeyOrder>;

    // A key of the list given to addAll, with its place in the list.
    struct ListedKey {
        Key key;
        size_t index;
    };

    static Key keyOf(int32_t id, const char* channel);
    // The keys of the attributes that are not null, sorted by key and then by place; firstNull
    // gets the place of the first null one, else the list's size, and inKeyOrder whether the
    // keys came strictly ascending (no sort needed, no two equal).
    static std::vector<ListedKey> sortedKeys(
        const std::vector<iattr::AttributeBaseInterface*>& attributes, size_t& firstNull,
        bool& inKeyOrder);
    Entries::const_iterator lookup(const Key& key) const;
    // Raises errorInternalError for a null attribute.
    void requireAttribute(const iattr::AttributeBaseInterface* attribute) const;
    [[noreturn]] void raiseWrongType(int32_t id, const char* channel) const;

    int32_t errorAttributeNotFound_;
    int32_t errorWrongAttributeType_;
    int32_t errorInternalError_;
    Entries entries_;
};

}  // namespace atat
