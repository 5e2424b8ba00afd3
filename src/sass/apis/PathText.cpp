/*
 * Writes a path as text by looking up each channel's name, so every inner channel's name appears
 * twice, once ending a hop and once starting the next.
 */
#include "sass/apis/PathText.h"

namespace sass {

std::string formatPathText(const std::vector<ChannelIndex>& path, const NameIndexMap& names) {
    std::string text;
    for (size_t hop = 1; hop < path.size(); ++hop) {
        if (hop > 1) {
            text += ',';
        }
        text += names.nameOf(path[hop - 1]);
        text += "->";
        text += names.nameOf(path[hop]);
    }
    return text;
}

}  // namespace sass
