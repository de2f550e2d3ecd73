/*
 * Expands the header's list into one validator per type, a cast around the shared integer check,
 * and into a table of the same ranges.
 */
#include "app/enum_ranges.h"

int CheckRange(int value, int defaultValue, int min, int max, bool& changed) {
  changed = value < min || value > max;
  return changed ? defaultValue : value;
}

#define VL_DEFINE_CHECK_RANGE(T, Suffix, Name, Min, Max, SignedByte)                             \
  T CheckRange##Suffix(int value, T defaultValue, bool& changed) {                               \
    return static_cast<T>(CheckRange(value, static_cast<int>(defaultValue), Min, Max, changed)); \
  }
VL_ENUM_RANGES(VL_DEFINE_CHECK_RANGE)
#undef VL_DEFINE_CHECK_RANGE

TColor CheckRangeColor(int value, TColor defaultValue, bool& changed) {
  changed = false;
  return value;
}

const std::array<TEnumRangeInfo, 49>& EnumRanges() {
#define VL_RANGE_INFO(T, Suffix, Name, Min, Max, SignedByte) TEnumRangeInfo{#T, Name, Min, Max, SignedByte},
  // The array size must match the list: a longer list does not compile, a shorter one leaves
  // zeroed entries at the end.
  static const std::array<TEnumRangeInfo, 49> ranges{{VL_ENUM_RANGES(VL_RANGE_INFO)}};
#undef VL_RANGE_INFO
  return ranges;
}
