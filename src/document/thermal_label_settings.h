#pragma once
// The settings a label document carries besides its objects: size, media, printer and
// port, print settings, kit printing, database binding, weighing, logging, verification,
// background and label-level formulas. They are plain public fields, read and written
// directly by the file readers and writers, the print run and the dialogs.

#include "app/save_to_log_settings.h"
#include "base/shared_types.h"
#include "document/print_run/print_log_values.h"
#include "document/print_run/shared_file_lock.h"
#include "printers/barcode_verifying_settings.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

// The weighing settings a label keeps and hands to its scale thread.
struct TWeighingConfig {
  bool FWeighing = false;
  bool FWeightToFile = false;
  bool FFilenameAuto = true;
  QString FWeightFilename;  // as the user set it; empty: the default of WeightFileOf
  bool FCheckThresholds = false;
  double FUpperThreshold = 0;
  double FLowerThreshold = 0;
  bool FPrintAfterCheck = true;
  int FLabelsNumber = 1;
  int FLabelCopies = 1;  // copies of each weighed label (not kept in the label file)
};

// The file the weight is written to: the one set, else "wagi.dat" in the program folder. The
// default is worked out here each time and never stored, so a saved label does not carry the
// folder of the program that saved it.
QString WeightFileOf(const TWeighingConfig& config);

// The label's background picture: the file image as it was read (so it is written back
// byte for byte), its kind ("BMP", "JPG", "PNG", "GIF") and the decoded picture.
struct TBackgroundPicture {
  QByteArray Data;
  QString Kind;
  QImage Image;

  bool IsEmpty() const { return Image.isNull(); }
  void Clear() { *this = TBackgroundPicture(); }
  // Decodes bytes of a kind; false (and nothing kept) when the kind is not one of the four
  // or the bytes do not decode.
  bool LoadFromBytes(const QByteArray& bytes, const QString& kind);
  // Reads a picture file of any of the four kinds, recognised by its content.
  bool LoadFromFile(const QString& fileName);
};

// The kind of picture file the bytes hold ("BMP", "JPG", "PNG", "GIF"); empty for others.
QString PictureKindOfBytes(const QByteArray& bytes);

// The label's media kind is a signed byte: 0 gaps, 1 continuous, 2 black mark, -1 holes;
// -9..2 are accepted from files.
using TLabelPaperKind = int;

class TThermalLabelSettings {
 public:
  // Identity and file state.
  QString FName;             // full path of the label file
  double FVersion = 1.35;    // format version the writers produce
  int FLabelSaveNumber = 0;  // counts successful safe saves
  bool FNew = true;
  bool FLoaded = false;
  bool FModified = false;
  bool FDontAskForSave = false;
  bool FReadOnly = false;
  bool FPrinted = false;
  QString FUserName;
  // The texts of the counters the label file keeps, as that file (FCountersFile) last held
  // them for this document: read, saved, or written by a print. A save of the window takes
  // the file's newer values for the counters whose text is still this one (print_run/
  // label_file_counters.h).
  QString FCountersFile;
  QHash<QString, QString> FCountersAsInFile;
  // The texts this document's last print left the kept counters at (or, before any, those it
  // read or saved): a counter the window shows so that the file does not hold was moved on by
  // a print whose save failed and was ignored, not by the user.
  QHash<QString, QString> FCountersAsPrinted;
  // The user went on without a failed write of the kept counters into the label file (Ignore):
  // later prints write them where the file takes them, and ask no more while it refuses them.
  // Cleared once the file took counters again, or the label was read or saved.
  bool FCounterSaveIgnored = false;
  // A print's caller has taken its numbers from the label file (TLabelFileCounterBatch): the
  // run writes no counters into the file itself.
  int FFileCountersReserved = 0;

  // Printer and port.
  TPrinters FPrinter = static_cast<TPrinters>(0);
  int FPort = 5;
  QString FPortName;
  QString FPrinterName;  // the defined printer named by the file (without a leading "~")
  bool FNative = true;
  TDPI FDPI = dpi200;
  TPrintMode FPrintMode = pmSetInPrinter;
  TCitizenCodePage FCodePage = static_cast<TCitizenCodePage>(0);
  bool FShouldSendCitizenCodePage = false;
  QString FDefaultDriverName;
  int FHDotSize = 1;
  int FVDotSize = 1;
  TSensorType FSensorType = stDefault;
  TPaintMode FPaintMode = pmOR;
  TSide FSide = static_cast<TSide>(0);

  // Output options.
  bool FPrintToFlash = false;
  QString FPrintToFlashName;
  bool FWaitForPeelOff = false;
  bool FSendSingle = false;
  bool FSendAndDontPrint = false;
  bool FFastFrames = false;
  bool FAutomaticConstantBitmapNames = true;
  // A stop of the running print asked for: Esc in the label window (FBreakPrinting), or what
  // the print's owner asks between labels (a signal to a command-line print). The run ends
  // after the label in progress.
  bool FBreakPrinting = false;
  std::function<bool()> FStopRequested;
  // Told when the print waits for a lock of a file that keeps its counters, which another run
  // (another station's print) holds: the user interface shows that it waits, for whom, and
  // lets the user stop it (FStopRequested is asked all the while).
  TSharedFileLockWaitNotice FLockWaitNotice;

  // Media and geometry, tenths of a millimetre.
  int FWidthMM = 0;
  int FHeightMM = 0;
  int FColumns = 1;
  int FColumnGap = 0;
  int FColumnYShift = 0;
  int FRows = 1;
  int FRowGap = 0;
  double FZoom = 1.0;
  int FOffsetX = 0;
  int FOffsetY = 263;
  int FOldCutterOffset = 0;
  TPrintDirection FPrintDirection = pdTopDown;
  TLabelPaperKind FPaperKind = 0;

  // Print settings.
  int FHeadHeat = 15;
  bool FDontSendHeadHeat = false;
  TPrintSpeed FPrintSpeed = spd3in;
  bool FDontSendPrintSpeed = false;
  int FPrintCopies = 1;
  int FPrintQuantity = 0;
  int FPrintingLabelNumber = 0;
  TCutting FCutting = cutOff;
  int FCutNumber = 1;
  bool FDontSendAfterPrintSettings = false;

  // Add-on offsets as stored in the file.
  TAddOns FAddOnFromLabel = addNone;
  bool FPrinterShift = true;  // the working offsets come from the defined printer
  // Bits (1 << TAddOns) of the add-on offsets changed in the print dialog since the last save.
  unsigned FChangedOffsetInPrintDlg = 0;

  // Kit printing.
  bool FActiveKit = false;
  QString FKitSwapFileName;
  QString FKitSummaryLabelName;
  int FNoOfItemsInKit = 0;
  int FKitSummaryLabelCopies = 0;
  bool FKitPrint = false;
  bool FPrintIncompleteKit = false;
  bool FConfirmKitPrint = false;

  // Database binding.
  QString FFullDatabaseName;
  QString FADOConnectionString;
  QString FDatabaseTableName;
  bool FQuantityFromDatabase = false;
  QString FQuantityField;
  bool FLabelCopiesFromDatabase = false;
  QString FLabelCopiesField;
  TDatabaseFormat FDatabaseFormat = static_cast<TDatabaseFormat>(0);  // dfDBase
  bool FWriteToExcelEnabled = false;
  QString FQuery;
  QString FQWhere;
  bool FIsQuery = false;
  TRecordsRange FRecordsRange = rrCurrent;
  bool FIsDBISAM = false;
  bool FIsFoxPro = false;
  bool FIsExcel = false;
  int FExcelRow = 0;
  int FRecFrom = 0;
  int FRecTo = 0;
  bool FColumnNamesInFirstRow = false;
  bool FUseDatabaseToCheckUniqueValues = false;
  QString FUniqueValuesDatabaseConnectionString;
  QString GhostDatabaseUserName;
  QString GhostDatabasePassword;

  // Scale.
  TWeighingConfig FWeighingConfig;
  int FScalesPort = 1;
  int FScalesPortHandle = 0;
  bool FWeightFirstTime = true;
  double FSumWeight = 0;
  double FSumPrice = 0;
  double FLastWeight = 0;
  double FLastPrice = 0;
  // The weight being printed as the scale wrote it, and the frame it came in; the print's
  // formulas read them as %WEIGHT and %RAWPORTDATA.
  QString FScaleWeight;
  QString FScaleReadData;
  int FWeightFractionDigits = 0;
  int FNoWeightingLabel = 0;
  bool FFinishWeighting = false;

  // Logging and verification.
  TBarcodeVerifyingSettings FBarcodeVerifyingSettings;
  TSaveToLogSettings FSaveToLogSettings;
  // The record each log source writes for the job or label being printed.
  TSaveToLogValues SaveToLogValuesList;
  bool UpdatePrintStatusEnabled = false;
  QString UpdatePrintStatusFilename;
  bool AlwaysCreateNewStatusFile = false;

  // Graphic output.
  bool FSaveToGraphics = false;
  TGraphicsFilename FGraphicsFilename = gfLabelName;
  QString FGraphicsFieldName;

  // Background picture (shown by the label window).
  bool FBackgroundActive = false;
  bool FBackgroundStretch = false;
  bool FBackgroundSaveInLabel = false;
  QString FBackgroundFileName;
  TBackgroundPicture FBackgroundImage;

  // Label-level formulas.
  bool FParser = false;
  QString FValueDefinition;  // lines separated by CR LF
  bool FIncrementSSCC = false;
  bool FAskBeforeEachLabel = false;

  // Text-replacement workbooks of the TrueType texts.
  QString FReplFilename1, FReplTableName1, FReplSrcObject1, FReplDstObject1, FReplSrcColumn1, FReplDstColumn1;
  QString FReplFilename2, FReplTableName2, FReplSrcObject2, FReplDstObject2, FReplSrcColumn2, FReplDstColumn2;

  // Operator panel.
  bool FPanelOperator = false;
  QString FButtonName;
  QString FButtonDesc;
  QString FPanelName;
  QString FPanelDesc;
  bool FOperatorPanelClick = false;
  unsigned ThreadID = 0;  // when not 0, every diagnostic line of the label carries it
};
