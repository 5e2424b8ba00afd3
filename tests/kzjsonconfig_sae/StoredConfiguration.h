#pragma once

#include <memory>
#include <string>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig_sae/SnapshotSource.h"

namespace kzjsonconfig_sae {

// Walks no device.
class NoDevices : public kzjsonconfig::DeviceIteratorFactoryInterface {
public:
    std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> createIterator() const override {
        return std::make_unique<kztest::MemoryDeviceIterator>();
    }
};

// A configuration file below TMPDIR and a shared configuration that starts with the same
// entries, for objects that read snapshots and write through transactions.
class StoredConfiguration {
public:
    // Adds the entry to the file and to the shared configuration.
    void add(const char* token, const char* persisted, const char* volatileSection) {
        kztest::MemoryDeviceIterator none;
        kzjsonconfig::Configuration transaction(&file, &none, nullptr, nullptr);
        kztest::addEntry(transaction.data(), token, persisted, volatileSection);
        transaction.commit();
        source.add(token, persisted, volatileSection);
    }
    std::string fileText() const { return kztest::readFile(folder.file("kzswitch.config")); }

    kztest::TemporaryFolder folder;
    kzjsonconfig::LockableFile file{folder.file("kzswitch.config").c_str(), true};
    SnapshotSource source;
    NoDevices devices;
};

}  // namespace kzjsonconfig_sae
