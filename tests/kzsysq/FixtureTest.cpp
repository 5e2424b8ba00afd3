// The shared fixture for relocated tests (kz_add_test ... RELOCATED): data, state and
// configuration directories lie below one fresh folder, with the topology data linked in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kzsysq/SysqWrapper_Linux.h"

namespace {

namespace fs = std::filesystem;

// The root is taken as the parent of datarootdir, and every relocated state and configuration
// directory must lie below it; libdir is outside the layout and keeps /usr/lib. Each relocated
// directory must also already exist.
TEST(RelocationFixture, DirectoriesLieBelowOneFreshRoot) {
    kzsysq::SysqWrapper_Linux directories;
    const fs::path data = directories.datarootdir();
    const fs::path root = data.parent_path();
    EXPECT_EQ(root.filename(), "kzsysq_fixture_test.root");
    EXPECT_EQ(data, directories.datadir());
    EXPECT_EQ(root / "var/lib", directories.sharedstatedir());
    EXPECT_EQ(root / "var", directories.localstatedir());
    EXPECT_EQ(root / "run", directories.runstatedir());
    EXPECT_EQ(root / "etc", directories.sysconfdir());
    EXPECT_EQ("/usr/lib", directories.libdir()) << "keys outside the layout keep their default";
    for (const fs::path& directory :
         {data, root / "var/lib", root / "var", root / "run", root / "etc"}) {
        EXPECT_TRUE(fs::is_directory(directory)) << directory;
    }
}

// The topology data must be a symbolic link to the source tree's data/topology, not a copy, so
// edits in the source tree are seen without a rebuild.
TEST(RelocationFixture, TopologyDataIsLinkedIntoTheDataDirectory) {
    kzsysq::SysqWrapper_Linux directories;
    const fs::path link = fs::path(directories.datarootdir()) / "kz-switch" / "topology";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::path(KZ_SOURCE_DIR) / "data" / "topology", fs::read_symlink(link));
}

// The probe name carries the process id, so test processes running in parallel do not collide on
// one file.
TEST(RelocationFixture, StateDirectoriesAreWritable) {
    kzsysq::SysqWrapper_Linux directories;
    const fs::path file =
        fs::path(directories.sharedstatedir()) / ("probe-" + std::to_string(::getpid()));
    {
        // The file is closed inside its own block before removal; a null handle means the state
        // directory is not writable.
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(nullptr, out);
        std::fclose(out);
    }
    // remove returns true only if the file existed, which confirms the write really created it.
    EXPECT_TRUE(fs::remove(file));
}

}  // namespace
