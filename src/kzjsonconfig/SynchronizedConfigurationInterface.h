#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kzjsonconfig/UpdateableInterface.h"

namespace kzjsonconfig {

class ConfigurationData;

// The plug-in's one shared view of the device configuration: the last known document, and the
// changes of it for one consumer thread.
class SynchronizedConfigurationInterface : public UpdateableInterface {
public:
    // Change kind (1 added, 2 removed, 3 changed) to the tokens of that kind.
    using ChangeSet = std::map<int, std::vector<std::string>>;

    // Blocks until the configuration changed (true, with the changes) or the object is stopped
    // (false). One consumer at a time.
    virtual bool waitForChanges(ChangeSet& changes) = 0;
    // Asks the consumer to read the file again; returns at once.
    virtual void requestUpdate() = 0;
    // Final: the consumer's wait returns false, now or at its next call.
    virtual void stop() = 0;
    // A deep copy of the current document.
    virtual std::unique_ptr<ConfigurationData> snapshot() = 0;
};

}  // namespace kzjsonconfig
