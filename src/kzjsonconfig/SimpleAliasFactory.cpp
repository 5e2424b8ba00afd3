/*
 * Builds default aliases by appending a counter to the base name and returning the first result
 * that no persisted alias uses.
 */
#include "kzjsonconfig/SimpleAliasFactory.h"

#include <boost/lexical_cast.hpp>

#include "kzjsonconfig/CaselessText.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/NameRules.h"

namespace kzjsonconfig {

std::string SimpleAliasFactory::createAlias(const DeviceIteratorInterface* /*device*/,
                                            const ConfigurationData& data) {
    return createNumberedAlias(data);
}

std::string SimpleAliasFactory::createNumberedAlias(const ConfigurationData& data) {
    const CaselessNameSet inUse(collectStrings(keys::alias, kPersistentStorage, data));
    // Counts from 1, so gaps are filled: with base "Dev" and only "Dev2" in use, "Dev1" is
    // returned. The set is finite, so some number is always free.
    for (unsigned number = 1;; ++number) {
        std::string alias = baseName_ + boost::lexical_cast<std::string>(number);
        if (!inUse.contains(alias)) {
            return alias;
        }
    }
}

}  // namespace kzjsonconfig
