/*
 * Converts between the bag's UTC time stamp and local calendar fields through the kz::vbt time
 * library. The library's exceptions become a false result or a zero stamp.
 */
#include "sysapix/propbag/BagTime.h"

#include "kz/vbt/AbsoluteTime.h"
#include "kz/vbt/Exceptions.h"

namespace sysapix {

bool localFieldsOf(const pqSysAttrTimestampUTC& stamp, std::tm& local) {
    try {
        kz::vbt::osdep::absTimeToLocalTime(local, {stamp.fraction, stamp.seconds}, true);
        return true;
    } catch (const kz::vbt::exception::Exception&) {
        return false;
    }
}

pqSysAttrTimestampUTC stampOfLocalFields(std::tm local) {
    try {
        const kz::vbt::AbsoluteTime time = kz::vbt::osdep::localDateTimeToAbsTime(local);
        return {time.fraction, time.seconds};
    } catch (const kz::vbt::exception::Exception&) {
        return {};
    }
}

}  // namespace sysapix
