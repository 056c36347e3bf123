#pragma once
// The documents the benchmarks share; the tests pin the same ones.

#include "tests/core/sample_documents.h"

namespace dad::bench {

using samples::animatedDocument;
using samples::busyCompositeDocument;
using samples::maximalDocument;
using samples::nestedGroupsDocument;

}  // namespace dad::bench
