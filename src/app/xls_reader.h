#pragma once
// Reads the sheet "Napisy" of a language workbook (.xls or .xlsx) row by row. The first
// row names the columns; the reader stands on the first data row after LoadFromFile.

#include <QString>
#include <QStringList>
#include <vector>

class TXLSReader {
 public:
  explicit TXLSReader(const QString& fileName);
  ~TXLSReader();

  // False when the file is missing or its extension is neither ".xls" nor ".xlsx" (any
  // case). Throws EMyException when the workbook cannot be read or has no sheet "Napisy".
  bool LoadFromFile();

  // The first data row, taken as it is (the comment rule applies only to Next).
  void First();
  // Moves on, past rows whose "Identyfikator" is empty or begins with "//"; false at the end.
  bool Next();
  bool Eof() const;
  // The cell of the current row as text; empty when nothing is open, at the end or for an
  // unknown column. Column names are compared without regard to case.
  QString FieldByName(const QString& column) const;
  bool FieldExist(const QString& column) const;

  static inline const QString SheetName = QStringLiteral("Napisy");
  static inline const QString KeyColumn = QStringLiteral("Identyfikator");

 private:
  void SetTable(std::vector<QStringList> rows);
  int ColumnIndex(const QString& column) const;
  bool IsSkippedRow(int row) const;

  QString FFileName;
  bool FOpen = false;
  QStringList FColumns;
  std::vector<QStringList> FRows;  // data rows, without the header
  int FRow = 0;
};
