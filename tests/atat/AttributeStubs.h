#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "atat/Hooks.h"
#include "atat/Range.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace atat {

// What a hook saw of the attribute when it was called.
template <typename T>
struct Seen {
    std::string hook;
    T desired;
    T coerced;
    bool setByUser;
    bool setInternally;
    bool dirty;
};

template <typename T>
Seen<T> seenBy(const std::string& hook, iattr::AttributeInterface<T>& attribute) {
    return {hook,
            attribute.getDesired(),
            attribute.getCoerced(),
            attribute.isSetByUser(),
            attribute.isSetInternally(),
            attribute.isDirty()};
}

// A thrown kzerr::Exception with the code.
[[noreturn]] inline void raiseCode(int32_t code) {
    kzerr::ErrorBuilder error(code, KZ_ERROR_LOCATION("errorCode"));
    error.raise();
}

// A range that counts its calls and coerces through a function (identity when none).
template <typename T>
class CountingRange : public Range<T> {
public:
    explicit CountingRange(std::function<T(const T&)> coerceFunction = nullptr)
        : coerceFunction_(std::move(coerceFunction)) {}

    T coerce(const T& requested) const override {
        ++coerceCalls;
        return coerceFunction_ ? coerceFunction_(requested) : requested;
    }
    bool equal(const T& lhs, const T& rhs) const override { return lhs == rhs; }

    mutable int coerceCalls = 0;

private:
    std::function<T(const T&)> coerceFunction_;
};

// A getter whose read stores `current`, recording the order of its calls.
template <typename T>
class CountingGetter : public virtual Getter<T> {
public:
    explicit CountingGetter(T initial) : current(std::move(initial)) {}

    void prepare(iattr::AttributeInterface<T>&) override { calls.push_back("prepare"); }
    void read(iattr::AttributeInterface<T>& attribute) override {
        calls.push_back("read");
        attribute.setCoerced(current);
    }

    T current;
    std::vector<std::string> calls;
};

// A setter recording what each hook saw; `failing` names a hook that then runs `failure`.
template <typename T>
class CountingSetter : public virtual Setter<T> {
public:
    void beforeSet(iattr::AttributeInterface<T>& attribute) override {
        record("beforeSet", attribute);
    }
    void beforeReset(iattr::AttributeInterface<T>& attribute) override {
        record("beforeReset", attribute);
    }
    void afterSet(iattr::AttributeInterface<T>& attribute) override {
        record("afterSet", attribute);
    }
    void afterReset(iattr::AttributeInterface<T>& attribute) override {
        record("afterReset", attribute);
    }

    std::vector<std::string> hooks() const {
        std::vector<std::string> names;
        for (const Seen<T>& call : calls) {
            names.push_back(call.hook);
        }
        return names;
    }

    std::vector<Seen<T>> calls;
    std::string failing;
    std::function<void()> failure = [] { raiseCode(static_cast<int32_t>(0xBFFA0010u)); };

private:
    void record(const char* hook, iattr::AttributeInterface<T>& attribute) {
        calls.push_back(seenBy(hook, attribute));
        if (failing == hook) {
            failure();
        }
    }
};

}  // namespace atat
