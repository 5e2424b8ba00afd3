#include <gtest/gtest.h>

#include <string>

#include "support/RaisedError.h"
#include "sysapix/HResultException.h"

namespace {

TEST(HResultException, DetailsNameTheThrowSite) {
    const sysapix::SourceLocation withComponent{"a/b.cpp", 12, "kzswitchHX6"};
    const sysapix::SourceLocation withoutComponent{"a/b.cpp", 13, nullptr};
    try {
        throw sysapix::UnexpectedException(withComponent);
    } catch (const sysapix::HResultException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x8000FFFFu);
        EXPECT_STREQ(error.what(), "");
        EXPECT_STREQ(error.details(),
                     R"({"file":"a/b.cpp","line":12,"component":"kzswitchHX6"})");
    }
    try {
        sysapix::throwIfFailed(static_cast<HRESULT>(0x80040371u), withoutComponent, L"gone \u00e9");
        FAIL() << "nothing thrown";
    } catch (const sysapix::HResultException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x80040371u);
        EXPECT_STREQ(error.what(), "gone \xC3\xA9");
        EXPECT_STREQ(error.details(), R"({"file":"a/b.cpp","line":13})");
    }
    EXPECT_NO_THROW(sysapix::throwIfFailed(1, withComponent));
}

}  // namespace
