#pragma once
// The element-width algorithm of GS1 DataBar: a character value to the widths of its
// odd or even elements.

#include <array>
#include <cstddef>
#include <functional>

int combins(int n, int r);
// Widths of up to 8 elements; the unused ones stay 0.
using TRSSWidths = std::array<int, 8>;
// `elements` (at most 8) widths summing to `modules`, none wider than `widest`; noNarrow
// forbids a set without any element of width 1.
TRSSWidths GetRSSWidths(int value, int modules, int elements, int widest, bool noNarrow);
// Every width set of `elements` widths summing to `modules`, none wider than `widest` (and
// with a width 1 among them unless noNarrow), handed to `visit` in value order: the order of
// GetRSSWidths' values 0, 1, 2 ..., which is the sets' lexicographic order. Building a table
// this way costs a few steps a set instead of the width algorithm's run for each value.
void ForEachRSSWidths(int modules, int elements, int widest, bool noNarrow,
                      const std::function<void(const TRSSWidths&)>& visit);
