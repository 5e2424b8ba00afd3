#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <set>
#include <string>

#include "kzslid/DriverDirectories.h"
#include "support/OwnedStatus.h"

namespace {

namespace fs = std::filesystem;

// Every path below the shared state directory.
std::set<std::string> sharedState() {
    kztest::OwnedStatus status;
    kzhtl::err::String root;
    kzsysq::sharedstatedir(root, status);
    std::set<std::string> paths;
    std::error_code ignored;
    for (fs::recursive_directory_iterator entry(root.c_str(), ignored), end; entry != end;
         entry.increment(ignored)) {
        paths.insert(entry->path().string());
    }
    return paths;
}

// Loading builds only what lives in the process; the session table comes with the first init.
TEST(DriverLoad, LoadingAndUnloadingTouchesNothingShared) {
    const auto before = sharedState();
    void* driver = dlopen(KZ_DRIVER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, driver) << dlerror();
    EXPECT_NE(nullptr, dlsym(driver, "kzSwitchHX6_init"));
    EXPECT_EQ(0, dlclose(driver));
    EXPECT_EQ(before, sharedState());
}

}  // namespace
