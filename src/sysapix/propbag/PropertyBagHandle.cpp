/*
 * Wraps a property bag interface pointer in a handle that owns one reference, and turns each
 * failing bag call into a C++ exception. Every read, write and remove passes its HRESULT to
 * throwIfFailed with a SourceLocation that site() builds from a fixed line constant and the
 * handle's component. attach and reset manage the owned reference, and the copy members and
 * bagHandleOf build on them. Calls other than attach and reset need an attached bag, since they
 * use bag_ directly.
 */
#include "sysapix/propbag/PropertyBagHandle.h"

#include "kzcom/CkzBStr.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/WideText.h"

namespace sysapix {

namespace {
// The fixed lines that name the handle's throw sites in every build.
constexpr int32_t kNoBagLine = 39;
constexpr int32_t kRemoveLine = 188;
constexpr int32_t kWriteLine = 285;
constexpr int32_t kReadLine = 298;
constexpr int32_t kIndexLine = 306;
}  // namespace

PropertyBagHandle::PropertyBagHandle(IpqSysPropertyBag4* bag, const char* component)
    : component_(component) {
    attach(bag);
}

// Copying an empty handle gives an empty handle instead of the null-bag exception that attach
// would raise.
PropertyBagHandle::PropertyBagHandle(const PropertyBagHandle& other)
    : component_(other.component_) {
    if (other.bag_ != nullptr) {
        attach(other.bag_);
    }
}

PropertyBagHandle& PropertyBagHandle::operator=(const PropertyBagHandle& other) {
    if (&other != this) {
        // The old pointer is detached before attach and released only afterwards, because attach
        // would otherwise release it through reset. When both handles hold the same bag, the
        // AddRef also lands before the Release, so the count never touches zero.
        IpqSysPropertyBag4* previous = bag_;
        bag_ = nullptr;
        component_ = other.component_;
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
        throw UnexpectedException(site(kNoBagLine));
    }
    // AddRef comes before reset so that attaching the bag already held does not drop its last
    // reference and destroy it first.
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
    throwIfFailed(result, site(kReadLine));
    // Answers at or above zero pass throwIfFailed, but only S_OK yields converted text, so S_FALSE
    // gives an empty string.
    return result == 0 ? wideToUtf8(text.get()) : std::string();
}

uint32_t PropertyBagHandle::getUInt32(uint32_t tag) const {
    uint32_t value = 0;
    throwIfFailed(bag_->GetUInt32(tag, &value), site(kReadLine));
    return value;
}

int32_t PropertyBagHandle::getInt32(uint32_t tag) const {
    int32_t value = 0;
    throwIfFailed(bag_->GetInt32(tag, &value), site(kReadLine));
    return value;
}

bool PropertyBagHandle::getBool(uint32_t tag) const {
    int32_t value = 0;
    throwIfFailed(bag_->GetBool(tag, &value), site(kReadLine));
    return value != 0;
}

void PropertyBagHandle::setString(uint32_t tag, const std::string& text) const {
    throwIfFailed(bag_->SetString(tag, utf8ToWideString(text).c_str()), site(kWriteLine));
}

uint32_t PropertyBagHandle::tagAt(uint32_t baseTag, uint32_t index, uint32_t lastIndex) const {
    // For a ListProperty, lastIndex is 0xFFE: index 3 of base N gives N+3, and index 0xFFF throws.
    // For a ValueProperty only index 0 passes.
    if (index > lastIndex) {
        throw FailException(site(kIndexLine));
    }
    return baseTag + index;
}

void PropertyBagHandle::set(uint32_t tag, bool value) const {
    throwIfFailed(bag_->SetBool(tag, value ? 1 : 0), site(kWriteLine));
}

void PropertyBagHandle::set(uint32_t tag, int32_t value) const {
    throwIfFailed(bag_->SetInt32(tag, value), site(kWriteLine));
}

void PropertyBagHandle::set(uint32_t tag, uint32_t value) const {
    throwIfFailed(bag_->SetUInt32(tag, value), site(kWriteLine));
}

void PropertyBagHandle::set(uint32_t tag, double value) const {
    throwIfFailed(bag_->SetDouble(tag, value), site(kWriteLine));
}

void PropertyBagHandle::set(uint32_t tag, const _GUID& value) const {
    throwIfFailed(bag_->SetGUID(tag, value), site(kWriteLine));
}

void PropertyBagHandle::set(uint32_t tag, const std::string& text) const { setString(tag, text); }

void PropertyBagHandle::set(uint32_t tag, const pqSysAttrTimestampUTC& value) const {
    throwIfFailed(bag_->SetTimestamp(tag, &value), site(kWriteLine));
}

namespace {

template <class T, class Bag>
T read(Bag* bag, HRESULT (Bag::*get)(uint32_t, T*), uint32_t tag, const SourceLocation& site) {
    T value{};
    throwIfFailed((bag->*get)(tag, &value), site);
    return value;
}

}  // namespace

template <>
bool PropertyBagHandle::get<bool>(uint32_t tag) const {
    return getBool(tag);
}

template <>
int32_t PropertyBagHandle::get<int32_t>(uint32_t tag) const {
    return getInt32(tag);
}

template <>
uint32_t PropertyBagHandle::get<uint32_t>(uint32_t tag) const {
    return getUInt32(tag);
}

template <>
double PropertyBagHandle::get<double>(uint32_t tag) const {
    return read<double, IpqSysPropertyBag>(bag_, &IpqSysPropertyBag::GetDouble, tag,
                                           site(kReadLine));
}

template <>
_GUID PropertyBagHandle::get<_GUID>(uint32_t tag) const {
    return read<_GUID, IpqSysPropertyBag>(bag_, &IpqSysPropertyBag::GetGUID, tag,
                                          site(kReadLine));
}

template <>
std::string PropertyBagHandle::get<std::string>(uint32_t tag) const {
    return getString(tag);
}

template <>
pqSysAttrTimestampUTC PropertyBagHandle::get<pqSysAttrTimestampUTC>(uint32_t tag) const {
    return read<pqSysAttrTimestampUTC, IpqSysPropertyBag3>(bag_, &IpqSysPropertyBag3::GetTimestamp,
                                                           tag, site(kReadLine));
}

void PropertyBagHandle::remove(uint32_t tag) const {
    throwIfFailed(bag_->Remove(tag), site(kRemoveLine));
}

BagHandle bagHandleOf(IUnknown* object) {
    void* bag = nullptr;
    if (object == nullptr ||
        object->QueryInterface(kIID_IpqSysPropertyBag4, &bag) != 0 || bag == nullptr) {
        throw UnexpectedException(
            SourceLocation{kPropertyBagHandleFile, kNoBagLine, kDriverComponent});
    }
    auto* typed = static_cast<IpqSysPropertyBag4*>(bag);
    BagHandle handle;
    try {
        handle.attach(typed);
    } catch (...) {
        typed->Release();
        throw;
    }
    // QueryInterface added a reference of its own and attach took another, so this one is released
    // on both the success and the failure path.
    typed->Release();
    return handle;
}

}  // namespace sysapix
