#include "barcodes/databar/databar_widths.h"

int combins(int n, int r) {
  int maxDenom, minDenom;
  if (n - r > r) {
    minDenom = r;
    maxDenom = n - r;
  } else {
    minDenom = n - r;
    maxDenom = r;
  }
  long long val = 1;
  int j = 1;
  for (int i = n; i > maxDenom; --i) {
    val *= i;
    if (j <= minDenom) {
      val /= j;
      ++j;
    }
  }
  for (; j <= minDenom; ++j) val /= j;
  return int(val);
}

std::vector<int> GetRSSWidths(int val, int n, int elements, int maxWidth, bool noNarrow) {
  std::vector<int> widths(size_t(elements), 0);
  int narrowMask = 0;
  int bar = 0;
  for (; bar < elements - 1; ++bar) {
    int elmWidth = 1, subVal = 0;
    for (narrowMask |= (1 << bar);; ++elmWidth, narrowMask &= ~(1 << bar)) {
      subVal = combins(n - elmWidth - 1, elements - bar - 2);
      if (!noNarrow && !narrowMask && (n - elmWidth - (elements - bar - 1) >= elements - bar - 1))
        subVal -= combins(n - elmWidth - (elements - bar), elements - bar - 2);
      if (elements - bar - 1 > 1) {
        int lessVal = 0;
        for (int mxw = n - elmWidth - (elements - bar - 2); mxw > maxWidth; --mxw)
          lessVal += combins(n - elmWidth - mxw - 1, elements - bar - 3);
        subVal -= lessVal * (elements - 1 - bar);
      } else if (n - elmWidth > maxWidth) {
        --subVal;
      }
      val -= subVal;
      if (val < 0) break;
    }
    val += subVal;
    n -= elmWidth;
    widths[size_t(bar)] = elmWidth;
  }
  widths[size_t(bar)] = n;
  return widths;
}
