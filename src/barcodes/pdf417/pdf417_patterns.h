#pragma once
// Codeword patterns of PDF417 (also used by the composite components).

#include <cstdint>

// [cluster index 0..2 for clusters 0, 3, 6][codeword 0..928]: 17-bit bar-space pattern, MSB first.
extern const uint32_t PDF417Patterns[3][929];
