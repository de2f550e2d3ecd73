#include "document/thermal_label.h"

#include "document/scales/weight_thread.h"

#include "base/delphi_rtl.h"
#include "app/program_settings.h"
#include "base/resolutions.h"
#include "app/my_ini_file.h"
#include "base/text_numbers.h"
#include "document/formula/art_formula.h"
#include "document/label_database.h"
#include "document/label_file_io.h"
#include "model/printer_context.h"
#include "platform/folders.h"
#include "printers/printer_models.h"

TThermalLabel::TThermalLabel(TPrinters thPrinter, TMyIniFile* iniFile, const QString& userName,
                             IProgramSettings* settings) {
  Create(thPrinter, iniFile, userName, settings);
}

TThermalLabel::TThermalLabel(TPrinters thPrinter, const QStringList& iniLines, const QString& userName,
                             IProgramSettings* settings) {
  // The INI must be filled before Create runs, since that reads the defaults from it. Saving is
  // switched off because this object exists only in memory, without a file name.
  FOwnedIniFile = std::make_unique<TMyIniFile>(QString());
  FOwnedIniFile->SetAutoSave(false);
  FOwnedIniFile->SetStrings(iniLines);
  Create(thPrinter, FOwnedIniFile.get(), userName, settings);
}

void TThermalLabel::Create(TPrinters thPrinter, TMyIniFile* iniFile, const QString& userName,
                           IProgramSettings* settings) {
  // A null settings pointer is replaced here, so later code such as SaveToErrorLog can use
  // FSettings without a check.
  FSettings = settings ? settings : &NoProgramSettings();
  FLabelSaveNumber = 0;
  FVersion = 1.35;
  SetDefaultCallbacks();
  FPrinterShift = true;
  FIniFile = iniFile;
  FUserName = userName;
  FPrinter = thPrinter;

  FColumnOffset = std::make_unique<TColumnOffset>();
  FNoAddOnOffset = std::make_unique<TNoAddOnOffset>();
  FRewinderOffset = std::make_unique<TRewinderOffset>();
  FApplicatorOffset = std::make_unique<TApplicatorOffset>();
  FPrintOutOffset = std::make_unique<TPrintOutOffset>();
  FCutterOffset = std::make_unique<TCutterOffset>();
  FPeelerOffset = std::make_unique<TPeelerOffset>();
  FTearOffOffset = std::make_unique<TTearOffOffset>();
  // A second set of offsets is kept beside the working ones. WorkingOffset never returns these, so
  // changing them does not affect the active offset.
  FPrintOutOffset_FromLabel = std::make_unique<TPrintOutOffset>();
  FCutterOffset_FromLabel = std::make_unique<TCutterOffset>();
  FPeelerOffset_FromLabel = std::make_unique<TPeelerOffset>();
  FTearOffOffset_FromLabel = std::make_unique<TTearOffOffset>();
  FApplicatorOffset_FromLabel = std::make_unique<TApplicatorOffset>();
  FColumnOffset_FromLabel = std::make_unique<TColumnOffset>();
  FAddOnFromLabel = addNone;
  // Points into one of the objects created above and owns nothing; replacing FNoAddOnOffset later
  // would leave it dangling.
  FActivePrinterOffset = FNoAddOnOffset.get();

  // These defaults win over the printer passed to the constructor, so they must be applied before
  // anything that depends on FPrinter, such as the head heat below.
  if (const std::optional<TNewLabelDefaults> start = FSettings->NewLabelDefaults()) {
    FPrinter = start->Printer;
    FCutNumber = start->CutNumber;
    FCutting = start->Cutting;
  }
  FHeadHeat = TSCModels.Contains(FPrinter) ? 8 : 15;
  FArtFormula = std::make_unique<TArtFormula>(this);
  ReadIniDefaults();
  CreateDatabase();
}

// The folder and the name are joined without a separator, which relies on ProgramFolder ending in
// one.
QString WeightFileOf(const TWeighingConfig& config) {
  return config.FWeightFilename.isEmpty() ? Folders::ProgramFolder() + QStringLiteral("wagi.dat")
                                          : config.FWeightFilename;
}

void TThermalLabel::ReadIniDefaults() {
  // A document without an INI object reads every default through an empty one.
  TMyIniFile empty{QString()};
  // Keeps the temporary object from writing anything when it goes out of scope.
  empty.SetAutoSave(false);
  const TMyIniFile& ini = FIniFile ? *FIniFile : empty;

  FPort = ini.ReadInteger("Settings", "Port", 5);
  TSaveToLogSettings& log = FSaveToLogSettings;
  log.FLogFilename = ini.ReadString("SavingToLog", "Filename", QString());
  // Read with the variant that keeps blanks, since a blank or a tab can itself be the dividing
  // character.
  log.FLogDividingChar = ini.ReadStringKeepingBlanks("SavingToLog", "DividingChar", QStringLiteral(";"));
  log.FLogDelimitingChar = ini.ReadString("SavingToLog", "DelimitingChar", QString());
  log.FLogWriteColumnHeader = ini.ReadBool("SavingToLog", "WriteColumnHeader", false);
  log.FLogUseGlobalFilename = ini.ReadBool("SavingToLog", "UseGlobalFilename", false);
  // Emptied so that reading the defaults again does not add to an old list.
  log.FSaveToLogList.clear();
  log.FUseGlobalSettings = true;

  // Gives both placeholders a value from the start, so a text that uses them before any printing
  // has a quantity and a copy count of 1.
  SetParseValue(QStringLiteral("%QUANTITY"), QStringLiteral("1"));
  SetParseValue(QStringLiteral("%COPIES"), QStringLiteral("1"));

  const QString programFolder = Folders::ProgramFolder();
  TWeighingConfig& w = FWeighingConfig;
  w.FWeighing = ini.ReadBool("Scales", "On", false);
  FScalesPort = ini.ReadInteger("Scales", "Port", 1);
  w.FWeightToFile = ini.ReadBool("Scales", "ToFile", false);
  w.FFilenameAuto = ini.ReadBool("Scales", "FilenameAuto", true);
  w.FWeightFilename = ini.ReadString("Scales", "Filename", QString());
  w.FCheckThresholds = ini.ReadBool("Scales", "Thresholds", false);
  w.FUpperThreshold = StrToFloatAnySep(ini.ReadString("Scales", "UpperThreshold", QStringLiteral("0")));
  w.FLowerThreshold = StrToFloatAnySep(ini.ReadString("Scales", "LowerThreshold", QStringLiteral("0")));
  // The INI holds a number and the label a yes or no: 0, also the value when the key is absent,
  // means true, and any other number false.
  w.FPrintAfterCheck = ini.ReadInteger("Scales", "AfterCheck", 0) == 0;
  w.FLabelsNumber = ini.ReadInteger("Scales", "LabelsNumber", 1);
  FWeightFirstTime = true;

  const QString s = QStringLiteral("SzukanieTekstu");
  // The INI value is appended to the program folder, so it has to be a name relative to that
  // folder; a full path would not work here.
  FReplFilename1 = programFolder + ini.ReadString(s, "NazwaPliku1", QStringLiteral("odpowiedniki1.xls"));
  FReplFilename2 = programFolder + ini.ReadString(s, "NazwaPliku2", QStringLiteral("odpowiedniki2.xls"));
  // Excel worksheets are addressed as tables by their name with a "$" at the end. The INI holds
  // the bare name: "Arkusz1" becomes "Arkusz1$".
  FReplTableName1 = ini.ReadString(s, "NazwaArkusza1", QStringLiteral("Arkusz1")) + u'$';
  FReplTableName2 = ini.ReadString(s, "NazwaArkusza2", QStringLiteral("Arkusz1")) + u'$';
  FReplSrcObject1 = ini.ReadString(s, "KomponentZrodlowy1", QStringLiteral("NazwaPierwotna1"));
  FReplSrcObject2 = ini.ReadString(s, "KomponentZrodlowy2", QStringLiteral("NazwaPierwotna2"));
  FReplDstObject1 = ini.ReadString(s, "KomponentDocelowy1", QStringLiteral("NazwaZamieniona1"));
  FReplDstObject2 = ini.ReadString(s, "KomponentDocelowy2", QStringLiteral("NazwaZamieniona2"));
  FReplSrcColumn1 = ini.ReadString(s, "KolumnaZrodlowa1", QStringLiteral("a"));
  FReplSrcColumn2 = ini.ReadString(s, "KolumnaZrodlowa2", QStringLiteral("a"));
  FReplDstColumn1 = ini.ReadString(s, "KolumnaDocelowa1", QStringLiteral("b"));
  FReplDstColumn2 = ini.ReadString(s, "KolumnaDocelowa2", QStringLiteral("b"));

  FUseDatabaseToCheckUniqueValues = ini.ReadBool("Numbering", "UseDatabaseToCheckUniqueValues", false);
  FUniqueValuesDatabaseConnectionString =
      ini.ReadString("Numbering", "UniqueValuesDatabaseConnectionString", QString());
}

// The order is written out here because members left to themselves would go in the reverse order
// of their declaration. The models go last in this body, while the label's remaining members still
// exist for their destructors to use.
TThermalLabel::~TThermalLabel() {
  // No weight reaches a label that is going.
  StopWeightThread(FWeightThread);
  // Ports opened by formulas close before anything else goes.
  FPortHandles.CloseAllPorts();
  // The evaluator's query reads through the database connection: it goes first.
  FArtFormula.reset();
  FDatabase.reset();
  // Models reach back into the label while they are destroyed; empty the list first.
  while (!FThModels.empty()) FThModels.pop_back();
}

// The defaults answer at once without showing anything: questions are agreed to, while print and
// flash requests report false. Calling this again discards every callback set before.
void TThermalLabel::SetDefaultCallbacks() {
  FProcFormSelectTable = nullptr;
  FProcShowAskForm = [] { return true; };
  FProcShowAskFormBeforeEachLabel = [](int&, int&) { return true; };
  FProcIncrementCountersAskValue = [](IThObjectModel*) { return false; };
  FProcMessageBox = [](const QString&, const QString&, int) { return 6; };
  FProcRepaint = [](int) {};
  FProcRefresh = [](int) {};
  // Opens the summary as a separate label with the same printer, INI and user. The function
  // captures this, so it must not be called after the label is gone.
  FProcOpenKitSummaryLabel = [this]() -> TKitSummaryLabel {
    auto label = std::make_unique<TThermalLabel>(FPrinter, FIniFile, FUserName);
    try {
      LoadLabel(*label, FKitSummaryLabelName, TLoadOptions{});
    } catch (const std::exception& e) {
      // A failed load is logged and returned as null instead of being thrown, so the caller has to
      // test the result.
      SaveToErrorLog(QStringLiteral("Kit summary label not loaded: ") + QString::fromUtf8(e.what()));
      return nullptr;
    }
    // Loading can also end without an exception and still leave the label unloaded; that counts as
    // a failure as well.
    if (!label->FLoaded) return nullptr;
    return label;
  };
  // The label is taken by value, so even this empty body drops the reference handed over when the
  // call ends.
  FProcCloseKitSummaryLabel = [](TKitSummaryLabel) {};
  FProcPrintCurrent = [] { return false; };
  FProcPrintChosen = [] { return false; };
  FProcToFlash = [] { return false; };
  FProcFromFlash = [] { return false; };
  FProcPrintToFile = [] { return false; };
  FProcSendOnly = [] { return false; };
  // Reads the field at the time of the call, so a later change of FSaveToGraphics is seen.
  FProcSaveToGraphics = [this] { return FSaveToGraphics; };
  FProcShowErrors = [](const QStringList&) {};
}

// An empty function would make the document call nothing: the setters keep the default then.
#define VL_CALLBACK_SETTER(Setter, Field)             \
  void TThermalLabel::Setter(decltype(Field) value) { \
    if (value) Field = std::move(value);              \
  }
// The parameter type comes from the field through decltype, so changing a callback's signature
// means changing only the field's type. A single callback cannot be put back to its default by
// passing an empty function; only SetDefaultCallbacks restores it, together with all the others.
VL_CALLBACK_SETTER(SetProcShowAskForm, FProcShowAskForm)
VL_CALLBACK_SETTER(SetProcShowAskFormBeforeEachLabel, FProcShowAskFormBeforeEachLabel)
VL_CALLBACK_SETTER(SetProcIncrementCountersAskValue, FProcIncrementCountersAskValue)
VL_CALLBACK_SETTER(SetProcMessageBox, FProcMessageBox)
VL_CALLBACK_SETTER(SetProcRepaint, FProcRepaint)
VL_CALLBACK_SETTER(SetProcRefresh, FProcRefresh)
VL_CALLBACK_SETTER(SetProcOpenKitSummaryLabel, FProcOpenKitSummaryLabel)
VL_CALLBACK_SETTER(SetProcCloseKitSummaryLabel, FProcCloseKitSummaryLabel)
VL_CALLBACK_SETTER(SetProcPrintCurrrent, FProcPrintCurrent)
VL_CALLBACK_SETTER(SetProcPrintChosen, FProcPrintChosen)
VL_CALLBACK_SETTER(SetProcToFlash, FProcToFlash)
VL_CALLBACK_SETTER(SetProcFromFlash, FProcFromFlash)
VL_CALLBACK_SETTER(SetProcPrintToFile, FProcPrintToFile)
VL_CALLBACK_SETTER(SetProcSendOnly, FProcSendOnly)
VL_CALLBACK_SETTER(SetProcSaveToGraphics, FProcSaveToGraphics)
VL_CALLBACK_SETTER(SetProcShowErrors, FProcShowErrors)
#undef VL_CALLBACK_SETTER

// The table chooser is the one callback that may stay unset: it is not called then.
void TThermalLabel::SetFormSelectTable(TProcFormSelectTable value) { FProcFormSelectTable = std::move(value); }

// Stores the address, not a copy, so later edits of that offset object take effect at once.
void TThermalLabel::SetActivePrinterOffset(TAddOns addOn) { FActivePrinterOffset = &WorkingOffset(addOn); }

TPrinterOffset& TThermalLabel::WorkingOffset(TAddOns addOn) {
  switch (addOn) {
    case addCutter:
      return *FCutterOffset;
    case addPeeler:
      return *FPeelerOffset;
    case addTear:
      return *FTearOffOffset;
    case addRewinder:
      return *FRewinderOffset;
    case addApplicator:
      return *FApplicatorOffset;
    // addNone and any value without a case of its own share the neutral offset, so a reference is
    // returned for every input. A new add-on needs a case here and an entry in ActiveAddOn's list.
    default:
      return *FNoAddOnOffset;
  }
}

// The add-on is not stored; it is found by comparing addresses with the active pointer. The
// const_cast is needed only because WorkingOffset is not const, and nothing is changed through it.
// Without a match, as right after Create, the answer is addNone.
TAddOns TThermalLabel::ActiveAddOn() const {
  for (TAddOns addOn : {addCutter, addPeeler, addTear, addRewinder, addApplicator})
    if (&const_cast<TThermalLabel*>(this)->WorkingOffset(addOn) == FActivePrinterOffset) return addOn;
  return addNone;
}

// A printer object, once present, does the conversion itself; the formula below serves a label
// without one. An adpi of 0 stands for the label's own resolution class, which is what the width
// and height functions pass.
int TThermalLabel::MMtoDots(int mm, double adpi) const {
  if (FThPrinter) return FThPrinter->MMtoDots(mm, adpi);
  const double dpi = adpi != 0 ? adpi : DPIOfClass(FDPI);
  // Despite the parameter's name the length is in tenths of a millimetre, 254 to the inch: 1000 at
  // 203 dpi is 1000 * 203 / 254 = 799.2, so 799 dots.
  return static_cast<int>(Delphi::Round(mm * dpi / 254.0));
}

int TThermalLabel::GetWidthDots() const { return MMtoDots(FWidthMM, 0); }
int TThermalLabel::GetHeightDots() const { return MMtoDots(FHeightMM, 0); }

// Without a printer object nothing restricts the label, so colour is allowed; with one, the model
// must be in the Epson set.
bool TThermalLabel::ColorSupport() const { return !FThPrinter || EpsonModels.Contains(FPrinter); }

void TThermalLabel::SaveToErrorLog(const QString& message, const QString& fileName) {
  // The prefix tells apart the lines of labels working in parallel: with ThreadID 3 a message
  // starts with "[Label 3] ". An ID of 0 adds nothing.
  const QString line = ThreadID != 0 ? QStringLiteral("[Label %1] ").arg(ThreadID) + message : message;
  FSettings->SaveToErrorLog(line, fileName);
}

QString TThermalLabel::ComputeFormula(const QString& formula) {
  // A formula may set an object whose linked clients compute formulas of their own while the
  // first one still runs: the nested evaluation gets an evaluator of its own, so that the
  // running one keeps its program, its value stack and its variables.
  if (FFormulaRunning) {
    // Takes over the settings of the main evaluator but none of its variables, and its own are
    // gone when it returns. The flag is left alone, so a third level also gets a separate
    // evaluator.
    TArtFormula nested(this);
    nested.SetSettings(FArtFormula->Settings());
    return nested.ComputeStr(formula);
  }
  FFormulaRunning = true;
  // Clears the flag in a destructor so that it is also cleared when ComputeStr throws. Otherwise
  // each later formula would be treated as nested and run in a temporary evaluator.
  struct TReset {
    bool& running;
    ~TReset() { running = false; }
  } reset{FFormulaRunning};
  return FArtFormula->ComputeStr(formula);
}
