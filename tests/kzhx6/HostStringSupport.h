#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kzhost/StandinHost.h"
#include "kzhx6.h"

namespace kzhx6test {

inline kzhx6_HostStringHandle toLibrary(kzhost::Handle handle) {
    return reinterpret_cast<kzhx6_HostStringHandle>(handle);
}

inline kzhost::Handle toHost(kzhx6_HostStringHandle handle) {
    return reinterpret_cast<kzhost::Handle>(handle);
}

// One of the host's string variables: a handle (or none) that the test passes by address and
// that is disposed at the end of the scope, whatever the library stored into it.
class HostVariable {
public:
    HostVariable() = default;
    // Holds bytes in the host's encoding, unchanged.
    explicit HostVariable(const std::string& systemBytes)
        : handle_(toLibrary(kzhost::makeString(systemBytes))) {}
    ~HostVariable() {
        if (handle_ != nullptr) {
            kzhost::dispose(toHost(handle_));
        }
    }
    HostVariable(const HostVariable&) = delete;
    HostVariable& operator=(const HostVariable&) = delete;

    kzhx6_HostStringHandle* address() { return &handle_; }
    kzhx6_HostStringHandle get() const { return handle_; }
    // The bytes as the host holds them, and the same text in UTF-8.
    std::string bytes() const { return kzhost::bytesOf(toHost(handle_)); }
    std::string utf8() const { return kzhost::latin1ToUtf8(bytes()); }

private:
    kzhx6_HostStringHandle handle_ = nullptr;
};

// Checks after each test that every handle made was disposed exactly once.
class BalancedHandlesTest : public testing::Test {
protected:
    void SetUp() override { before_ = kzhost::counts(); }
    void TearDown() override {
        const kzhost::Counts after = kzhost::counts();
        EXPECT_EQ(after.made - before_.made, after.disposed - before_.disposed)
            << "handles made and disposed differ";
        EXPECT_EQ(after.refused, before_.refused) << "a handle was disposed twice or never made";
        EXPECT_EQ(kzhost::liveHandles(), 0);
    }

private:
    kzhost::Counts before_;
};

}  // namespace kzhx6test
