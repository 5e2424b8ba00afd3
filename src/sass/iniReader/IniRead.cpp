/*
 * Opens or takes an INI stream, refuses UTF-16 and UTF-32 byte-order marks and skips a UTF-8 one.
 * It then hands the rest to the parser through a line reader fed by IniFileRead. IniReadFromFile
 * first makes sure the path names a regular file, and OpenFile closes the stream on every way out.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "sass/iniReader/IniFile.h"
#include "sass/iniReader/IniParse.h"

namespace sass {
namespace {

constexpr long kUtf8MarkLength = 3;

bool starts(const unsigned char* bytes, size_t count, const unsigned char* mark,
            size_t markLength) {
    if (count < markLength) {
        return false;
    }
    for (size_t i = 0; i < markLength; ++i) {
        if (bytes[i] != mark[i]) {
            return false;
        }
    }
    return true;
}

// Scope object for a stream opened by IniReadFromFile.
class OpenFile {
public:
    explicit OpenFile(std::FILE* file) : file_(file) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

// Opens a regular file for reading into stream. Anything else is refused before a byte is read:
// opening a FIFO waits for a writer, and a device may never end. The descriptor is opened
// without blocking for that reason; for a regular file the flag changes nothing.
int openRegularFile(const char* path, std::FILE*& stream) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY stops a
    // terminal from becoming the controlling terminal.
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat info;
    if (descriptor < 0) {
        // When open fails, a path that stat still finds exists but cannot be opened, for example
        // for lack of read permission. Otherwise the path is taken as missing.
        return ::stat(path, &info) == 0 ? kIniCannotOpen : kIniInvalidArgument;
    }
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return kIniCannotOpen;
    }
    stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        ::close(descriptor);
        // No stream owns the descriptor yet, so it is closed here.
        return kIniNoMemory;
    }
    return kIniOk;
}

}  // namespace

int IniReadFromStream(IniObject* object, std::FILE* stream) {
    static const unsigned char kUtf32Le[] = {0xFF, 0xFE, 0x00, 0x00};
    static const unsigned char kUtf32Be[] = {0x00, 0x00, 0xFE, 0xFF};
    static const unsigned char kUtf16Le[] = {0xFF, 0xFE};
    static const unsigned char kUtf16Be[] = {0xFE, 0xFF};
    static const unsigned char kUtf8[] = {0xEF, 0xBB, 0xBF};

    if (object == nullptr || stream == nullptr) {
        return kIniInvalidArgument;
    }
    unsigned char start[4];
    const size_t count = std::fread(start, 1, sizeof start, stream);
    long offset = 0;
    // A stream of fewer than two bytes skips the mark checks and is parsed from offset 0.
    if (count >= 2) {
        // The UTF-32 little-endian mark begins with the UTF-16 one and both give the same result,
        // so the order of the tests does not matter.
        if (starts(start, count, kUtf32Le, 4) || starts(start, count, kUtf32Be, 4) ||
            starts(start, count, kUtf16Le, 2) || starts(start, count, kUtf16Be, 2)) {
            return kIniUnsupportedEncoding;
        }
        if (starts(start, count, kUtf8, 3)) {
            offset = kUtf8MarkLength;
        }
    }
    // The bytes just read are consumed, so the stream is set back to its start, or past a UTF-8
    // mark. The seek is absolute, so the stream must be seekable. A failing POSIX fseek gives -1,
    // the value of kIniSeekFailed.
    const int seek = std::fseek(stream, offset, SEEK_SET);
    if (seek != 0) {
        return seek;
    }
    IniLineReader reader(IniByteSource{&IniFileRead, stream});
    return IniParse(object, reader);
}

int IniReadFromFile(IniObject* object, const char* path) {
    if (path == nullptr || object == nullptr) {
        return kIniInvalidArgument;
    }
    std::FILE* stream = nullptr;
    const int opened = openRegularFile(path, stream);
    // Built before the status check so that the stream is closed on each return, including after
    // parsing. A null stream is allowed here.
    const OpenFile file(stream);
    if (opened != kIniOk) {
        return opened;
    }
    return IniReadFromStream(object, file.get());
}

}  // namespace sass
