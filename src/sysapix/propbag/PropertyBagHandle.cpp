#include "sysapix/propbag/PropertyBagHandle.h"

#include "kzcom/CkzBStr.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/WideText.h"

namespace sysapix {

namespace {
// The service's documented throw sites of the bag handle.
constexpr SourceLocation kNoBagSite{__FILE__, 39, kDriverComponent};
constexpr SourceLocation kSetStringSite{__FILE__, 285, kDriverComponent};
constexpr SourceLocation kReadSite{__FILE__, 298, kDriverComponent};
}  // namespace

PropertyBagHandle& PropertyBagHandle::operator=(const PropertyBagHandle& other) {
    if (&other != this) {
        IpqSysPropertyBag4* previous = bag_;
        bag_ = nullptr;
        if (other.bag_ != nullptr) {
            attach(other.bag_);
        }
        if (previous != nullptr) {
            previous->Release();
        }
    }
    return *this;
}

void PropertyBagHandle::attach(IpqSysPropertyBag4* bag) {
    if (bag == nullptr) {
        throw UnexpectedException(kNoBagSite);
    }
    bag->AddRef();
    reset();
    bag_ = bag;
}

void PropertyBagHandle::reset() {
    if (bag_ != nullptr) {
        bag_->Release();
        bag_ = nullptr;
    }
}

std::string PropertyBagHandle::getString(uint32_t tag) const {
    CkzBStr text;
    const HRESULT result = bag_->GetString(tag, &text);
    throwIfFailed(result, kReadSite);
    return result == 0 ? wideToUtf8(text.get()) : std::string();
}

uint32_t PropertyBagHandle::getUInt32(uint32_t tag) const {
    uint32_t value = 0;
    throwIfFailed(bag_->GetUInt32(tag, &value), kReadSite);
    return value;
}

int32_t PropertyBagHandle::getInt32(uint32_t tag) const {
    int32_t value = 0;
    throwIfFailed(bag_->GetInt32(tag, &value), kReadSite);
    return value;
}

bool PropertyBagHandle::getBool(uint32_t tag) const {
    int32_t value = 0;
    throwIfFailed(bag_->GetBool(tag, &value), kReadSite);
    return value != 0;
}

void PropertyBagHandle::setString(uint32_t tag, const std::string& text) const {
    throwIfFailed(bag_->SetString(tag, utf8ToWideString(text).c_str()), kSetStringSite);
}

BagHandle bagHandleOf(IUnknown* object) {
    void* bag = nullptr;
    if (object == nullptr ||
        object->QueryInterface(kIID_IpqSysPropertyBag4, &bag) != 0 || bag == nullptr) {
        throw UnexpectedException(kNoBagSite);
    }
    auto* typed = static_cast<IpqSysPropertyBag4*>(bag);
    BagHandle handle;
    try {
        handle.attach(typed);
    } catch (...) {
        typed->Release();
        throw;
    }
    typed->Release();
    return handle;
}

}  // namespace sysapix
