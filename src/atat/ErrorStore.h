#pragma once

#include <cstddef>
#include <string>

#include <boost/thread/mutex.hpp>

#include "errors/Status.h"

namespace atat {

// The last error of calls made without a status record: the first error offered stays until
// clear (a warning only until an error comes). Every operation holds the store's mutex, so
// any number of threads may store, read and clear at once.
class ErrorStore {
public:
    ErrorStore() = default;
    ErrorStore(const ErrorStore&) = delete;
    ErrorStore& operator=(const ErrorStore&) = delete;

    // Releases the stored text.
    virtual ~ErrorStore();

    // Offers the status under the precedence rule; true when its code was taken and its text
    // ("{}" when it has none) copied completely.
    virtual bool store(const kzerr::Status& status);

    // Offers the stored error to out (which keeps an error it already holds); true as for
    // store.
    virtual bool retrieve(kzerr::Status& out);

    // Copies the stored text into the buffer, cut and always NUL-terminated when size is short
    // (nothing written for a null buffer or size 0). Returns the bytes the whole text needs
    // with its NUL, or 0 when nothing was ever stored or cleared.
    virtual size_t getAsJson(char* buffer, size_t size);

    // The stored text, or "" when there is none.
    virtual std::string getAsString();

    // Code 0 and the text "{}", whatever was held.
    virtual void clear();

private:
    boost::mutex mutex_;
    kzerr::Status stored_;
};

}  // namespace atat
