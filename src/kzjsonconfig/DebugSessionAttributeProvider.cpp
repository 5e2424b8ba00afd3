/*
 * Registers the two defaulting members with the composite in order, so that
 * "debug_session_configuration" is added before the out-of-process flag.
 */
#include "kzjsonconfig/DebugSessionAttributeProvider.h"

#include "kzjsonconfig/ConfigurationKeys.h"

namespace kzjsonconfig {

DebugSessionAttributeProvider::DebugSessionAttributeProvider()
    : configuration_(keys::debug_session_configuration, 1),
      outOfProcess_(keys::debug_session_server_is_out_of_process, false) {
    add(&configuration_);
    add(&outOfProcess_);
}

}  // namespace kzjsonconfig
