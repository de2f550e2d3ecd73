#include "barcodes/databar/module_rows.h"

#include <algorithm>
#include <array>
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

namespace {
// A bar of w modules (w = 0..8) and light after it, as 8 cells in memory order.
constexpr std::array<uint64_t, 9> kBarRuns = [] {
  std::array<uint64_t, 9> runs{};
  for (size_t w = 1; w < runs.size(); ++w) runs[w] = runs[w - 1] | uint64_t(1) << (8 * (w - 1));
  return runs;
}();
}  // namespace

// The new cells start as spaces, so only bars are written: each (mostly at most 8 modules
// wide) in one 8-cell store whose light tail lands on cells still to be written, or on the
// room past the end that the last resize gives back.
void AppendElementWidths(std::vector<int8_t>& row, const int* widths, int count, bool firstIsBar) {
  int modules = 0;
  for (int i = 0; i < count; ++i) modules += std::max(0, widths[i]);
  const size_t at = row.size();
  row.resize(at + size_t(modules) + 8);
  int8_t* out = row.data() + at;
  auto bar = [&out](int w) {
    if (w <= 8)
      std::memcpy(out, &kBarRuns[size_t(std::max(0, w))], 8);
    else
      std::fill_n(out, w, int8_t(1));
    out += std::max(0, w);
  };
  int i = 0;
  if (!firstIsBar && count > 0) out += std::max(0, widths[i++]);
  for (; i + 1 < count; i += 2) {  // a bar and a space
    bar(widths[i]);
    out += std::max(0, widths[i + 1]);
  }
  if (i < count) bar(widths[i]);
  row.resize(at + size_t(modules));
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
