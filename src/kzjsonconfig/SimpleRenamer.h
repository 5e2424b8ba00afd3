#pragma once

namespace kzjsonconfig {

class ConfigurationData;
class DeviceEntry;

// Gives entries of a document (normally a transaction's) new aliases; commits nothing.
class SimpleRenamer {
public:
    explicit SimpleRenamer(ConfigurationData* data) : data_(data) {}
    virtual ~SimpleRenamer() = default;

    // Sets the persisted alias of the token's entry. The alias must pass kzcheckname::checkName
    // without spaces. When another entry holds it (ignoring case), that is
    // kzpql::kErrorAliasCollision unless `moveOtherAlias`: then the other entry gets the first
    // free variant of its alias ("PXI1Slot2" -> "PXI1Slot2_1", "Dev_3" -> "Dev_4") and is
    // returned. Otherwise null, also when only the letter case of the entry's own alias changes.
    DeviceEntry* rename(const char* token, const char* newAlias, bool moveOtherAlias);

private:
    ConfigurationData* data_;
};

}  // namespace kzjsonconfig
