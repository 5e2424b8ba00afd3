/*
 * Checks sysapix::HResultException and its subclasses. Each subclass fixes its HRESULT, what()
 * holds the UTF-8 form of an optional wide message, and details() is a JSON object with the throw
 * site's file, line and, when one is given, component. It also checks the source-location macro
 * and hresultOfCurrentException, which turns the exception being handled into an HRESULT and
 * consults an optional table for kzerr statuses. Most cases are tables that pair a thrower with
 * the expected code, each run inside its own try/catch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "errors/Exception.h"
#include "support/RaisedError.h"
#include "sysapix/HResultException.h"

namespace {

using sysapix::SourceLocation;

// kPluginSite names a component; kBareSite has none, so its details leave out the component
// member.
const SourceLocation kPluginSite{"src/sysapix/ItemCache.cpp", 12, "kzswitch_sae"};
const SourceLocation kBareSite{"a/b.cpp", 13, nullptr};

TEST(HResultException, DetailsNameTheThrowSite) {
    try {
        throw sysapix::UnexpectedException(kPluginSite);
    } catch (const sysapix::HResultException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x8000FFFFu);
        // No message was given, so what() is empty rather than a default text.
        EXPECT_STREQ(error.what(), "");
        EXPECT_STREQ(error.details(),
                     R"({"file":"src/sysapix/ItemCache.cpp","line":12,"component":"kzswitch_sae"})");
    }
    try {
        // A negative HRESULT is a failure, so this throws. The wide message reaches what() as
        // UTF-8, with é as the two bytes C3 A9.
        sysapix::throwIfFailed(static_cast<HRESULT>(0x80040371u), kBareSite, L"gone \u00e9");
        FAIL() << "nothing thrown";
    } catch (const sysapix::HResultException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x80040371u);
        EXPECT_STREQ(error.what(), "gone \xC3\xA9");
        EXPECT_STREQ(error.details(), R"({"file":"a/b.cpp","line":13})");
    }
    // A positive HRESULT has the failure bit clear, so nothing is thrown.
    EXPECT_NO_THROW(sysapix::throwIfFailed(1, kPluginSite));
}

// Builds a thrower for any class constructible from a SourceLocation, letting one table hold every
// class.
template <class Family>
std::function<void()> raise() {
    return [] { throw Family(kPluginSite); };
}

TEST(HResultException, EachClassFixesItsCode) {
    const struct {
        const char* name;
        std::function<void()> raise;
        uint32_t hresult;
    } cases[] = {
        {"Fail", raise<sysapix::FailException>(), 0x80004005u},
        {"NotImpl", raise<sysapix::NotImplException>(), 0x80004001u},
        {"Unexpected", raise<sysapix::UnexpectedException>(), 0x8000FFFFu},
        {"ValidationValue", raise<sysapix::ValidationValueException>(), 0x8004037Fu},
        {"InvalidMode", raise<sysapix::InvalidModeException>(), 0x80040376u},
        {"ItemNotExist", raise<sysapix::ItemNotExistException>(), 0x80040375u},
        {"RefreshPending", raise<sysapix::RefreshPendingException>(), 0x80040377u},
        {"FirmwareBadImage", raise<sysapix::FirmwareBadImageException>(), 0x80040387u},
        {"InvCalCredentials", raise<sysapix::InvCalCredentialsException>(), 0x8004038Eu},
    };
    for (const auto& item : cases) {
        try {
            item.raise();
        } catch (const std::exception& thrown) {
            // Caught as std::exception first: the family must reach it through one base.
            const auto* error = dynamic_cast<const sysapix::HResultException*>(&thrown);
            ASSERT_NE(error, nullptr) << item.name;
            EXPECT_EQ(static_cast<uint32_t>(error->hresult()), item.hresult) << item.name;
            EXPECT_STREQ(thrown.what(), "") << item.name;
            // The component from kPluginSite must reach details() for every class, not only for
            // the base.
            EXPECT_EQ(kztest::stringMember(error->details(), "component"), "kzswitch_sae")
                << item.name;
        }
    }
}

TEST(HResultException, SourceLocationOfTheLinkedComponent) {
    const SourceLocation& site = SYSAPIX_SOURCE_LOCATION();
    // The macro was expanded on the line above, so __LINE__ - 1 is the line it must record.
    const int32_t line = __LINE__ - 1;
    EXPECT_EQ(site.line, line);
    EXPECT_STREQ(site.file, __FILE__);
    // The component comes from the kzerr component name of the binary that expands the macro.
    EXPECT_STREQ(site.component, kzerr::kComponentName);
}

// Throws a kzerr status exception, the case that hresultOfCurrentException hands to the table.
[[noreturn]] void raiseStatus(int32_t code) {
    kzerr::Status status;
    status.setError(code, kzerr::ErrorLocation{"x.cpp", 1, "kzswitch_sae", "someConstant"});
    kzerr::throwStatus(std::move(status));
}

struct Unrelated {};

TEST(HResultOfCurrentException, MapsInTheBindingOrder) {
    // The owner's table knows one code; the others show what happens when it fails.
    const sysapix::StatusToHResult table = [](const kzerr::ExceptionBase& error) -> HRESULT {
        switch (error.status().code) {
            case -52027:
                return static_cast<HRESULT>(0x80040382u);
            case -52000:
                throw std::bad_alloc();
            default:
                raiseStatus(error.status().code);
        }
    };
    const struct {
        const char* what;
        std::function<void()> raise;
        sysapix::StatusToHResult fromStatus;
        uint32_t hresult;
    } cases[] = {
        {"status through the table", [] { raiseStatus(-52027); }, table, 0x80040382u},
        {"status without a table", [] { raiseStatus(-52027); }, nullptr, 0x80004005u},
        {"table out of memory", [] { raiseStatus(-52000); }, table, 0x8007000Eu},
        {"table raising a status", [] { raiseStatus(-52001); }, table, 0x80004005u},
        {"bad_alloc", [] { throw std::bad_alloc(); }, table, 0x8007000Eu},
        {"fixed class", raise<sysapix::ItemNotExistException>(), table, 0x80040375u},
        {"fixed class of E_FAIL", raise<sysapix::FailException>(), table, 0x80004005u},
        {"base with its code",
         [] { throw sysapix::HResultException(static_cast<HRESULT>(0x80040371u), kBareSite); },
         table, 0x80040371u},
        {"other std::exception", [] { throw std::runtime_error("x"); }, table, 0x80004005u},
        {"int", [] { throw static_cast<int>(0x8007000Eu); }, table, 0x8007000Eu},
        {"positive int", [] { throw 1; }, table, 1u},
        {"anything else", [] { throw Unrelated{}; }, table, 0x80004005u},
    };
    for (const auto& item : cases) {
        // result starts at 0, and every row throws, so each row's value comes from the handler.
        HRESULT result = 0;
        try {
            item.raise();
        } catch (...) {
            // The call sits inside catch(...) because it inspects the exception currently being
            // handled.
            result = sysapix::hresultOfCurrentException(item.fromStatus);
        }
        EXPECT_EQ(static_cast<uint32_t>(result), item.hresult) << item.what;
    }
}

}  // namespace
