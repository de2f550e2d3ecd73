#pragma once
// The element-width algorithm of GS1 DataBar: a character value to the widths of its
// odd or even elements.

#include <array>
#include <cstddef>

int combins(int n, int r);
// Widths of up to 8 elements; the unused ones stay 0.
using TRSSWidths = std::array<int, 8>;
// `elements` (at most 8) widths summing to `modules`, none wider than `widest`; noNarrow
// forbids a set without any element of width 1.
TRSSWidths GetRSSWidths(int value, int modules, int elements, int widest, bool noNarrow);
