// Fuzz harness of the connection-list parser. The first byte picks the parse (connect list,
// disconnect list, path, single name), the rest is the text, cut at its first NUL as a caller's
// C string would be. Refusals are kzerr::Exception; anything else thrown, and any action that
// breaks the parser's promises, aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "sass/inputProcessor/ChannelAPIInputProcessor.h"
#include "sass/topology/Topology.h"

namespace {

const sass::Topology& fuzzTopology() {
    // Names with capitals, digits, a blank inside and a multi-byte letter, so that caseless
    // matching and trimming have something to do.
    static const sass::Topology topology(std::vector<std::string>{
        "ch0", "ch1", "com0", "COM1", "ab0", "a", "b", "x", "two words", "\xC3\x84rger"});
    return topology;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Every action joins at least two channels of the topology, and an explicit path names no
// channel twice.
void checkAction(const sass::ChannelAction& action) {
    const std::vector<sass::ChannelIndex>& path = action.path();
    require(path.size() >= 2);
    for (size_t n = 0; n < path.size(); ++n) {
        require(static_cast<size_t>(path[n]) < fuzzTopology().channelNames.size());
        for (size_t m = 0; action.isExplicit() && m < n; ++m) {
            require(path[m] != path[n]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const sass::ChannelAPIInputProcessor processor(&fuzzTopology());
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* input = text.c_str();
    try {
        switch (data[0] % 4) {
            case 0:
            case 1: {
                const int32_t kind = data[0] % 4;
                for (const sass::ChannelAction& action :
                     processor.parseConnectionList(input, kind)) {
                    require(action.action() == kind);
                    checkAction(action);
                }
                break;
            }
            case 2: {
                const sass::ChannelAction action = processor.parsePath(input);
                require(action.isExplicit() && action.action() == sass::ChannelAction::kConnect);
                checkAction(action);
                break;
            }
            default: {
                const std::string name = processor.validateChannelName(input, 1, "term");
                fuzzTopology().channelNames.indexOf(name.c_str());
                break;
            }
        }
    } catch (const kzerr::Exception&) {
        // A refusal: the parser's normal answer to a malformed text.
    }
    return 0;
}
