#include "kzhx6/session/GeneratedSessionName.h"

#include <unistd.h>

#include <memory>
#include <mutex>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace kzhx6 {

namespace {

// Seeding reads the system's entropy for the whole Mersenne Twister state, far more than drawing
// a name costs, so one generator serves the process. The generator itself is not thread-safe.
struct SharedGenerator {
    std::mutex mutex;
    pid_t seededIn = 0;
    std::unique_ptr<boost::uuids::random_generator_mt19937> generator;
};

SharedGenerator& sharedGenerator() {
    static SharedGenerator instance;
    return instance;
}

}  // namespace

std::string generatedSessionName() {
    SharedGenerator& shared = sharedGenerator();
    boost::uuids::uuid name;
    {
        const std::lock_guard<std::mutex> hold(shared.mutex);
        // A forked child seeds its own: with the parent's state it would repeat the parent's names.
        const pid_t process = getpid();
        if (shared.generator == nullptr || shared.seededIn != process) {
            shared.generator = std::make_unique<boost::uuids::random_generator_mt19937>();
            shared.seededIn = process;
        }
        name = (*shared.generator)();
    }
    return boost::uuids::to_string(name);
}

}  // namespace kzhx6
