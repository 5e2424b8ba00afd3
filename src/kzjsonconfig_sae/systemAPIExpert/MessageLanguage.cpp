/*
 * Maps a Windows locale ID to the index of the translator's message language. Both 0 and 0x409
 * give English, and 0x404 and 0x804 share index 5.
 */
#include "kzjsonconfig_sae/systemAPIExpert/MessageLanguage.h"

namespace kzjsonconfig_sae {

int32_t messageLanguageOfLcid(uint32_t lcid) {
    switch (lcid) {
        case 0:
        case 0x409:
            return 0;  // English
        case 0x40C:
            return 1;  // French
        case 0x407:
            return 2;  // German
        case 0x411:
            return 3;  // Japanese
        case 0x412:
            return 4;  // Korean
        case 0x404:
        case 0x804:
            return 5;  // Simplified Chinese
        default:
            return -1;
    }
}

}  // namespace kzjsonconfig_sae
