#include "kzjsonconfig_sae/propertyProvider/HardCodedPropertyProvider.h"

#include <string>

#include "kzjsonconfig_sae/propertyProvider/ConstantPropertyProvider.h"

namespace kzjsonconfig_sae {

namespace {

template <uint32_t N, class T>
using Constant = ConstantPropertyProvider<sysapix::ValueProperty<N>, T>;

// The expert's version "23.8": major number in the upper half, minor in the lower.
constexpr uint32_t kExpertVersion = (23u << 16) | 8u;
// Compared, ignoring case, with the vendor of a creation request.
constexpr char kVendorName[] = "Korzel";

}  // namespace

HardCodedPropertyProvider::HardCodedPropertyProvider(int32_t value102a, const char* expertName,
                                                     bool value1054, int32_t value106f) {
    add<Constant<0x1023000, int32_t>>(1);
    add<Constant<0x101c000, int32_t>>(1);
    add<Constant<0x102a000, int32_t>>(value102a);
    add<Constant<0x101e000, std::string>>(expertName);
    add<Constant<0x1037000, uint32_t>>(kExpertVersion);
    add<Constant<0x1054000, bool>>(value1054);
    add<Constant<0x106f000, int32_t>>(value106f);
    add<Constant<0x1001000, bool>>(true);
    add<Constant<0x1028000, bool>>(false);
    add<Constant<0x1008000, bool>>(true);
    add<Constant<0x1004000, std::string>>(kVendorName);
}

}  // namespace kzjsonconfig_sae
