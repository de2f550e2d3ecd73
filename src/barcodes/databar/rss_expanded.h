#pragma once
// GS1 DataBar Expanded and Expanded Stacked.

#include "barcodes/databar/rss14.h"

class TJ4LRSSExpanded : public TJ4LRSS {
 public:
  TJ4LRSSExpanded() {
    barType = J4LSYMBOL_RSSEXPANDED;
    fformat = FORMAT_EXPANDED;
  }
  int stackedRowWidth() const { return FstackedRowWidth; }
  void setStackedRowWidth(int pairs) { FstackedRowWidth = pairs; }

  void paintBarcode() override;

  // Element widths of each pair (left character 8, finder 5, right character 8); the number of
  // symbol characters, or 0 when the data cannot be encoded.
  int encodeExpanded(const QString& data, std::vector<std::array<int, 21>>& pairs);

 private:
  int PairsPerRow() const { return std::clamp(FstackedRowWidth, 1, 10); }
  int FstackedRowWidth = 2;
};
