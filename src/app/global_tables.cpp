#include "app/global_tables.h"

#include "app/vlo_string_list.h"

#include <QFileInfo>
#include <memory>

namespace {
bool initialised = false;
TPrinterModelLoader printerModelLoader;

std::unique_ptr<TVloStringList>& ModelListHolder() {
  static std::unique_ptr<TVloStringList> list = std::make_unique<TVloStringList>();
  return list;
}

QString BuildCounterAlphabet() {
  const QString symbols = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const QString excluded = QStringLiteral("IO");
  QString result;
  for (QChar c : symbols.left(36))
    if (!excluded.contains(c)) result += c;
  return result;
}

// Print speeds in hundredths of an inch per second, in the order of the print-speed
// enumeration: whole steps 0-16, half steps 0.5-15.5, then 5.6, 6.8, 17 and 18.
QList<int> SpeedHundredthsOfInch() {
  QList<int> speeds;
  for (int i = 0; i <= 16; ++i) speeds << i * 100;
  for (int i = 0; i <= 15; ++i) speeds << i * 100 + 50;
  speeds << 560 << 680 << 1700 << 1800;
  return speeds;
}

// Integer arithmetic keeps the texts exact: hundredths of an inch x 254 gives thousandths of
// a millimetre, rounded to tenths. No speed lands on a half, so the rounding rule is moot.
QString SpeedText(int hundredthsOfInch) {
  if (hundredthsOfInch == 0) return QStringLiteral("0");
  const int tenthsOfMM = (hundredthsOfInch * 254 + 50) / 100;
  return QStringLiteral("%1,%2").arg(tenthsOfMM / 10).arg(tenthsOfMM % 10);
}

QStringList BuildSpeedTexts() {
  QStringList texts;
  for (int speed : SpeedHundredthsOfInch()) texts << SpeedText(speed);
  return texts;
}

}  // namespace

const QString IniFileName = QStringLiteral("Verolant.ini");
const QString CounterAlphabet = BuildCounterAlphabet();
const QStringList SpeedTexts = BuildSpeedTexts();
const QStringList GraphicExtensions = {".bmp", ".jpeg", ".jpg", ".gif", ".png", ".dib", ".tif"};
const QStringList DatabaseExtensions = {".txt", ".dbf", ".db", ".mdb", ".xls", ".xlsx", ".xlsb", ".xlsm"};
const QStringList LabelExtensions = {".vlt", ".vlx", ".xml"};

bool HasExtensionIn(const QString& fileName, const QStringList& extensions) {
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.isEmpty()) return false;
  return extensions.contains("." + suffix, Qt::CaseInsensitive);
}

TVloStringList& PrinterModelList() { return *ModelListHolder(); }

namespace {
std::vector<TReplacedPrinterModel>& ReplacedModels() {
  static std::vector<TReplacedPrinterModel> replaced;
  return replaced;
}
}  // namespace

const std::vector<TReplacedPrinterModel>& ReplacedPrinterModels() { return ReplacedModels(); }

void AddReplacedPrinterModel(const TReplacedPrinterModel& replaced) {
  for (TReplacedPrinterModel& known : ReplacedModels()) {
    if (known.Model == replaced.Model) {
      known = replaced;
      return;
    }
  }
  ReplacedModels().push_back(replaced);
}

void RegisterPrinterModelLoader(TPrinterModelLoader loader) {
  printerModelLoader = std::move(loader);
  if (initialised && printerModelLoader) printerModelLoader(PrinterModelList());
}

void InitGlobalTables() {
  if (initialised) return;
  initialised = true;
  // The printer subsystem's loader reads the printer-model catalogue.
  if (printerModelLoader) printerModelLoader(PrinterModelList());
}
