#include "kzjsonlh/cJSONHolder.h"

#include "kzjsonlh/JsonDocument.h"

namespace kzjsonlh {

void cJSONHolder::fromText(const char* text) {
    // The held tree goes first, also when the text does not parse.
    item_.reset();
    item_.reset(parse(text));
}

}  // namespace kzjsonlh
