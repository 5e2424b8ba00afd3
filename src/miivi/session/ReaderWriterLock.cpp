#include "miivi/session/ReaderWriterLock.h"

namespace miivi {

ReaderWriterLock::ReaderWriterLock()
    : mutex_(creation_.status), writer_(1, creation_.status) {
    nKZVOLDS100::tStatus::throwIfFailed(creation_.status);
}

void ReaderWriterLock::lockRead() {
    atut::RecursiveMutexLock guard(mutex_);
    if (readers_++ == 0) {
        writer_.wait();
    }
}

void ReaderWriterLock::unlockRead() {
    atut::RecursiveMutexLock guard(mutex_);
    if (--readers_ == 0) {
        writer_.post();
    }
}

}  // namespace miivi
