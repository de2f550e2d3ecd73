#pragma once
// The element-width algorithm of GS1 DataBar: a character value to the widths of its
// odd or even elements.

#include <cstddef>
#include <vector>

int combins(int n, int r);
// `elements` widths summing to `modules`, none wider than `widest`; noNarrow forbids a set
// without any element of width 1.
std::vector<int> GetRSSWidths(int value, int modules, int elements, int widest, bool noNarrow);
