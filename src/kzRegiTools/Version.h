#pragma once

#include <cstddef>
#include <cstdint>

#include "kzvold/tStatus.h"

namespace kzregitools {

// The version number of a stored layout or a registered object: major.minor.update, a release
// phase and a build. The packed word holds major << 24 | minor << 20 | update << 16 |
// phase << 14 | build for builds up to 16383; a larger build lives in the extended word and
// leaves the packed build bits 0. Storage keeps the packed word alone.
class Version {
public:
    // Ordered d < a < b < f, as they sit in the packed word.
    enum Phase : uint32_t { kDevelopment = 0, kAlpha = 1, kBeta = 2, kFinal = 3 };

    static constexpr uint32_t kLargestPackedBuild = 0x3FFF;
    // Bytes of the buffer that format fills, terminating NUL included.
    static constexpr size_t kTextCapacity = 32;

    constexpr Version() = default;
    constexpr Version(uint32_t packed, uint32_t extendedBuild)
        : packed_(packed), extendedBuild_(extendedBuild) {}

    uint32_t packed() const { return packed_; }
    uint32_t extendedBuild() const { return extendedBuild_; }

    uint32_t majorNumber() const { return packed_ >> 24; }
    uint32_t minorNumber() const { return (packed_ >> 20) & 0xF; }
    uint32_t updateNumber() const { return (packed_ >> 16) & 0xF; }
    Phase phase() const { return static_cast<Phase>((packed_ >> 14) & 0x3); }
    // The extended build when there is one, else the packed build bits.
    uint32_t build() const {
        return extendedBuild_ != 0 ? extendedBuild_ : packed_ & kLargestPackedBuild;
    }

    // Checks the parts (-240026, the version unchanged) and packs them. A build up to 16383
    // leaves the extended word as it was.
    static void fromParts(Version& version, unsigned majorPart, unsigned minorPart,
                          unsigned updatePart, Phase phase, uint32_t build,
                          nKZVOLDS100::tStatus& status);

    // "1.2.3a4" or the compact "123a4"; null or empty gives the null version. Any syntax error
    // is -240008 and leaves the null version.
    static void parse(Version& version, const char* text, nKZVOLDS100::tStatus& status);

    // "%u.%u.%u%c%u"; the text always fits the buffer.
    static void format(const Version& version, char (&buffer)[kTextCapacity],
                       nKZVOLDS100::tStatus& status);

    // 'd', 'a', 'b', 'f' and back; anything else is -240008.
    static Phase phaseFromLetter(char letter, nKZVOLDS100::tStatus& status);
    static char letterFromPhase(Phase phase, nKZVOLDS100::tStatus& status);

private:
    uint32_t packed_ = 0;
    uint32_t extendedBuild_ = 0;
};

// Equal when both words are; ordered by the packed word, then the extended build.
inline bool operator==(const Version& a, const Version& b) {
    return a.packed() == b.packed() && a.extendedBuild() == b.extendedBuild();
}
inline bool operator!=(const Version& a, const Version& b) {
    return !(a == b);
}
inline bool operator<(const Version& a, const Version& b) {
    return a.packed() != b.packed() ? a.packed() < b.packed()
                                    : a.extendedBuild() < b.extendedBuild();
}
inline bool operator>(const Version& a, const Version& b) {
    return b < a;
}

// 0.0.0d0: no version, wherever a version may be absent.
extern const Version kNullVersion;

}  // namespace kzregitools
