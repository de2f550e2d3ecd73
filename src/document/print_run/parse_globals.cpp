/*
 * Keeps the label's list of "%NAME" entries in step with the label's own fields during a print. A
 * run starts with SetGlobalParseValue, which empties and refills the list; formulas then read and
 * write entries by name, and UpdateGlobalFromParseValue carries what they changed back into the
 * quantity and the label's settings. The recomputation functions refresh the objects from formulas
 * and from each other. The cutter functions share one optional store in the label:
 * ParserStoreCutterSettings must fill it first, the others do nothing while it is empty, and
 * ParserRestoreCutterSettings empties it again.
 */
#include "document/print_run/parse_globals.h"

#include "app/file_routines.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "app/string_list.h"
#include "base/delphi_rtl.h"
#include "document/formula/art_formula.h"
#include "document/thermal_label.h"
#include "printers/th_printer_info.h"
#include "printers/thermal_printer.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace {
// The speeds the model of info offers at the label's driver's resolution (the first list when
// that resolution has none); null when it offers none.
const std::vector<TPrintSpeed>* ModelSpeeds(const TThermalLabel& label, const TThPrinterInfo* info) {
  if (!info || info->DPIandSpeedsList.empty()) return nullptr;
  // Without a driver there is no resolution to look for, and -1 takes the same fallback as a
  // resolution the model does not list.
  int index = label.ThPrinter() ? FindModelDPIIndex(*info, label.ThPrinter()->DPI()) : -1;
  if (index < 0) index = 0;
  return &info->DPIandSpeedsList[size_t(index)].PrintSpeeds;
}
std::vector<TPrintSpeed> ModelSpeeds(const TThermalLabel& label) {
  const std::vector<TPrintSpeed>* speeds = ModelSpeeds(label, GetPrinterModelInfo(label.FPrinter));
  return speeds ? *speeds : std::vector<TPrintSpeed>{};
}

// The drivers keep the heat they send within the same range.
int LimitHeat(const TThermalLabel& label, const QString& value) {
  // Only whole numbers are read: "120" gives 120, while "12.5" counts as unreadable. The result is
  // then fitted to the model's range.
  return TThermalPrinter::HeadHeatWithinModel(label.FPrinter, value.trimmed().toInt());  // unreadable: 0
}

// The list holds speeds as these texts, not as numbers, so UpdateGlobalFromParseValue has to find
// a speed again by comparing texts. A speed outside the table gives an empty text.
QString SpeedText(TPrintSpeed speed) {
  const int i = int(speed);
  return i >= 0 && i < SpeedTexts.size() ? SpeedTexts[i] : QString();
}

QString Upper(const QString& name) { return QLocale().toUpper(name); }
}  // namespace

void SetGlobalParseValue(TThermalLabel& label, int quantity, int copies) {
  TParserValueList& list = label.ParserValueList();
  // Emptying comes first because the entries below are appended without a search: an old entry
  // left in front would be the one that Value finds.
  list.Clear();
  // Every label of a parameter file comes through here: the catalogue is asked once.
  const TThPrinterInfo* info = GetPrinterModelInfo(label.FPrinter);
  // The maximum speed entry is the highest index into this list, not a speed text: five speeds
  // give "4", one speed or none gives "0". WriteParseValue expects an index of the same kind.
  const std::vector<TPrintSpeed>* speeds = ModelSpeeds(label, info);
  const TThermalPrinter::THeadHeatRange heat = TThermalPrinter::HeadHeatRange(label.FPrinter, info);
  // The names are new to the emptied list, so they are appended without a search.
  auto set = [&](const QString& name, const QString& value) { list.Append(name, value); };
  set(QStringLiteral("%QUANTITY"), QString::number(quantity));
  set(QStringLiteral("%COPIES"), QString::number(copies));
  set(QStringLiteral("%USERNAME"), label.FUserName);
  set(QStringLiteral("%PRINTSPEED"), SpeedText(label.FPrintSpeed));
  set(QStringLiteral("%PRINTMINSPEED"), QStringLiteral("0"));
  set(QStringLiteral("%PRINTMAXSPEED"), QString::number(!speeds || speeds->empty() ? 0 : int(speeds->size()) - 1));
  set(QStringLiteral("%PRINTTEMP"), QString::number(label.FHeadHeat));
  set(QStringLiteral("%PRINTMINTEMP"), QString::number(heat.Lowest));
  set(QStringLiteral("%PRINTMAXTEMP"), QString::number(heat.Highest));
  set(QStringLiteral("%PRINTDPI"),
      label.ThPrinter() ? QLocale().toString(label.ThPrinter()->DPI()) : QStringLiteral("0"));
  set(QStringLiteral("%PRINTERNAME"), label.ThPrinter() ? label.ThPrinter()->PrinterName() : QString());
  set(QStringLiteral("%LABELWIDTH"), QString::number(label.FWidthMM));
  set(QStringLiteral("%LABELHEIGHT"), QString::number(label.FHeightMM));
  set(QStringLiteral("%LABELNUMBER"), QStringLiteral("0"));
  set(QStringLiteral("%COPYNUMBER"), QStringLiteral("0"));
  set(QStringLiteral("%ASK"), label.FAskBeforeEachLabel ? QStringLiteral("1") : QStringLiteral("0"));
  set(QStringLiteral("%PRINTTOFLASHNAME"), label.FPrintToFlashName);
  set(QStringLiteral("%WEIGHT"), label.FScaleWeight);
  set(QStringLiteral("%RAWPORTDATA"), label.FScaleReadData);
  // The operator panel's button and panel, only when a panel button started the print.
  const bool panel = label.FOperatorPanelClick;
  set(QStringLiteral("%BUTTONNAME"), panel ? label.FButtonName : QString());
  set(QStringLiteral("%BUTTONDESC"), panel ? label.FButtonDesc : QString());
  set(QStringLiteral("%PANELNAME"), panel ? label.FPanelName : QString());
  set(QStringLiteral("%PANELDESC"), panel ? label.FPanelDesc : QString());
}

// Works on the list SetGlobalParseValue has filled. The call (label, 3, -1) sets the label number
// to "3" and keeps the copy number, so the two can advance separately.
void UpdateGlobalParseValue(TThermalLabel& label, int labelNumber, int copyNumber) {
  if (labelNumber >= 0) label.ParserValueList().Set(QStringLiteral("%LABELNUMBER"), QString::number(labelNumber));
  if (copyNumber >= 0) label.ParserValueList().Set(QStringLiteral("%COPYNUMBER"), QString::number(copyNumber));
}

// The file name and the three file times are worked out at each call, before the list is looked
// at, so an entry written under one of those names is not what comes back. Names match in any case
// because the entries are stored in upper case.
QString ReadParseValue(TThermalLabel& label, const QString& variableName) {
  const QString name = Upper(variableName);
  if (name == QLatin1String("%LABELNAME")) return ExtractFileNameNoExt(label.FName);
  // The time is returned as a number in text form with the locale's decimal separator, not as a
  // formatted date.
  auto fileTime = [&](double (*read)(const QString&)) {
    try {
      return Delphi::FloatToStr(read(label.FName), QLocale().decimalPoint().at(0));
    } catch (const std::exception&) {
      return QString();  // a label never saved has no file times
    }
  };
  if (name == QLatin1String("%FILECREATIONTIME")) return fileTime(GetFileCreationTime);
  if (name == QLatin1String("%FILELASTWRITETIME")) return fileTime(GetFileModificationTime);
  if (name == QLatin1String("%FILELASTACCESSTIME")) return fileTime(GetFileLastAccessTime);
  return label.ParserValueList().Value(name);
}

// Speed reaches the label at once, while heat changes only its entry here and gets to FHeadHeat in
// UpdateGlobalFromParseValue. Names other than these two are stored as given, and an unknown name
// becomes a new entry.
void WriteParseValue(TThermalLabel& label, const QString& variableName, const QString& value) {
  const QString name = Upper(variableName);
  if (!name.startsWith(u'%')) return;
  TParserValueList& list = label.ParserValueList();
  if (name == QLatin1String("%PRINTTEMP")) {
    list.Set(name, QString::number(LimitHeat(label, value)));
  } else if (name == QLatin1String("%PRINTSPEED")) {
    const std::vector<TPrintSpeed> speeds = ModelSpeeds(label);
    if (speeds.empty()) return;  // nothing to choose from: the entry and the speed stay
    // The value is an index into the model's speeds. With four speeds "9" becomes 3, and "-2" or
    // an unreadable text becomes 0. An empty list has to be turned away before this line, as the
    // upper bound would be -1, below the lower one.
    const int index = std::clamp(value.trimmed().toInt(), 0, int(speeds.size()) - 1);
    list.Set(name, SpeedText(speeds[size_t(index)]));
    label.FPrintSpeed = speeds[size_t(index)];
  } else {
    list.Set(name, value);
  }
}

// With quantity 10, an entry "12" gives quantity 12 and modQuantity 2, and "7" gives 7 and -3. An
// unreadable entry counts as 0. Without the entry the quantity stays and modQuantity is 0.
void UpdateGlobalFromParseValue(TThermalLabel& label, int& quantity, int& modQuantity) {
  modQuantity = 0;
  bool askSeen = false;
  for (const auto& [name, value] : label.ParserValueList().Entries()) {
    if (name == QLatin1String("%QUANTITY")) {
      const int newQuantity = value.trimmed().toInt();
      modQuantity = newQuantity - quantity;
      quantity = newQuantity;
    } else if (name == QLatin1String("%ASK")) {
      // Any text other than "0" switches the question on, an empty one too.
      label.FAskBeforeEachLabel = value != QLatin1String("0");
      askSeen = true;
    } else if (name == QLatin1String("%PRINTTOFLASHNAME")) {
      // For driver models the speed and heat entries are passed over below, so the label's own
      // fields keep their values.
      label.FPrintToFlashName = value;
    } else if (name == QLatin1String("%PRINTSPEED") && !DriverModels.Contains(label.FPrinter)) {
      const std::vector<TPrintSpeed> speeds = ModelSpeeds(label);
      // Leaves only this entry: the ones after it, heat among them, still have to be taken over.
      if (speeds.empty()) continue;
      // A text that matches no speed of the model selects the first one.
      int found = 0;
      for (size_t i = 0; i < speeds.size(); ++i)
        if (SpeedText(speeds[i]) == value) found = int(i);
      label.FPrintSpeed = speeds[size_t(std::min(found, int(speeds.size()) - 1))];
    } else if (name == QLatin1String("%PRINTTEMP") && !DriverModels.Contains(label.FPrinter)) {
      label.FHeadHeat = LimitHeat(label, value);
    }
  }
  // The question stays on only if at least one object asks for a value. Without an "%ASK" entry
  // the label's flag is not touched.
  if (askSeen && label.FAskBeforeEachLabel) {
    bool anyAsked = false;
    for (const auto& model : label.ThModels()) anyAsked = anyAsked || model->GetAsk();
    label.FAskBeforeEachLabel = anyAsked;
  }
}

// There is one copy, so a second store replaces the first. Restoring leaves the copy in place and
// can be repeated; it brings back the entries alone, not label fields already changed from them.
void StoreParserGlobalValues(TThermalLabel& label) { label.ParserValueListCopy() = label.ParserValueList(); }
void RestoreParserGlobalValues(TThermalLabel& label) { label.ParserValueList() = label.ParserValueListCopy(); }

void ParseComponents(TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (model->GetParser()) model->UpdateValue(false);
  // A separate second pass, since a joined object standing before its formula object in the list
  // would otherwise pick up the value from before the recomputation.
  for (const auto& model : label.ThModels()) {
    if (model->GetParser()) continue;
    const TStringList& sources = model->Sources();
    bool linked = false;
    // One real source is enough, so the search ends at the first name that is not the "none" text.
    for (int i = 0; i < sources.Count() && !linked; ++i) linked = !IsNoneText(sources[i]);
    if (linked) model->UpdateValue(true);
  }
}

void ComputeLabelFormula(TThermalLabel& label) {
  if (!label.FParser || label.FValueDefinition.isEmpty()) return;
  try {
    // The formula's result is dropped. If it throws, the update of the values below is skipped as
    // well and the reason goes to the error log.
    label.ComputeFormula(label.FValueDefinition);
    label.UpdateValues(true);
  } catch (const std::exception& e) {
    label.SaveToErrorLog(QStringLiteral("Label formula: ") + QString::fromUtf8(e.what()));
  }
}

// Nothing is logged here, so the caller cannot tell a failure from a formula whose result is
// empty.
QString ComputeFormulaText(TThermalLabel& label, const QString& text) {
  try {
    return label.ComputeFormula(text);
  } catch (const std::exception&) {
    return QString();
  }
}

void ParserStoreCutterSettings(TThermalLabel& label) {
  // The first call wins: storing again after ParserActivateCutter would take the switched-on
  // cutter for the original settings.
  if (label.ParserCutterStore()) return;
  label.ParserCutterStore() = TParserCutterStore{label.CutterOffset().WhenToCut, label.CutterOffset().CutNumber,
                                                 label.ActiveAddOn(), label.FDontSendAfterPrintSettings};
}

// Sets a cut after every single label and makes the cutter the active add-on. Requiring the store
// guarantees that the previous settings can be put back.
void ParserActivateCutter(TThermalLabel& label) {
  if (!label.ParserCutterStore()) return;
  label.CutterOffset().WhenToCut = cutAfterLabels;
  label.CutterOffset().CutNumber = 1;
  label.FDontSendAfterPrintSettings = false;
  label.SetActivePrinterOffset(addCutter);
}

// Puts back the cutter and the active add-on but keeps the store, so the cutter can be activated
// again later in the run. FDontSendAfterPrintSettings is left for ParserRestoreCutterSettings.
void ParserSetOriginalCutterSettings(TThermalLabel& label) {
  const std::optional<TParserCutterStore>& store = label.ParserCutterStore();
  if (!store) return;
  label.CutterOffset().WhenToCut = store->WhenToCut;
  label.CutterOffset().CutNumber = store->CutNumber;
  label.SetActivePrinterOffset(store->ActiveAddOn);
}

void ParserRestoreCutterSettings(TThermalLabel& label) {
  if (!label.ParserCutterStore()) return;
  // Both this call and the next line read the store, so it may be emptied only after them.
  ParserSetOriginalCutterSettings(label);
  label.FDontSendAfterPrintSettings = label.ParserCutterStore()->DontSendAfterPrintSettings;
  label.ParserCutterStore().reset();
}
