#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <boost/core/noncopyable.hpp>

namespace sass {

// The byte ranges of one switch-state buffer that its views may have changed since the log was
// last cleared, so that a simulated module commits and rolls back only those bytes. A view notes
// its whole block or row at its first writable access in a round and checks one number after
// that; reads through a writable access count as changes, which only costs a few bytes more.
class SwitchStateChangeLog : private boost::noncopyable {
public:
    using Range = std::pair<size_t, size_t>;  // offset, length

    // The buffer whose bytes are noted, until the next rebase.
    void rebase(const void* buffer, size_t size);

    // Bumped by every clear; a view that noted itself in the current round notes nothing more.
    uint64_t round() const { return round_; }
    // [first, first + length) may change. Bytes outside the buffer, or so many ranges that the
    // whole buffer costs less, turn the log into "anything may have changed".
    void note(const void* first, size_t length);
    void noteEverything() { everything_ = true; }
    // Takes back a noteEverything() after which nothing was written: the ranges noted before it
    // describe the changes again (notes are dropped while everything is noted).
    void withdrawEverything() { everything_ = false; }

    bool everything() const { return everything_; }
    bool empty() const { return !everything_ && ranges_.empty(); }
    const std::vector<Range>& ranges() const { return ranges_; }

    // The buffer and its copy agree again: nothing is noted and a new round starts.
    void clear();

    // Copies the noted ranges from one buffer of the logged size into another, both of at least
    // that size; false (nothing copied) when anything may have changed.
    bool copyNoted(const void* from, void* to) const;

private:
    const unsigned char* base_ = nullptr;
    size_t size_ = 0;
    size_t notedBytes_ = 0;
    uint64_t round_ = 1;
    bool everything_ = false;
    std::vector<Range> ranges_;
};

}  // namespace sass
