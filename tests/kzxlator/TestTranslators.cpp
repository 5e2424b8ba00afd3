/*
 * Builds test translators from registration JSON and logs every create, describe and destroy call
 * in one process-wide list that tests compare against. makeTestTranslator reads "factory",
 * "static", "dynamic" and "label" from the registration text to choose failure modes, or to leave
 * a description function null. Each translator is a heap object whose first member is the xlator
 * record handed out, so the record's functions cast that pointer back to the object, and destroy
 * deletes it. Description text goes back through the caller's allocator, and kRegistrations
 * registers six names during static initialisation.
 */
#include "TestTranslators.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "errors/ErrorLocation.h"

namespace kztest {
namespace {

using kzxlator::TextAllocator;
using kzxlator::xlator;

struct TestTranslator {
    xlator record;  // first: a record pointer is the translator's
    std::string name;
    std::string label;
    bool staticFails;
    bool dynamicFails;
    bool staticThrows;
};

// Works only on records made by makeTestTranslator, where the record is the object's first member.
TestTranslator& self(xlator* record) {
    return *reinterpret_cast<TestTranslator*>(record);
}

// Every test failure uses the same code, kTranslatorFailure. The given text is passed to
// KZ_ERROR_LOCATION.
void failWith(kzerr::Status& err, const char* constant) {
    err.setError(kTranslatorFailure, KZ_ERROR_LOCATION(constant));
}

char* copyOut(const std::string& text, TextAllocator allocator, void* ctx, kzerr::Status& err) {
    // One extra byte makes room for the terminator. If the allocator returns null, null is
    // returned and the allocator's status is left as it is.
    auto* out = static_cast<char*>(allocator(nullptr, text.size() + 1, ctx, &err));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

void destroy(xlator* record) {
    // The call is logged before the delete because the name lives in the object being freed.
    translatorCalls().push_back("destroy " + self(record).name);
    delete &self(record);
}

char* staticDescription(xlator* record, int32_t code, uint32_t /*langAde*/,
                        TextAllocator allocator, void* ctx, kzerr::Status& err) {
    TestTranslator& translator = self(record);
    // The call is logged before the failure checks, so failing translators still show in the log.
    // A translator set to fail never reaches the throw.
    translatorCalls().push_back("static " + translator.name + " " + std::to_string(code));
    if (translator.staticFails) {
        failWith(err, "static description fails");
        return nullptr;
    }
    if (translator.staticThrows) {
        throw std::runtime_error("static description throws");
    }
    return copyOut(translator.label + " " + std::to_string(code), allocator, ctx, err);
}

char* dynamicDescription(xlator* record, const char* json, uint32_t /*langAde*/,
                         const char* format, TextAllocator allocator, void* ctx,
                         kzerr::Status& err) {
    TestTranslator& translator = self(record);
    translatorCalls().push_back("dynamic " + translator.name);
    // A format other than "json1" is treated the same as a failure.
    if (translator.dynamicFails || std::strcmp(format, "json1") != 0) {
        failWith(err, "dynamic description fails");
        return nullptr;
    }
    const char* description = kzerr::JsonText::findMember(json, "json1");
    // Copies the "json1" member up to its closing bracket. For example, {"json1":{"dynamic":[]}}
    // gives {"dynamic":[]}. If no end is found, null is returned and no error is set.
    const char* end = kzerr::JsonText::endOfContainer(description);
    if (end == nullptr) {
        return nullptr;
    }
    return copyOut(std::string(description, end + 1), allocator, ctx, err);
}

const kzxlator::XlatorRegistrar kRegistrations[] = {
    {"test_xlator", R"({"static":"echo","dynamic":"details"})", &makeTestTranslator},
    {"test_failing_static", R"({"static":"fail","dynamic":"details"})", &makeTestTranslator},
    {"test_failing_dynamic", R"({"static":"echo","dynamic":"fail"})", &makeTestTranslator},
    {"test_without_static", R"({"static":"none","dynamic":"details"})", &makeTestTranslator},
    {"test_without_dynamic", R"({"static":"echo","dynamic":"none"})", &makeTestTranslator},
    {"test_throwing_static", R"({"static":"throw","dynamic":"details"})", &makeTestTranslator},
};

}  // namespace

std::vector<std::string>& translatorCalls() {
    // This list is a function-local static, so it exists before kRegistrations or any test first
    // uses it.
    static std::vector<std::string> calls;
    return calls;
}

xlator* makeTestTranslator(const char* name, const char* registrationJson, kzerr::Status& err) {
    translatorCalls().push_back(std::string("create ") + name);
    const std::string factoryMode = stringMember(registrationJson, "factory");
    if (factoryMode == "fail") {
        failWith(err, "factory fails");
        return nullptr;
    }
    // "empty" returns null and leaves the status untouched, which the session then reports as
    // resource not found.
    if (factoryMode == "empty") {
        return nullptr;
    }
    const std::string staticMode = stringMember(registrationJson, "static");
    const std::string dynamicMode = stringMember(registrationJson, "dynamic");
    const std::string label = stringMember(registrationJson, "label");
    // "none" leaves that description function null. A missing label becomes "static", which gives
    // texts such as "static -7".
    auto* translator = new TestTranslator{
        {sizeof(xlator), &destroy, staticMode == "none" ? nullptr : &staticDescription,
         dynamicMode == "none" ? nullptr : &dynamicDescription},
        name,
        label.empty() ? "static" : label,
        staticMode == "fail",
        dynamicMode == "fail",
        staticMode == "throw"};
    return &translator->record;
}

}  // namespace kztest
