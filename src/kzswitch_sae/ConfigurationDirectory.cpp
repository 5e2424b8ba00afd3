/*
 * Joins the directory service's shared state directory with the switch's fixed subfolder.
 */
#include "kzswitch_sae/ConfigurationDirectory.h"

#include "kzsysq/SysqWrapper_Linux.h"

namespace kzswitch_sae {

std::string getConfigurationDirectory() {
    return kzsysq::SysqWrapper_Linux().sharedstatedir() + "/kz-switch/kzswitch";
}

}  // namespace kzswitch_sae
