// Stand-in for the platform's relocation library, for tests.
//
// get_relocated_dir answers from the table in the file named by KZ_RELOCATIONS_FILE, read
// again on every call. Each line: "<key> <result> [<directory>]"; "#" starts a comment line.
// A result > 0 copies the directory (the rest of the line) into the buffer; the directory
// "@unterminated" fills the whole buffer with "/x..." and no NUL. Keys not listed, an unset
// variable or a missing file answer 0. When KZ_RELOCATIONS_LOG names a file, every call appends
// its key there as one line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kUnterminated[] = "@unterminated";

void logCall(const char* key) {
    const char* path = std::getenv("KZ_RELOCATIONS_LOG");
    if (path == nullptr) {
        return;
    }
    std::FILE* log = std::fopen(path, "ae");
    if (log != nullptr) {
        std::fprintf(log, "%s\n", key);
        std::fclose(log);
    }
}

void fill(char* buffer, int32_t size, const char* directory) {
    if (size <= 0) {
        return;
    }
    if (std::strcmp(directory, kUnterminated) == 0) {
        std::memset(buffer, 'x', static_cast<size_t>(size));
        buffer[0] = '/';
        return;
    }
    std::snprintf(buffer, static_cast<size_t>(size), "%s", directory);
}

// Answers for key from one line of the table; false when the line is about another key.
bool answer(char* line, const char* key, char* buffer, int32_t size, int32_t* result) {
    line[std::strcspn(line, "\r\n")] = '\0';
    char* cursor = line + std::strspn(line, " \t");
    if (*cursor == '#' || *cursor == '\0') {
        return false;
    }
    const size_t keyLength = std::strcspn(cursor, " \t");
    if (keyLength != std::strlen(key) || std::strncmp(cursor, key, keyLength) != 0) {
        return false;
    }
    cursor += keyLength;
    char* end = nullptr;
    *result = static_cast<int32_t>(std::strtol(cursor, &end, 10));
    cursor = end + std::strspn(end, " \t");
    if (*result > 0) {
        fill(buffer, size, cursor);
    }
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t get_relocated_dir(const char* key,
                                                                            char* buffer,
                                                                            int32_t size) {
    logCall(key);
    const char* path = std::getenv("KZ_RELOCATIONS_FILE");
    std::FILE* table = path != nullptr ? std::fopen(path, "re") : nullptr;
    if (table == nullptr) {
        return 0;
    }
    int32_t result = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, table) != nullptr) {
        if (answer(line, key, buffer, size, &result)) {
            break;
        }
    }
    std::fclose(table);
    return result;
}
