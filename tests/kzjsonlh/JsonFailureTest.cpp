/*
 * Checks that each listed failing operation of the JSON wrappers raises the expected error. Parse,
 * holder, type-check and member-lookup failures throw kzerr::Exception, and each case's status
 * code and JSON details are compared against a table row. A type mismatch on a named member must
 * carry the switch translator and one comment entry naming that member. Operations run while
 * cJSON's allocation hooks refuse memory must throw std::bad_alloc. Each parameterized row is
 * named by its `name` field, so a failure is reported by case. Because the allocation hooks are
 * process-wide, the allocation fixture restores the defaults after every case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonErrors.h"
#include "kzjsonlh/cJSONHolder.h"
#include "support/RaisedError.h"

namespace kzjsonlh {
namespace {

// One row of the coded failures: the operation that must throw, and the status code and error
// constant its exception must carry. Several constants share one code: NotAnObject, NotAnArray and
// TypeMismatch all use -52004 here, so only the constant tells them apart.
struct CodedCase {
    const char* name;
    std::function<void()> call;
    int32_t code;
    const char* constant;
};

class CodedFailureTest : public testing::TestWithParam<CodedCase> {};

TEST_P(CodedFailureTest, RaisesCodeWithLocationOnlyDetails) {
    const CodedCase& c = GetParam();
    try {
        // If the call returns normally the test fails at the next line. An exception of another
        // type is not caught here and also fails the test.
        c.call();
        FAIL() << "nothing raised";
    } catch (const kzerr::Exception& error) {
        EXPECT_EQ(error.status().code, c.code);
        // The details are the exception's text parsed back with the same `parse`. Text that is not
        // a JSON object would make `parse` or `requireObject` throw out of the handler, which also
        // fails the test.
        cJSONHolder details(parse(error.what()));
        requireObject(details.get());
        // Exactly the location members, in order: no translator, no ordered entries.
        std::vector<std::string> members;
        // Walks the object's members through the child/next list, which keeps insertion order, so
        // the comparison below checks the order as well as the set.
        for (const cJSON* member = details.get()->child; member != nullptr; member = member->next) {
            members.push_back(member->string);
        }
        EXPECT_EQ(members,
                  (std::vector<std::string>{"error_constant", "file", "line", "component"}));
        EXPECT_STREQ(cJSON_GetObjectItem(details.get(), "error_constant")->valuestring, c.constant);
        EXPECT_STREQ(cJSON_GetObjectItem(details.get(), "component")->valuestring, "kzhx6");
        EXPECT_EQ(std::string(cJSON_GetObjectItem(details.get(), "file")->valuestring),
                  "src/kzjsonlh/JsonErrors.cpp");
        // Only invalid-JSON rows pin the reporting line, to 20; rows with other codes check the
        // file alone.
        if (c.code == kInvalidJsonCode) {
            EXPECT_EQ(cJSON_GetObjectItem(details.get(), "line")->valuedouble, 20);
        }
    }
}

// Runs `check` on the item parsed from `text`, keeping the tree alive for the call.
std::function<void()> onParsed(const char* text, void (*check)(const cJSON*)) {
    // `text` is captured as a bare pointer, which holds because every row passes a string literal.
    // The holder deletes the tree whether `check` returns or throws.
    return [text, check] {
        cJSONHolder item(parse(text));
        check(item.get());
    };
}

// Parse rows require the whole text to be one value: "{} x" and "{}{}" fail although each starts
// with a complete object, and empty or null text fails like malformed text. MissingMember asks for
// "a" in an object holding only "ab", so a prefix of a member name must not match.
INSTANTIATE_TEST_SUITE_P(
    Failures, CodedFailureTest,
    testing::Values(
        CodedCase{"ParseUnclosedObject", [] { parse("{"); }, -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"ParseEmptyText", [] { parse(""); }, -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"ParseNullText", [] { parse(static_cast<const char*>(nullptr)); }, -52005,
                  "jsonErrorsInvalidJSON"},
        CodedCase{"ParseMissingValue", [] { parse(R"({"a":})"); }, -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"ParseTrailingComma", [] { parse("[1,]"); }, -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"ParseTrailingText", [] { parse("{} x"); }, -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"ParseTwoValues", [] { parse("{}{}"); }, -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"HolderFromTextWithTrailingBracket",
                  [] {
                      cJSONHolder holder;
                      // A complete "[1]" followed by a line break and a stray bracket must still
                      // fail, so trailing text is rejected across lines too.
                      holder.fromText("[1]\n]");
                  },
                  -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"HolderFromText",
                  [] {
                      cJSONHolder holder;
                      // Exercises the std::string overload with a member that lacks its colon.
                      holder.fromText(std::string("{\"a\" 1}"));
                  },
                  -52005, "jsonErrorsInvalidJSON"},
        CodedCase{"ObjectFromArray", onParsed("[]", requireObject), -52004,
                  "jsonErrorsNotAnObject"},
        CodedCase{"ObjectFromString", onParsed(R"("{}")", requireObject), -52004,
                  "jsonErrorsNotAnObject"},
        CodedCase{"ObjectFromNull", [] { requireObject(nullptr); }, -52004,
                  "jsonErrorsNotAnObject"},
        // The type code is compared whole: a reference to an object is not an object.
        CodedCase{"ObjectFromReference",
                  [] {
                      cJSONHolder target(createObject());
                      // Deleting a cJSON reference item leaves the referenced members alone. Each
                      // holder therefore deletes only its own item, and `reference`, declared
                      // second, is destroyed first.
                      cJSONHolder reference(cJSON_CreateObjectReference(target.get()));
                      requireObject(reference.get());
                  },
                  -52004, "jsonErrorsNotAnObject"},
        CodedCase{"ArrayFromObject", onParsed("{}", requireArray), -52004, "jsonErrorsNotAnArray"},
        CodedCase{"ArrayFromNumber", onParsed("32", requireArray), -52004, "jsonErrorsNotAnArray"},
        CodedCase{"ArrayFromNull", [] { requireArray(nullptr); }, -52004, "jsonErrorsNotAnArray"},
        CodedCase{"MemberOfAnArray", [] { getObjectItem(cJSONHolder(parse("[]")).get(), "a"); },
                  -52004, "jsonErrorsNotAnObject"},
        CodedCase{"MissingMember",
                  [] { getObjectItem(cJSONHolder(parse(R"({"ab":1})")).get(), "a"); }, -52006,
                  "jsonErrorsObjectItemNotFound"},
        CodedCase{"TextOfANumber", onParsed("1", [](const cJSON* item) { getString(item); }),
                  -52004, "jsonErrorsTypeMismatch"},
        CodedCase{"BoolOfNull", onParsed("null", [](const cJSON* item) { getBool(item); }),
                  -52004, "jsonErrorsTypeMismatch"},
        CodedCase{"NumberOfABool", onParsed("true", requireNumber), -52004,
                  "jsonErrorsTypeMismatch"}),
    [](const testing::TestParamInfo<CodedCase>& info) { return std::string(info.param.name); });

// A member of the wrong type is named in the details, for the switch translator, so that the
// reader of the message can find it.
TEST(TypeMismatchTest, NamesTheMemberOfTheWrongType) {
    // The member read is `[1]`, an array, so it is the wrong type for all three reads. The string
    // case asks for "A" yet expects the message to name "a": the lookup must find the member
    // whatever its case, and the message uses the name as the tree spells it.
    const struct {
        const char* name;
        std::function<void(const cJSON*)> read;
        const char* comment;
    } cases[] = {
        {"number", [](const cJSON* o) { getUInt32Member(o, "a"); },
         R"(The member \"a\" is not a number.)"},
        {"string", [](const cJSON* o) { getString(getObjectItem(o, "A")); },
         R"(The member \"a\" is not a string.)"},
        {"bool", [](const cJSON* o) { getBool(getObjectItem(o, "a")); },
         R"(The member \"a\" is not a bool.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case parses a fresh object, so one case's failure cannot affect the tree seen by
        // the next.
        const cJSONHolder object(parse(R"({"a":[1]})"));
        const kztest::RaisedError error = kztest::raisedBy([&] { c.read(object.get()); });
        EXPECT_EQ(error.code, kWrongTypeCode);
        EXPECT_EQ(error.errorConstant, kTypeMismatchConstant);
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        // The ordered data must be a JSON array holding exactly one comment entry. The escaped
        // quotes in `comment` are how the member name appears inside a JSON string.
        EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(c.comment) + "]");
    }
}

// cJSON allocates through its hooks; while these are installed every allocation fails.
void* refuseAllocation(size_t) {
    return nullptr;
}

struct OperationCase {
    const char* name;
    std::function<void()> call;
};

class AllocationFailureTest : public testing::TestWithParam<OperationCase> {
protected:
    // Passing null restores cJSON's default malloc and free. Without this, a case that throws
    // would leave every later test allocating through `refuseAllocation`.
    void TearDown() override { cJSON_InitHooks(nullptr); }
};

// Runs `call` with cJSON's allocations refused, on a tree built beforehand.
std::function<void()> withoutMemory(std::function<void(cJSON*)> call) {
    return [call] {
        // The tree is parsed before the hooks go in, so only the operation under test meets a
        // refused allocation. The holder later deletes the tree through `free`.
        cJSONHolder tree(parse(R"({"a":[1,"b"]})"));
        cJSON_Hooks hooks{&refuseAllocation, &free};
        cJSON_InitHooks(&hooks);
        call(tree.get());
    };
}

TEST_P(AllocationFailureTest, ThrowsBadAlloc) {
    // A null result from cJSON must surface as std::bad_alloc, not as a coded kzerr::Exception.
    EXPECT_THROW(GetParam().call(), std::bad_alloc);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AllocationFailureTest,
    testing::Values(
        OperationCase{"CreateArray", withoutMemory([](cJSON*) { createArray(); })},
        OperationCase{"CreateObject", withoutMemory([](cJSON*) { createObject(); })},
        OperationCase{"CreateNumber32", withoutMemory([](cJSON*) { createNumber(uint32_t{1}); })},
        OperationCase{"CreateNumber64", withoutMemory([](cJSON*) { createNumber(uint64_t{1}); })},
        OperationCase{"CreateString", withoutMemory([](cJSON*) { createString("x"); })},
        OperationCase{"Duplicate", withoutMemory([](cJSON* tree) { duplicate(tree); })},
        OperationCase{"Print", withoutMemory([](cJSON* tree) { print(tree); })},
        OperationCase{"PrintUnformatted",
                      withoutMemory([](cJSON* tree) { printUnformatted(tree); })},
        // The member name cannot be stored; the item passed over is freed, not leaked.
        OperationCase{"AddItemToObject", withoutMemory([](cJSON* tree) {
                          // Default hooks come back just long enough to build the item, then
                          // refusal is reinstalled, so only the add itself fails.
                          cJSON_InitHooks(nullptr);
                          cJSON* item = createArray();
                          cJSON_Hooks hooks{&refuseAllocation, &free};
                          cJSON_InitHooks(&hooks);
                          addItemToObject(tree, "member", item);
                      })}),
    [](const testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

TEST(AddItemToObjectTest, RefusedMemberFreesTheItem) {
    cJSONHolder object(createObject());
    // A null member name is refused with std::bad_alloc, the same way as a name that cannot be
    // stored.
    EXPECT_THROW(addItemToObject(object.get(), nullptr, createString("orphan")), std::bad_alloc);
    // The object still prints as "{}", so nothing was half-added.
    EXPECT_EQ(printUnformatted(object.get()), "{}");
}

}  // namespace
}  // namespace kzjsonlh
