#pragma once

#include <cstdio>

namespace sass {

// Read-only INI files: plain functions over an opaque object. Names are compared byte for byte.
// Status results: 0 success, negative failure; "found" results: 1 or 0.
struct IniObject;

// Result codes of reading a file.
inline constexpr int kIniOk = 0;
inline constexpr int kIniSeekFailed = -1;
inline constexpr int kIniUnsupportedEncoding = -3;  // UTF-16 or UTF-32 byte-order mark
inline constexpr int kIniNoMemory = -12;
inline constexpr int kIniInvalidArgument = -22;  // null path, no such file, bad position
inline constexpr int kIniCannotOpen = -5001;     // exists, but no regular file that opens
inline constexpr int kIniReadError = -5002;

// A new empty object, or null when memory is short.
IniObject* IniNew();
void IniDispose(IniObject* object);

// Replaces the object's content with the parsed file. Only a regular file is read (a FIFO or a
// directory gives kIniCannotOpen at once).
int IniReadFromFile(IniObject* object, const char* path);
// As IniReadFromFile on an open stream, from its current start; the stream stays open.
int IniReadFromStream(IniObject* object, std::FILE* stream);

int IniHasSection(IniObject* object, const char* section);
int IniHasItem(IniObject* object, const char* section, const char* tag);
// 0 when the section does not exist.
int IniItemCount(IniObject* object, const char* section);
// 1 and the tag of the n-th item (from 1); else 0 and *tag untouched. The tag lives as long as
// the object's content.
int IniGetNthItem(IniObject* object, const char* section, int n, const char** tag);
// 1 and the decoded value; 0 and null when the item does not exist; -12 when memory is short.
// The text lives until the next IniGetString on the same object.
int IniGetString(IniObject* object, const char* section, const char* tag, const char** text);

}  // namespace sass
