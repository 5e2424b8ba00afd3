#pragma once

namespace kzswitch_sae {
namespace nKZVOLD000 {

// The object on whose behalf the calling thread runs: set on the threads that a
// tThreadController starts to what the starting thread had (the object named by the innermost
// tThreadOwnerScope around the start, or the starting thread's own owner), null on any other
// thread. An object that tears down its threads asks this first, so that it never waits for
// the thread it runs on.
class tThreadOwner {
public:
    static const void* current() { return slot(); }
    static void adopt(const void* owner) { slot() = owner; }

private:
    static const void*& slot() {
        static thread_local const void* owner = nullptr;
        return owner;
    }
};

// Names the owner of the threads started on this thread within the scope.
class tThreadOwnerScope {
public:
    explicit tThreadOwnerScope(const void* owner) : previous_(tThreadOwner::current()) {
        tThreadOwner::adopt(owner);
    }
    tThreadOwnerScope(const tThreadOwnerScope&) = delete;
    tThreadOwnerScope& operator=(const tThreadOwnerScope&) = delete;
    ~tThreadOwnerScope() { tThreadOwner::adopt(previous_); }

private:
    const void* previous_;
};

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
