#include "barcodes/databar/module_rows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/my_exception.h"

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

// Each element is written 8 cells at a time (an element is at most 8 modules wide, so mostly
// in one write) into room past the end, which the next element overwrites and the last resize
// gives back.
void AppendElementWidths(std::vector<int8_t>& row, const int* widths, int count, bool firstIsBar) {
  size_t modules = 0;
  for (int i = 0; i < count; ++i) modules += size_t(widths[i]);
  const size_t at = row.size();
  row.resize(at + modules + 8);
  int8_t* out = row.data() + at;
  bool bar = firstIsBar;
  for (int i = 0; i < count; ++i, bar = !bar) {
    const uint64_t cells8 = bar ? 0x0101010101010101ull : 0;
    for (int k = 0; k < widths[i]; k += 8) std::memcpy(out + k, &cells8, 8);
    out += std::max(0, widths[i]);
  }
  row.resize(at + modules);
}

int PutBarPattern(std::vector<int8_t>& row, const QString& colours, int column, const QString& widths, int8_t barValue,
                  int moduleWidth) {
  int written = 0;
  for (int i = 0; i < colours.size() && i < widths.size(); ++i) {
    if (widths[i] == u'w') throw EMyException(QStringLiteral("Pattern w not supported"));
    const int w = (widths[i] == u'n' ? 1 : widths[i].digitValue()) * moduleWidth;
    for (int k = 0; k < w; ++k, ++written) {
      const int c = column + written;
      if (c >= int(row.size())) row.resize(size_t(c + 1), 0);
      row[size_t(c)] = colours[i] == u'b' ? barValue : 0;
    }
  }
  return written;
}
