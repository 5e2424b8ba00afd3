#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComPtr.h"
#include "sysapi/RefusingItem.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"

namespace sysapix_test {

// Tags of a test item: its name, read from the configuration, and a device reading.
inline constexpr uint32_t kNameTag = 0x10001000;
inline constexpr uint32_t kReadingTag = 0x10002000;

// A device whose reading the test sets; items read it only when asked to update.
struct TestDevice {
    std::atomic<uint32_t> reading{0};
};

// What was done to an item, readable from the test's thread while workers use the item.
struct ItemRecord {
    std::mutex mutex;
    int invalidations = 0;
    int refreshes = 0;
    std::vector<std::vector<uint32_t>> updates;
    std::vector<std::vector<uint32_t>> writtenTags;
    std::vector<std::string> calls;
    std::atomic<int> alive{0};

    void call(const std::string& what) {
        std::lock_guard<std::mutex> hold(mutex);
        calls.push_back(what);
    }
};

// An item serving its name from the configuration (handlesProperty 1) and a device reading
// (handlesProperty 2), which it reads again only in updateProperties. A rename names
// `renamedOther` as the item whose alias had to give way.
class DeviceTestItem final : public RefusingItem {
public:
    DeviceTestItem(std::string name, TestDevice& device, ItemRecord& record,
                   std::string renamedOther = std::string())
        : name_(std::move(name)),
          device_(device),
          record_(record),
          renamedOther_(std::move(renamedOther)) {
        ++record_.alive;
    }
    ~DeviceTestItem() override { --record_.alive; }

    int32_t handlesProperty(uint32_t tag) override {
        return tag == kNameTag ? 1 : tag == kReadingTag ? 2 : 0;
    }
    void invalidate() override {
        std::lock_guard<std::mutex> hold(record_.mutex);
        ++record_.invalidations;
    }
    void refresh() override {
        std::lock_guard<std::mutex> hold(record_.mutex);
        ++record_.refreshes;
    }
    bool updateProperties(const std::vector<uint32_t>& tags) override {
        {
            std::lock_guard<std::mutex> hold(record_.mutex);
            record_.updates.push_back(tags);
        }
        const uint32_t now = device_.reading;
        return cached_.exchange(now) != now;
    }
    void getProperties(kzcom::ComPtr<IpqSysPropertyBag4>& result) override {
        sysapix::throwIfFailed(CpqDynamicPropertyBag::create(result.out()),
                               SYSAPIX_SOURCE_LOCATION());
        const std::wstring name(name_.begin(), name_.end());
        result->SetString(kNameTag, name.c_str());
        result->SetUInt32(kReadingTag, cached_);
    }
    std::string getName() override { return name_; }
    void rename(const std::string& newAlias, uint32_t flags, std::string* otherItem) override {
        record_.call("rename " + newAlias + " " + std::to_string(flags));
        if (!renamedOther_.empty()) {
            *otherItem = renamedOther_;
        }
    }
    void validateProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>& tags,
                            std::set<uint32_t>& accepted, std::string*) override {
        std::lock_guard<std::mutex> hold(record_.mutex);
        record_.writtenTags.push_back(tags);
        accepted.insert(tags.begin(), tags.end());
    }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>& tags, bool* changed,
                       std::string*) override {
        std::lock_guard<std::mutex> hold(record_.mutex);
        record_.writtenTags.push_back(tags);
        *changed = !tags.empty();
    }
    void reset(int32_t mode, bool* outFlag, std::string* message) override {
        record_.call("reset " + std::to_string(mode));
        *outFlag = false;
        *message = "reset";
    }
    void selfTest(uint32_t mode, std::string*) override {
        record_.call("selfTest " + std::to_string(mode));
    }

private:
    std::string name_;
    TestDevice& device_;
    ItemRecord& record_;
    std::string renamedOther_;
    std::atomic<uint32_t> cached_{0};
};

}  // namespace sysapix_test
