#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "kzcom/CkzCS.h"
#include "kzvold/tThreadOwner.h"
#include "sysapix/cache/NotificationHandler.h"
#include "sysapix/expert/Expert.h"

namespace sysapix {

// Stands in for the real expert E until an operation needs it: the identity comes from Info and
// the locale is remembered, so that initialising the plug-in reads no file and starts no thread.
// The first operation that needs E builds it under the lock; every operation after that is
// forwarded unchanged and runs outside the lock.
// Info provides kGUID, kProductName, kVersion and kName; E is built from the handler pointer.
template <class T, class = void>
struct TranslatesWithoutExpert : std::false_type {};
template <class T>
struct TranslatesWithoutExpert<T, std::void_t<decltype(T::translateWithoutExpert(
                                      uint32_t{}, static_cast<std::string*>(nullptr)))>>
    : std::true_type {};

template <class E, class Info>
class DelayedExpert : public Expert {
public:
    // The handler is not owned; the real expert reports item changes to it.
    explicit DelayedExpert(NotificationHandler* handler) : handler_(handler) {}
    DelayedExpert(const DelayedExpert&) = delete;
    DelayedExpert& operator=(const DelayedExpert&) = delete;
    // The real expert goes first (it joins its threads), then the lock. The caller makes no
    // other call meanwhile, so no lock is taken here.
    ~DelayedExpert() override = default;

    void getGUID(_GUID* guid) override {
        if (guid != nullptr) {
            *guid = Info::kGUID;
        }
    }
    std::string getProductName() override { return Info::kProductName; }
    std::string getVersion() override { return Info::kVersion; }
    std::string getName() override { return Info::kName; }

    // Kept for an expert that is built later; handed on at once to one that exists. Held under
    // the lock, so that it cannot overtake a build in progress.
    void setLocale(uint32_t lcid) override {
        Murvel::CkzCSLock hold(lock_);
        if (expert_ != nullptr) {
            expert_->setLocale(lcid);
        }
        locale_ = lcid;
    }

    // The real expert, built on first use. Concurrent first callers wait for one build and
    // share it; a failed build leaves nothing behind, so the next call tries again.
    E* getExpert() {
        Murvel::CkzCSLock hold(lock_);
        if (expert_ == nullptr) {
            // Every thread the real expert starts, and every thread those start, is this
            // expert's own.
            const kzswitch_sae::nKZVOLD000::tThreadOwnerScope owner(ownerId());
            expert_ = createExpert(handler_);
            expert_->setLocale(locale_);
        }
        return expert_.get();
    }

    bool ownsCallingThread() const override {
        return kzswitch_sae::nKZVOLD000::tThreadOwner::current() == ownerId();
    }

    void getItemNames(std::vector<std::string>& names) override {
        getExpert()->getItemNames(names);
    }
    void getAllItemProperties(std::vector<IpqSysPropertyBag4*>& bags) override {
        getExpert()->getAllItemProperties(bags);
    }
    IpqSysPropertyBag4* getItemProperties(const std::string& name) override {
        return getExpert()->getItemProperties(name);
    }
    IpqSysPropertyBag4* getItemPropertiesByTags(const std::string& name,
                                                const std::vector<uint32_t>& tags,
                                                bool asynchronous) override {
        return getExpert()->getItemPropertiesByTags(name, tags, asynchronous);
    }
    void renameItem(const std::string& name, const std::string& newName, int32_t flag,
                    std::string& otherName) override {
        getExpert()->renameItem(name, newName, flag, otherName);
    }
    void validateItemProperties(const std::string& name, const PropertyBagHandle& request,
                                std::set<uint32_t>& accepted, std::string& message) override {
        getExpert()->validateItemProperties(name, request, accepted, message);
    }
    void setItemProperties(const std::string& name, const PropertyBagHandle& request, bool& changed,
                           std::string& message) override {
        getExpert()->setItemProperties(name, request, changed, message);
    }
    void resetItem(const std::string& name, int32_t mode, bool& done,
                   std::string& message) override {
        getExpert()->resetItem(name, mode, done, message);
    }
    void selfTestItem(const std::string& name, uint32_t mode, std::string& message) override {
        getExpert()->selfTestItem(name, mode, message);
    }
    void selfCalibrateItem(const std::string& name, std::string& message) override {
        getExpert()->selfCalibrateItem(name, message);
    }
    std::string queryFirmwareText(const std::string& name, bool flag, uint32_t selector) override {
        return getExpert()->queryFirmwareText(name, flag, selector);
    }
    void updateFirmwareFromImage(const std::string& name, const std::string& first, bool flag,
                                 const std::string& second, kzcom::ComPtr<IUnknown>& image,
                                 bool& outcome) override {
        getExpert()->updateFirmwareFromImage(name, first, flag, second, image, outcome);
    }
    void updateFirmwareToVersion(const std::string& name, const std::string& first, bool flag,
                                 const std::string& version, bool& alreadyCurrent) override {
        getExpert()->updateFirmwareToVersion(name, first, flag, version, alreadyCurrent);
    }
    void submitFirmwareText(const std::string& name, const std::string& text) override {
        getExpert()->submitFirmwareText(name, text);
    }
    void queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                            std::string& message) override {
        getExpert()->queryFirmwareState(name, state, second, message);
    }
    void validateNewItem(const PropertyBagHandle& request, std::set<uint32_t>& used,
                         std::string& message) override {
        getExpert()->validateNewItem(request, used, message);
    }
    IpqSysPropertyBag4* createItem(const PropertyBagHandle& request,
                                   std::string& message) override {
        return getExpert()->createItem(request, message);
    }
    void deleteItem(const std::string& name, uint32_t mode, bool& done,
                    std::string& message) override {
        getExpert()->deleteItem(name, mode, done, message);
    }
    // Builds the real expert when none exists yet, since it translates. When it cannot be
    // built (the very failure being translated may be why), E's translateWithoutExpert(lcid,
    // message) translates instead, where E has one; otherwise the failing build leaves this
    // call in place of the exception being translated.
    int32_t translateCurrentException(std::string* message) override {
        if constexpr (TranslatesWithoutExpert<E>::value) {
            E* expert = nullptr;
            try {
                expert = getExpert();
            } catch (...) {
                // Translated below: the exception in flight is the caller's again.
            }
            if (expert == nullptr) {
                uint32_t lcid = 0;
                {
                    Murvel::CkzCSLock hold(lock_);
                    lcid = locale_;
                }
                return E::translateWithoutExpert(lcid, message);
            }
            return expert->translateCurrentException(message);
        } else {
            return getExpert()->translateCurrentException(message);
        }
    }

protected:
    // The whole real expert, its threads started; throws when it cannot be built.
    virtual std::unique_ptr<E> createExpert(NotificationHandler* handler) {
        return std::make_unique<E>(handler);
    }

private:
    const void* ownerId() const { return static_cast<const Expert*>(this); }

    NotificationHandler* const handler_;
    uint32_t locale_ = 0;
    Murvel::CkzCS lock_;
    std::unique_ptr<E> expert_;
};

}  // namespace sysapix
