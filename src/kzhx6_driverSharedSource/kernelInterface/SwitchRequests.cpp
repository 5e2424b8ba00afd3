// The switch-state requests of tInterfaceProxy_kzhx6.
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestExchange.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"

namespace kzhx6 {

using nKZVOLDS100::tStatus;
using wire::blank;
using wire::callerCode;

namespace {}  // namespace

void tInterfaceProxy_kzhx6::lockForReset(tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kLockForReset, wire::codeOnly(status), out, status);
}

void tInterfaceProxy_kzhx6::resetAndLock(uint64_t value, uint32_t value2, bool lock,
                                         tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::ResetAndLockIn>();
    in.value = value;
    in.value2 = value2;
    in.lock = lock ? 1 : 0;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kResetAndLock, in, out, status);
}

void tInterfaceProxy_kzhx6::selfTest(tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kSelfTest, wire::codeOnly(status), out, status);
}

void tInterfaceProxy_kzhx6::lock(tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kLock, wire::codeOnly(status), out, status);
}

uint32_t tInterfaceProxy_kzhx6::getSwitchStateBufferSize(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kGetSwitchStateBufferSize, wire::codeOnly(status), out, status)
               ? out.value
               : 0;
}

void tInterfaceProxy_kzhx6::setSwitchStateBufferSize(uint32_t size, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kSetSwitchStateBufferSize, wire::withValue(size, status), out, status);
}

void tInterfaceProxy_kzhx6::executeCommandsAndUnlock(const uint32_t* words, uint32_t count,
                                                     bool commit, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::ExecuteCommandsIn>();
    in.words = wire::address(words);
    in.count = count;
    in.commit = commit ? 1 : 0;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kExecuteCommandsAndUnlock, in, out, status);
}

uint32_t tInterfaceProxy_kzhx6::waitForSettle(uint32_t budgetMilliseconds, tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kWaitForSettle, wire::withValue(budgetMilliseconds, status), out,
                          status)
               ? out.value
               : 0;
}

uint32_t tInterfaceProxy_kzhx6::getSettlingTime(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kGetSettlingTime, wire::codeOnly(status), out, status)
               ? out.value
               : 0;
}

void tInterfaceProxy_kzhx6::setSettlingTime(uint32_t microseconds, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kSetSettlingTime, wire::withValue(microseconds, status), out, status);
}

uint32_t tInterfaceProxy_kzhx6::getSecondTiming(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kGetSecondTiming, wire::codeOnly(status), out, status)
               ? out.value
               : 0;
}

void tInterfaceProxy_kzhx6::setSecondTiming(uint32_t value, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kSetSecondTiming, wire::withValue(value, status), out, status);
}

uint32_t tInterfaceProxy_kzhx6::getRelayCount(uint32_t relay, tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kGetRelayCount, wire::withValue(relay, status), out, status)
               ? out.value
               : 0;
}

void tInterfaceProxy_kzhx6::setRelayCount(uint32_t relay, uint32_t count, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::SetRelayCountIn>();
    in.relay = relay;
    in.count = count;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kSetRelayCount, in, out, status);
}

bool tInterfaceProxy_kzhx6::isSettling(tStatus& status) {
    if (status.isError()) {
        return false;
    }
    auto out = blank<wire::FlagOut>();
    return KZHX6_EXCHANGE(request::kIsSettling, wire::codeOnly(status), out, status) &&
           out.value != 0;
}

}  // namespace kzhx6
