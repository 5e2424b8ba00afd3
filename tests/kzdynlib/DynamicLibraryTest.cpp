// Loading libraries and resolving symbols, and the details of their failures.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"
#include "errors/Status.h"
#include "kzdynlib/DynamicLibrary.h"
#include "support/OwnedStatus.h"

namespace {

using kzerr::JsonText::findMember;

// The code both load and symbol failures report.
constexpr int32_t kInvalidParameter = -52005;

// An absent member gives "<missing>", so a failed lookup shows up in the expectation instead of as
// an empty match.
std::string stringMember(const char* position, const char* name) {
    size_t length = 0;
    const char* text =
        kzerr::JsonText::readString(findMember(position, name), nullptr, &length, nullptr);
    return text != nullptr ? std::string(text, length) : "<missing>";
}

// A status released at the end of the test.
using kztest::OwnedStatus;

// Load and symbol failures share these fields. line is a line inside the loader's source: 65 for a
// failed load and 140 for a failed symbol lookup.
void expectLocation(const kzerr::Status& status, int32_t line) {
    const char* json = status.text();
    EXPECT_EQ("kzvolderr_invalidParameter", stringMember(json, "error_constant"));
    EXPECT_EQ("kzdynlib/dynload", stringMember(json, "file"));
    EXPECT_EQ(line, kzerr::JsonText::readInt(findMember(json, "line"), 0, nullptr));
    EXPECT_EQ("kzhx6", stringMember(json, "component"));
}

// internal_error must name dlerror as its api. empty states whether the loader supplied no system
// text.
void expectSystemText(const kzerr::Status& status, bool empty) {
    const char* internal = findMember(status.text(), "internal_error");
    ASSERT_NE(nullptr, internal) << status.text();
    EXPECT_EQ("dlerror", stringMember(internal, "api"));
    EXPECT_EQ(empty, stringMember(internal, "string").empty()) << status.text();
}

TEST(DynamicLibraryLoad, MissingLibraryReportsPathAndSystemText) {
    OwnedStatus status;
    const char* path = "libkz-no-such-library.so.7";
    EXPECT_EQ(nullptr, kzdynlib::kzdynlib_load(path, RTLD_NOW, status));
    EXPECT_EQ(kInvalidParameter, status.code);
    expectLocation(status, 65);
    const char* debug = findMember(status.text(), "kzdynlib_debug");
    ASSERT_NE(nullptr, debug) << status.text();
    EXPECT_EQ("failed to kzdynlib_load library", stringMember(debug, "debug"));
    EXPECT_EQ(path, stringMember(debug, "path"));
    expectSystemText(status, false);
    // The loader reads the dlerror text into the status, which clears it, so the next dlerror call
    // returns null.
    EXPECT_EQ(nullptr, dlerror()) << "the error state is cleared";
}

TEST(DynamicLibraryLoad, StatusHoldingErrorLoadsNothing) {
    OwnedStatus status;
    const kzerr::ErrorLocation location = KZ_ERROR_LOCATION("earlier");
    // A negative code marks an earlier failure. Load and symbol lookup must then do nothing and
    // leave the status text unchanged.
    status.setError(-7, location);
    const std::string before = status.text();
    EXPECT_EQ(nullptr, kzdynlib::kzdynlib_load(KZ_TEST_LIBRARY, RTLD_NOW, status));
    // With RTLD_NOLOAD, dlopen returns a handle only if the library is already loaded and never
    // loads it, so null shows nothing was opened.
    EXPECT_EQ(nullptr, dlopen(KZ_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD));
    EXPECT_EQ(-7, status.code);
    EXPECT_EQ(before, status.text());
    EXPECT_EQ(nullptr, kzdynlib::kzdynlib_symbol(RTLD_DEFAULT, "malloc", status));
    EXPECT_EQ(before, status.text());
}

TEST(DynamicLibraryLoad, FailureReplacesWarning) {
    OwnedStatus status;
    const kzerr::ErrorLocation location = KZ_ERROR_LOCATION("earlier");
    // A positive code does not block the call the way the negative one above does; the failure
    // overwrites it with its own code and location.
    status.setError(5, location);
    EXPECT_EQ(nullptr, kzdynlib::kzdynlib_load("libkz-no-such-library.so.7", RTLD_NOW, status));
    EXPECT_EQ(kInvalidParameter, status.code);
    expectLocation(status, 65);
    EXPECT_NE(nullptr, findMember(status.text(), "kzdynlib_debug"));
}

TEST(DynamicLibrarySymbol, FoundAndMissingSymbols) {
    OwnedStatus status;
    kzdynlib::Library library(KZ_TEST_LIBRARY, RTLD_NOW, status);
    ASSERT_TRUE(library.loaded()) << status.text();
    using Answer = int (*)();
    // symbol returns a plain pointer, cast here to the function type of the test library's export.
    const Answer answer = reinterpret_cast<Answer>(library.symbol("kz_test_answer", status));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    // A successful lookup leaves the status untouched at 0.
    EXPECT_EQ(0, status.code);

    EXPECT_EQ(nullptr, library.symbol("kz_test_no_such_symbol", status));
    EXPECT_EQ(kInvalidParameter, status.code);
    expectLocation(status, 140);
    const char* debug = findMember(status.text(), "kzdynlib_debug");
    ASSERT_NE(nullptr, debug) << status.text();
    EXPECT_EQ("failed to get symbol", stringMember(debug, "debug"));
    EXPECT_EQ("kz_test_no_such_symbol", stringMember(debug, "kzdynlib_symbol"));
    expectSystemText(status, false);
}

TEST(DynamicLibrarySymbol, SymbolAtAddressNullIsAFailure) {
    OwnedStatus status;
    kzdynlib::Library library(KZ_TEST_LIBRARY, RTLD_NOW, status);
    ASSERT_TRUE(library.loaded()) << status.text();
    // The symbol's address is 0, so the lookup yields null without a loader error. The null
    // address alone makes it a failure, with an empty system string.
    EXPECT_EQ(nullptr, library.symbol("kz_test_null_symbol", status));
    EXPECT_EQ(kInvalidParameter, status.code);
    expectLocation(status, 140);
    expectSystemText(status, true);  // the loader reports no error for it
}

TEST(DynamicLibraryScope, UnloadsAtScopeEnd) {
    {
        OwnedStatus status;
        kzdynlib::Library library(KZ_TEST_LIBRARY, RTLD_NOW, status);
        ASSERT_TRUE(library.loaded()) << status.text();
        // The probe takes a reference of its own and is closed at once, leaving only the Library's
        // reference to be dropped at scope end.
        void* probe = dlopen(KZ_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(nullptr, probe);
        dlclose(probe);  // the probe's own reference
    }
    EXPECT_EQ(nullptr, dlopen(KZ_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD));
}

TEST(DynamicLibraryScope, ExplicitUnloadReturnsDlcloseResult) {
    OwnedStatus status;
    kzdynlib::Library library(KZ_TEST_LIBRARY, RTLD_NOW, status);
    ASSERT_TRUE(library.loaded()) << status.text();
    EXPECT_EQ(0, library.unload());
    EXPECT_FALSE(library.loaded());
    // Unloading an already unloaded library still returns 0.
    EXPECT_EQ(0, library.unload());
    EXPECT_EQ(nullptr, dlopen(KZ_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD));
}

}  // namespace
