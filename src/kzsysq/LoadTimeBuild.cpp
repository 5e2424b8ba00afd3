// Builds the directory table when the library that links this object is loaded.
#include "kzsysq/StdPathTable.h"

namespace {

const bool kTableBuilt = (kzsysq::StdPathTable::instanceNoThrow(), true);

}  // namespace
