#include "kzxlator/ExplanationFiles.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "errors/ScopedStatus.h"
#include "kzvold/Kzsdbg.h"
#include "kzvold/StatusCodes.h"
#include "kzxlator/DirectoryWalk.h"
#include "kzxlator/Json1.h"
#include "kzxlator/Languages.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace {

using kzhtl::err::String;
using nKZVOLDS100::kzvolderr_memoryFull;
using nKZVOLDS100::kzvolderr_resourceNotFound;

constexpr char kHeaderTag[] = "<?xml version=\"1.0\"";
constexpr char kDocumentTag[] = "<kzdocument>";
constexpr char kDocumentEndTag[] = "</kzdocument>";
constexpr char kErrorTag[] = "<kzerror code=\"";
constexpr char kErrorEndTag[] = "</kzerror>";
constexpr char kCommentTag[] = "<kzcomment>";
constexpr char kCommentEndTag[] = "</kzcomment>";

// Level of the debug line that names an explanation file left out of a search.
constexpr int32_t kSkippedFileLevel = 0x1000;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The pieces of a text file: each a line, or the next 1023 characters of a longer one.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    bool next() { return std::fgets(line_, sizeof line_, file_) != nullptr; }
    const char* line() const { return line_; }
    bool startsWith(const char* tag) const {
        return ::strncasecmp(line_, tag, std::strlen(tag)) == 0;
    }

private:
    std::FILE* file_;
    char line_[1024] = {};
};

// The code of an opening tag as scanf's "%i" reads it (decimal, 0x hexadecimal or 0 octal,
// after white space and a sign), narrowed to 32 bits so that 0xBFFA4001 reads as the status
// code. Returns the count that scanf would: 1, 0 when no number starts there, -1 at the end
// of the text.
int readCode(const char* text, int32_t& code) {
    while (std::isspace(static_cast<unsigned char>(*text)) != 0) {
        ++text;
    }
    if (*text == '\0') {
        return -1;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text) {
        return 0;
    }
    code = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
    return 1;
}

// Reads the lines of a definition up to its closing tag, appending them when wanted; false
// when the file ends first.
bool readDefinition(LineReader& lines, bool wanted, String& out, kzerr::Status& err) {
    while (lines.next()) {
        if (lines.startsWith(kErrorEndTag)) {
            return true;
        }
        if (wanted) {
            out.append(lines.line(), err);
        }
    }
    return false;
}

void reportBrokenFile(kzerr::Status& err, SourcePlace place, const char* debug,
                      const char* path) {
    reportError(err, kzvolderr_resourceNotFound, place, {{"debug", debug}, {"path", path}});
}

void readDefinitions(LineReader& lines, const char* path, int32_t code, String& out,
                     kzerr::Status& err) {
    if (!lines.next() || !lines.startsWith(kHeaderTag) || !lines.next() ||
        !lines.startsWith(kDocumentTag)) {
        return;  // not an explanation file
    }
    while (lines.next() && !lines.startsWith(kDocumentEndTag)) {
        if (lines.startsWith(kErrorTag)) {
            int32_t defined = 0;
            const int count = readCode(lines.line() + std::strlen(kErrorTag), defined);
            if (count != 1) {
                reportError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE,
                            {{"debug", "Could not successfully read the status data!"},
                             {"sscanf", count},
                             {"path", path}});
                return;
            }
            const bool wanted = defined == code;
            if (!readDefinition(lines, wanted, out, err)) {
                reportBrokenFile(err, KZXLATOR_HERE,
                                 "Bad explanation file. Could not find the end of the status "
                                 "code definition !",
                                 path);
                return;
            }
            if (wanted) {
                trimLineEnds(out);
                return;
            }
        } else if (lines.startsWith(kCommentTag)) {
            while (lines.next() && !lines.startsWith(kCommentEndTag)) {
            }
        } else if (lines.line()[0] == '\0') {
            reportBrokenFile(err, KZXLATOR_HERE,
                             "Bad explanation file. Unidentified section heading !", path);
            return;
        }
    }
}

// Leaves a file that cannot be read or parsed out of a search: the failure is logged, and kept
// in `skipped` (the first one only) for the case that no other file answers. One broken file
// must not hide the descriptions of the files beside it, whatever order the directory lists
// them in.
void skipFile(const char* path, kzerr::Status& failure, kzerr::Status& skipped) {
    KZSDBG_PRINT(kSkippedFileLevel, "Skipped the explanation file %s: %s", path, failure.text());
    skipped.merge(failure);
}

// As scanExplanationDirectory, with the failures of single files kept in `skipped`; when
// missingHoldsNothing, a directory that does not exist describes nothing instead of failing.
void scanDirectory(const char* directory, int32_t code, bool missingHoldsNothing, String& out,
                   kzerr::Status& err, kzerr::Status& skipped) {
    out.clear();
    if (err.isError()) {
        return;
    }
    try {
        DirectoryWalk walk;
        const int openError = walk.open(directory);
        if (openError == ENOENT && missingHoldsNothing) {
            return;
        }
        if (openError != 0) {
            reportErrnoError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE, openError,
                             {{"debug", "open dir failed"}, {"path", directory}});
            return;
        }
        DirectoryWalk::Entry entry;
        int entryError = 0;
        while (walk.next(entry, entryError)) {
            if (entry.extension != "txt" && entry.extension != "err") {
                continue;
            }
            kzerr::ScopedStatus failure;
            if (entryError != 0) {
                // A dangling link, for one.
                reportErrnoError(failure, kzvolderr_resourceNotFound, KZXLATOR_HERE, entryError,
                                 {{"kzxlator", "get file info failed"},
                                  {"path", entry.path.c_str()}});
                skipFile(entry.path.c_str(), failure, skipped);
                continue;
            }
            if (!entry.isRegularFile) {
                continue;
            }
            readExplanationFile(entry.path.c_str(), code, out, failure);
            if (failure.code == static_cast<int32_t>(kzvolderr_memoryFull)) {
                err.merge(failure);  // no fault of the file's
                return;
            }
            if (failure.isError()) {
                skipFile(entry.path.c_str(), failure, skipped);
                continue;
            }
            if (!out.empty()) {
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        reportError(err, kzvolderr_memoryFull, KZXLATOR_HERE,
                    {{"kzxlator", "failed to allocate memory"}});
    }
}

// A search that found nothing fails as the first file it had to leave out would have made it.
void reportSkippedWhenNotFound(const String& out, kzerr::Status& skipped, kzerr::Status& err) {
    if (out.empty() && !err.isError() && skipped.isError()) {
        err.merge(skipped);
    }
}

}  // namespace

void readExplanationFile(const char* path, int32_t code, String& out, kzerr::Status& err) {
    out.clear();
    if (err.isError()) {
        return;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
    if (!file) {
        reportError(err, kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"debug", "Could not open status explanations file"}, {"path", path}});
        return;
    }
    LineReader lines(file.get());
    readDefinitions(lines, path, code, out, err);
    if (err.isError()) {
        out.clear();
    }
}

void scanExplanationDirectory(const char* directory, int32_t code, String& out,
                              kzerr::Status& err) {
    kzerr::ScopedStatus skipped;
    scanDirectory(directory, code, false, out, err, skipped);
    reportSkippedWhenNotFound(out, skipped, err);
}

void findErrorDescription(const char* errorsDirectory, int32_t code, uint32_t languageIndex,
                          String& out, kzerr::Status& err) {
    out.clear();
    const char* language = languageName(languageIndex, err);
    if (err.isError()) {
        return;
    }
    kzerr::ScopedStatus skipped;
    reportingFailures(err, KZXLATOR_HERE, [&] {
        const std::string languageDirectory =
            std::string(errorsDirectory != nullptr ? errorsDirectory : "") + "/" + language;
        scanDirectory(languageDirectory.c_str(), code, true, out, err, skipped);
    });
    if (!err.isError() && out.empty()) {
        scanDirectory(errorsDirectory, code, false, out, err, skipped);
    }
    reportSkippedWhenNotFound(out, skipped, err);
}

}  // namespace kzxlator
