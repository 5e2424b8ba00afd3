/*
 * Holds the single shared do-nothing combiner and returns it by reference.
 */
#include "sass/command/NullCommandCombiner.h"

namespace sass {

namespace {

NullCommandCombiner theNullCommandCombiner;

}  // namespace

NullCommandCombiner& nullCommandCombiner() {
    return theNullCommandCombiner;
}

}  // namespace sass
