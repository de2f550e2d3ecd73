#pragma once
// GS1 DataBar omnidirectional, truncated, stacked and stacked omnidirectional.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "barcodes/databar/rss_barcode_1d.h"

enum TJ4LRSSFormat {
  FORMAT_REGULAR,
  FORMAT_TRUNCATED,
  FORMAT_STACKED,
  FORMAT_STACKED_OMNIDIRECTIONAL,
  FORMAT_LIMITED,
  FORMAT_EXPANDED,
  FORMAT_EXPANDED_STACKED
};

class TJ4LRSS : public TRSSBarcode1D {
 public:
  TJ4LRSS() { barType = J4LSYMBOL_RSS14; }

  TJ4LRSSFormat format() const { return fformat; }
  void setFormat(TJ4LRSSFormat f) { fformat = f; }

  void paintBarcode() override;

  int fleftChecksum = 0;
  int frightChecksum = 0;
  bool flinkFlag = false;

 protected:
  TJ4LRSSFormat fformat = FORMAT_REGULAR;

  // The item number: up to 13 digits, no sign. Raises an error otherwise.
  static long long ItemNumber(const QString& code, long long limit, const char* what);
  std::array<int, 42> encodeRSS14(long long value);
  void paintLinearBarcode(const std::array<int, 42>& widths);
  void paintStackedBarcode(const std::array<int, 42>& widths);
  // Final painter of all kinds but Limited: the component (when linked), the separator vector,
  // the rows (moved into the layout) and the text. `kind`: 0 one row, 1 stacked, 2 stacked
  // omnidirectional, 3 expanded.
  void paintRows(std::span<std::vector<int8_t>> m, const std::vector<int8_t>& separator, int kind, int compositeColumns,
                 int countedRows);
};
