/*
 * Maps fixed variable names to getters of installation directories, and expands "$name/"
 * references in script paths by scanning left to right and splicing each directory into the text.
 */
#include "kzxlatorlua/PathVariables.h"

#include <cstring>
#include <new>
#include <string>

#include "kzslid/DriverDirectories.h"
#include "kzvold/StatusCodes.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlatorlua {
namespace {

using kzhtl::err::String;

struct PathVariable {
    const char* name;
    void (*directory)(String& out, kzerr::Status& status);
};

const PathVariable kPathVariables[] = {
    {"_kzShared32Dir", &kzsysq::kzShared32Dir},
    {"_multiarchlibdir", &kzsysq::multiarchlibdir},
    {"_kzSharedDir", &kzsysq::kzSharedDir},
    {"_commonAppDataDir", &kzsysq::commonAppDataDir},
    {"_tempDir", &kzsysq::tempDir},
};

void expand(const char* path, String& out, kzerr::Status& status) {
    std::string text(path);
    size_t from = 0;
    for (;;) {
        const size_t dollar = text.find('$', from);
        if (dollar == std::string::npos) {
            break;
        }
        // The name runs from after the '$' to the next '/'. With no '/' there is no name, so the
        // error is reported and the text from the '$' on is dropped.
        const size_t slash = text.find('/', dollar + 1);
        if (slash == std::string::npos) {
            kzxlator::reportError(status, nKZVOLDS100::kzvolderr_invalidParameter,
                                  KZXLATOR_HERE,
                                  {{"kzxlatordll", "plugin dll path invalid"},
                                   {"dllPath", text.c_str()}});
            text.erase(dollar);
            break;
        }
        const std::string name = text.substr(dollar + 1, slash - dollar - 1);
        String value;
        lookupVariable(name.c_str(), value, status);
        text.replace(dollar, slash - dollar, value.c_str(), value.size());
        // Scanning resumes after the inserted directory, and the '/' is kept:
        // "$_kzShared32Dir/errors" with the directory "/d" becomes "/d/errors", and a '$' inside
        // "/d" is never expanded.
        from = dollar + value.size();
    }
    out.assign(text.data(), text.size(), status);
}

}  // namespace

void lookupVariable(const char* name, String& out, kzerr::Status& status) {
    // Cleared first, so an unknown or null name leaves out empty.
    out.clear();
    for (const PathVariable& variable : kPathVariables) {
        if (name != nullptr && std::strcmp(variable.name, name) == 0) {
            variable.directory(out, status);
            return;
        }
    }
}

void expandPath(const char* path, String& out, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    // Exceptions from the string work, such as bad_alloc, are turned into status codes here.
    kzxlator::reportingFailures(status, KZXLATOR_HERE, [&] { expand(path, out, status); });
}

}  // namespace kzxlatorlua
