/*
 * Provides an expert whose every operation returns at once with nothing done. Methods with a
 * return value give an empty string, a null bag pointer or zero. Methods that report through
 * out-parameters leave them exactly as the caller passed them in. A test derives from it and
 * overrides only the calls it inspects, so a caller that reads an out-parameter after an
 * unoverridden call sees its own starting value. There is no shared state, and the calls may come
 * in any order.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sysapix/expert/Expert.h"

namespace sysapix {

// An expert that does nothing and answers empty results; tests override what they look at.
class StubExpert : public Expert {
public:
    void getGUID(_GUID*) override {}
    std::string getProductName() override { return std::string(); }
    std::string getVersion() override { return std::string(); }
    std::string getName() override { return std::string(); }
    void getItemNames(std::vector<std::string>&) override {}
    void getAllItemProperties(std::vector<IpqSysPropertyBag4*>&) override {}
    // Returns null for every name, so code under test that reads the bag must handle a null result
    // when this is not overridden.
    IpqSysPropertyBag4* getItemProperties(const std::string&) override { return nullptr; }
    IpqSysPropertyBag4* getItemPropertiesByTags(const std::string&, const std::vector<uint32_t>&,
                                                bool) override {
        return nullptr;
    }
    void setLocale(uint32_t) override {}
    // The message string is left untouched, so a caller that checks it for emptiness sees whatever
    // it held before the call.
    void renameItem(const std::string&, const std::string&, int32_t, std::string&) override {}
    void validateItemProperties(const std::string&, const PropertyBagHandle&, std::set<uint32_t>&,
                                std::string&) override {}
    void setItemProperties(const std::string&, const PropertyBagHandle&, bool&,
                           std::string&) override {}
    void resetItem(const std::string&, int32_t, bool&, std::string&) override {}
    void selfTestItem(const std::string&, uint32_t, std::string&) override {}
    void selfCalibrateItem(const std::string&, std::string&) override {}
    std::string queryFirmwareText(const std::string&, bool, uint32_t) override {
        return std::string();
    }
    // Neither the `ComPtr` nor the `bool` out-parameter is written, so both keep the values the
    // caller gave them.
    void updateFirmwareFromImage(const std::string&, const std::string&, bool, const std::string&,
                                 kzcom::ComPtr<IUnknown>&, bool&) override {}
    void updateFirmwareToVersion(const std::string&, const std::string&, bool, const std::string&,
                                 bool&) override {}
    void submitFirmwareText(const std::string&, const std::string&) override {}
    void queryFirmwareState(const std::string&, int32_t&, int32_t&, std::string&) override {}
    void validateNewItem(const PropertyBagHandle&, std::set<uint32_t>&, std::string&) override {}
    IpqSysPropertyBag4* createItem(const PropertyBagHandle&, std::string&) override {
        return nullptr;
    }
    void deleteItem(const std::string&, uint32_t, bool&, std::string&) override {}
    // Answers zero and leaves the text untouched, whatever exception is current or even when none
    // is.
    int32_t translateCurrentException(std::string*) override { return 0; }
};

}  // namespace sysapix
