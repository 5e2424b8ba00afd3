/*
 * Builds Attribute here once for each of the four types its header declares extern.
 */
#include "atat/Attribute.h"

namespace atat {

template class Attribute<int32_t>;
template class Attribute<double>;
template class Attribute<bool>;
template class Attribute<std::string>;

}  // namespace atat
