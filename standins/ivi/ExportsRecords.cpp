// Coercion records and interchange warnings, queued by tests and read in order.
#include "Exports.h"

#include <deque>
#include <mutex>
#include <string>

#include "EngineCall.h"
#include "Session.h"

using namespace ivistandin;

namespace {

// The next record under the buffer rule; it leaves the queue only when delivered whole. An
// empty queue gives the empty text.
ViStatus nextRecord(const char* function, ViSession vi, ViInt32 bufferSize, ViChar* buffer,
                    std::deque<std::string> Session::*queue) {
    return engineCall(
        function, vi, [&](Call& call) { call.bufferSize = bufferSize; },
        [&](Call& call) {
            const SessionPtr session = findSession(vi);
            if (!session) {
                return IVISTANDIN_ERROR_INVALID_SESSION;
            }
            std::lock_guard<std::mutex> hold(session->data());
            // queue is a pointer to a member, so this one body serves both the coercion records
            // and the interchange warnings.
            std::deque<std::string>& records = (*session).*queue;
            // Copies the front rather than referring to it, because the record is logged after
            // pop_front may already have removed it.
            const std::string record = records.empty() ? std::string() : records.front();
            const ViStatus status = deliverText(record, bufferSize, buffer);
            // Any status other than VI_SUCCESS leaves the record at the front for the next call.
            if (status == VI_SUCCESS && !records.empty()) {
                records.pop_front();
            }
            call.setValue(record);
            return status;
        });
}

}  // namespace

ViStatus Ivi_GetNextCoercionString(ViSession vi, ViInt32 bufferSize, ViChar record[]) {
    return nextRecord("Ivi_GetNextCoercionString", vi, bufferSize, record,
                      &Session::coercionRecords);
}

ViStatus Ivi_GetNextInterchangeCheckString(ViSession vi, ViInt32 bufferSize, ViChar warning[]) {
    return nextRecord("Ivi_GetNextInterchangeCheckString", vi, bufferSize, warning,
                      &Session::interchangeWarnings);
}

// Only interchange warnings are cleared; coercion records stay queued.
ViStatus Ivi_ClearInterchangeWarnings(ViSession vi) {
    return engineCall(
        "Ivi_ClearInterchangeWarnings", vi, [](Call&) {},
        [&](Call&) {
            const SessionPtr session = findSession(vi);
            if (!session) {
                return IVISTANDIN_ERROR_INVALID_SESSION;
            }
            std::lock_guard<std::mutex> hold(session->data());
            session->interchangeWarnings.clear();
            return VI_SUCCESS;
        });
}

ViStatus Ivi_ResetInterchangeCheck(ViSession vi) {
    // No interchange state is kept; the queued warnings stay.
    return engineCall(
        "Ivi_ResetInterchangeCheck", vi, [](Call&) {},
        [&](Call&) { return findSession(vi) ? VI_SUCCESS : IVISTANDIN_ERROR_INVALID_SESSION; });
}
