#include "kzjsonlh/cJSONHolder.h"

#include "kzjsonlh/JsonErrors.h"

namespace kzjsonlh {

void cJSONHolder::fromText(const char* text) {
    item_.reset(cJSON_Parse(text));
    if (!item_) {
        raiseInvalidJson();
    }
}

}  // namespace kzjsonlh
