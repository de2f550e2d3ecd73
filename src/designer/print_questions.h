#pragma once
// The windows the designer's print command leads the user through: the record choice of the
// label's table, the new-values dialog, the print dialog, the graphics output name and the
// name of a label stored in printer memory. The command asks them only through
// IPrintQuestions, so it runs without a screen in tests; TDialogPrintQuestions
// (print_command.h) shows the real windows.
//
// TPrintDialogValues are the print dialog's exchange values as plain data. The designer keeps
// one set for the whole run of the program, so the quantity and the advanced choices of one
// print are the starting point of the next.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "base/shared_types.h"
#include "document/print_run/print_request.h"
#include "printers/printer_models.h"

class TMDIChild;

// Modal results of the print windows. The new-values dialog answers NothingToAsk when the
// label asks nothing before printing.
enum TPrintWindowResult : int { pwNothingToAsk = 0, pwOk = 1, pwCancel = 2, pwBack = 4 };

// The largest quantity the print dialog accepts: the ZPL II printers count up to 30000.
int MaxPrintQuantity(TPrinters model);

// An offset of the label as the dialog edits it, in tenths of a millimetre.
struct TOffsetSetting {
  int Value = 0;
  bool DontSend = false;
  bool operator==(const TOffsetSetting&) const = default;
};

// One defined printer the dialog offers when the user picks the printer before printing.
struct TPrinterChoice {
  QString Text;
  int Index = -1;  // in the label's list of defined printers
};

struct TPrintDialogValues {
  // ---- In: set by the print command before each show ----
  TPrinters Printer = pmDriver;
  bool FirstShow = true;     // only a first show loads the controls; after Back they keep the user's edits
  bool BackVisible = false;  // the record choice or the new-values dialog came before
  bool TableOpen = false;    // the label's table is open: the record ranges and database fields show
  QString LabelName;         // the printed label's name, the file name a print to a file proposes
  QString PrinterCaption;
  // [Settings] ChoosePrinterBeforePrint: a list of the defined printers replaces the caption.
  bool ChoosePrinter = false;
  QList<TPrinterChoice> PrinterChoices;  // sorted by text
  int ChosenPrinter = -1;                // in PrinterChoices; -1: none
  bool PrinterShift = false;             // a printer chosen brings the offsets of its definition
  // The after-print add-ons the printer offers, as its driver names them.
  QStringList AfterPrintOptions;
  // The label's database as the record choice's caption names it: the data file's name, or
  // the connection string without its credentials.
  QString DatabaseCaption;
  // The record choice shows again after Back in a later window: its table is not read
  // afresh, and its current record and selection stay.
  bool BackFromNextWindow = false;
  std::uint16_t MaxColorIndex = 0;
  bool KitQuantity = false;  // the quantity counts kits

  // ---- In and out ----
  int Quantity = 1;  // kept between uses of the dialog
  int Copies = 1;
  bool CopiesInSets = false;  // each copy is a job of its own with the whole quantity
  int HeadHeat = 0;           // 0: the middle of the printer's range
  bool DontSendHeadHeat = false;
  TPrintSpeed PrintSpeed = spd3in;
  bool DontSendPrintSpeed = false;
  double PrinterDPI = 0;  // picks the printer's speeds; 0: the model's first resolution
  int Columns = 1;
  int ColumnGap = 0;     // tenths of a millimetre
  int ColumnYShift = 0;  // tenths of a millimetre
  TPrintDirection PrintDirection = pdTopDown;
  // The label's offsets: where printing starts (vertical; horizontal is the column offset)
  // and where the media stops after printing, one offset per add-on (by TAddOns).
  TOffsetSetting PrintOutOffset;
  TOffsetSetting ColumnOffset;
  std::array<TOffsetSetting, 6> AddOnOffsets{};
  TAddOns ActiveAddOn = addNone;
  TCutting WhenToCut = cutAfterJob;  // of the cutter
  int CutNumber = 1;                 // cut after this many labels
  bool DontSendAfterPrintSettings = false;
  TRecordsRange RecordsRange = rrCurrent;
  int RangeFrom = 1;
  int RangeTo = 1;
  int FromCurrentQuantity = 1;
  bool QuantityFromDatabase = false;
  QString QuantityField;
  bool LabelCopiesFromDatabase = false;
  QString LabelCopiesField;
  TGraphicsFilename GraphicsFilename = gfLabelName;
  QString GraphicsFieldName;
  // Advanced choices.
  bool SendBitmaps = true;
  bool SendConstantBitmaps = false;
  bool DontClearPrinterMemory = false;
  bool ToFlash = false;  // store the label in printer memory instead of printing it
  bool EmptyLabelAfterPrint = false;
  bool WaitForPeelOff = false;
  bool WaitForPeelOffEnabled = true;
  bool SaveToGraphics = false;
  bool PrintToFile = false;
  QString PrintToFileName;
  QString PrintToFileLabel;    // the label PrintToFileName was chosen for
  bool AdvancedShown = false;  // the advanced part stays open from one print to the next
  bool SendAndDontPrint = false;

  // ---- Out ----
  std::uint16_t ColorIndex = AllColours;
  // The add-ons (bit 1 << TAddOns) whose offset the user changed since the first show.
  unsigned ChangedAddOns = 0;

  TOffsetSetting& ActiveOffset() { return AddOnOffsets[static_cast<std::size_t>(ActiveAddOn)]; }

  // The record range as the print run counts it: the first record and the records after it.
  int RecFrom() const { return RecordsRange == rrRange ? RangeFrom : 1; }
  int RangeToPrint() const {
    if (RecordsRange == rrRange) return RangeTo > RangeFrom ? RangeTo - RangeFrom : 0;
    if (RecordsRange == rrFromCurrentQty) return FromCurrentQuantity - 1;
    return 0;
  }
};

// The name under which a label is stored in printer memory, and the two choices a TSPL
// printer offers with it.
struct TFlashNameAnswer {
  QString Name;
  bool AskAboutQuantity = false;
  bool DisplayImage = false;
};

class IPrintQuestions {
 public:
  virtual ~IPrintQuestions() = default;

  // False when there is no record-choice window to show: the print dialog's own record
  // ranges serve then.
  virtual bool HasRecordChoice() const = 0;
  // The records to print of the label's open table: Ok, Cancel. Reads and sets the range,
  // the quantity and copies fields of values; selectedRows gets the chosen records.
  virtual int ChooseRecords(TMDIChild& window, TPrintDialogValues& values, QList<int>& selectedRows) = 0;
  // The new-values dialog: Ok, Cancel, Back (only when withBack) or NothingToAsk.
  // askBeforeEachLabel is the label's choice, which the dialog may change.
  virtual int AskForValues(TMDIChild& window, bool withBack, bool& askBeforeEachLabel) = 0;
  // The print dialog: Ok, Cancel or Back. On Ok the values hold the user's answers.
  virtual int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) = 0;
  // How graphics files of a print to graphics are named; false when cancelled.
  virtual bool ChooseGraphicsOutputName(TMDIChild& window, TGraphicsFilename& kind, QString& fieldName) = 0;
  // The name of a label stored in printer memory (at most 8 characters); none when cancelled.
  virtual std::optional<TFlashNameAnswer> AskFlashName(TMDIChild& window, const QString& name,
                                                       bool withTsplChoices) = 0;
};
