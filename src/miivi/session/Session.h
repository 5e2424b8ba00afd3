#pragma once

#include <cstdint>
#include <memory>

#include <boost/core/noncopyable.hpp>

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

class SessionInterface {
public:
    virtual ~SessionInterface() = default;
    virtual int32_t getLanguage() const = 0;
    virtual bool getHostFlag() const = 0;
    virtual IviWrapperInterface& getIviWrapper() = 0;
};

// The framework part of a driver session: its engine wrapper (owned; the engine session itself
// is disposed of by close, not here), its message language and whether it serves the graphical
// host.
class Session : public SessionInterface, private boost::noncopyable {
public:
    Session(std::unique_ptr<IviWrapperInterface> wrapper, int32_t language, bool hostFlag)
        : wrapper_(std::move(wrapper)), language_(language), hostFlag_(hostFlag) {}

    int32_t getLanguage() const override { return language_; }
    bool getHostFlag() const override { return hostFlag_; }
    IviWrapperInterface& getIviWrapper() override { return *wrapper_; }

private:
    std::unique_ptr<IviWrapperInterface> wrapper_;
    int32_t language_;
    bool hostFlag_;
};

}  // namespace miivi
