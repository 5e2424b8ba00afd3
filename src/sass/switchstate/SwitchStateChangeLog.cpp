#include "sass/switchstate/SwitchStateChangeLog.h"

#include <cstring>
#include <functional>

namespace sass {

namespace {

// Beyond this many ranges the bookkeeping costs more than it saves.
constexpr size_t kMaxRanges = 256;

}  // namespace

void SwitchStateChangeLog::rebase(const void* buffer, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (bytes != base_ || size != size_) {
        // Offsets noted against another block say nothing about this one.
        if (!ranges_.empty()) {
            everything_ = true;
        }
        base_ = bytes;
        size_ = size;
    }
}

void SwitchStateChangeLog::note(const void* first, size_t length) {
    if (everything_ || length == 0) {
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(first);
    const std::less<const unsigned char*> before;
    if (base_ == nullptr || before(bytes, base_) || !before(bytes, base_ + size_) ||
        length > static_cast<size_t>(base_ + size_ - bytes)) {
        everything_ = true;
        return;
    }
    notedBytes_ += length;
    // Ranges past half the buffer cost more than one whole copy.
    if (ranges_.size() >= kMaxRanges || notedBytes_ > size_ / 2) {
        everything_ = true;
        return;
    }
    ranges_.emplace_back(static_cast<size_t>(bytes - base_), length);
}

void SwitchStateChangeLog::clear() {
    ranges_.clear();
    notedBytes_ = 0;
    everything_ = false;
    ++round_;
}

bool SwitchStateChangeLog::copyNoted(const void* from, void* to) const {
    if (everything_) {
        return false;
    }
    const auto* source = static_cast<const unsigned char*>(from);
    auto* target = static_cast<unsigned char*>(to);
    for (const Range& range : ranges_) {
        std::memcpy(target + range.first, source + range.first, range.second);
    }
    return true;
}

}  // namespace sass
