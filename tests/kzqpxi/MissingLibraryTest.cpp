// The binding where no PXI query library can be loaded (this program neither links the stand-in
// nor finds one on its loader path).
#include <gtest/gtest.h>

#include "errors/ScopedStatus.h"
#include "kzqpxi/DynamicQPXILibrary.h"
#include "support/RaisedError.h"

namespace {

TEST(MissingQPXILibrary, TheLoadFailsWithTheLoadersText) {
    kzerr::ScopedStatus status;
    { const kzqpxi::DynamicQPXILibrary library(status); }
    const kztest::RaisedError error = kztest::describe(status.code, status.text());
    EXPECT_EQ(error.code, -52005);
    EXPECT_EQ(error.errorConstant, "kzvolderr_invalidParameter");
    const char* debug = kzerr::JsonText::findMember(status.text(), "kzdynlib_debug");
    EXPECT_EQ(kztest::stringMember(debug, "path"), "libkzqpxi.so.1");
    const char* internal = kzerr::JsonText::findMember(status.text(), "internal_error");
    EXPECT_NE(kztest::stringMember(internal, "string").find("libkzqpxi.so.1"), std::string::npos)
        << status.text();
}

}  // namespace
