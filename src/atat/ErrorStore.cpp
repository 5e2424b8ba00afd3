#include "atat/ErrorStore.h"

#include <algorithm>
#include <cstring>

#include <boost/thread/lock_guard.hpp>

namespace atat {

ErrorStore::~ErrorStore() {
    stored_.release();
}

bool ErrorStore::store(const kzerr::Status& status) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    bool textCopied = true;
    if (!stored_.merge(status, &textCopied)) {
        return false;
    }
    // A status without details still leaves a text, so that the error can be read back.
    if (stored_.json == nullptr && stored_.setJson(nullptr) == nullptr) {
        textCopied = false;
    }
    return textCopied;
}

bool ErrorStore::retrieve(kzerr::Status& out) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    bool textCopied = true;
    return out.merge(stored_, &textCopied) && textCopied;
}

size_t ErrorStore::getAsJson(char* buffer, size_t size) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (stored_.json == nullptr) {
        return 0;
    }
    const size_t needed = std::strlen(stored_.json) + 1;
    if (buffer != nullptr && size != 0) {
        const size_t copied = std::min(size, needed) - 1;
        std::memcpy(buffer, stored_.json, copied);
        buffer[copied] = '\0';
    }
    return needed;
}

std::string ErrorStore::getAsString() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return stored_.json != nullptr ? std::string(stored_.json) : std::string();
}

void ErrorStore::clear() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    stored_.code = 0;
    // Without memory for "{}" the store still reads as cleared by its code.
    stored_.setJson(nullptr);
}

}  // namespace atat
