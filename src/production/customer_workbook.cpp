/*
 * Finds one text in the customer sheet, and reads the settings that say where that sheet is.
 * ReadCustomerSettings lets each INI key replace the default already in TCustomerSettings; the
 * Workbook it fills is what GetCustomerField takes. A lookup turns header names into column
 * numbers, then compares the rows below with both keys. No rows are kept here between calls.
 */
#include "production/customer_workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "app/my_ini_file.h"
#include "app/workbook_sheet.h"
#include "base/my_exception.h"

namespace {

// The sheet as the workbook names it: "Arkusz1$" and "[Arkusz1$]" are the sheet Arkusz1.
QString SheetName(QString name) {
  name = name.trimmed();
  // Brackets go before the dollar sign: "[Arkusz1$]" becomes "Arkusz1$", then "Arkusz1". In the
  // other order the closing bracket would hide the dollar sign.
  if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
  if (name.endsWith(u'$')) name.chop(1);
  return name;
}

int ColumnOrThrow(const QStringList& header, const QString& name, const TCustomerWorkbook& workbook) {
  // Header cells match trimmed and in either letter case; of two equal names the leftmost wins.
  for (int n = 0; n < header.size(); ++n)
    if (header[n].trimmed().compare(name, Qt::CaseInsensitive) == 0) return n;
  throw EMyException(
      QStringLiteral("The sheet %1 of %2 has no column %3").arg(workbook.Sheet, workbook.FileName, name));
}

// A row may be shorter than the header; its missing cells read as empty instead of running past
// the list.
QString Cell(const QStringList& row, int column) { return column < row.size() ? row[column] : QString(); }

}  // namespace

TCustomerSettings ReadCustomerSettings(const TMyIniFile* ini) {
  TCustomerSettings s;
  if (!ini) return s;
  const QString section = QStringLiteral("Grantwel");
  s.Workbook.FileName = ini->ReadString(section, QStringLiteral("CustomersDatabase"), s.Workbook.FileName);
  // Without this a relative name would depend on the process's current folder.
  if (QFileInfo(s.Workbook.FileName).isRelative() && !ini->FileName().isEmpty())
    s.Workbook.FileName = QFileInfo(ini->FileName()).absoluteDir().filePath(s.Workbook.FileName);
  s.Workbook.Sheet = ini->ReadString(section, QStringLiteral("CustomersTable"), s.Workbook.Sheet);
  s.BoxNumberObject = ini->ReadString(section, QStringLiteral("BoxNumberObject"), s.BoxNumberObject);
  s.QuantityInBoxObject = ini->ReadString(section, QStringLiteral("QuantityInBoxObject"), s.QuantityInBoxObject);
  s.BoxLabelCopies = ini->ReadInteger(section, QStringLiteral("BoxLabelCopies"), s.BoxLabelCopies);
  return s;
}

QString GetCustomerField(const TCustomerWorkbook& workbook, const QString& prefix, const QString& customerName,
                         const QString& customerLocation, const QString& suffix) {
  const std::vector<QStringList> rows = ReadWorkbookSheet(workbook.FileName, SheetName(workbook.Sheet));
  // Must come before front(), which is undefined on an empty vector.
  if (rows.empty()) return QString();
  const QStringList& header = rows.front();
  const int name = ColumnOrThrow(header, QStringLiteral("NazwaKlienta"), workbook);
  const int location = ColumnOrThrow(header, QStringLiteral("LokalizacjaKlienta"), workbook);
  // The column must exist even when no row matches: a sheet that lacks it is set up wrongly.
  const int wanted = ColumnOrThrow(header, prefix + suffix, workbook);
  // Row 0 is the header. Unlike column names, the keys are neither trimmed nor case-folded: "Abc "
  // does not match "Abc".
  for (size_t r = 1; r < rows.size(); ++r)
    if (Cell(rows[r], name) == customerName && Cell(rows[r], location) == customerLocation)
      return Cell(rows[r], wanted);
  return QString();
}
