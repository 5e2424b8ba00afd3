/*
 * Implements an input iterator over a tag enumerator. Construction takes a reference and reads the
 * first tag at once. advance fetches one tag at a time and drops the enumerator at the first short
 * or failing fetch, which turns the iterator into the end. Equality compares enumerator identity
 * rather than position.
 */
#include "sysapix/propbag/TagIterator.h"

#include <utility>

#include "kzcom/ComPtr.h"
#include "sysapix/HResultException.h"

namespace sysapix {

namespace {

// The object's identity: its IUnknown pointer, compared and released at once.
void* identity(IpqSysEnumPropertyTag* tags) {
    // The IUnknown pointer is the object's identity; it is released at once and used only for
    // comparison, and the interface pointer itself stands in when the query fails.
    void* unknown = nullptr;
    if (tags->QueryInterface(kzcom::kIID_IUnknown, &unknown) != kzcom::kS_OK ||
        unknown == nullptr) {
        return tags;
    }
    static_cast<IUnknown*>(unknown)->Release();
    return unknown;
}

}  // namespace

TagIterator::TagIterator(IpqSysEnumPropertyTag* tags) : tags_(tags) {
    if (tags_ != nullptr) {
        tags_->AddRef();
        advance();
    }
}

TagIterator::TagIterator(const TagIterator& other) : tag_(other.tag_) {
    if (other.tags_ != nullptr) {
        kzcom::ComPtr<IpqSysEnumPropertyTag> copy;
        throwIfFailed(other.tags_->Clone(copy.out()), SYSAPIX_SOURCE_LOCATION());
        tags_ = copy.detach();
    }
}

TagIterator::TagIterator(TagIterator&& other) noexcept
    : tags_(std::exchange(other.tags_, nullptr)), tag_(other.tag_) {}

TagIterator& TagIterator::operator=(TagIterator other) noexcept {
    std::swap(tags_, other.tags_);
    tag_ = other.tag_;
    return *this;
}

TagIterator::~TagIterator() {
    release();
}

void TagIterator::advance() {
    if (tags_ == nullptr) {
        return;
    }
    uint32_t fetched = 0;
    // Fetching fewer than one tag, even with S_OK, ends the walk.
    if (tags_->Next(1, &tag_, &fetched) != kzcom::kS_OK || fetched != 1) {
        release();
    }
}

void TagIterator::release() noexcept {
    if (tags_ != nullptr) {
        std::exchange(tags_, nullptr)->Release();
    }
}

bool operator==(const TagIterator& left, const TagIterator& right) {
    if (left.tags_ == nullptr || right.tags_ == nullptr) {
        return left.tags_ == right.tags_;
    }
    return identity(left.tags_) == identity(right.tags_);
}

}  // namespace sysapix
