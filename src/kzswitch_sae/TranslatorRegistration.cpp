// The plug-in's translator, registered while the library loads and unlinked when it unloads:
// the default translator, which describes a status by its code from the explanation files of
// the installation, in the service's language or else in English. Nothing refers to this
// object, so the unit is compiled into the shared library itself, never taken from a static
// library that the linker could leave out.
#include "kzxlator/DefaultXlator.h"
#include "kzxlator/Registry.h"

namespace kzswitch_sae {
namespace {

const kzxlator::XlatorRegistrar defaultXlator(kzxlator::kDefaultXlatorName,
                                              kzxlator::kDefaultXlatorRegistrationJson,
                                              &kzxlator::makeDefaultXlator);

}  // namespace
}  // namespace kzswitch_sae
