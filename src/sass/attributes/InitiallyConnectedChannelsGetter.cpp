/*
 * Builds the text anew on every read, walking the stored pairs in the map's iteration order.
 */
#include "sass/attributes/InitiallyConnectedChannelsGetter.h"

namespace sass {

void InitiallyConnectedChannelsGetter::read(iattr::AttributeInterface<std::string>& attribute) {
    std::string text;
    for (const auto& entry : pairs_) {
        // A separator goes only between entries, so an empty map yields an empty text.
        if (!text.empty()) {
            text += ',';
        }
        text += topology_->channelNames.nameOf(entry.first.lower);
        text += "->";
        text += topology_->channelNames.nameOf(entry.first.upper);
    }
    attribute.setCoerced(text);
}

}  // namespace sass
