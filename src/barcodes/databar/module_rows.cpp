#include "barcodes/databar/module_rows.h"

#include <algorithm>
#include <string>

int TModuleRows::Columns() const {
  int w = 0;
  for (const auto& r : Rows) w = std::max(w, r.Left + int(r.Cells.size()));
  return w;
}

int TModuleRows::Lines() const {
  int h = 0;
  for (const auto& r : Rows) h = std::max(h, r.Top + r.Height);
  return h;
}

TBitMatrix TModuleRows::ToBitMatrix() const {
  TBitMatrix m(Columns(), Lines());
  for (const auto& r : Rows)
    for (size_t c = 0; c < r.Cells.size(); ++c)
      if (r.Cells[c] > 0) m.SetRegion(r.Left + int(c), r.Top, 1, r.Height);
  return m;
}

std::vector<std::string> TModuleRows::Dump() const {
  const int w = Columns();
  std::vector<std::string> out;
  for (const auto& r : Rows) {
    std::string line(size_t(w), '0');
    for (size_t c = 0; c < r.Cells.size(); ++c)
      if (r.Cells[c] > 0) line[size_t(r.Left) + c] = '1';
    out.push_back(line);
  }
  return out;
}

void FillBarMatrix(TBarMatrix& m, int rows, int columns, int8_t value) {
  m.assign(size_t(rows), std::vector<int8_t>(size_t(columns), value));
}

int SetBarRun(std::vector<int8_t>& row, int column, int n, bool bar, bool forwards, int8_t value) {
  for (int i = 0; i < n; ++i) {
    const int c = forwards ? column + i : column - i;
    if (c >= 0 && c < int(row.size())) row[size_t(c)] = bar ? value : 0;
  }
  return n;
}

int TModuleRows::Normalize() {
  int least = 0;
  for (const auto& r : Rows) least = std::min(least, r.Left);
  for (auto& r : Rows) r.Left -= least;
  return -least;
}
