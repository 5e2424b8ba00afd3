/*
 * Turns version texts and parts into the packed Version form and back. parse chooses the dotted or
 * the compact grammar by whether the text holds a dot, then hands the parts to fromParts, which
 * checks their ranges and packs them. format and the phase helpers map phases to letters through
 * one shared table. Each public entry point returns at once when the status already holds an
 * error.
 */
#include "kzRegiTools/Version.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "kzRegiTools/StatusCodes.h"

namespace kzregitools {

// The default-built version stands for no version; parse hands it back for a null or empty text.
const Version kNullVersion;

namespace {

// Indexed by Phase value, so d is 0, a is 1, b is 2 and f is 3; readPhase and letterFromPhase both
// use it.
constexpr char kPhaseLetters[] = {'d', 'a', 'b', 'f'};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of decimal digits at text; false when there is none or it overflows 32 bits.
bool readNumber(const char*& text, uint32_t& value) {
    if (!isDigit(*text)) {
        return false;
    }
    uint64_t accumulated = 0;
    for (; isDigit(*text); ++text) {
        // The sum stays in 64 bits and is checked after each digit, so 4294967296 fails instead of
        // wrapping.
        accumulated = accumulated * 10 + static_cast<uint64_t>(*text - '0');
        if (accumulated > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
    }
    value = static_cast<uint32_t>(accumulated);
    return true;
}

bool readPhase(const char*& text, Version::Phase& phase) {
    for (uint32_t candidate = 0; candidate < sizeof kPhaseLetters; ++candidate) {
        if (*text == kPhaseLetters[candidate]) {
            phase = static_cast<Version::Phase>(candidate);
            ++text;
            return true;
        }
    }
    return false;
}

struct Parts {
    uint32_t majorPart = 0;
    uint32_t minorPart = 0;
    uint32_t updatePart = 0;
    Version::Phase phase = Version::kDevelopment;
    uint32_t build = 0;
};

// number "." number "." number letter number, then the end.
bool readDotted(const char* text, Parts& parts) {
    // For example, 1.2.3b45 gives 1, 2, 3, phase 2 and build 45; a trailing character or a missing
    // part fails.
    return readNumber(text, parts.majorPart) && *text++ == '.' &&
           readNumber(text, parts.minorPart) && *text++ == '.' &&
           readNumber(text, parts.updatePart) && readPhase(text, parts.phase) &&
           readNumber(text, parts.build) && *text == '\0';
}

// Three single digits, a letter, then a number to the end: 100d1 is 1.0.0d1.
bool readCompact(const char* text, Parts& parts) {
    // Five characters is the shortest form: three digits, a letter and one build digit.
    if (std::strlen(text) < 5 || !isDigit(text[0]) || !isDigit(text[1]) || !isDigit(text[2])) {
        return false;
    }
    parts.majorPart = static_cast<uint32_t>(text[0] - '0');
    parts.minorPart = static_cast<uint32_t>(text[1] - '0');
    parts.updatePart = static_cast<uint32_t>(text[2] - '0');
    text += 3;
    return readPhase(text, parts.phase) && readNumber(text, parts.build) && *text == '\0';
}

}  // namespace

void Version::fromParts(Version& version, unsigned majorPart, unsigned minorPart,
                        unsigned updatePart, Phase phase, uint32_t build,
                        nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // Major runs to 255 and minor and update to 15, matching the widths their shifts give them in
    // the packed word.
    if (majorPart > 0xFF || minorPart > 0xF || updatePart > 0xF || phase > kFinal) {
        KZVOLD_SET_STATUS(status, kVersionPartOutOfRange);
        return;
    }
    // Example: 100d1 packs to 1 << 24 with phase 0 and build 1 in the low bits.
    const uint32_t parts =
        majorPart << 24 | minorPart << 20 | updatePart << 16 | static_cast<uint32_t>(phase) << 14;
    // A build above kLargestPackedBuild is kept whole in extendedBuild_ and left out of the packed
    // word; a smaller one is ORed in below the phase.
    if (build > kLargestPackedBuild) {
        version.packed_ = parts;
        version.extendedBuild_ = build;
    } else {
        version.packed_ = parts | build;
    }
}

void Version::parse(Version& version, const char* text, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // Reset first, so a failed parse leaves the null version behind.
    version = kNullVersion;
    if (text == nullptr || *text == '\0') {
        return;
    }
    Parts parts;
    const bool read =
        std::strchr(text, '.') != nullptr ? readDotted(text, parts) : readCompact(text, parts);
    if (!read) {
        KZVOLD_SET_STATUS(status, kVersionTextInvalid);
        return;
    }
    fromParts(version, parts.majorPart, parts.minorPart, parts.updatePart, parts.phase, parts.build,
              status);
}

void Version::format(const Version& version, char (&buffer)[kTextCapacity],
                     nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // 1.0.0d1 formats as "1.0.0d1"; snprintf cuts anything longer to fit the buffer.
    const char letter = letterFromPhase(version.phase(), status);
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u%c%u", version.majorNumber(),
                  version.minorNumber(), version.updateNumber(), letter, version.build());
}

Version::Phase Version::phaseFromLetter(char letter, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return kDevelopment;
    }
    // A one-letter text lets readPhase do the lookup; an unknown letter gives kDevelopment along
    // with the error.
    const char text[] = {letter, '\0'};
    const char* at = text;
    Phase phase = kDevelopment;
    if (!readPhase(at, phase)) {
        KZVOLD_SET_STATUS(status, kVersionTextInvalid);
    }
    return phase;
}

char Version::letterFromPhase(Phase phase, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return '\0';
    }
    // Guards the table index, since phases past kFinal have no letter.
    if (phase > kFinal) {
        KZVOLD_SET_STATUS(status, kVersionTextInvalid);
        return '\0';
    }
    return kPhaseLetters[phase];
}

}  // namespace kzregitools
