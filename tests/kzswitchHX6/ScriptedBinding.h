/*
 * Provides a core session that logs each attribute get and set, and each resistance measurement,
 * into calls before forwarding the call to the core wrapper. measureResistance can instead be
 * answered with a value the test sets. ScriptedFactory creates these bindings for simulated
 * sessions and keeps a raw pointer to the newest one, so a test can reach the binding that a
 * driver session owns. That pointer is only usable while the owning session lives, since ownership
 * goes to whoever takes the returned unique_ptr.
 */
#pragma once

// A simulated core session that records what the driver hands it for attributes and can be
// told what a resistance measurement gives; everything else is the core library's own.

#include <optional>
#include <string>
#include <vector>

#include "kzswitchHX6/kzhx6binding/Kzhx6SessionedWrapper.h"
#include "kzswitchHX6/session/HX6SessionFactory.h"

namespace kztest {

// attributeId and bufferSize stay 0 for calls that have neither, such as measureResistance.
struct BindingCall {
    std::string operation;
    std::optional<std::string> channel;  // empty for a null channel name
    int32_t attributeId = 0;
    size_t bufferSize = 0;
};

class ScriptedBinding : public kzswitchhx6::Kzhx6SessionedWrapper {
public:
    // The null resource is given the type char* so the call selects the base constructor that
    // takes one.
    explicit ScriptedBinding(const char* topology)
        : kzswitchhx6::Kzhx6SessionedWrapper(static_cast<char*>(nullptr), topology) {}

    std::vector<BindingCall> calls;
    // When set, measureResistance writes this value instead of asking the core session.
    std::optional<double> resistance;

    // Logged in both cases, so a test can count measurements whether they were scripted or not.
    void measureResistance(double* ohms) override {
        calls.push_back({"measureResistance", std::nullopt, 0, 0});
        if (resistance) {
            *ohms = *resistance;
            return;
        }
        Kzhx6SessionedWrapper::measureResistance(ohms);
    }
    void getAttributeInt32(const char* channel, int32_t id, int32_t* value) override {
        record("getAttributeInt32", channel, id);
        Kzhx6SessionedWrapper::getAttributeInt32(channel, id, value);
    }
    void setAttributeInt32(const char* channel, int32_t id, int32_t value) override {
        record("setAttributeInt32", channel, id);
        Kzhx6SessionedWrapper::setAttributeInt32(channel, id, value);
    }
    void getAttributeDouble(const char* channel, int32_t id, double* value) override {
        record("getAttributeDouble", channel, id);
        Kzhx6SessionedWrapper::getAttributeDouble(channel, id, value);
    }
    void setAttributeDouble(const char* channel, int32_t id, double value) override {
        record("setAttributeDouble", channel, id);
        Kzhx6SessionedWrapper::setAttributeDouble(channel, id, value);
    }
    void getAttributeBoolean(const char* channel, int32_t id, bool* value) override {
        record("getAttributeBoolean", channel, id);
        Kzhx6SessionedWrapper::getAttributeBoolean(channel, id, value);
    }
    void setAttributeBoolean(const char* channel, int32_t id, bool value) override {
        record("setAttributeBoolean", channel, id);
        // Holds the bool as the binding received it, after the driver's conversion from ViBoolean.
        lastBoolean = value;
        Kzhx6SessionedWrapper::setAttributeBoolean(channel, id, value);
    }
    void getAttributeString(const char* channel, int32_t id, char* buffer, size_t bufferSize,
                            size_t* needed) override {
        record("getAttributeString", channel, id, bufferSize);
        Kzhx6SessionedWrapper::getAttributeString(channel, id, buffer, bufferSize, needed);
    }
    void setAttributeString(const char* channel, int32_t id, const char* value) override {
        record("setAttributeString", channel, id);
        Kzhx6SessionedWrapper::setAttributeString(channel, id, value);
    }

    // Empty until setAttributeBoolean runs. Tests reset it so that "not written" stays distinct
    // from "written false".
    std::optional<bool> lastBoolean;

private:
    // A null channel becomes nullopt, so a null name and an empty name are logged differently.
    void record(const char* operation, const char* channel, int32_t id, size_t size = 0) {
        calls.push_back({operation,
                         channel != nullptr ? std::optional<std::string>(channel) : std::nullopt,
                         id, size});
    }
};

// Opens simulated sessions without a device as ScriptedBinding and keeps a pointer to the last.
class ScriptedFactory : public kzswitchhx6::HX6SessionFactory {
public:
    // The resource argument is ignored. last is overwritten on every call and is not cleared when
    // the session that owns the binding goes away.
    std::unique_ptr<kzswitchhx6::Kzhx6SessionedWrapper> createSimulatedSession(
        char*, const char* topology) override {
        auto binding = std::make_unique<ScriptedBinding>(topology);
        last = binding.get();
        return binding;
    }

    ScriptedBinding* last = nullptr;
};

}  // namespace kztest
