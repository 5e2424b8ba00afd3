#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

// Status-explanation files: text files that map status codes to descriptions, read line by
// line in pieces of at most 1023 characters:
//   <?xml version="1.0"?>           (only the first 19 characters are compared)
//   <kzdocument>
//   <kzerror code="0xBFFA4001">        (the code as scanf's %i reads it; the rest is ignored)
//   the description, any number of lines
//   </kzerror>
//   <kzcomment> ... </kzcomment>
//   </kzdocument>
// Tags are matched at the start of a line without regard to ASCII case; other lines are
// ignored. An errors directory holds such files (extension "txt" or "err", exactly) and, for
// each language that has files of its own, a subdirectory named by its long name.
namespace kzxlator {

// out = the description of code in this one file, without the line ends at its end, or empty.
// The first definition of the code wins, even when it is empty. A file that does not begin with
// the two header lines contributes nothing; one that cannot be opened, or breaks off inside a
// definition, is -52006 whose details name the file ("path").
void readExplanationFile(const char* path, int32_t code, kzhtl::err::String& out,
                         kzerr::Status& err);

// out = the first description that one of the directory's explanation files holds, the files
// taken in the order the directory lists them. A file that cannot be read or parsed (a dangling
// link, a missing closing tag) is left out and logged, so that the others still answer; when
// none does, the search fails as the first such file would have made it fail. A directory that
// cannot be opened is -52006.
void scanExplanationDirectory(const char* directory, int32_t code, kzhtl::err::String& out,
                              kzerr::Status& err);

// out = the description of code for the language: from the files of
// errorsDirectory/<long name of the language> and, when none describes it, from those of
// errorsDirectory. A missing language directory just holds no file; broken files are left out
// as in scanExplanationDirectory, across both directories. An index that is no language is
// -52005.
void findErrorDescription(const char* errorsDirectory, int32_t code, uint32_t languageIndex,
                          kzhtl::err::String& out, kzerr::Status& err);

}  // namespace kzxlator
