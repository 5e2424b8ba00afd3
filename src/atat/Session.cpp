/*
 * Implements the session's wait for its last other reference and the boost::intrusive_ptr hooks
 * that count references and delete the session when the count reaches zero.
 */
#include "atat/Session.h"

#include <boost/chrono/system_clocks.hpp>
#include <boost/thread/thread.hpp>

#include "kzvold/Kzsdbg.h"

namespace atat {

namespace {

constexpr int32_t kStuckPrintLevel = 0x4000;
constexpr int32_t kPollsBetweenStuckPrints = 1001;
constexpr boost::chrono::milliseconds kPollInterval(5);

const nKZVOLD000::KzsdbgLocation kStuckLocation = {"atat/session/Session", 53, "\n"};

}  // namespace

Session::~Session() = default;

void Session::waitUntilRefCountIsOne() {
    int32_t polls = 0;
    // Each pass rereads the atomic count; the loop ends once only the caller's reference remains.
    while (refCount_.load() > 1) {
        boost::this_thread::sleep_for(kPollInterval);
        if (++polls == kPollsBetweenStuckPrints) {
            nKZVOLD000::kzsdbgPrint(kStuckPrintLevel, kStuckLocation, "%s",
                                    "Session::waitUntilRefCountIsOne - Seemingly stuck.");
            // Restarting the counter repeats the message every 1001 polls for as long as the wait
            // lasts.
            polls = 0;
        }
    }
}

void intrusive_ptr_add_ref(Session* session) {
    session->addRef();
}

void intrusive_ptr_release(Session* session) {
    if (session->decRef() == 0) {
        delete session;
    }
}

}  // namespace atat
