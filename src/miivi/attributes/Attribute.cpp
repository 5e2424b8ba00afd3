#include "miivi/attributes/Attribute.h"

#include <exception>

#include "errors/Exception.h"

namespace miivi {

void deleteAttributeQuietly(IviWrapper& wrapper, ViAttr attributeId) noexcept {
    try {
        wrapper.DeleteAttribute(attributeId, 0);
    } catch (const kzerr::ExceptionBase&) {
        // The engine session may be gone already; its attributes went with it.
    } catch (const std::exception&) {
    } catch (...) {
        // Nothing may leave a function that runs on the way out.
    }
}

}  // namespace miivi
