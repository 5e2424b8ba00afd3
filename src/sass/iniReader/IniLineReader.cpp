/*
 * Splits a byte stream into lines through a fixed chunk buffer. peek refills the chunk from the
 * source callback only once it is used up. IniReadLine takes bytes one at a time and copies them
 * into a heap line buffer that grows by doubling and is kept between calls. The terminator that
 * ended a line is remembered, so the next call can drop the other half of a CR LF or LF CR pair.
 */
#include "sass/iniReader/IniLineReader.h"

#include <cstdlib>

#include "sass/iniReader/IniFile.h"

namespace sass {
namespace {

bool isTerminator(int byte) {
    return byte == '\0' || byte == '\n' || byte == '\r';
}

}  // namespace

long IniFileRead(void* stream, char* buffer, size_t size) {
    std::FILE* file = static_cast<std::FILE*>(stream);
    const size_t count = std::fread(buffer, 1, size, file);
    // A short count without the error indicator marks the end of the stream and is passed on as
    // the count itself, possibly 0.
    if (count < size && std::ferror(file) != 0) {
        return kIniReadError;
    }
    return static_cast<long>(count);
}

IniLineReader::~IniLineReader() {
    std::free(line_);
}

int IniLineReader::peek() {
    if (chunkPosition_ == chunkLength_) {
        // ended_ stays set: after the end or an error no further read is tried, and every later
        // call gets kEnd.
        if (ended_) {
            return kEnd;
        }
        const long count = source_.read(source_.user, chunk_, kChunkSize);
        if (count < 0) {
            ended_ = true;
            return static_cast<int>(count);
        }
        chunkLength_ = static_cast<size_t>(count);
        chunkPosition_ = 0;
        if (count == 0) {
            ended_ = true;
            return kEnd;
        }
    }
    return static_cast<unsigned char>(chunk_[chunkPosition_]);
}

int IniLineReader::appendToLine(char byte) {
    // One byte always stays free for the NUL. At capacity 256 and length 255, for example, the
    // buffer doubles to 512 before the write.
    if (length_ + 1 >= capacity_) {
        const size_t newCapacity = capacity_ == 0 ? kInitialLineCapacity : capacity_ * 2;
        char* grown = static_cast<char*>(std::realloc(line_, newCapacity));
        if (grown == nullptr) {
            return kIniNoMemory;
        }
        line_ = grown;
        capacity_ = newCapacity;
    }
    line_[length_++] = byte;
    line_[length_] = '\0';
    return kIniOk;
}

int IniReadLine(IniLineReader& reader) {
    reader.length_ = 0;
    if (reader.line_ != nullptr) {
        reader.line_[0] = '\0';
    }
    int byte = reader.peek();
    if (byte < IniLineReader::kEnd) {
        return byte;
    }
    // Example: after a line ended by CR, a leading LF is skipped, but after LF a second LF yields
    // an empty line. previousTerminator_ starts as NUL, so a CR or LF at the very start of the
    // stream is skipped too.
    if (isTerminator(byte) && static_cast<char>(byte) != reader.previousTerminator_) {
        ++reader.chunkPosition_;
        byte = reader.peek();
        if (byte < IniLineReader::kEnd) {
            return byte;
        }
    }
    if (byte == IniLineReader::kEnd) {
        return 0;
    }
    // An empty line still needs a buffer to point at.
    if (reader.line_ == nullptr && reader.appendToLine('\0') != kIniOk) {
        return kIniNoMemory;
    }
    reader.length_ = 0;
    while (byte != IniLineReader::kEnd) {
        if (byte < IniLineReader::kEnd) {
            return byte;
        }
        // The byte is taken before the terminator test, so a terminator is consumed but never
        // stored in the line.
        ++reader.chunkPosition_;
        if (isTerminator(byte)) {
            reader.previousTerminator_ = static_cast<char>(byte);
            return 1;
        }
        const int result = reader.appendToLine(static_cast<char>(byte));
        if (result != kIniOk) {
            return result;
        }
        byte = reader.peek();
    }
    // A last line with no terminator is still returned, and the following call returns 0.
    return 1;
}

}  // namespace sass
