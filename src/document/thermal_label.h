#pragma once
// The label document: one object per open label. It holds the label's settings, owns its
// object models in drawing order, its offsets, its printer driver and its label-level
// formula evaluator, and reaches the user interface only through its callbacks.
//
// Loading and saving live in label_file_io.h (and the XML reader and writer beside it).

#include "document/formula/formula_label.h"
#include "document/formula/formula_ports.h"
#include "document/kept_components.h"
#include "document/thermal_label_callbacks.h"
#include "document/print_run/parser_value_list.h"
#include "document/thermal_label_settings.h"
#include "model/label_context.h"
#include "model/printer_context.h"
#include "model/th_object_model_intf.h"
#include "model/printer_mediator_intf.h"
#include "printers/ports/port_file_consent.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"
#include "printers/thermal_printer.h"

#include <memory>
#include <optional>
#include <vector>

class IProgramSettings;
class TArtFormula;
class TLabelDatabase;
class TMyIniFile;
class TWeightThread;

class TThermalLabel : public TThermalLabelSettings, public IPrinterLabel, public IFormulaLabel {
 public:
  // A new, empty document for a printer model, reading its defaults from iniFile (not
  // owned; may be null, which reads every default). settings (not owned; it must outlive the
  // document) are the program settings the document, its models and its driver read; null
  // gives the built-in defaults (NoProgramSettings). The user interface passes the settings
  // object of the running program.
  TThermalLabel(TPrinters thPrinter, TMyIniFile* iniFile, const QString& userName,
                IProgramSettings* settings = nullptr);
  // The same with an in-memory INI made of these lines, owned by the document.
  TThermalLabel(TPrinters thPrinter, const QStringList& iniLines, const QString& userName,
                IProgramSettings* settings = nullptr);
  ~TThermalLabel() override;
  TThermalLabel(const TThermalLabel&) = delete;
  TThermalLabel& operator=(const TThermalLabel&) = delete;

  // ---- Object list ----
  const std::vector<std::unique_ptr<IThObjectModel>>& ThModels() const { return FThModels; }
  // Appends a model (taking it over) and returns it.
  IThObjectModel* AddModel(std::unique_ptr<IThObjectModel> model);
  // Takes a model out of the list and hands it back; null when it is not in the list.
  std::unique_ptr<IThObjectModel> TakeModel(IThObjectModel* model);
  void ClearModels();
  // Objects of the file this program cannot make, kept to be written back in their place
  // (document/kept_components.h). No loop over the objects above sees them.
  TKeptComponents& KeptComponents() { return FKeptComponents; }
  const TKeptComponents& KeptComponents() const { return FKeptComponents; }

  // The first model with this ID; null when none.
  IThObjectModel* GetModelByID(int id) const;
  // Gives the model the smallest non-negative ID no other model in the list has.
  void SetObjectID(IThObjectModel& model);
  // Models that share an ID with an earlier one get fresh IDs (run after loading).
  void RepairDuplicateIDs();
  // Pictogram parts whose pictograms lead back to themselves (a part naming itself, two parts
  // naming each other: only a damaged or hand-made file holds them) lose the circle: the
  // first of them in label order becomes the pictogram. One warning per circle, naming its
  // objects (run after RepairDuplicateIDs).
  QStringList BreakPictogramCycles();

  // Tenth-millimetre position of the RFID tag for the TPCL header; 0 without a tag.
  int RFIDOffset() const override;
  // LabelBitmap32 at the driver's resolution, prepared to print (print_run/label_bitmap.cpp).
  QImage WholeLabelBitmap(std::uint16_t printColorIndexNumber) override;
  int GetNumberOfCodes() const;
  bool HasCounterWithSaveValue() const;
  bool HasPictograms() const;
  bool QVLabel() const;

  // True when the label has changes to save: edits (HasEdits), or kept counters its print moved
  // on past what the label file holds (CountersPrintedPastFile), which closing the window asks
  // to save so that no number printed prints again.
  bool GetModified();
  // True when the document or any model is modified; remembers the answer.
  bool HasEdits();
  // A counter the label file keeps shows the value this document's print left it at, which the
  // file does not hold (its save before printing failed and was ignored).
  bool CountersPrintedPastFile() const;
  void SetModified(bool value) { FModified = value; }

  // After a load: repairs sources and rebuilds every model's clients.
  void VerifySourcesAndClients();
  // Object by object. Without failures an object's error ends the update; with it, each
  // object's error and failing formula is listed there (the same error once) and the other
  // objects are still updated, as opening a label wants.
  void UpdateDates(bool askBeforePrintToo, QStringList* failures = nullptr);
  void UpdateValues(bool noParse, QStringList* failures = nullptr);
  // Every object that multiplies or subtracts (KindOfOperation 1 or 3) reads its operand
  // from its database field and computes its value again. Failures as in UpdateValues.
  void UpdateMultipliers(QStringList* failures = nullptr);

  // ---- Values kept outside the label (thermal_label_stored_values.cpp) ----
  // With [EAN128] IncrementSSCC on, every GS1-128 barcode using its SSCC (identifier 00)
  // takes the last SSCC printed ([EAN128] LastSSCC) unless an object supplies it, and updates
  // its clients. Run after a load and before each serial print run.
  void LoadSSCC();
  // Every global counter of the label takes its stored value (an empty one leaves it). The
  // stored values are data, not edits: an unmodified label stays unmodified. Failures as in
  // UpdateValues.
  void UpdateGlobalCounters(QStringList* failures = nullptr);

  // ---- Database binding (thermal_label_database.cpp) ----
  // The binding itself: its connection, its table or query, the unique-values connection.
  TLabelDatabase& Database() { return *FDatabase; }
  // Binds the source the label names and, when its table is open, shows the current record
  // (ShowCurrentRecord). False only when the user chose to close the label. Object failures
  // of the record go to failures (nullptr: the first one is thrown).
  bool LoadDatabase(QStringList* failures = nullptr);
  // Replaces the table with the label's query, opens it and shows its first record.
  void OpenQuery(QStringList* failures = nullptr);
  void CloseDatabase();
  void DisconnectDatabase();
  // Reads the open table afresh, stays on its record number and shows it
  // (TLabelDatabase::ReopenTable, ShowCurrentRecord).
  void ReopenTable(QStringList* failures = nullptr);
  // Every object bound to a field takes the current record's value and its clients follow.
  // Without an open table nothing happens. Failures as in UpdateValues.
  void UpdateDatabaseComps(QStringList* failures = nullptr);
  // UpdateDatabaseComps as opening the label or moving to another record wants it: formula
  // side effects stay off, and a label that was not modified does not become modified (the
  // record's values are data, not edits). Call after every move of the table.
  void ShowCurrentRecord(QStringList* failures = nullptr);
  // Moves the open table to record n (1-based, kept inside the table) and shows it; false
  // without an open table.
  bool MoveToRecord(int recNo, QStringList* failures = nullptr);

  // ---- Offsets ----
  TPrintOutOffset& PrintOutOffset() { return *FPrintOutOffset; }
  TColumnOffset& ColumnOffset() { return *FColumnOffset; }
  TCutterOffset& CutterOffset() { return *FCutterOffset; }
  TPeelerOffset& PeelerOffset() { return *FPeelerOffset; }
  TTearOffOffset& TearOffOffset() { return *FTearOffOffset; }
  TNoAddOnOffset& NoAddOnOffset() { return *FNoAddOnOffset; }
  TRewinderOffset& RewinderOffset() { return *FRewinderOffset; }
  TApplicatorOffset& ApplicatorOffset() { return *FApplicatorOffset; }
  TPrintOutOffset& PrintOutOffsetFromLabel() { return *FPrintOutOffset_FromLabel; }
  TCutterOffset& CutterOffsetFromLabel() { return *FCutterOffset_FromLabel; }
  TPeelerOffset& PeelerOffsetFromLabel() { return *FPeelerOffset_FromLabel; }
  TTearOffOffset& TearOffOffsetFromLabel() { return *FTearOffOffset_FromLabel; }
  TApplicatorOffset& ApplicatorOffsetFromLabel() { return *FApplicatorOffset_FromLabel; }
  TColumnOffset& ColumnOffsetFromLabel() { return *FColumnOffset_FromLabel; }
  // The offset of the fitted add-on: always one of the working offsets.
  TPrinterOffset& ActivePrinterOffset() { return *FActivePrinterOffset; }
  void SetActivePrinterOffset(TAddOns addOn);
  // The add-on whose working offset is active.
  TAddOns ActiveAddOn() const;
  // The working offset of an add-on (addNone: the no-add-on offset).
  TPrinterOffset& WorkingOffset(TAddOns addOn);

  // ---- Printer ----
  // The driver; null until one is bound, and when the printer's model has no driver.
  TThermalPrinter* ThPrinter() const { return FThPrinter.get(); }
  void SetThPrinter(std::unique_ptr<TThermalPrinter> printer);
  // The driver a print needs. Without one raises EMyException: that no printer is defined for
  // the label ("strLabelHasNoPrinter") when no defined printer serves it though its model has a
  // driver (a label made while none was defined), else that its model has no driver.
  TThermalPrinter& PrintingDriver() const;

  // ---- Printer binding (thermal_label_printer.cpp) ----
  // The defined printers the label binds to: the list of its settings, unless another was
  // given (tests, tools); a document-owned list when there is neither.
  TPrinterInfoList& DefinedPrinters();
  void SetDefinedPrintersList(TPrinterInfoList* list) { FDefinedPrinters = list; }
  // Finds or creates the defined printer for the model, resolution, print mode and port
  // read from a file and makes its driver. A driver that cannot be made (a model without
  // one) leaves the label without a driver and adds the reason to warnings (or shows it
  // through the warning callback when warnings is null). oldPrinterModel receives the
  // model stored in the file.
  void SetPrinterAndPort(const QString& printerName, TPrinters& oldPrinterModel, QStringList* warnings = nullptr);
  // Switches to another defined printer chosen by the user.
  void ChangeThermalPrinter(TPrinterInfo& newPrinter, bool changeOffsets);
  // Rescales every object from FDPI to newDPI.
  void ChangeDPI(TDPI newDPI, bool stretchBitmaps);
  // Converts date and time formats when the printer family changes between Citizen and Zebra.
  void ConvertDateTimeFormat(TPrinters oldPrinterModel, TPrinters newPrinterModel);
  // What a load does once the file is read: the date-format conversion from the model
  // stored in the file, then the resolution of the bound printer.
  void AfterLoadPrinterBinding();
  // Asked before a temporary printer is made on a file path named by the label file;
  // AskPortFileConsent unless replaced.
  void SetPortFileConsent(TPortFileConsent consent);
  // The consent itself (AskPortFileConsent when none was set); the weight file asks it too.
  TPortFileConsent PortFileConsent() const {
    return FPortFileConsent ? FPortFileConsent : TPortFileConsent(AskPortFileConsent);
  }
  // The defined printer of the label (not owned); null before a binding.
  TPrinterInfo* FPrinterInfoObj = nullptr;
  // The model stored in the file last read.
  TPrinters FOldPrinterModel = static_cast<TPrinters>(0);
  // The format version of the file last read (its readers hand it to every object reader in
  // their load context); 0 for a label never read from a file.
  double FLoadedVersion = 0;
  // The objects of the file last read that its reader could not make (TLoadContext): they
  // are missing from what the label prints.
  int FObjectsLeftOut = 0;

  // ---- IPrinterLabel ----
  TThermalPrinter* ThermalPrinter() const override { return FThPrinter.get(); }
  // A port named while the label loads asks its spooler with it.
  std::function<bool()> PrintStopRequest() const override {
    return [this] { return FBreakPrinting || (FStopRequested && FStopRequested()); };
  }
  QString Name() const override;
  TPrintDirection PrintDirection() const override { return FPrintDirection; }
  int Columns() const override { return FColumns; }
  int ColumnGap() const override { return FColumnGap; }
  int ColumnYShift() const override { return FColumnYShift; }
  int RowGap() const override { return FRowGap; }
  QString PrinterLabelName() const override { return FPrintToFlashName; }
  bool AutomaticConstantBitmapNames() const override { return FAutomaticConstantBitmapNames; }
  bool WaitForPeelOff() const override { return FWaitForPeelOff; }
  bool SaveToLogEnabled() const override;
  void SaveToLogAddValue(const QString& name, const QString& value) override;
  int HeadHeat() const override { return FHeadHeat; }
  bool DontSendHeadHeat() const override { return FDontSendHeadHeat; }
  int PaperKind() const override { return FPaperKind; }
  TPrintSpeed PrintSpeed() const override { return FPrintSpeed; }
  bool DontSendPrintSpeed() const override { return FDontSendPrintSpeed; }
  bool DontSendAfterPrintSettings() const override { return FDontSendAfterPrintSettings; }
  TSensorType SensorType() const override { return FSensorType; }
  int CitizenCodePageToSend() const override { return FShouldSendCitizenCodePage ? int(FCodePage) : -1; }
  int PrintQuantity() const override { return FPrintQuantity; }
  const TPrinterOffset* LabelPrintOutOffset() const override { return FPrintOutOffset.get(); }
  const TPrinterOffset* LabelColumnOffset() const override { return FColumnOffset.get(); }
  const TPrinterOffset* LabelActiveOffset() const override { return FActivePrinterOffset; }
  const TPrinterInfo* DefinedPrinter() const override { return FPrinterInfoObj; }
  bool SendAndDontPrint() const override { return FSendAndDontPrint; }
  TBarcodeVerifyingSettings BarcodeVerifying() const override { return FBarcodeVerifyingSettings; }
  int CutNumber() const override { return FCutNumber; }
  int PrintCopies() const override { return FPrintCopies; }
  // The label's own formula runs before every label as well.
  bool SameOnEveryLabel(const IThObjectModel& model) const override;
  // The bitmap upload over all columns walks the label's own table and goes back to the
  // record it started on, whose values the field-bound objects then show again.
  void RememberTablePosition() override;
  void RestoreTablePosition() override;
  bool TableAtEnd() const override;
  void NextRecord() override;
  int GetWidthDots() const;
  int GetHeightDots() const;

  TArtFormula& ArtFormula() { return *FArtFormula; }
  TMyIniFile* GetIniFile() const { return FIniFile; }

  // Writes a diagnostic line ("[Label n] " in front when ThreadID is set) to the error log.
  void SaveToErrorLog(const QString& message, const QString& fileName = QString()) override;

  // ---- Scale (thermal_label_scale.cpp, document/scales/) ----
  // Stops the label's scale thread and, unless notStartWeighing, starts it again when weighing
  // is on: on COM<FScalesPort> with [Scales] of the label's INI, each weight going to
  // FProcWeight on the user-interface thread. A port another program holds is told through the
  // message-box callback, a missing one only logged (the thread keeps trying it). The label
  // window calls this after a load and after the scale settings changed; the label stops the
  // thread when it goes.
  void ChangeWeightThread(bool notStartWeighing);
  TWeightThread* WeightThread() const { return FWeightThread.get(); }
  // Each weight of the scale thread; PrintWeight (document/scales/print_weight.h) with its
  // errors logged unless replaced (the label window shows them).
  std::function<void(const QString& weight, const QString& portData)> FProcWeight;
  // While this says so, weights wait to be handed over (the user interface is printing); read
  // when the thread starts. Empty: they never wait.
  std::function<bool()> FHoldWeights;

  // ---- Callbacks ----
  void SetFormSelectTable(TProcFormSelectTable value);
  void SetProcShowAskForm(TProcShowAskForm value);
  void SetProcShowAskFormBeforeEachLabel(TProcShowAskFormBeforeEachLabel value);
  void SetProcIncrementCountersAskValue(TProcIncrementCountersAskValue value);
  void SetProcMessageBox(TProcMessageBox value);
  void SetProcRepaint(TProcRepaint value);
  void SetProcRefresh(TProcRefresh value);
  void SetProcOpenKitSummaryLabel(TProcOpenKitSummaryLabel value);
  void SetProcCloseKitSummaryLabel(TProcCloseKitSummaryLabel value);
  void SetProcPrintCurrrent(TProcPrintDlgResult value);
  void SetProcPrintChosen(TProcPrintDlgResult value);
  void SetProcToFlash(TProcPrintDlgResult value);
  void SetProcFromFlash(TProcPrintDlgResult value);
  void SetProcPrintToFile(TProcPrintDlgResult value);
  void SetProcSendOnly(TProcPrintDlgResult value);
  void SetProcSaveToGraphics(TProcPrintDlgResult value);
  void SetProcShowErrors(TProcShowErrors value);

  // The answers the print run reads.
  bool PrintCurrent() const override { return FProcPrintCurrent(); }
  bool PrintChosen() const override { return FProcPrintChosen(); }
  bool ToFlash() const { return FProcToFlash(); }
  bool FromFlash() const { return FProcFromFlash(); }
  bool PrintToFile() const { return FProcPrintToFile(); }
  bool SendOnly() const { return FProcSendOnly(); }
  bool SaveToGraphicsAnswer() const { return FProcSaveToGraphics(); }

  // The callbacks themselves (never empty; a table chooser only once set).
  TProcFormSelectTable FProcFormSelectTable;
  TProcShowAskForm FProcShowAskForm;
  TProcShowAskFormBeforeEachLabel FProcShowAskFormBeforeEachLabel;
  TProcIncrementCountersAskValue FProcIncrementCountersAskValue;
  TProcMessageBox FProcMessageBox;
  TProcRepaint FProcRepaint;
  TProcRefresh FProcRefresh;
  TProcOpenKitSummaryLabel FProcOpenKitSummaryLabel;
  TProcCloseKitSummaryLabel FProcCloseKitSummaryLabel;
  TProcPrintDlgResult FProcPrintCurrent;
  TProcPrintDlgResult FProcPrintChosen;
  TProcPrintDlgResult FProcToFlash;
  TProcPrintDlgResult FProcFromFlash;
  TProcPrintDlgResult FProcPrintToFile;
  TProcPrintDlgResult FProcSendOnly;
  TProcPrintDlgResult FProcSaveToGraphics;
  TProcShowErrors FProcShowErrors;

  // ---- IModelLabel ----
  int ObjectCount() const override { return static_cast<int>(FThModels.size()); }
  IThObjectModel* GetModelAt(int index) const override;
  // By name: none texts find nothing; "name.suffix" finds a GS1-128 barcode named name.
  IThObjectModel* GetModel(const QString& name) const override;
  int IndexOfModel(const IThObjectModel* model) const override;
  QString FileName() const override { return FName; }
  int WidthMM() const override { return FWidthMM; }
  int HeightMM() const override { return FHeightMM; }
  TSide Side() const override { return FSide; }
  double Zoom() const override { return FZoom; }
  TPaintMode PaintMode() const override { return FPaintMode; }
  bool ColorSupport() const override;
  IModelPrinter* Printer() const override { return FThPrinter.get(); }
  int MMtoDots(int mm, double adpi) const override;
  std::unique_ptr<IPrinterMediator> CreatePrinterMediator() override;
  TMyIniFile* IniFile() const override { return FIniFile; }
  IProgramSettings& Settings() const override { return *FSettings; }
  QString SourceValue(const QString& name, const QString& dateTimeFormat) const override;
  void FillSources(QStringList& items, const IThObjectModel* sender) const override;
  QString ComputeFormula(const QString& formula) override;
  bool UseDatabaseToCheckUniqueValues() const override { return FUseDatabaseToCheckUniqueValues; }
  QString OpenUniqueValuesConnection() override;
  bool TableActive() const override;
  QString CorrectFieldName(const QString& name) const override;
  std::optional<QString> CurrentRecordField(const QString& field) const override;
  std::optional<QString> GetDatabaseValue(const QString& field, const QString& constantExcelRow,
                                          bool constantExcelRowEnabled) const override;
  bool WriteCurrentRecordField(const QString& field, const QString& value) override;
  QString GetGlobalCounterValue(const QString& name) const override;
  // The two replacements of [SzukanieTekstu] (thermal_label_replacements.cpp).
  QList<TTextReplacement> TextReplacements() const override;
  std::optional<QString> LookupReplacementText(const TTextReplacement& replacement, const QString& key) const override;

  // ---- IFormulaLabel ----
  int FormulaObjectCount() const override { return ObjectCount(); }
  QString FormulaObjectName(int index) const override;
  bool FormulaObjectIsPicture(int index) const override;
  QString FormulaObjectValue(int index) const override;
  bool FormulaObjectHasFormula(int index) const override;
  bool FormulaObjectUsesAITable(int index) const override;
  bool FormulaObjectAIValue(int index, const QString& ai, QString& value) const override;
  void FormulaObjectSetText(int index, const QString& text) override;
  void FormulaObjectLoadPicture(int index, const QString& fileName) override;
  bool FormulaObjectMarker(int index, TFormulaMarker marker) const override;
  void FormulaObjectSetMarker(int index, TFormulaMarker marker, bool value) override;
  QString GetParseValue(const QString& name) override;
  void SetParseValue(const QString& name, const QString& value) override;
  void ParserActivateCutter() override;
  QString LabelFileName() const override { return FName; }
  // The connection of the label's database while it is open; invalid otherwise.
  QSqlDatabase FormulaDatabase() const override;
  TFormulaPorts& FormulaPorts() override { return FPortHandles; }
  bool FormulaSideEffectsAllowed() const override { return FSideEffectsAllowed; }
  // The print run switches formula side effects on for its duration; loads keep them off.
  void SetFormulaSideEffectsAllowed(bool value) { FSideEffectsAllowed = value; }

  // ---- Print-run values (document/print_run/parse_globals.h) ----
  TParserValueList& ParserValueList() { return FParserValueList; }
  TParserValueList& ParserValueListCopy() { return FParserValueListCopy; }
  // The cutter settings of a formula run, kept while CUTLABEL may change them.
  std::optional<TParserCutterStore>& ParserCutterStore() { return FParserCutterStore; }

 private:
  void Create(TPrinters thPrinter, TMyIniFile* iniFile, const QString& userName, IProgramSettings* settings);
  void ReadIniDefaults();
  void SetDefaultCallbacks();
  IThObjectModel* ModelAt(int index) const;
  void CreateDatabase();
  // The label evaluator lets go of the database connection before the binding changes.
  void ReleaseFormulaConnection();

  std::unique_ptr<TMyIniFile> FOwnedIniFile;
  TMyIniFile* FIniFile = nullptr;
  IProgramSettings* FSettings = nullptr;  // never null after Create
  std::vector<std::unique_ptr<IThObjectModel>> FThModels;
  TKeptComponents FKeptComponents;
  std::unique_ptr<TThermalPrinter> FThPrinter;
  TPrinterInfoList* FDefinedPrinters = nullptr;
  TPrinterInfoList FOwnDefinedPrinters;
  TPortFileConsent FPortFileConsent;
  // Binding steps shared by SetPrinterAndPort and ChangeThermalPrinter.
  bool MakeDriver(TPrinters model, const QString& portName, QStringList* warnings);
  void TakeOffsetsFromPrinter(const TPrinterInfo& printer);
  std::unique_ptr<TArtFormula> FArtFormula;
  bool FFormulaRunning = false;  // FArtFormula is running a formula (ComputeFormula)
  TFormulaPorts FPortHandles;
  TParserValueList FParserValueList;
  TParserValueList FParserValueListCopy;
  std::optional<TParserCutterStore> FParserCutterStore;
  bool FSideEffectsAllowed = false;
  std::unique_ptr<TLabelDatabase> FDatabase;
  int FRememberedRecNo = 0;  // RememberTablePosition
  // Stopped first by the destructor: no hand-over reaches a label that is going.
  std::unique_ptr<TWeightThread> FWeightThread;

  std::unique_ptr<TPrintOutOffset> FPrintOutOffset;
  std::unique_ptr<TColumnOffset> FColumnOffset;
  std::unique_ptr<TCutterOffset> FCutterOffset;
  std::unique_ptr<TPeelerOffset> FPeelerOffset;
  std::unique_ptr<TTearOffOffset> FTearOffOffset;
  std::unique_ptr<TNoAddOnOffset> FNoAddOnOffset;
  std::unique_ptr<TRewinderOffset> FRewinderOffset;
  std::unique_ptr<TApplicatorOffset> FApplicatorOffset;
  std::unique_ptr<TPrintOutOffset> FPrintOutOffset_FromLabel;
  std::unique_ptr<TCutterOffset> FCutterOffset_FromLabel;
  std::unique_ptr<TPeelerOffset> FPeelerOffset_FromLabel;
  std::unique_ptr<TTearOffOffset> FTearOffOffset_FromLabel;
  std::unique_ptr<TApplicatorOffset> FApplicatorOffset_FromLabel;
  std::unique_ptr<TColumnOffset> FColumnOffset_FromLabel;
  TPrinterOffset* FActivePrinterOffset = nullptr;
};
