// What the parser makes of small files: one table row per file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "IniTestFiles.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;  // tag, decoded value

// One expected section, with its items in the order IniGetNthItem reports them.
struct Section {
    std::string name;
    Items items;  // the whole section, in stored order
};

// A section (tag empty) or an item that must not be found.
struct Missing {
    std::string section;
    std::string tag;
};

struct GrammarCase {
    const char* name;
    std::string content;
    std::vector<Section> sections;
    std::vector<Missing> missing;
};

// Keeps embedded NUL bytes, where a plain char pointer would stop; NulEndsLines passes 12 bytes
// this way.
std::string bytes(const char* text, size_t length) {
    return std::string(text, length);
}

// 300 bytes, long enough to show that section names, tags and the base names of Line runs are not
// cut short.
const std::string kLong(300, 'L');

// CR, LF, CR LF, LF CR and NUL each end a line, and empty lines vanish; a UTF-8 byte-order mark is
// skipped; names and values lose outer spaces, tabs, VT and FF but keep inner ones; only a line
// starting with ';' is a comment, so '#' and a trailing '; note' are kept; the first '=' splits;
// an empty tag or value drops the item, though "" stores an empty value; one enclosing pair of
// double quotes is removed; a header without its closing ']' or with an empty name changes no
// section.
const GrammarCase kCases[] = {
    {"LfEnds", "[s]\na=1\nb=2\n", {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"CrLfEnds", "[s]\r\na=1\r\nb=2\r\n", {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"CrEnds", "[s]\ra=1\rb=2\r", {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"LfCrEnds", "[s]\n\ra=1\n\rb=2\n\r", {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"MixedEnds", "[s]\r\na=1\nb=2\r", {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"NulEndsLines", bytes("[s]\0a=1\0\0b=2", 12), {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"EmptyLinesBetween", "[s]\na=1\n\n\r\r\nb=2\n", {{"s", {{"a", "1"}, {"b", "2"}}}}, {}},
    {"LastLineWithoutEnd", "[s]\na=1", {{"s", {{"a", "1"}}}}, {}},
    {"LeadingLineEndSkipped", "\n[s]\na=1\n", {{"s", {{"a", "1"}}}}, {}},
    {"Utf8MarkIgnored", "\xEF\xBB\xBF[s]\na=1\n", {{"s", {{"a", "1"}}}}, {}},
    {"EmptyFile", "", {}, {{"s", ""}}},
    {"WhiteSpaceAroundNames",
     "  [ Section A ]  trailing\n\t Key \t=\v value with  inner  spaces \f\n",
     {{"Section A", {{"Key", "value with  inner  spaces"}}}},
     {}},
    {"CommentsAndBlankLines",
     "; top\n[s]\n;a=1\n   ; b = 2\n   \n\t\nc = 3\n",
     {{"s", {{"c", "3"}}}},
     {{"s", "a"}, {"s", ";a"}, {"s", "b"}}},
    {"NoTrailingComments",
     "[s]\na->b = K1, K2 ; note\n# c = 4\n",
     {{"s", {{"a->b", "K1, K2 ; note"}, {"# c", "4"}}}},
     {}},
    {"FirstEqualsSplits", "[s]\nKey = x = y\n", {{"s", {{"Key", "x = y"}}}}, {}},
    {"EmptyTagOrValueIgnored",
     "[s]\n= 1\nNames =\nOther =   \nKept = 1\n",
     {{"s", {{"Kept", "1"}}}},
     {{"s", "Names"}, {"s", "Other"}}},
    {"TwoQuotesStoreEmptyValue", "[s]\nNames = \"\"\n", {{"s", {{"Names", ""}}}}, {}},
    {"QuotesRemovedOnce",
     "[s]\na = \"  spaced  \"\nb = \"open\nc = 'single'\nd = \"in\"side\"\ne = \"\"\"\"\n",
     {{"s",
       {{"a", "  spaced  "},
        {"b", "\"open"},
        {"c", "'single'"},
        {"d", "in\"side"},
        {"e", "\"\""}}}},
     {}},
    {"ItemsBeforeFirstHeaderIgnored", "a=1\n[s]\nb=2\n", {{"s", {{"b", "2"}}}}, {{"s", "a"}}},
    {"BrokenHeadersKeepCurrentSection",
     "[s]\na=1\n[t\nb=2\n[]\nc=3\n[  ]\nd=4\n[t = 5\n",
     {{"s", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}}},
     {{"t", ""}, {"s", "[t"}}},
    {"BrokenHeaderBeforeFirstSection", "[t\nb=2\n", {}, {{"t", ""}}},
    {"RepeatedTagKeepsPositionTakesLastValue",
     "[s]\na=1\nb=2\na=3\n",
     {{"s", {{"a", "3"}, {"b", "2"}}}},
     {}},
    {"RepeatedHeaderContinuesSection",
     "[s]\na=1\n[t]\nb=2\n[s]\nc=3\na=4\n",
     {{"s", {{"a", "4"}, {"c", "3"}}}, {"t", {{"b", "2"}}}},
     {}},
    {"NamesAreCaseSensitive",
     "[Names]\nNames = 1\nnames = 2\n[names]\nNames = 3\n",
     {{"Names", {{"Names", "1"}, {"names", "2"}}}, {"names", {{"Names", "3"}}}},
     {{"NAMES", ""}, {"Names", "NAMES"}}},
    {"HighBytesBelongToNames",
     "[\xC3\xA9t\xC3\xA9]\n\xFF=\x80\x01\n",
     {{"\xC3\xA9t\xC3\xA9", {{"\xFF", "\x80\x01"}}}},
     {}},
    {"MultiLineRunJoined",
     "[s]\nText Line1 = ab\nText Line2 = cd\nText Line3 = ef\n",
     {{"s", {{"Text", "abcdef"}}}},
     {{"s", "Text Line1"}}},
    {"MultiLineQuotesRemovedBeforeJoining",
     "[s]\nT Line1 = \"a \"\nT Line2 = \" b\"\n",
     {{"s", {{"T", "a  b"}}}},
     {}},
    {"MultiLineLoneItemsKeepTags",
     "[s]\nText Line2 = x\nSolo Line1 = z\n",
     {{"s", {{"Text Line2", "x"}, {"Solo", "z"}}}},
     {}},
    {"MultiLineRunEndsAtOtherItemOrNextOne",
     "[s]\nA Line1 = 1\nA Line2 = 2\nplain = p\nA Line3 = 3\nB Line1 = 4\nB Line1 = 5\n"
     "C Line1 = 6\nC Line2 = 7\n",
     {{"s", {{"A", "12"}, {"plain", "p"}, {"A Line3", "3"}, {"B", "5"}, {"C", "67"}}}},
     {}},
    {"MultiLineIgnoresBaseNamesAndOrder",
     "[s]\nX Line1 = a\nY Line9 = b\nZ Line0 = c\n",
     {{"s", {{"X", "abc"}}}},
     {}},
    {"MultiLineNeedsDigitsToTheEnd",
     "[s]\nA Line1 = a\nA Line = b\nA Line2x = c\nA Line99999999999999999999999 = d\n",
     {{"s",
       {{"A", "a"}, {"A Line", "b"}, {"A Line2x", "c"}, {"A Line99999999999999999999999", "d"}}}},
     {}},
    {"MultiLineFirstMarkerCounts",
     "[s]\nA Line1 B Line1 = a\nA Line2 = b\n",
     {{"s", {{"A Line1 B Line1", "a"}, {"A Line2", "b"}}}},
     {}},
    {"LongNames",
     "[" + kLong + "S]\n" + kLong + "T = 1\n" + kLong + " Line1 = a\n" + kLong + " Line2 = b\n",
     {{kLong + "S", {{kLong + "T", "1"}, {kLong, "ab"}}}},
     {}},
    {"LongLines",
     "[s]\nk = " + std::string(5000, 'v') + "\n",
     {{"s", {{"k", std::string(5000, 'v')}}}},
     {}},
};

// Test names and failure messages show the case name.
void PrintTo(const GrammarCase& test, std::ostream* out) {
    *out << test.name;
}

class IniGrammar : public ::testing::TestWithParam<GrammarCase> {};

// Each case writes its file to a fresh temporary folder and reads it into a fresh handle, so no
// case sees another case's content.
TEST_P(IniGrammar, SectionsAndItems) {
    const GrammarCase& test = GetParam();
    const kztest::TemporaryFolder folder;
    const std::string path = initest::writeFile(folder, "case.ini", test.content);
    const initest::IniHandle ini;
    ASSERT_EQ(0, sass::IniReadFromFile(ini.get(), path.c_str()));

    for (const Section& section : test.sections) {
        SCOPED_TRACE("section " + section.name);
        const char* name = section.name.c_str();
        EXPECT_EQ(1, sass::IniHasSection(ini.get(), name));
        // A joined Line run counts as one item. A tag ending in " Line1" starts a run, and each
        // following "<name> Line<digits>" item joins it, whatever its name or number, until
        // another item or a new Line1 appears. In MultiLineRunEndsAtOtherItemOrNextOne, eight item
        // lines therefore give five items.
        ASSERT_EQ(static_cast<int>(section.items.size()), sass::IniItemCount(ini.get(), name));
        for (size_t i = 0; i < section.items.size(); ++i) {
            const char* tag = nullptr;
            // Positions are 1-based. A repeated tag keeps its first position but takes its last
            // value, so RepeatedHeaderContinuesSection lists a, with value 4, before c.
            ASSERT_EQ(1, sass::IniGetNthItem(ini.get(), name, static_cast<int>(i + 1), &tag));
            EXPECT_EQ(section.items[i].first, tag);
            EXPECT_EQ(1, sass::IniHasItem(ini.get(), name, tag));
            const char* value = nullptr;
            ASSERT_EQ(1, sass::IniGetString(ini.get(), name, tag, &value));
            // Quotes are removed from each part before joining, so "a " and " b" give "a  b". A
            // lone continuation, or a marker that does not end in digits or has too many of them,
            // keeps its whole tag.
            EXPECT_EQ(section.items[i].second, value) << "item " << tag;
        }
    }
    for (const Missing& missing : test.missing) {
        SCOPED_TRACE("missing " + missing.section + " / " + missing.tag);
        if (missing.tag.empty()) {
            EXPECT_EQ(0, sass::IniHasSection(ini.get(), missing.section.c_str()));
            // An absent section reports zero items.
            EXPECT_EQ(0, sass::IniItemCount(ini.get(), missing.section.c_str()));
            continue;
        }
        EXPECT_EQ(0, sass::IniHasItem(ini.get(), missing.section.c_str(), missing.tag.c_str()));
        // Starts non-null so that the check below shows a failed lookup clears the pointer.
        const char* value = "untouched";
        EXPECT_EQ(
            0, sass::IniGetString(ini.get(), missing.section.c_str(), missing.tag.c_str(), &value));
        EXPECT_EQ(nullptr, value);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IniGrammar, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GrammarCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(IniGrammarLookups, NthItemOutsideTheSectionLeavesTagUntouched) {
    const kztest::TemporaryFolder folder;
    const std::string path = initest::writeFile(folder, "n.ini", "[s]\na=1\nb=2\n");
    const initest::IniHandle ini;
    ASSERT_EQ(0, sass::IniReadFromFile(ini.get(), path.c_str()));
    // Positions are 1-based, so -1, 0 and 3 all fall outside a two-item section. Unlike
    // IniGetString, a miss here leaves the pointer unchanged.
    for (const int n : {-1, 0, 3}) {
        const char* tag = "untouched";
        EXPECT_EQ(0, sass::IniGetNthItem(ini.get(), "s", n, &tag)) << n;
        EXPECT_STREQ("untouched", tag);
    }
    const char* tag = "untouched";
    // An unknown section behaves the same way.
    EXPECT_EQ(0, sass::IniGetNthItem(ini.get(), "t", 1, &tag));
    EXPECT_STREQ("untouched", tag);
}

TEST(IniGrammarLookups, ReadingAgainReplacesTheContent) {
    const kztest::TemporaryFolder folder;
    const std::string first = initest::writeFile(folder, "1.ini", "[s]\na=1\n[t]\nb=2\n");
    const std::string second = initest::writeFile(folder, "2.ini", "[s]\nc=3\n");
    const initest::IniHandle ini;
    ASSERT_EQ(0, sass::IniReadFromFile(ini.get(), first.c_str()));
    ASSERT_EQ(1, sass::IniHasSection(ini.get(), "t"));  // remembered as the last section found
    // The second read must drop both the remembered section t and the first file's item a in s,
    // rather than merge into them.
    ASSERT_EQ(0, sass::IniReadFromFile(ini.get(), second.c_str()));
    EXPECT_EQ(0, sass::IniHasSection(ini.get(), "t"));
    EXPECT_EQ(0, sass::IniHasItem(ini.get(), "s", "a"));
    EXPECT_EQ(1, sass::IniHasItem(ini.get(), "s", "c"));
}

}  // namespace
