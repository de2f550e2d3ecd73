#pragma once
// Tables that many parts of the program read, filled once at start by InitGlobalTables().
// After start-up they are read-only, except BarcodeNames (refilled by the main window when
// it translates itself) and SentGraphicsCount (kept by the printer base).

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "base/gs1_ai_table.h"

class TVloStringList;

extern QString IniFileName;          // "Verolant.ini"
extern QString CounterAlphabet;      // 0-9 and A-Z without I and O: 34 symbols
extern QStringList SpeedTexts;       // one text per print speed ordinal, mm/s with a decimal comma
extern double MaxMMValue;            // largest millimetre value for positions and sizes in dialogs
extern QStringList BarcodeNames;     // translated names of the barcode kinds; empty until the main window fills it
extern int DefaultFontCharset;       // character set of new TrueType texts (East European)
extern int SentGraphicsCount;        // running count of graphics uploaded during a database run
extern QStringList GraphicExtensions;
extern QStringList DatabaseExtensions;
extern QStringList LabelExtensions;

// The printer-model catalogue. Empty until the printer subsystem registers its loader.
TVloStringList& PrinterModelList();

// Fills the tables; a second call does nothing.
void InitGlobalTables();

// The printer subsystem sits above this module, so it hands its catalogue loader in here.
// When the tables are already filled the loader runs at once, otherwise InitGlobalTables runs it.
using TPrinterModelLoader = std::function<void(TVloStringList&)>;
void RegisterPrinterModelLoader(TPrinterModelLoader loader);

// True when the extension of fileName (".png", ".PNG"...) is one of the list's entries,
// compared without regard to case.
bool HasExtensionIn(const QString& fileName, const QStringList& extensions);
