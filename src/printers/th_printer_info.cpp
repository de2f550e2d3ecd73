/*
 * Reads the printer catalogue from XML into a list of TThPrinterInfo and answers lookups on it by
 * model, resolution, language and speed. RegisterPrinterTables hands over a loader that fills the
 * list from the built-in resource and then announces each replaced model. Reading is lenient:
 * elements with other names are skipped, and unreadable values fall back to defaults. Speeds go
 * through one table indexed by TPrintSpeed, used in both directions.
 */
#include "printers/th_printer_info.h"

#include "base/delphi_rtl.h"
#include "app/global_tables.h"
#include "app/vlo_string_list.h"

#include <QFile>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

namespace {
const char* const kCatalogueResource = ":/printers/printermodels.xml";
constexpr double kMinimumVersion = 2.99;

// Tenths of a millimetre per second of each speed, in the declared order: whole inches 0-16,
// half inches 0.5-15.5, then 5.6, 6.8, 17 and 18 in/s. 1.5 in/s is 37.6 (not 38.1) as
// the speed list has always shown it.
constexpr std::array<int, 37> SpeedTenthsOfMM() {
  std::array<int, 37> tenths{};
  int i = 0;
  // Whole-number arithmetic with rounding: 5.6 in/s is 560, and (560 * 254 + 50) / 100 = 1422,
  // which is 142.2 mm/s.
  auto add = [&](int hundredthsOfInch) { tenths[i++] = (hundredthsOfInch * 254 + 50) / 100; };
  for (int whole = 0; whole <= 16; ++whole) add(whole * 100);
  for (int half = 0; half <= 15; ++half) add(half * 100 + 50);
  add(560);
  add(680);
  add(1700);
  add(1800);
  // Has to follow the loops, which put 381 in this place.
  tenths[spd1_5in] = 376;
  return tenths;
}
constexpr std::array<int, 37> kSpeedTenths = SpeedTenthsOfMM();
// The table is right only while its order matches the enum's; a speed inserted into the enum alone
// shifts the values, and these spot checks then stop the build.
static_assert(kSpeedTenths[spd18in] == 4572 && kSpeedTenths[spd5_6in] == 1422 && kSpeedTenths[spd0_5in] == 127);

QString Text(const pugi::xml_node& node) { return QString::fromUtf8(node.text().get()); }

// Decimal numbers of the document: "," counts as "."; no number gives 0.
double Number(const pugi::xml_node& node) {
  double value = 0.0;
  if (!Delphi::TryStrToFloat(Text(node).trimmed().replace(u',', u'.'), value, u'.')) return 0.0;
  return value;
}

int WholeNumber(const pugi::xml_node& node, int fallback) {
  bool ok = false;
  // Only whole numbers pass: "30.5" or an empty text gives the fallback.
  const int value = Text(node).trimmed().replace(u',', u'.').toInt(&ok);
  return ok ? value : fallback;
}

bool Named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

void ReadResolutions(const pugi::xml_node& element, TThPrinterInfo& info) {
  for (pugi::xml_node option : element.children()) {
    if (!Named(option, "dpioption")) continue;
    TPrnDPIandSpeedList entry;
    for (pugi::xml_node child : option.children()) {
      if (Named(child, "dpivalue")) {
        entry.DPIValue = Number(child);
      } else if (Named(child, "printspeeds")) {
        for (pugi::xml_node speed : child.children())
          if (Named(speed, "speedval")) entry.PrintSpeeds.push_back(PrintSpeedFromMMPerSec(Number(speed)));
      }
    }
    // An option without a usable resolution is dropped together with its speeds.
    if (entry.DPIValue != 0.0) info.DPIandSpeedsList.push_back(std::move(entry));
  }
  // The first option listed becomes the printer's DPI, so the order in the catalogue matters.
  if (!info.DPIandSpeedsList.empty()) info.DPI = info.DPIandSpeedsList.front().DPIValue;
}

void ReadMapping(const pugi::xml_node& element, TThPrinterInfo& info) {
  for (pugi::xml_node child : element.children()) {
    if (Named(child, "mapmodel")) {
      // Only a known model name sets MapToNewPrinter; otherwise the entry is not announced as
      // replaced, whatever its other mapping values say.
      if (const auto model = PrinterModelFromName(Text(child).trimmed())) {
        info.MapToModel = *model;
        info.MapToNewPrinter = true;
      }
    } else if (Named(child, "mapdpi")) {
      info.MapToDPI = Number(child);
    } else if (Named(child, "maplanguage")) {
      info.MapToLanguage = PrintLanguageFromText(Text(child).trimmed());
    }
  }
  // 203.2 dpi is 8 dots per millimetre, taken when the mapping gives no resolution.
  if (info.MapToDPI == 0.0) info.MapToDPI = 203.2;
}
}  // namespace

// Appends to the list without clearing it. A document that does not parse, has another root or is
// too old leaves the list as it was.
void LoadPrinterModels(TVloStringList& list, const QByteArray& xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.constData(), static_cast<size_t>(xml.size()))) return;
  const pugi::xml_node root = document.document_element();
  if (!Named(root, "printermodels")) return;
  double version = 0.0;
  // A missing or unreadable version counts as 0 and so fails the minimum below.
  if (!Delphi::TryStrToFloat(QString::fromUtf8(root.attribute("version").value()).trimmed(), version, u'.'))
    version = 0.0;
  if (version < kMinimumVersion) return;

  for (pugi::xml_node printer : root.children()) {
    if (!Named(printer, "printer")) continue;
    const auto model = PrinterModelFromName(QString::fromUtf8(printer.attribute("model").value()).trimmed());
    if (!model) continue;
    auto info = std::make_shared<TThPrinterInfo>();
    info->Model = *model;
    for (pugi::xml_node child : printer.children()) {
      if (Named(child, "name")) {
        info->Name = Text(child);
      } else if (Named(child, "producer")) {
        info->Producer = Text(child);
      } else if (Named(child, "temprange")) {
        info->TempRange = WholeNumber(child, 30);
      } else if (Named(child, "printerdpiandspeeds")) {
        ReadResolutions(child, *info);
      } else if (Named(child, "printlanguage")) {
        for (pugi::xml_node value : child.children())
          if (Named(value, "value")) info->PrnLanguages.push_back(PrintLanguageFromText(Text(value).trimmed()));
      } else if (Named(child, "oldprintermapping")) {
        ReadMapping(child, *info);
      }
    }
    // Copied first: the order in which arguments are evaluated is not fixed, so info could already
    // be moved from when its name is read.
    const QString name = info->Name;
    list.AddObject(name, std::move(info));
  }
}

void LoadPrinterModels(TVloStringList& list) {
  QFile file(QString::fromLatin1(kCatalogueResource));
  if (!file.open(QIODevice::ReadOnly)) return;
  LoadPrinterModels(list, file.readAll());
}

void RegisterPrinterTables() {
  RegisterPrinterModelLoader([](TVloStringList& list) {
    LoadPrinterModels(list);
    // Defined printers stored with a replaced model are read as its replacement.
    for (int i = 0; i < list.Count(); ++i) {
      // The cast is unchecked, so the objects in this list have to be TThPrinterInfo.
      const auto* entry = static_cast<const TThPrinterInfo*>(list.GetObject(i).get());
      if (entry && entry->MapToNewPrinter) AddReplacedPrinterModel({entry->Model, entry->MapToModel, entry->MapToDPI});
    }
  });
}

// An unlisted model gets the list's first entry, so a caller that needs an exact match must
// compare Model. Null for an empty list. The first of several entries for one model wins.
TThPrinterInfo* GetPrinterModelInfo(const TVloStringList& list, int model) {
  if (list.IsEmpty()) return nullptr;
  for (int i = 0; i < list.Count(); ++i) {
    auto* info = list.StoredObjectAs<TThPrinterInfo>(i);
    if (info && info->Model == model) return info;
  }
  return list.ObjectAs<TThPrinterInfo>(0);
}

TThPrinterInfo* GetPrinterModelInfo(int model) { return GetPrinterModelInfo(PrinterModelList(), model); }

QString PrinterModelShownName(int model) { return PrinterModelShownName(PrinterModelList(), model); }

// Does not fall back to the first entry as GetPrinterModelInfo does, which would show another
// printer's name: an unlisted or unnamed model gets its PrinterModelName, or else its number.
QString PrinterModelShownName(const TVloStringList& list, int model) {
  for (int i = 0; i < list.Count(); ++i) {
    const auto* info = list.StoredObjectAs<TThPrinterInfo>(i);
    if (info && info->Model == model && !info->Name.isEmpty()) return info->Name;
  }
  const QString name = PrinterModelName(model);
  return name.isEmpty() ? QString::number(model) : name;
}

int FindModelDPIIndex(const TThPrinterInfo& info, double dpi) {
  // Both sides are rounded, so 203 finds an entry of 203.2.
  const auto wanted = Delphi::Round(dpi);
  for (size_t i = 0; i < info.DPIandSpeedsList.size(); ++i)
    if (Delphi::Round(info.DPIandSpeedsList[i].DPIValue) == wanted) return static_cast<int>(i);
  return -1;
}

TPrintLanguage PrintLanguageFromText(const QString& text) {
  struct TLanguageName {
    const char* Name;
    TPrintLanguage Language;
  };
  static constexpr TLanguageName names[] = {
      {"DPL", plDPL},           {"EPL2", plEPL2}, {"EPL", plEPL},       {"ZPL", plZPL},   {"XML", plXML},
      {"IPL", plIPL},           {"TSPL", plTSPL}, {"TEC", plTEC},       {"SATO", plSATO}, {"EASYPLUG", plEASYPLUG},
      {"ASTROMED", plASTROMED}, {"CPCL", plCPCL}, {"DRIVER", plDriver},
  };
  // Case does not matter, but the whole name must match. Unknown or empty text ends as plDPL, so a
  // new catalogue language needs a row in the table above.
  const QString upper = text.toUpper();
  for (const TLanguageName& entry : names)
    if (upper == QLatin1String(entry.Name)) return entry.Language;
  return plDPL;
}

double PrintSpeedMMPerSec(TPrintSpeed speed) {
  // Guards the table index; a value outside the enum gives 0.
  if (speed < 0 || speed >= static_cast<int>(kSpeedTenths.size())) return 0.0;
  return kSpeedTenths[speed] / 10.0;
}

TPrintSpeed PrintSpeedFromMMPerSec(double mmPerSec) {
  // A speed written exactly as the list shows it is that speed. Without this, 142.2 (5.6 in/s)
  // would read as 5.5 in/s, whose 139.7 lies within 5 and comes first in the list.
  for (int speed = 0; speed < static_cast<int>(kSpeedTenths.size()); ++speed)
    if (std::abs(kSpeedTenths[speed] / 10.0 - mmPerSec) < 0.05) return static_cast<TPrintSpeed>(speed);
  for (int speed = 0; speed < static_cast<int>(kSpeedTenths.size()); ++speed) {
    const double value = kSpeedTenths[speed] / 10.0;
    // Both bounds are exclusive. 150 gives 6 in/s (152.4), while 133 lies more than 5 from both
    // 127 and 139.7 and ends as spd0in.
    if (value > mmPerSec - 5.0 && value < mmPerSec + 5.0) return static_cast<TPrintSpeed>(speed);
  }
  return spd0in;
}
