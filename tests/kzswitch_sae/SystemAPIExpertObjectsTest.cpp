// The switch expert's composition root over the stand-in driver, with the standard directories
// moved below the test's relocation root and no PXI query library on the loader path.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kzdriver/StandinDriver.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceEntry.h"
#include "kzswitch_sae/SystemAPIExpertObjects.h"
#include "kzsysq/SysqWrapper_Linux.h"
#include "support/ConfigurationDirectory.h"

namespace {

TEST(SystemAPIExpertObjectsTest, LoadsTheSharedFileWithTheDriversModulesAndNoPxiLibrary) {
    // The test sets no stand-in on the loader path, so only a PXI query library installed on
    // this machine can load; the fallback naming cannot be seen then.
    if (void* installed = ::dlopen("libkzqpxi.so.1", RTLD_LAZY | RTLD_LOCAL)) {
        ::dlclose(installed);
        GTEST_SKIP() << "a PXI query library is installed on this machine";
    }
    const std::string directory = kztest::makeConfigurationDirectory();
    std::filesystem::remove(directory + "/kzswitch.config");
    kzdriver::DeviceTree tree;
    kzdriver::ModuleDescription module;
    module.model = 6621;
    tree.addModule(module);

    kzswitch_sae::SystemAPIExpertObjects objects;

    EXPECT_EQ(objects.configurationDirectory,
              kzsysq::SysqWrapper_Linux().sharedstatedir() + "/kz-switch/kzswitch");
    EXPECT_EQ(objects.configurationFilePath, objects.configurationDirectory + "/kzswitch.config");
    EXPECT_TRUE(std::filesystem::is_regular_file(objects.configurationFilePath));
    ASSERT_EQ(objects.watchedInterfaceNames.size(), 1u);
    EXPECT_EQ(std::string(objects.watchedInterfaceNames[0]), "kzhx6_driver_kzhx6");

    // Without the PXI query library the module is named by the fallback base.
    EXPECT_LT(objects.pxiLibraryStatus.code, 0);
    const auto snapshot = objects.configuration.snapshot();
    ASSERT_EQ(snapshot->deviceEntries().size(), 1u);
    const kzjsonconfig::DeviceEntry& entry = *snapshot->deviceEntries().begin()->second;
    EXPECT_EQ(entry.getString(kzjsonconfig::keys::alias, kzjsonconfig::kPersistentStorage),
              "Switch1");
    EXPECT_EQ(objects.modelMapper.getModelName(30447), "KZ PXIe-6620");
    EXPECT_EQ(objects.itemFactory.listItemNames().size(), 1u);
}

}  // namespace
