#pragma once

#include <cstdint>

#include <cjson/cJSON.h>

namespace kzjsonconfig {

// Format versions: what this software writes, and the oldest it reads.
inline constexpr uint32_t kFormatVersion = 1;
inline constexpr uint32_t kOldestCompatibleVersion = 1;

// The format versions that a configuration file declares.
struct FileVersion {
    uint32_t version;
    uint32_t oldestCompatible;  // the version itself when the file does not say
};

// Reads the versions of a parsed file and raises kzpql::kErrorSoftwareTooNewForFile for a file
// older than this software reads, kzpql::kErrorFileTooNewForSoftware for one whose oldest
// compatible version is newer than this software. Members: -52006 when "version" is missing,
// -52004 for a non-number, boost::numeric overflows outside the unsigned 32-bit range.
FileVersion checkFileVersion(const cJSON* root);

// A newer file that this software still reads: it is served but never rewritten, since
// rewriting would lose what the newer software stored.
inline bool isNewerFormat(const FileVersion& file) {
    return file.version > kFormatVersion;
}

}  // namespace kzjsonconfig
