#pragma once
// The customer workbook: one row per customer and location, identified by the columns
// "NazwaKlienta" (customer name) and "LokalizacjaKlienta" (customer location), and one column
// per label type and product kind ("Karton" + kind, "Jednostkowa" + kind, "Paleta" + kind)
// holding label file names. The first row of the sheet names the columns.

#include <QString>

class TMyIniFile;

// Where the workbook is: [Grantwel] CustomersDatabase and CustomersTable.
struct TCustomerWorkbook {
  QString FileName = QStringLiteral("GrantwelKlienci.xls");
  QString Sheet = QStringLiteral("Arkusz1$");
};

// The [Grantwel] settings of the customer label prints: the workbook (a name without a folder
// lies beside the INI file), the objects that take the box number and the quantity in the box,
// and the copies of a box label.
struct TCustomerSettings {
  TCustomerWorkbook Workbook;
  QString BoxNumberObject = QStringLiteral("NumerKartonu");
  QString QuantityInBoxObject = QStringLiteral("LiczbaWKartonie");
  int BoxLabelCopies = 2;
};
TCustomerSettings ReadCustomerSettings(const TMyIniFile* ini);

// The text of the column prefix + suffix in the first row of that customer at that location
// (exact match); empty when no row matches. Throws EMyException for a workbook or sheet that
// cannot be read, a sheet without the two key columns, or one that lacks the column asked for.
QString GetCustomerField(const TCustomerWorkbook& workbook, const QString& prefix, const QString& customerName,
                         const QString& customerLocation, const QString& suffix);
