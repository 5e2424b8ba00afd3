#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "atat/AttributeErrors.h"
#include "atat/AttributeInterfaces.h"
#include "atat/Authorship.h"
#include "atat/Hooks.h"
#include "atat/NullObjects.h"
#include "atat/Range.h"
#include "errors/Exception.h"

namespace atat {

// One value a session exposes (an identifier with a channel name, or "" for the device): the
// default it was built with, the value last asked for (desired) and the value in force after
// the range (coerced), with who wrote it last and whether it changed since last cleared.
// The hooks are never owned; null ones are replaced by the shared null objects. No lock: the
// owner serialises access.
template <typename T>
class Attribute : public virtual iattr::AttributeInterface<T> {
public:
    Attribute(int32_t id, const char* channelName, bool initiallyDirty, const T& defaultValue,
              Range<T>* range, Getter<T>* getter, Setter<T>* setter)
        : id_(id),
          channelName_(channelName != nullptr ? channelName : ""),
          dirty_(initiallyDirty),
          defaultValue_(defaultValue),
          desiredValue_(defaultValue),
          coercedValue_(defaultValue),
          range_(range != nullptr ? range : &nullRange<T>()),
          getter_(getter != nullptr ? getter : &nullGetter<T>()),
          setter_(setter != nullptr ? setter : &nullSetter<T>()) {}

    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;

    iattr::AttributeInterface<T>& asAttributeInterface() override { return *this; }
    ~Attribute() override = default;

    int32_t getId() const override { return id_; }
    const char* getChannelName() const override { return channelName_.c_str(); }
    virtual int32_t getAuthorship() const { return authorship_; }
    bool isSetByUser() const override { return authorship_ == kAuthorshipUser; }
    bool isSetInternally() const override { return authorship_ == kAuthorshipInternal; }
    bool isDirty() const override { return dirty_; }
    void setDirty(bool dirty) override { dirty_ = dirty; }

    void reset() override {
        applyValue(defaultValue_, kAuthorshipDefault, &Setter<T>::beforeReset,
                   &Setter<T>::afterReset);
    }

    // A write by the system itself: no hooks.
    void setDesired(const T& value) override {
        applyValue(value, kAuthorshipInternal, nullptr, nullptr);
    }

    // Stores the value in force only; for getters and setters that know it better.
    void setCoerced(const T& value) override { coercedValue_ = value; }

    T getDesired() const override { return desiredValue_; }
    T getCoerced() const override { return coercedValue_; }
    T getDefault() const override { return defaultValue_; }

    void doSetValue(const T& value) override {
        applyValue(value, kAuthorshipUser, &Setter<T>::beforeSet, &Setter<T>::afterSet);
    }

    T doGetValue() override {
        getter_->prepare(*this);
        getter_->read(*this);
        return coercedValue_;
    }

    T doGetDesiredValue() const override { return desiredValue_; }

private:
    using Hook = void (Setter<T>::*)(iattr::AttributeInterface<T>&);

    // The one write path. A before-hook that throws leaves everything as it was; a failure
    // after it (range or after-hook) restores the previous values and marks the attribute
    // dirty, since the device may already have seen part of the change.
    void applyValue(const T& value, int32_t authorship, Hook before, Hook after) {
        const int32_t previousAuthorship = authorship_;
        T previousDesired = desiredValue_;
        T previousCoerced = coercedValue_;
        if (before != nullptr) {
            (setter_->*before)(*this);
        }
        try {
            // Exact comparison: NaN is always a change, and text differing only in case too.
            if (!(value == desiredValue_) || authorship != authorship_) {
                desiredValue_ = value;
                coercedValue_ = coerce(value);
                authorship_ = authorship;
                setDirty(true);
            }
            if (after != nullptr) {
                (setter_->*after)(*this);
            }
        } catch (const std::exception&) {
            authorship_ = previousAuthorship;
            desiredValue_ = std::move(previousDesired);
            coercedValue_ = std::move(previousCoerced);
            setDirty(true);
            throw;
        }
    }

    T coerce(const T& value) const {
        try {
            return range_->coerce(value);
        } catch (kzerr::Exception& error) {
            addAttributeToError(error, id_, channelName_.c_str());
            throw;
        }
    }

    int32_t authorship_ = kAuthorshipDefault;
    int32_t id_;
    std::string channelName_;
    bool dirty_;
    T defaultValue_;
    T desiredValue_;
    T coercedValue_;
    Range<T>* range_;
    Getter<T>* getter_;
    Setter<T>* setter_;
};

extern template class Attribute<int32_t>;
extern template class Attribute<double>;
extern template class Attribute<bool>;
extern template class Attribute<std::string>;

}  // namespace atat
