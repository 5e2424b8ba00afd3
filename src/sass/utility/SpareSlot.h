#pragma once

#include <atomic>
#include <memory>

namespace sass {

// One object kept from one operation to the next for whichever thread asks first, so that hot
// paths stop allocating. Taking and giving back cost one atomic exchange each; a thread that
// finds the slot empty gets a new object. Unlike a thread-local object it is freed with its
// owner and leaves the library unloadable.
template <typename T>
class SpareSlot {
public:
    SpareSlot() = default;
    SpareSlot(const SpareSlot&) = delete;
    SpareSlot& operator=(const SpareSlot&) = delete;
    ~SpareSlot() { delete kept_.load(std::memory_order_acquire); }

    std::unique_ptr<T> take() {
        std::unique_ptr<T> kept(kept_.exchange(nullptr, std::memory_order_acquire));
        return kept ? std::move(kept) : std::make_unique<T>();
    }

    // Keeps object for the next taker (null keeps nothing).
    void giveBack(std::unique_ptr<T> object) {
        delete kept_.exchange(object.release(), std::memory_order_acq_rel);
    }

private:
    std::atomic<T*> kept_{nullptr};
};

// An object taken from a slot for a scope, given back at its end.
template <typename T>
class SpareLoan {
public:
    explicit SpareLoan(SpareSlot<T>& slot) : slot_(slot), object_(slot.take()) {}
    SpareLoan(const SpareLoan&) = delete;
    SpareLoan& operator=(const SpareLoan&) = delete;
    ~SpareLoan() { slot_.giveBack(std::move(object_)); }

    T& operator*() const { return *object_; }
    T* operator->() const { return object_.get(); }

private:
    SpareSlot<T>& slot_;
    std::unique_ptr<T> object_;
};

}  // namespace sass
