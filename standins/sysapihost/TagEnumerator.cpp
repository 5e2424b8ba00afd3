/*
 * Serves a fixed list of 32-bit property tags through IpqSysEnumPropertyTag as a cursor.
 * createTagEnumerator moves the caller's vector into a shared, read-only list and wraps a first
 * enumerator at position 0. Clone makes more enumerators over that same list, each with its own
 * position, so advancing one never moves another.
 */
#include "sysapihost/TagEnumerator.h"

#include <memory>
#include <new>

#include "sysapihost/HostObject.h"
#include "sysapix/InterfaceIds.h"

namespace sysapihost {

namespace {

class TagEnumerator final : public HostObject<IpqSysEnumPropertyTag> {
public:
    TagEnumerator(std::shared_ptr<const std::vector<uint32_t>> tags, size_t position)
        : tags_(std::move(tags)), position_(position) {}

    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        return answer(iid, out, {&sysapix::kIID_IpqSysEnumPropertyTag});
    }

    HRESULT Next(uint32_t count, uint32_t* tags, uint32_t* fetched) override {
        // As with COM enumerators, fetched may be null only when exactly one tag is asked for.
        if (tags == nullptr || (count != 1 && fetched == nullptr)) {
            return kzcom::kE_POINTER;
        }
        uint32_t copied = 0;
        for (; copied < count && position_ < tags_->size(); ++copied) {
            tags[copied] = (*tags_)[position_++];
        }
        if (fetched != nullptr) {
            *fetched = copied;
        }
        // With five tags, position 3 and count 4, two tags are copied, fetched becomes 2 and
        // S_FALSE comes back.
        return copied == count ? kzcom::kS_OK : kzcom::kS_FALSE;
    }
    HRESULT Skip(uint32_t count) override {
        const size_t left = tags_->size() - position_;
        // Skipping past the end clamps to the end: five tags, position 3 and count 4 leave
        // position 5 and return S_FALSE.
        if (count > left) {
            position_ = tags_->size();
            return kzcom::kS_FALSE;
        }
        position_ += count;
        return kzcom::kS_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return kzcom::kS_OK;
    }
    HRESULT Clone(IpqSysEnumPropertyTag** copy) override {
        if (copy == nullptr) {
            return kzcom::kE_POINTER;
        }
        *copy = new (std::nothrow) TagEnumerator(tags_, position_);
        return *copy != nullptr ? kzcom::kS_OK : kzcom::kE_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const std::vector<uint32_t>> tags_;
    size_t position_;
};

}  // namespace

ComRef<IpqSysEnumPropertyTag> createTagEnumerator(std::vector<uint32_t> tags) {
    return ComRef<IpqSysEnumPropertyTag>::adopt(new TagEnumerator(
        std::make_shared<const std::vector<uint32_t>>(std::move(tags)), 0));
}

}  // namespace sysapihost
