#include "kzhx6/session/Session.h"

#include <utility>

#include <boost/thread/lock_guard.hpp>

namespace kzhx6 {

Session::Session(std::string resourceName) : resourceName_(std::move(resourceName)) {}

Session::~Session() = default;

std::string Session::resourceName() {
    boost::lock_guard<boost::mutex> lock(mutex());
    return resourceName_;
}

void Session::prepareClose() {}

}  // namespace kzhx6
