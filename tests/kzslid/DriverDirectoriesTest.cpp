// The directories of the driver: the shared-files directory named by this program's share.dir
// (a file of the build tree), the fixed and environment-given directories, and the platform
// layer's directories as the relocated test layout moves them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "kzslid/DriverDirectories.h"
#include "kzsysq/SysqWrapper_Linux.h"
#include "support/OwnedStatus.h"
#include "support/RelocationFile.h"
#include "support/ShareDirFile.h"

namespace {

using kzhtl::err::String;
using kztest::OwnedStatus;
using kztest::ShareDirScope;
using Getter = void (*)(String& out, kzerr::Status& status);

std::string valueOf(Getter getter) {
    OwnedStatus status;
    String out;
    getter(out, status);
    EXPECT_EQ(0, status.code) << status.text();
    return out.c_str();
}

// Sets or unsets an environment variable for the length of the scope.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* previous = std::getenv(name)) {
            previous_ = previous;
        }
        set(value);
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    ~EnvironmentScope() { set(previous_); }

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> previous_;
};

TEST(SharedDir, TakesTheInstallationFileWithoutBlanksAndTrailingSlashes) {
    struct Case {
        std::string content;
        const char* expected;
    };
    const Case cases[] = {
        {"  /opt/kzroot/share/ \n", "/opt/kzroot/share"},
        {"\t/opt/kzroot/share//\r\n\n", "/opt/kzroot/share"},
        {std::string("/opt/kzroot/share/\0\n", 20), "/opt/kzroot/share"},
        {"/opt/kz root/share", "/opt/kz root/share"},
        {"/", ""},
        {" \n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const ShareDirScope file(c.content);
        EXPECT_EQ(c.expected, valueOf(&kzsysq::kzSharedDir)) << '"' << c.content << '"';
        EXPECT_EQ(c.expected, valueOf(&kzsysq::kzShared32Dir)) << '"' << c.content << '"';
    }
}

// The default is the directory the build installs the shared files into.
TEST(SharedDir, FallsBackToTheDefaultWhenTheFileCannotBeRead) {
    {
        const ShareDirScope missing;
        EXPECT_EQ(KZ_SHARED_FILES_DIR, valueOf(&kzsysq::kzSharedDir));
    }
    // A directory where the file should be is no file either.
    const ShareDirScope created("/somewhere");
    const std::string file = kzsysq::shareDirFile();
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_EQ(KZ_SHARED_FILES_DIR, valueOf(&kzsysq::kzShared32Dir));
    std::filesystem::remove(file);
}

TEST(TempDir, IsTmpdirAsItIsOrElseSlashTmp) {
    struct Case {
        std::optional<std::string> tmpdir;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, "/tmp"},
        {"", ""},
        {"/scratch/", "/scratch/"},
    };
    for (const Case& c : cases) {
        const EnvironmentScope tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(c.expected, valueOf(&kzsysq::tempDir)) << c.tmpdir.value_or("(unset)");
    }
}

TEST(StandardDirectories, AreThoseOfThePlatformLayerOrFixed) {
    kzsysq::SysqWrapper_Linux platform;
    EXPECT_EQ(platform.multiarchlibdir(), valueOf(&kzsysq::multiarchlibdir));
    EXPECT_EQ(platform.sharedstatedir(), valueOf(&kzsysq::sharedstatedir));
    EXPECT_EQ(platform.datarootdir(), valueOf(&kzsysq::datarootdir));
    // The relocated layout moves the data directory, so this is not merely the default.
    EXPECT_NE("/usr/share", valueOf(&kzsysq::datarootdir));
    EXPECT_EQ("/var/local/kzroot", valueOf(&kzsysq::commonAppDataDir));
}

TEST(StandardDirectories, DoNothingWhenTheStatusAlreadyHoldsAnError) {
    const ShareDirScope file("/opt/kzroot/share\n");
    for (Getter getter : {&kzsysq::kzSharedDir, &kzsysq::kzShared32Dir,
                          &kzsysq::commonAppDataDir, &kzsysq::tempDir, &kzsysq::multiarchlibdir,
                          &kzsysq::sharedstatedir, &kzsysq::datarootdir}) {
        OwnedStatus status(-7);
        String out;
        OwnedStatus ignored;
        out.assign("before", ignored);
        getter(out, status);
        EXPECT_EQ(-7, status.code);
        EXPECT_STREQ("before", out.c_str());
    }
}

}  // namespace
