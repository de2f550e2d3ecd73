#include "app/global_tables.h"

#include <QLocale>

#include "app/vlo_string_list.h"

#include <QFileInfo>
#include <atomic>
#include <memory>
#include <mutex>

namespace {
// The catalogue is read on its first use after InitGlobalTables, not at start: the main window
// shows without it, and reading it was a tenth of the start. The lock makes the first use from
// any thread read it once; the flag spares later uses the lock.
std::mutex catalogueLock;
bool initialised = false;  // under catalogueLock
std::atomic<bool> catalogueRead{false};
TPrinterModelLoader printerModelLoader;  // under catalogueLock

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

QString ShownSpeedText(int ordinal) {
  QString text = SpeedTexts.value(ordinal);
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1) text.replace(QLatin1Char(','), point.front());
  return text;
}

int SpeedOfShownText(const QString& text) {
  for (int ordinal = 0; ordinal < SpeedTexts.size(); ++ordinal)
    if (ShownSpeedText(ordinal) == text) return ordinal;
  return -1;
}
const QStringList GraphicExtensions = {".bmp", ".jpeg", ".jpg", ".gif", ".png", ".dib", ".tif"};
const QStringList SQLiteExtensions = {".db", ".sqlite", ".sqlite3", ".db3"};
const QStringList DatabaseExtensions =
    QStringList{".txt", ".dbf", ".mdb", ".xls", ".xlsx", ".xlsb", ".xlsm"} + SQLiteExtensions;
const QStringList LabelExtensions = {".vlt", ".vlx", ".xml"};

bool IsSQLiteExtension(const QString& extension) { return SQLiteExtensions.contains(extension, Qt::CaseInsensitive); }

QString SQLiteFilePatterns() {
  QStringList patterns;
  for (const QString& extension : SQLiteExtensions) patterns << u'*' + extension;
  return patterns.join(u' ');
}

bool HasExtensionIn(const QString& fileName, const QStringList& extensions) {
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.isEmpty()) return false;
  return extensions.contains("." + suffix, Qt::CaseInsensitive);
}

TVloStringList& PrinterModelList() {
  if (!catalogueRead.load(std::memory_order_acquire)) {
    std::lock_guard lock(catalogueLock);
    if (initialised && !catalogueRead.load(std::memory_order_relaxed)) {
      if (printerModelLoader) printerModelLoader(*ModelListHolder());
      catalogueRead.store(true, std::memory_order_release);
    }
  }
  return *ModelListHolder();
}

namespace {
std::vector<TReplacedPrinterModel>& ReplacedModels() {
  static std::vector<TReplacedPrinterModel> replaced;
  return replaced;
}
}  // namespace

const std::vector<TReplacedPrinterModel>& ReplacedPrinterModels() {
  PrinterModelList();  // the catalogue's loader adds them
  return ReplacedModels();
}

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
  std::lock_guard lock(catalogueLock);
  printerModelLoader = std::move(loader);
  catalogueRead.store(false, std::memory_order_release);  // the new loader reads it on the next use
}

void InitGlobalTables() {
  std::lock_guard lock(catalogueLock);
  initialised = true;
}
