#pragma once

namespace kzafa {

// Exclusive advisory lock of a whole file between processes, on a descriptor that it does not
// own. A lock held by a process ends with that process, however it ends.
class FileLockImpl {
public:
    explicit FileLockImpl(int descriptor) : descriptor_(descriptor) {}

    // Blocks until the lock is held; a failure is kzerr::Exception -52008 with the errno.
    void lock();
    void unlock() noexcept;

private:
    int descriptor_;
};

// The failure of a lock: kzerr::Exception -52008 with the errno.
[[noreturn]] void raiseLockFailure(int error);

}  // namespace kzafa
