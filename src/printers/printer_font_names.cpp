#include "printers/printer_font_names.h"

namespace {

// The Citizen models that hold a TrueType font: those with the code-page command.
constexpr const TPrinterSet& CitizenTrueTypeModels = CitizenCodePageModels;

TPrinterFontItem Item(int number, const QString& name) { return {static_cast<TPrinterFonts>(number), name}; }

QString SystemName(int number) { return QStringLiteral("System ") + QString::number(number); }

// "System first" ... "System last", numbered as named.
QList<TPrinterFontItem> SystemFonts(int first, int last) {
  QList<TPrinterFontItem> items;
  for (int n = first; n <= last; ++n) items.append(Item(n, SystemName(n)));
  return items;
}

// The ZPL II fonts by the letter the driver prints for each number (3 prints D, 9 is the
// scalable TrueType font).
QList<TPrinterFontItem> ZebraFonts() {
  QList<TPrinterFontItem> items{Item(pf0, QStringLiteral("System 0"))};
  const char* letters = "ABDEFGHP";
  for (int n = 1; n <= 8; ++n) items.append(Item(n, QStringLiteral("System ") + QChar(letters[n - 1])));
  items.append(Item(pfTrueType, QStringLiteral("True Type")));
  for (int n = pf10; n <= pf15; ++n) items.append(Item(n, QStringLiteral("System ") + QChar('Q' + n - pf10)));
  return items;
}

// Citizen and the printers that read numbers as the Citizen driver does: System 0 ... 6,
// the two CG Triumvirate fonts and, where the printer holds it, TrueType.
QList<TPrinterFontItem> CitizenFonts(bool trueType) {
  QList<TPrinterFontItem> items = SystemFonts(0, 6);
  items.append(Item(pfSansSerif, QStringLiteral("CG Triumvirate")));
  items.append(Item(pfSerif, QStringLiteral("CG Triumvirate Bold")));
  if (trueType) items.append(Item(pfTrueType, QStringLiteral("True Type")));
  return items;
}

QList<TPrinterFontItem> AveryFonts() {
  QList<TPrinterFontItem> items;
  for (int n = pfFixed100; n <= pfFixed116; ++n)
    items.append(Item(n, QStringLiteral("Fixed %1").arg(100 + n - pfFixed100)));
  for (int n = pfScalable100; n <= pfScalable102; ++n)
    items.append(Item(n, QStringLiteral("Scalable %1").arg(100 + n - pfScalable100)));
  return items;
}

QList<TPrinterFontItem> TSCFonts(bool systemZero) {
  QList<TPrinterFontItem> items = SystemFonts(systemZero ? 0 : 1, 5);
  items.append(Item(pfTrueType, QStringLiteral("True Type")));
  return items;
}

// Every font a family's printers may have, for naming stored numbers.
QList<TPrinterFontItem> FamilyFonts(TPrinterFamily family) {
  switch (family) {
    case pfAstromed:
      return {Item(pfSansSerif, QStringLiteral("Sans Serif")), Item(pfSerif, QStringLiteral("Serif")),
              Item(pfTrueType, QStringLiteral("True Type"))};
    case pfTec:
      return {Item(pfSansSerif, QStringLiteral("Helvetica")), Item(pfSerif, QStringLiteral("Times Roman")),
              Item(pfTrueType, QStringLiteral("True Type"))};
    case pfAvery:
      return AveryFonts();
    case pfZebra:
      return ZebraFonts();
    case pfSato: {
      QList<TPrinterFontItem> items = SystemFonts(0, 6);
      items.append(Item(pfSansSerif, QStringLiteral("Sans Serif")));
      items.append(Item(pfSerif, QStringLiteral("Serif")));
      return items;
    }
    case pfTSC:
      return TSCFonts(true);
    default:
      return CitizenFonts(true);
  }
}

}  // namespace

QList<TPrinterFontItem> TextFontItems(int model) {
  const TPrinterFamily family = PrinterFamilyOf(model);
  switch (family) {
    case pfAstromed:
      return {Item(pfSansSerif, QStringLiteral("Sans Serif")), Item(pfSerif, QStringLiteral("Serif"))};
    case pfAvery:
    case pfZebra:
    case pfTec:
    case pfSato:
      return FamilyFonts(family);
    case pfTSC:
      return TSCFonts(!TSCOldModels.Contains(model));
    case pfCitizen:
      return CitizenFonts(CitizenTrueTypeModels.Contains(model));
    default:
      return SystemFonts(1, 5);
  }
}

QList<TPrinterFontItem> DateTimeFontItems(int model) {
  const TPrinterFamily family = PrinterFamilyOf(model);
  if (family == pfZebra) return ZebraFonts();
  if (family == pfCitizen) return CitizenFonts(CitizenTrueTypeModels.Contains(model));
  return SystemFonts(1, 5);
}

int FontItemIndex(const QList<TPrinterFontItem>& items, TPrinterFonts font) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].Font == font) return i;
  return -1;
}

QString PrinterFontName(TPrinterFamily family, int fontNumber) {
  for (const TPrinterFontItem& item : FamilyFonts(family))
    if (item.Font == fontNumber) return item.Name;
  return {};
}
