#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "atut/Multiton.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/TopologyFactory.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace topotest {

// The fixture files: <kFixtures>/<model>/<rest>.top and <kFixtures>/<model>/<model>.shw.
inline const std::string kFixtures = KZ_TOPOLOGY_FIXTURES;

// Set while the current thread runs ObservedTopologyFactory::create.
inline thread_local bool tInsideTopologyBuild = false;

// Lays the files of a name out like the installation does, below a folder of the test's choice,
// and records every question it is asked.
class DirectoryLocator : public sass::TopologyFilePathsInterface {
public:
    enum class File { kTopology, kRelayNames };
    struct Call {
        File file;
        std::string topologyName;
        bool insideTopologyBuild;
    };

    explicit DirectoryLocator(std::string root) : root_(std::move(root)) {}

    std::string topologyFilePath(const char* topologyName) override {
        record(File::kTopology, topologyName);
        const std::string name(topologyName);
        const size_t slash = name.find('/');
        return root_ + "/" + name.substr(0, slash) + "/" + name.substr(slash + 1) + ".top";
    }

    std::string hardwareFilePath(const char* topologyName) override {
        record(File::kRelayNames, topologyName);
        const std::string model =
            std::string(topologyName).substr(0, std::string(topologyName).find('/'));
        return root_ + "/" + model + "/" + model + ".shw";
    }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    int count(File file, const std::string& topologyName) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int result = 0;
        for (const Call& call : calls_) {
            result += call.file == file && call.topologyName == topologyName ? 1 : 0;
        }
        return result;
    }

private:
    void record(File file, const char* topologyName) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(Call{file, topologyName, tInsideTopologyBuild});
    }

    std::string root_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// A topology factory that marks the thread while it builds.
class ObservedTopologyFactory : public sass::TopologyFactory {
public:
    using sass::TopologyFactory::TopologyFactory;

    sass::Topology* create(const std::string& topologyName) override {
        struct Mark {
            Mark() { tInsideTopologyBuild = true; }
            ~Mark() { tInsideTopologyBuild = false; }
        } mark;
        return sass::TopologyFactory::create(topologyName);
    }
};

// Locator, factories and caches wired like the library's process-wide objects, over a folder.
struct TopologyChain {
    explicit TopologyChain(const std::string& root = kFixtures) : locator(root) {}

    DirectoryLocator locator;
    sass::RelayInformationFactory relayFactory{&locator};
    atut::Multiton<sass::RelayInformationFactory> relayCache{&relayFactory};
    ObservedTopologyFactory topologyFactory{&locator, &relayCache};
    atut::Multiton<sass::TopologyFactory> topologyCache{&topologyFactory};
};

}  // namespace topotest
