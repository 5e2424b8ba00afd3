// The binding over the copy of the stand-in library that lacks the cancel of a wait, found on
// this program's loader path: the library is unusable although it loads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "errors/ScopedStatus.h"
#include "kzqpxi/DynamicQPXILibrary.h"
#include "support/RaisedError.h"

namespace {

bool loaded() {
    void* library = ::dlopen("libkzqpxi.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) {
        ::dlclose(library);
    }
    return library != nullptr;
}

TEST(IncompleteQPXILibrary, TheMissingNameFailsTheLoadAndTheLibraryStaysLoadedUntilTheEnd) {
    kzerr::ScopedStatus status;
    {
        const kzqpxi::DynamicQPXILibrary library(status);
        EXPECT_TRUE(loaded());
    }
    EXPECT_FALSE(loaded());
    EXPECT_EQ(status.code, -52005);
    const char* debug = kzerr::JsonText::findMember(status.text(), "kzdynlib_debug");
    EXPECT_EQ(kztest::stringMember(debug, "debug"), "failed to get symbol");
    EXPECT_EQ(kztest::stringMember(debug, "kzdynlib_symbol"), "kzqpxi_cancelWaitForInvalidation");
}

}  // namespace
