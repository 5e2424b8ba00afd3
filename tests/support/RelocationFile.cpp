/*
 * Builds relocation tables for tests. It provides a temporary folder, a text table with one key,
 * result and optional directory per line, a layout moving six directories below one root, and a
 * scope that points KZ_RELOCATIONS_FILE at a table and restores the previous value.
 */
#include "support/RelocationFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace kztest {
namespace {

constexpr char kVariable[] = "KZ_RELOCATIONS_FILE";

}  // namespace

TemporaryFolder::TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kztest-XXXXXX";
    // mkdtemp fills in the six X characters in place, so pattern becomes the created folder's
    // path; on failure errno carries the reason.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Errors are ignored here so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeRelocationFile(const std::string& path, const std::vector<Relocation>& relocations) {
    std::ofstream out(path, std::ios::trunc);
    out << "# key result [directory]\n";
    for (const Relocation& relocation : relocations) {
        out << relocation.key << ' ' << relocation.result;
        if (!relocation.directory.empty()) {
            out << ' ' << relocation.directory;
        }
        out << '\n';
    }
    // A failed open or write leaves the stream failed, and flush reports it, so a missing or short
    // table becomes an exception.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<Relocation> relocatedLayout(const std::string& root) {
    return {
        {"datarootdir", 1, root + "/share"},      {"datadir", 1, root + "/share"},
        {"sharedstatedir", 1, root + "/var/lib"}, {"localstatedir", 1, root + "/var"},
        {"runstatedir", 1, root + "/run"},        {"sysconfdir", 1, root + "/etc"},
    };
}

void makeRelocationRoot(const std::string& root, const std::string& file,
                        const std::string& topology) {
    namespace fs = std::filesystem;
    // Emptying root first drops anything left from an earlier run. datarootdir and datadir both
    // name root/share, and create_directories accepts the repeat.
    fs::remove_all(root);
    const std::vector<Relocation> layout = relocatedLayout(root);
    for (const Relocation& relocation : layout) {
        fs::create_directories(relocation.directory);
    }
    if (!topology.empty()) {
        const fs::path link = fs::path(root) / "share" / "kz-switch" / "topology";
        fs::create_directories(link.parent_path());
        // The target is made absolute so the link stays valid whatever the working directory is.
        fs::create_directory_symlink(fs::absolute(topology), link);
    }
    writeRelocationFile(file, layout);
}

RelocationFileScope::RelocationFileScope(const std::string& file) {
    const char* previous = std::getenv(kVariable);
    hadValue_ = previous != nullptr;
    if (hadValue_) {
        previous_ = previous;
    }
    ::setenv(kVariable, file.c_str(), 1);
}

RelocationFileScope::~RelocationFileScope() {
    if (hadValue_) {
        ::setenv(kVariable, previous_.c_str(), 1);
    } else {
        ::unsetenv(kVariable);
    }
}

}  // namespace kztest
