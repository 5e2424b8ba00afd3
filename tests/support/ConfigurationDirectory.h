#pragma once

#include <filesystem>
#include <string>

#include "kzswitch_sae/ConfigurationDirectory.h"

namespace kztest {

// Makes the plug-in's configuration directory as an installation does (the plug-in never makes
// it) and returns it. In a RELOCATED test it lies below the test's relocation root.
inline std::string makeConfigurationDirectory() {
    const std::string directory = kzswitch_sae::getConfigurationDirectory();
    std::filesystem::create_directories(directory);
    return directory;
}

}  // namespace kztest
