#include "app/xls_reader.h"

#include <QFileInfo>

#include "app/workbook_sheet.h"

TXLSReader::TXLSReader(const QString& fileName) : FFileName(fileName) {}

TXLSReader::~TXLSReader() = default;

bool TXLSReader::LoadFromFile() {
  FOpen = false;
  FColumns.clear();
  FRows.clear();
  FRow = 0;
  if (!QFileInfo(FFileName).isFile()) return false;
  const QString suffix = QFileInfo(FFileName).suffix().toLower();
  if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx")) return false;
  SetTable(ReadWorkbookSheet(FFileName, SheetName));
  return true;
}

void TXLSReader::SetTable(std::vector<QStringList> rows) {
  if (!rows.empty()) {
    // The header row names the columns; a column without a heading is called F1, F2 ...
    FColumns = rows.front();
    int width = static_cast<int>(FColumns.size());
    for (const QStringList& row : rows) width = std::max(width, static_cast<int>(row.size()));
    while (FColumns.size() < width) FColumns << QString();
    for (int i = 0; i < width; ++i)
      if (FColumns[i].trimmed().isEmpty()) FColumns[i] = QStringLiteral("F%1").arg(i + 1);
    rows.erase(rows.begin());
  }
  FRows = std::move(rows);
  FOpen = true;
  FRow = 0;
}

void TXLSReader::First() { FRow = 0; }

bool TXLSReader::IsSkippedRow(int row) const {
  const int key = ColumnIndex(KeyColumn);
  const QStringList& cells = FRows[row];
  const QString text = key >= 0 && key < cells.size() ? cells[key] : QString();
  return text.isEmpty() || text.startsWith(QLatin1String("//"));
}

bool TXLSReader::Next() {
  if (Eof()) return false;
  ++FRow;
  while (!Eof() && IsSkippedRow(FRow)) ++FRow;
  return !Eof();
}

bool TXLSReader::Eof() const { return !FOpen || FRow >= static_cast<int>(FRows.size()); }

int TXLSReader::ColumnIndex(const QString& column) const {
  for (int i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TXLSReader::FieldByName(const QString& column) const {
  if (Eof()) return {};
  const int index = ColumnIndex(column);
  const QStringList& cells = FRows[FRow];
  return index >= 0 && index < cells.size() ? cells[index] : QString();
}

bool TXLSReader::FieldExist(const QString& column) const { return FOpen && ColumnIndex(column) >= 0; }
