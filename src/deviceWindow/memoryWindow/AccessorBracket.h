#pragma once

#include "deviceWindow/memoryWindow/MemoryAccessorInterface.h"

namespace devicewindow {

// One beginRead/endRead or beginWrite/endWrite pair around a group of accessor calls. The end
// call runs at scope exit whenever the begin succeeded, also after a failure in between; it
// reports into a fresh status that is merged into the caller's, so an earlier error stays.
class AccessorBracket {
public:
    enum Direction { kRead, kWrite };

    AccessorBracket(MemoryAccessorInterface& accessor, Direction direction,
                    nKZVOLDS100::tStatus& status)
        : accessor_(accessor), direction_(direction), status_(status) {
        if (status.isError()) {
            return;
        }
        if (direction == kRead) {
            accessor.beginRead(status);
        } else {
            accessor.beginWrite(status);
        }
        open_ = !status.isError();
    }

    ~AccessorBracket() {
        if (!open_) {
            return;
        }
        nKZVOLDS100::tStatus endStatus;
        if (direction_ == kRead) {
            accessor_.endRead(endStatus);
        } else {
            accessor_.endWrite(endStatus);
        }
        status_.merge(endStatus);
    }

    AccessorBracket(const AccessorBracket&) = delete;
    AccessorBracket& operator=(const AccessorBracket&) = delete;

    Direction direction() const { return direction_; }

private:
    MemoryAccessorInterface& accessor_;
    Direction direction_;
    nKZVOLDS100::tStatus& status_;
    bool open_ = false;
};

}  // namespace devicewindow
