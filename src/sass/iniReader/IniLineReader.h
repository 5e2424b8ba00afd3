#pragma once

#include <cstddef>
#include <cstdio>

namespace sass {

// Byte source of the line reader: read callback and its stream.
struct IniByteSource {
    // Up to size bytes into buffer; the count read (0 at the end) or -5002 on a read error.
    long (*read)(void* user, char* buffer, size_t size);
    void* user;
};

// Reads from a stdio stream; a set error indicator after fread is a read error.
long IniFileRead(void* stream, char* buffer, size_t size);

// Splits a byte source into lines. NUL, LF and CR end a line; at the start of a line a
// terminator that differs from the one that ended the previous line is skipped, so CR LF and
// LF CR count as one line end. Lines have no length limit.
class IniLineReader {
public:
    static constexpr size_t kChunkSize = 2084;
    static constexpr size_t kInitialLineCapacity = 256;

    explicit IniLineReader(IniByteSource source) : source_(source) {}
    IniLineReader(const IniLineReader&) = delete;
    IniLineReader& operator=(const IniLineReader&) = delete;
    ~IniLineReader();

    // The current line, NUL-terminated; it holds no terminator byte.
    char* line() const { return line_; }
    size_t length() const { return length_; }

private:
    friend int IniReadLine(IniLineReader& reader);

    static constexpr int kEnd = -1;

    // The next byte (0..255) without taking it, kEnd, or a negative code below kEnd.
    int peek();
    int appendToLine(char byte);

    IniByteSource source_;
    char chunk_[kChunkSize];
    size_t chunkLength_ = 0;
    size_t chunkPosition_ = 0;
    bool ended_ = false;
    char previousTerminator_ = '\0';
    char* line_ = nullptr;
    size_t capacity_ = 0;
    size_t length_ = 0;
};

// 1 with the next line in reader.line(), 0 at the end, or a negative code.
int IniReadLine(IniLineReader& reader);

}  // namespace sass
