/*
 * Checks that ReadGuid takes only the braced 8-4-4-4-12 hexadecimal form, in either letter case,
 * filling Data1 to Data3 with the numbers as written and Data4 with the remaining bytes in text
 * order; every other text, including one with an embedded null character, throws BadGuidString.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kz/vbt/Exceptions.h"
#include "kz/vbt/Guid.h"

namespace {

using kz::vbt::ReadGuid;
using kz::vbt::WideString;
using kz::vbt::exception::BadGuidString;

TEST(GuidReader, GivesTheFieldsInTextOrder) {
    const struct {
        const wchar_t* text;
        _GUID guid;
    } cases[] = {
        {L"{12345678-9abc-DEF0-1122-334455667788}",
         {0x12345678, 0x9ABC, 0xDEF0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}}},
        {L"{A0B1C2D3-E4F5-A6B7-C8D9-EAFBFCFDFEFF}",
         {0xA0B1C2D3, 0xE4F5, 0xA6B7, {0xC8, 0xD9, 0xEA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}}},
        {L"{a0b1c2d3-e4f5-a6b7-c8d9-eafbfcfdfeff}",
         {0xA0B1C2D3, 0xE4F5, 0xA6B7, {0xC8, 0xD9, 0xEA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}}},
        {L"{00000000-0000-0000-0000-000000000000}", {}},
    };
    for (const auto& item : cases) {
        const _GUID guid = ReadGuid(WideString(item.text));
        EXPECT_EQ(guid.Data1, item.guid.Data1) << item.text;
        EXPECT_EQ(guid.Data2, item.guid.Data2) << item.text;
        EXPECT_EQ(guid.Data3, item.guid.Data3) << item.text;
        // Data4 is an array, so it is compared bytewise.
        EXPECT_EQ(std::memcmp(guid.Data4, item.guid.Data4, sizeof guid.Data4), 0) << item.text;
    }
}

TEST(GuidReader, RefusesEveryOtherForm) {
    // The last case is built with its length, 38, so the embedded null character stays inside the
    // text instead of ending it.
    const std::wstring cases[] = {
        L"12345678-9abc-def0-1122-334455667788",      // no braces
        L"",
        L"{12345678-9abc-def0-1122-33445566778}",     // a digit short
        L"{12345678-9abc-def0-1122-3344556677889}",   // a digit more
        L"{123456789abc-def0-1122-3344556677889}",    // a separator moved
        L"{12345678-9abc-def0-11223-34455667788}",
        L"{12345678-9abc-def0-1122-33445566778g}",    // not a digit
        L"{+2345678-9abc-def0-1122-334455667788}",    // what a number parser would take
        L"{ 2345678-9abc-def0-1122-334455667788}",
        L"(12345678-9abc-def0-1122-334455667788)",
        L"{12345678-9abc-def0-1122-334455667788]",
        std::wstring(L"{12345678-9abc-def0-1122-3344556677\0" L"8}", 38),
    };
    for (const std::wstring& text : cases) {
        // Passing data and size keeps any null character inside the WideString.
        EXPECT_THROW(ReadGuid(WideString(text.data(), text.size())), BadGuidString) << text;
    }
}

}  // namespace
