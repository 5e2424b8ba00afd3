#pragma once

#include "miivi/IviEngine.h"

namespace kzswitchhx6 {

// Owns an engine session that initialisation has just created until it is handed on: disposes
// of it unless released. Handle 0 owns nothing.
class ViSessionOwner {
public:
    ViSessionOwner() = default;
    explicit ViSessionOwner(ViSession handle) : handle_(handle) {}
    ViSessionOwner(const ViSessionOwner&) = delete;
    ViSessionOwner& operator=(const ViSessionOwner&) = delete;
    ~ViSessionOwner();

    void set(ViSession handle) { handle_ = handle; }
    ViSession get() const { return handle_; }
    // Hands the session on; nothing is disposed of later.
    ViSession release();
    // Disposes of the owned session (its result ignored) and owns the new one.
    void reset(ViSession handle);

private:
    ViSession handle_ = 0;
};

}  // namespace kzswitchhx6
