#pragma once

#include "kzxlator/Xlator.h"

namespace kzxlator {

class ManagerLibrary;

// How a cached translator is released when its session ends.
class DestroyXlator {
public:
    DestroyXlator() = default;
    DestroyXlator(const DestroyXlator&) = delete;
    DestroyXlator& operator=(const DestroyXlator&) = delete;
    virtual ~DestroyXlator() = default;

    virtual void destroy(xlator* translator) = 0;
};

// A translator of our own registry: through its own destroy member.
class DestroyLocalXlator : public DestroyXlator {
public:
    void destroy(xlator* translator) override;
};

// A translator of the translator-manager library: handed back to the manager.
class DestroyExportedXlator : public DestroyXlator {
public:
    explicit DestroyExportedXlator(ManagerLibrary& manager) : manager_(manager) {}
    void destroy(xlator* translator) override;

private:
    ManagerLibrary& manager_;
};

}  // namespace kzxlator
