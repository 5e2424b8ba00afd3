/*
 * Releases a cached translator either through its own destroy callback or by handing it back to
 * the manager library.
 */
#include "kzxlator/Destroyers.h"

#include "kzxlator/ManagerLibrary.h"

namespace kzxlator {

void DestroyLocalXlator::destroy(xlator* translator) {
    if (translator != nullptr && translator->destroy != nullptr) {
        translator->destroy(translator);
    }
}

void DestroyExportedXlator::destroy(xlator* translator) {
    manager_.destroyXlator(translator);
}

}  // namespace kzxlator
