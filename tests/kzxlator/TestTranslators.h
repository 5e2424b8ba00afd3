#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "errors/JsonText.h"
#include "errors/Status.h"
#include "kzxlator/Registry.h"
#include "support/RaisedError.h"

// Translators of the test program, registered at load time as a library registers its own.
// What a translator does comes from its registration JSON:
//   "static":  "echo" describes a code as "<label> <code>" (label "static" unless "label" names
//              another), "fail" fails with kTranslatorFailure, "throw" throws a standard
//              exception, "none" leaves the function out;
//   "dynamic": "details" answers with the text of the details' member "json1" (nothing when
//              absent), "fail" fails, "none" leaves the function out;
//   "factory": "fail" makes the factory fail instead of building a translator, "empty" makes it
//              build none and report nothing.
// Registered for the whole program:
//   "test_xlator"           echo, details
//   "test_failing_static"   fail, details
//   "test_failing_dynamic"  echo, fail
//   "test_without_static"   none, details
//   "test_without_dynamic"  echo, none
//   "test_throwing_static"  throw, details
namespace kztest {

inline constexpr int32_t kTranslatorFailure = -52003;

// Every factory, description and destroy call since the last clear, in order: "create <name>",
// "static <name> <code>", "dynamic <name>", "destroy <name>".
std::vector<std::string>& translatorCalls();

// The factory of the test translators, for registrations of a single test.
kzxlator::xlator* makeTestTranslator(const char* name, const char* registrationJson,
                                     kzerr::Status& err);

// The member `name` of the details' "kzxlator_debug" object: a text, or a number as text.
inline std::string debugMember(const kzerr::Status& status, const char* name) {
    const char* debug = kzerr::JsonText::findMember(status.text(), "kzxlator_debug");
    const char* member = kzerr::JsonText::findMember(debug, name);
    const kzerr::JsonText::Value value = kzerr::JsonText::readValue(member);
    if (value.kind == kzerr::JsonText::ValueKind::number) {
        return std::string(value.start, value.length);
    }
    return member != nullptr ? stringMember(debug, name) : "<missing>";
}

}  // namespace kztest
