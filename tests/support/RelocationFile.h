#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kztest {

// A fresh folder below $TMPDIR (or /tmp), removed with its content at the end of the scope.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::string& path() const { return path_; }
    // path()/name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One answer of the stand-in relocation library for a directory key. result > 0 moves the key
// to `directory`; the directory "@unterminated" makes the answer fill the buffer without a NUL.
struct Relocation {
    std::string key;
    int32_t result = 1;
    std::string directory;
};

// Writes the table that the stand-in reads (named by KZ_RELOCATIONS_FILE).
void writeRelocationFile(const std::string& path, const std::vector<Relocation>& relocations);

// The data, state and configuration directories moved below root: datarootdir and datadir to
// root/share, sharedstatedir to root/var/lib, localstatedir to root/var, runstatedir to
// root/run, sysconfdir to root/etc.
std::vector<Relocation> relocatedLayout(const std::string& root);

// Creates the directories of relocatedLayout(root) and writes its table to file. When topology
// is not empty, root/share/kz-switch/topology becomes a link to that folder.
void makeRelocationRoot(const std::string& root, const std::string& file,
                        const std::string& topology);

// Points the stand-in at a relocation file for the length of the scope. The directory table is
// built once per process, so this matters only before its first use.
class RelocationFileScope {
public:
    explicit RelocationFileScope(const std::string& file);
    RelocationFileScope(const RelocationFileScope&) = delete;
    RelocationFileScope& operator=(const RelocationFileScope&) = delete;
    ~RelocationFileScope();

private:
    bool hadValue_ = false;
    std::string previous_;
};

}  // namespace kztest
