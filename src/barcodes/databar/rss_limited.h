#pragma once
// GS1 DataBar Limited.

#include "barcodes/databar/rss14.h"

class TJ4LRSSLimited : public TJ4LRSS {
 public:
  TJ4LRSSLimited() {
    barType = J4LSYMBOL_RSSLIMITED;
    fformat = FORMAT_LIMITED;
  }
  void paintBarcode() override;

 protected:
  // The 42 element widths between the guards.
  std::array<int, 42> createPattern();
};
