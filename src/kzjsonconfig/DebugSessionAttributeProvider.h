#pragma once

#include "kzjsonconfig/CompositeAttributeProvider.h"
#include "kzjsonconfig/GenericFileBackedAttributeProvider.h"

namespace kzjsonconfig {

// The debug-session defaults: "debug_session_configuration" 1, then
// "debug_session_server_is_out_of_process" false, each added only when missing.
class DebugSessionAttributeProvider : public CompositeAttributeProvider {
public:
    DebugSessionAttributeProvider();

private:
    GenericFileBackedAttributeProvider<unsigned int> configuration_;
    GenericFileBackedAttributeProvider<bool> outOfProcess_;
};

}  // namespace kzjsonconfig
