#pragma once

#include "errors/Status.h"
#include "kzvold/tStatus.h"

namespace kzslid {

// A platform status for one platform call made on behalf of a status record: it starts with the
// record's error (so that the call does nothing) and hands a new failure back on destruction.
class PlatformStatusBridge {
public:
    explicit PlatformStatusBridge(kzerr::Status& status) : status_(status) {
        if (status.isError()) {
            platform_.code = status.code;
        }
    }
    ~PlatformStatusBridge() {
        if (platform_.isError() && !status_.isError()) {
            nKZVOLDS100::tStatus::toJson(platform_, status_);
        }
    }
    PlatformStatusBridge(const PlatformStatusBridge&) = delete;
    PlatformStatusBridge& operator=(const PlatformStatusBridge&) = delete;

    nKZVOLDS100::tStatus& platform() { return platform_; }

private:
    kzerr::Status& status_;
    nKZVOLDS100::tStatus platform_;
};

}  // namespace kzslid
