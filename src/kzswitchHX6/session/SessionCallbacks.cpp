// The engine's callbacks of the two inherent attributes that the driver session serves itself.

#include <cstdio>
#include <string>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "errors/ScopedStatus.h"
#include "kzhtl/err/Allocator.h"
#include "kzslid/DriverFiles.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/session/Session.h"

namespace kzswitchhx6 {

namespace {

constexpr char kVersionComponent[] = "kzSwitchHX6";
constexpr char kProductDirectory[] = "kz-switch";
// A version line is cut to 99 characters, one less than this size; for example, a 150-character
// line keeps only its first 99.
constexpr size_t kVersionSize = 100;
// snprintf truncates a longer revision to 255 characters and always ends it with a NUL.
constexpr size_t kRevisionSize = 256;

// The version file's text, one line.
std::string driverVersion() {
    kzerr::ScopedStatus status;
    kzhtl::err::String text;
    kzsysq::readProductVersion(kVersionComponent, kProductDirectory, text, status);
    // A failed read or a null text puts a fixed failure message in place of the version, so the
    // revision read itself still succeeds.
    if (status.code < 0 || text.c_str() == nullptr) {
        return "<Failed to get driver specific revision.>";
    }
    std::string version(text.c_str());
    if (version.size() >= kVersionSize) {
        version.resize(kVersionSize - 1);
    }
    // The file ends its line; the revision is one.
    boost::algorithm::trim_right_if(version, boost::algorithm::is_any_of("\r\n"));
    return version;
}

}  // namespace

ViStatus simulateWriteCallback(ViSession vi, ViSession, ViConstString, ViAttr, ViBoolean value) {
    // Only VI_TRUE turns simulation on; any other value, including a nonzero one, turns it off.
    return standardFrame<Session>(vi, [&](Session& session) { session.setSimulate(value == VI_TRUE); });
}

ViStatus simulateReadCallback(ViSession vi, ViSession, ViConstString, ViAttr, ViBoolean* value) {
    return standardFrame<Session>(vi, [&](Session& session) { session.isSimulating(value); });
}

ViStatus driverRevisionReadCallback(ViSession vi, ViSession, ViConstString, ViAttr attributeId,
                                    ViConstString) {
    return standardFrame<Session>(vi, [&](Session& session) {
        char text[kRevisionSize] = {};
        // The compiler part is fixed: "%3.2f" of 1.0 prints "Unknown 1.00".
        std::snprintf(text, sizeof text,
                      "Driver: KZ-SWITCH for SwitchHX6 Device Support %s, Compiler: %s %3.2f",
                      driverVersion().c_str(), "Unknown", 1.0);
        // The text is stored through the wrapper as the attribute's value; the engine's cacheValue
        // argument is not used.
        session.wrapper().SetValInStringCallback(attributeId, text, 0);
    });
}

}  // namespace kzswitchhx6
