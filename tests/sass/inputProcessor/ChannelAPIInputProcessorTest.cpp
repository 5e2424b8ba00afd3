/*
 * Tests how channel text is parsed against a fixed topology. parseConnectionList turns items
 * separated by commas into one ChannelAction each. parsePath chains hops into a single explicit
 * connect. validateChannelName resolves a single name to the topology's spelling. kztest::raisedBy
 * catches each refusal, and the test compares its code, error constant, component, translator and
 * ordered-data JSON with expected texts that the helpers here build.
 */
#include "sass/inputProcessor/ChannelAPIInputProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sass/inputProcessor/InputErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::commentEntry;
using kztest::stringUsageEntry;

// The elaboration entry that ends most list and path refusals; alone in an array it is the whole
// ordered data for blank input.
const std::string kListElaboration =
    R"({"type":"elaboration","usage":"sass_kAuxTermConnectionList"})";
// Ordered data for any empty item, whether the empty item comes at the start, the end or in the
// middle of the list.
const std::string kExtraCommas = "[" + commentEntry("Extra commas found in input") +
                                 R"(,{"type":"elaboration","usage":"sass_kAuxTermExtraCommas"}])";

// text is the item as the refusal shows it: "[ch0]" shows "ch0", without brackets, while "ch0 - >
// com0" keeps its spaces.
std::string separatorMissing(const std::string& text) {
    return "[" +
           commentEntry(
               "ChannelAPIInputProcessor:: No valid Channel separator -> found in input: " + text) +
           "," + kListElaboration + "]";
}

// found is the character seen where ']' was expected. The cases use the last character of the
// input: '0' for "[ch0->com0" and '[' for "ch1->com1, [".
std::string bracketMismatch(char found) {
    return "[" +
           commentEntry(
               std::string(
                   "ChannelAPIInputProcessor:: Brackets mismatch, expected ']' but found: ") +
               found) +
           R"(,{"type":"elaboration","usage":"sass_kAuxTermMissingBracket"}])";
}

// The refusal of an unknown name starts with the requested name; all channel names follow.
std::string unknownName(const std::string& name) {
    // Only a prefix: the array of all channel names that follows it is not matched, so these cases
    // compare with prefixOnly.
    return "[" + stringUsageEntry("kUsageTypeRequestedValue", name) +
           R"(,{"type":"usage","usage":"kUsageTypePossibleValues","value":[)";
}

// Channels named as the examples of the grammar use them; "Mixed" is spelled with a capital.
class ChannelAPIInputProcessorTest : public testing::Test {
protected:
    // processor_ keeps a pointer to topology_. topology_ is declared first, so it is built before
    // the processor that uses it.
    ChannelAPIInputProcessorTest()
        : topology_(
              {"ch0", "ch1", "com0", "com1", "ab0", "a", "b", "c", "d", "x", "Mixed", "two words"}),
          processor_(&topology_) {}

    // Expected paths are written as names and turned into indices here, in the topology's own
    // spelling such as "Mixed".
    ChannelIndex index(const char* name) const {
        return ChannelIndex(topology_.channelNames.indexOf(name));
    }
    std::vector<ChannelIndex> indices(const std::vector<const char*>& names) const {
        std::vector<ChannelIndex> result;
        for (const char* name : names) {
            result.push_back(index(name));
        }
        return result;
    }

    Topology topology_;
    ChannelAPIInputProcessor processor_;
};

// Selects which parse call a refusal case makes.
enum class Parse { kConnect, kDisconnect, kPath };

// One expected action: its channel names in path order, and whether it came from a bracketed item.
struct Expected {
    std::vector<const char*> names;
    bool isExplicit;
};

// Names match ignoring case and outer white space, but inner white space stays. An unbracketed
// item gives an implicit two-channel action. A bracketed item gives an explicit action with every
// listed hop.
TEST_F(ChannelAPIInputProcessorTest, ConnectionListsGiveOneActionPerItem) {
    const struct {
        const char* text;
        std::vector<Expected> actions;
    } cases[] = {
        {"ch0->com0", {{{"ch0", "com0"}, false}}},
        {" ch0 -> com0 ", {{{"ch0", "com0"}, false}}},
        {"CH0->com0", {{{"ch0", "com0"}, false}}},
        {"\tmixed->COM1\n", {{{"Mixed", "com1"}, false}}},
        {"two words->a", {{{"two words", "a"}, false}}},
        {"x->Mixed", {{{"x", "Mixed"}, false}}},
        {"Mixed->com1", {{{"Mixed", "com1"}, false}}},
        {"two words ->a", {{{"two words", "a"}, false}}},
        {"[ch0->ab0->com0], ch1->com1", {{{"ch0", "ab0", "com0"}, true}, {{"ch1", "com1"}, false}}},
        {"[ ch0 -> com0 ]", {{{"ch0", "com0"}, true}}},
        {"[a->x->b],[b->c]", {{{"a", "x", "b"}, true}, {{"b", "c"}, true}}},
        // Two spellings of one channel as the two ends of an implicit item pass here; the route
        // search finds nothing to join.
        {"ch0->CH0", {{{"ch0", "ch0"}, false}}},
        {"a ->a", {{{"a", "a"}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text runs as connect and as disconnect; the action code passes unchanged into every
        // ChannelAction.
        for (const int32_t action : {ChannelAction::kConnect, ChannelAction::kDisconnect}) {
            const std::vector<ChannelAction> actions =
                processor_.parseConnectionList(c.text, action);
            // ASSERT, not EXPECT, so the indexing below never runs past the shorter vector.
            ASSERT_EQ(actions.size(), c.actions.size());
            for (size_t n = 0; n < actions.size(); ++n) {
                EXPECT_EQ(actions[n].path(), indices(c.actions[n].names));
                EXPECT_EQ(actions[n].isExplicit(), c.actions[n].isExplicit);
                EXPECT_EQ(actions[n].action(), action);
            }
        }
    }
}

// Items are trimmed as a whole. Each join compares the end of one hop with the start of the next,
// and "b" matches "B" here. The result lists each channel once.
TEST_F(ChannelAPIInputProcessorTest, PathsChainTheirHopsIntoOneExplicitConnect) {
    const struct {
        const char* text;
        std::vector<const char*> names;
    } cases[] = {
        {"a->b", {"a", "b"}},
        {"a->b, b->c", {"a", "b", "c"}},
        {"a->b, B->c", {"a", "b", "c"}},
        {" ch0->ab0 ,ab0->com0 ", {"ch0", "ab0", "com0"}},
        {"a ->b, b-> c", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ChannelAction action = processor_.parsePath(c.text);
        EXPECT_EQ(action.path(), indices(c.names));
        EXPECT_TRUE(action.isExplicit());
        EXPECT_EQ(action.action(), ChannelAction::kConnect);
    }
}

// Each case gives the parse call, the input, the code, the error constant, and either the whole
// ordered data or, for unknown names, only its prefix.
TEST_F(ChannelAPIInputProcessorTest, RefusalsCarryTheirCodeConstantAndEntries) {
    const int32_t list = seas_constants::ERR_INVALID_CONNECTION_LIST;
    const int32_t path = seas_constants::ERR_INVALID_SWITCH_PATH;
    const int32_t duplicate = seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH;
    const int32_t itself = seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF;
    const int32_t discontinuous = seas_constants::ERR_DISCONTINUOUS_PATH;
    const int32_t unknown = kUnknownChannelNameCode;
    const char* const kListConstant = "seas_constants::ERR_INVALID_CONNECTION_LIST";
    const std::string elaborationOnly = "[" + kListElaboration + "]";
    // Blank or null input gives only the elaboration. Any empty item gives the extra-commas
    // refusal, even from parsePath, under the list code. An unbracketed item with three names is
    // refused with the item shown padded by spaces. "ch0->com0]" fails only on the unknown name
    // "com0]". In brackets, the same text twice gives duplicate. Ends that differ only in case
    // give cannot-connect-to-itself naming the first spelling. "x" then "X" gives duplicate naming
    // "X". An empty name in a path gives the list constant with empty ordered data.
    const struct {
        Parse parse;
        const char* text;
        int32_t code;
        const char* constant;
        std::string orderedData;
        bool prefixOnly;
    } cases[] = {
        {Parse::kConnect, nullptr, list, "errorCode", elaborationOnly, false},
        {Parse::kDisconnect, "", list, "errorCode", elaborationOnly, false},
        {Parse::kConnect, " \t ", list, "errorCode", elaborationOnly, false},
        {Parse::kConnect, "ch0->com0,", list, "errorCode", kExtraCommas, false},
        {Parse::kConnect, ",ch0->com0", list, "errorCode", kExtraCommas, false},
        {Parse::kConnect, "ch0->com0, ,ch1->com1", list, "errorCode", kExtraCommas, false},
        // The comma split comes before any item is looked at.
        {Parse::kConnect, "nowhere->com0,", list, "errorCode", kExtraCommas, false},
        {Parse::kConnect, "ch0->ab0->com0", list, kListConstant,
         "[" + commentEntry("Explicit connection ' ch0->ab0->com0 ' Must be enclosed within []") +
             "," + kListElaboration + "]",
         false},
        {Parse::kConnect, "[ch0->com0", list, kListConstant, bracketMismatch('0'), false},
        {Parse::kConnect, "ch1->com1, [", list, kListConstant, bracketMismatch('['), false},
        {Parse::kConnect, "ch0->com0]", unknown, "errorCode", unknownName("com0]"), true},
        {Parse::kConnect, "[ch0]", list, "errorCode", separatorMissing("ch0"), false},
        {Parse::kConnect, "[]", list, "errorCode", separatorMissing(""), false},
        {Parse::kDisconnect, "ch0 - > com0", list, "errorCode", separatorMissing("ch0 - > com0"),
         false},
        {Parse::kConnect, "ch0->", list, "errorCode", elaborationOnly, false},
        {Parse::kConnect, "ch0->nowhere", unknown, "errorCode", unknownName("nowhere"), true},
        {Parse::kConnect, "ch0->ch0", duplicate, "seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH",
         "[" + stringUsageEntry("kUsageTypeDuplicateChannel", "ch0") + "]", false},
        {Parse::kConnect, "[a->x->a]", duplicate, "seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH",
         "[" + stringUsageEntry("kUsageTypeDuplicateChannel", "a") + "]", false},
        // Explicit paths compare the resolved channels too.
        {Parse::kConnect, "[a->x->A]", itself, "seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF",
         "[" + stringUsageEntry("kUsageTypeChannelName", "a") + "]", false},
        {Parse::kConnect, "[a->A]", itself, "seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF",
         "[" + stringUsageEntry("kUsageTypeChannelName", "a") + "]", false},
        {Parse::kConnect, "[a->x->X->b]", duplicate,
         "seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH",
         "[" + stringUsageEntry("kUsageTypeDuplicateChannel", "X") + "]", false},
        // Each name is validated before its duplicate test.
        {Parse::kConnect, "[a->x->nowhere->x]", unknown, "errorCode", unknownName("nowhere"), true},
        {Parse::kPath, nullptr, path, "errorCode", elaborationOnly, false},
        {Parse::kPath, " ", path, "errorCode", elaborationOnly, false},
        {Parse::kPath, "a->b,", list, "errorCode", kExtraCommas, false},
        {Parse::kPath, "a->b, b->c, ", list, "errorCode", kExtraCommas, false},
        {Parse::kPath, "a", path, "errorCode", separatorMissing("a"), false},
        {Parse::kPath, "a->b->c", path, "seas_constants::ERR_INVALID_SWITCH_PATH", elaborationOnly,
         false},
        {Parse::kPath, "a->b, b->c->d", path, "seas_constants::ERR_INVALID_SWITCH_PATH",
         elaborationOnly, false},
        {Parse::kPath, "a->b, c->d", discontinuous, "seas_constants::ERR_DISCONTINUOUS_PATH",
         elaborationOnly, false},
        // Continuity compares the names as written, white space included.
        {Parse::kPath, "a -> b, b -> c", discontinuous, "seas_constants::ERR_DISCONTINUOUS_PATH",
         elaborationOnly, false},
        {Parse::kPath, "a->b, b ->c", discontinuous, "seas_constants::ERR_DISCONTINUOUS_PATH",
         elaborationOnly, false},
        {Parse::kPath, "a->b, b->a", itself, "seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF",
         "[" + stringUsageEntry("kUsageTypeChannelName", "a") + "]", false},
        {Parse::kPath, "a->a", itself, "seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF",
         "[" + stringUsageEntry("kUsageTypeChannelName", "a") + "]", false},
        {Parse::kPath, "->b", list, kListConstant, "[]", false},
        {Parse::kPath, "a->b, b->", list, kListConstant, "[]", false},
        {Parse::kPath, "a->b, b->c, c->b", duplicate,
         "seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH",
         "[" + stringUsageEntry("kUsageTypeDuplicateChannel", "b") + "]", false},
        {Parse::kPath, "a->b, b->c, c->B", duplicate,
         "seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH",
         "[" + stringUsageEntry("kUsageTypeDuplicateChannel", "B") + "]", false},
        {Parse::kPath, "a ->x, x->a", itself, "seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF",
         "[" + stringUsageEntry("kUsageTypeChannelName", "a ") + "]", false},
        // Names of a path are looked up only after all hops were chained.
        {Parse::kPath, "nowhere->b, c->d", discontinuous, "seas_constants::ERR_DISCONTINUOUS_PATH",
         elaborationOnly, false},
        {Parse::kPath, "a->b, b->nowhere", unknown, "errorCode", unknownName("nowhere"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        // raisedBy runs exactly one parse call, chosen by c.parse; none of the cases may return
        // normally.
        const kztest::RaisedError error = kztest::raisedBy([&] {
            switch (c.parse) {
                case Parse::kConnect:
                    processor_.parseConnectionList(c.text, ChannelAction::kConnect);
                    break;
                case Parse::kDisconnect:
                    processor_.parseConnectionList(c.text, ChannelAction::kDisconnect);
                    break;
                case Parse::kPath:
                    processor_.parsePath(c.text);
                    break;
            }
        });
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.errorConstant, c.constant);
        EXPECT_EQ(error.component, "kzhx6");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        // Unknown-name refusals go on to list every channel, so only their start is compared.
        if (c.prefixOnly) {
            EXPECT_EQ(error.orderedData.substr(0, c.orderedData.size()), c.orderedData);
        } else {
            EXPECT_EQ(error.orderedData, c.orderedData);
        }
    }
}

TEST_F(ChannelAPIInputProcessorTest, SingleNamesComeBackInTheTopologysSpelling) {
    // The name is trimmed, matched ignoring case, and returned in the topology's spelling, as "
    // MIXED " gives "Mixed".
    EXPECT_EQ(processor_.validateChannelName(" MIXED ", 1, "term"), "Mixed");
    EXPECT_EQ(processor_.validateChannelName("two words", 1, "term"), "two words");

    const int32_t code = seas_constants::ERR_INVALID_VALUE;
    // Null, empty and white-space-only names are all refused with the code and elaboration term
    // the caller passed.
    for (const char* blank : {static_cast<const char*>(nullptr), "", " \r\n"}) {
        const kztest::RaisedError error = kztest::raisedBy(
            [&] { processor_.validateChannelName(blank, code, "kAuxTermEmptyString"); });
        EXPECT_EQ(error.code, code);
        EXPECT_EQ(error.errorConstant, "errorCode");
        EXPECT_EQ(error.orderedData, R"([{"type":"elaboration","usage":"kAuxTermEmptyString"}])");
    }
    // A doubled inner space is not collapsed, so "two  words" is unknown. Its code is the
    // unknown-name code, not the one passed in.
    const kztest::RaisedError unknown = kztest::raisedBy(
        [&] { processor_.validateChannelName("two  words", code, "kAuxTermEmptyString"); });
    EXPECT_EQ(unknown.code, kUnknownChannelNameCode);
    EXPECT_EQ(unknown.orderedData.substr(0, unknownName("two  words").size()),
              unknownName("two  words"));
}

}  // namespace
}  // namespace sass
