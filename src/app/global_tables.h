#pragma once
// Tables that many parts of the program read. The constants never change; the printer-model
// catalogue is read on its first use after InitGlobalTables() and only read afterwards.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "base/gs1_ai_table.h"

class TVloStringList;

extern const QString IniFileName;      // "Verolant.ini"
extern const QString CounterAlphabet;  // 0-9 and A-Z without I and O: 34 symbols
extern const QStringList SpeedTexts;   // one text per print speed ordinal, mm/s with a decimal comma
// A print speed ordinal's text as a dialog shows it: with the locale's decimal separator, so
// every dialog shows the same number the same way; empty outside the table.
QString ShownSpeedText(int ordinal);
// The ordinal of a text ShownSpeedText gave; -1 for any other text.
int SpeedOfShownText(const QString& text);
inline constexpr double MaxMMValue = 1500.0;    // largest millimetre value for positions and sizes in dialogs
inline constexpr int DefaultFontCharset = 238;  // character set of new TrueType texts (East European)
extern const QStringList GraphicExtensions;
// The one list of the extensions a SQLite database file goes by, for every path that opens
// or offers one (file choosers, the label's binding, the start database, dropped files).
extern const QStringList SQLiteExtensions;         // ".db", ".sqlite", ".sqlite3", ".db3"
bool IsSQLiteExtension(const QString& extension);  // with its dot, in any case
QString SQLiteFilePatterns();                      // "*.db *.sqlite ..." for a file chooser's filter
extern const QStringList DatabaseExtensions;       // SQLite's among them
extern const QStringList LabelExtensions;

// The printer-model catalogue, read by the registered loader on the first call after
// InitGlobalTables() (from any thread). Empty before, or without a loader.
TVloStringList& PrinterModelList();

// Allows the catalogue to be read; it is read when first asked for.
void InitGlobalTables();

// The printer subsystem sits above this module, so it hands its catalogue loader in here.
// A loader registered after the catalogue was read reads it again on the next use.
using TPrinterModelLoader = std::function<void(TVloStringList&)>;
void RegisterPrinterModelLoader(TPrinterModelLoader loader);

// A printer model the catalogue replaced by another: labels naming it are bound to NewModel
// at NewDPI, and defined printers stored with it are read as NewModel at NewDPI. Filled with
// the catalogue (the printer subsystem's loader adds them), only read afterwards.
struct TReplacedPrinterModel {
  int Model = 0;
  int NewModel = 0;
  double NewDPI = 0.0;
};
const std::vector<TReplacedPrinterModel>& ReplacedPrinterModels();
// A second entry for the same model takes the place of the first.
void AddReplacedPrinterModel(const TReplacedPrinterModel& replaced);

// True when the extension of fileName (".png", ".PNG"...) is one of the list's entries,
// compared without regard to case.
bool HasExtensionIn(const QString& fileName, const QStringList& extensions);
