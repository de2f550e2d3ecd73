#pragma once
// The base class of every printer driver.
//
// The label document owns one driver, made by the printer factory for its printer model.
// The print run drives it through a fixed sequence of virtual operations
// (SendLabelHeader1, SendLabelBitmaps, SendLabelHeader2, SendLabelElements per column and
// copy, FinishLabel); the printer mediator hands each label object to the print operation
// of its kind. A language driver overrides what its language needs and inherits the rest,
// so the defaults here are live behaviour of real drivers.
//
// Every byte for a printer leaves through SendCommand or SendBuffer, which share the one
// port writer of TPrinterPort. A write either goes out whole or raises EMyException
// ("strNoPrinterConnection"); BytesSent() counts only what the port took.
//
// Drawing forms: each bitmap operation comes in two overloads, one taking a TBitmap32Target
// (a 32-bit label image) and one a TBitmapTarget (an image in any other format), both around
// a QImage; the mediator's bitmap path picks the 32-bit form for 32-bit images and the other
// form for every other format. User-interface thread only.

#include "base/shared_types.h"
#include "model/printer_context.h"
#include "model/printer_font_services.h"
#include "printers/dpl_command_table.h"
#include "printers/ports/printer_port.h"
#include "printers/print_job_options.h"
#include "printers/print_job.h"
#include "printers/printer_models.h"
#include "printers/screen_font_cache.h"
#include "printers/unconfirmed_jobs.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>

class IPrinterLabel;
class IThObjectModel;
class QPainter;
class TMyIniFile;
class TPrinterOffset;
struct TThPrinterInfo;

// The end of a command line: CR LF.
extern const QByteArray EOL;

// The printer memory an upload goes to (each language names its modules by its own letters).
enum TPrinterMemoryType : int { pmtDefault, pmtRAM, pmtBuiltInFlash, pmtMemoryCard };

// How a label's print direction adds to the turn of an object's graphic: a quarter turn per
// direction ordinal (pdDoNotUpdate none), or a quarter turn for the sideways directions
// (pdLeftRight, pdRightLeft) only.
enum class TDirectionTurnRule { QuarterPerOrdinal, SidewaysOnly };
// The pixels of a turned graphic: 32 bits (RotateBitmap32) or one bit (RotateMonoBitmap).
enum class TGraphicDepth { Bits32, Mono };

// The two bitmap kinds of the drawing forms.
struct TBitmap32Target {
  QImage& Image;
};
struct TBitmapTarget {
  QImage& Image;
};

class TThermalPrinter;
// The wait-for-peel-off window: shows labelNumber and returns true when the printed label
// was taken, false when the user gave up. The user interface installs it; without one the
// wait goes on at once. Returns the previous handler.
using TPeelOffWaitHandler = std::function<bool(TThermalPrinter& printer, int labelNumber)>;
TPeelOffWaitHandler SetPeelOffWaitHandler(TPeelOffWaitHandler handler);

class TThermalPrinter : public IModelPrinter, public IModelPrinterFonts {
 public:
  // Serial settings from the arguments (adpi is not used).
  TThermalPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  // Serial settings from [PortSettings] BaudRate (38400), ByteSize (8), Parity (0).
  TThermalPrinter(int comPort, IPrinterLabel* thermalLabel);
  // SetPortName; a serial port name takes the [PortSettings] serial settings as above.
  TThermalPrinter(const QString& portName, IPrinterLabel* thermalLabel);
  // Dot sizes, serial settings and ComPort of another printer, then its model (not its port
  // name nor its resolution).
  TThermalPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);
  // Closes the port.
  ~TThermalPrinter() override;
  TThermalPrinter& operator=(const TThermalPrinter&) = delete;

  // ---- Connection ----
  // The kind follows the anchored port-name rules (printers/ports/port_name.h).
  void SetPortName(const QString& name);
  QString PortName() const { return FPort.PortName(); }
  // Prints through a spooler queue (a queue name, a share or a device URI).
  bool USBPrinting() const { return FPort.USBPrinting(); }
  // The spooler queue that takes this printer's jobs; empty when the spooler has none.
  QString FindUSBPrinter() const { return FPort.FindSpoolerQueue(); }
  bool TCPPrinting() const { return FPort.TCPPrinting(); }
  // Opens the connection for the current name; EMyException ("strCannotOpenPort", ": ",
  // the name, "!") when it cannot, or with PortRefusal when that is set and no print-to-file
  // name replaces the port. The Windows-driver models open nothing.
  void OpenPort();
  // Why the driver has no port: the label named one that may not be used (a file nobody agreed
  // to). Empty when the port is usable.
  QString PortRefusal;
  void ClosePort();
  bool PortOpen() const { return FPort.IsOpen(); }
  // Sends what the port gathered (TPrinterPort::FlushLabel: to a network printer at most once
  // a millisecond), without waiting for the printer: the print run calls it when a label is
  // finished. Which labels the printer has is told by UnconfirmedJobs and PortConfirmed.
  void FlushPort();
  // Waits until the printer confirmed every byte sent (TPrinterPort::WaitUntilConfirmed),
  // bounded by the port's stall limit and stop request: the end of a run, after which its
  // labels count as sent.
  void ConfirmPort();
  // The labels sent so far go to the printer before the operator is asked about the next one
  // (TPrinterPort::HandOver): a network printer's stack takes them and its connection stays
  // open, to end once at the run's end; a spooler job ends, its queue printing it only then,
  // and the next write starts another (a job in the middle of a row stays held: nothing of it
  // can print yet); every other port wrote them already and stays open.
  void HandOverSentLabels();
  // The port's bytes taken from this driver's jobs and, of them, confirmed by the printer so
  // far (asked without waiting).
  std::int64_t PortTaken() const { return FPort.Taken(); }
  std::int64_t PortConfirmed() { return FPort.Confirmed(); }
  // The port failed since it was opened.
  bool PortFailed() const { return FPort.Failed(); }
  // The jobs sent that the printer has not confirmed yet; emptied when the port opens.
  TUnconfirmedJobs& UnconfirmedJobs() { return FUnconfirmedJobs; }
  // Drops the jobs the printer confirmed so far (asked without waiting); their log records
  // come back to be written. A network connection's confirmed labels are kept count of, so a
  // connection the printer then drops unread tells how many of them it may not have read.
  [[nodiscard]] TJobLogRecords ConfirmJobs() {
    return FUnconfirmedJobs.Confirm(FPort.Confirmed(), FPort.TCPPrinting() ? FPort.ConnectionStart() : -1);
  }
  // The command's bytes as they stand (no line end is added).
  void SendCommand(const QByteArray& command);
  // A text in the ANSI code page (the job's, see Ansi).
  void SendCommand(const QString& command);
  // A text in the ANSI code page of the job being printed (TPrintJob::CodePage): the same bytes
  // as ToAnsi, without looking the code page up for every command.
  QByteArray Ansi(const QString& text) const { return ToCodePage(text, FJob.CodePage); }
  void SendBuffer(const char* buffer, std::int64_t count);
  // One read of up to 30 bytes (the ready test of the operator window).
  QByteArray PortGetString() { return FPort.PortGetString(); }
  // Bytes the port took since this driver was made (a failed write adds only what went out
  // before it failed; bytes a port gathered count when it took them).
  std::int64_t BytesSent() const { return FBytesSent; }
  // Bytes the driver wrote since it was made, whether the port took them or a held job keeps
  // them (what a field put into the job).
  std::int64_t BytesWritten() const { return FBytesWritten; }
  // Bytes the held job keeps (see HoldLabelJob).
  std::int64_t HeldBytes() const { return FHeld.size(); }

  // A label job held until it is whole. From HoldLabelJob on, what the driver writes waits in
  // memory instead of going to the port; ReleaseLabelJob hands it to the port and ends the
  // hold, DropLabelJob throws it away. The print run holds each job from its first header to
  // its end, so a check that refuses the label anywhere in between (a value the language
  // cannot carry, a barcode its symbology refuses, a graphic too large) leaves no half job in
  // the printer, where the printer would have taken the next job as part of it. A driver that
  // closes its connection within a job (the cutter takes its count when the connection ends)
  // sends what it held before the close.
  void HoldLabelJob() { FHolding = true; }
  void ReleaseLabelJob();
  void DropLabelJob();
  TPrinterPort& Port() { return FPort; }
  const TPrinterPort& Port() const { return FPort; }
  // The numbers of the job being printed. StartJob begins a new one (the peel-off wait waits
  // for label 1 again); SendLabelHeader1 and SendAllBitmaps keep it.
  TPrintJob& Job() { return FJob; }
  const TPrintJob& Job() const { return FJob; }
  void StartJob() { FJob = TPrintJob{}; }

  // ---- Non-virtual operations ----
  void SaveToErrorLog(const QString& message, const QString& fileName);
  void StartBatch() { InBatchPrinting = true; }
  void FinishBatch();
  // Tenths of a millimetre to dots at adpi (the printer's own when 0), halves to even.
  int MMtoDots(int mm, double adpi) const override;
  // Sets both base resolutions; 200/203, 290, 300, 400/406 and 600 select DPIType.
  void SetNewDPI(double dpi);
  // The index as "%.3d" followed by "$BMP$"; the name is not used.
  QByteArray GetConstantBitmapName(const QString& name, int index) const;
  // The name the job keeps its graphics and formats under in the printer: a label stored in
  // printer memory (toFlash) keeps the name the user gave it (given); any other job takes its
  // print name, made from the label file (JobOptions().PrintName), so labels printed one after
  // the other do not overwrite each other's graphics; given when the job has no print name.
  QString JobStoreName(bool toFlash, const QString& given) const;
  bool GoodConnection() const { return true; }
  // The object's rectangle in printer dots for the label's print direction; shifts in
  // tenths of a millimetre. pdDoNotUpdate leaves the variables as they are.
  void CalcCoordinates(IThObjectModel& model, int moveXmm, int moveYmm, int& left, int& top, int& right,
                       int& bottom) const;
  // Draws the object, rendered at DPI and turned, into its rectangle (the Windows-driver
  // printer's way of printing).
  bool PrintObject(QImage& bitmap, int moveX, int moveY, IThObjectModel& model) override;
  bool PrintObject(QPainter& canvas, int moveX, int moveY, IThObjectModel& model);

  // Sends what a label offset asks for (SendPrintOutOffset, SendColumnOffset or
  // SendAfterPrintOffset with the driver's defaults and the defined printer's operator
  // offset added); nothing for a null offset or one that is not to be sent.
  void SendOffsetToPrinter(const TPrinterOffset* offset);

  // The choices of the job being written; the print run sets them before the job.
  TPrintJobOptions& JobOptions() { return FJobOptions; }
  const TPrintJobOptions& JobOptions() const { return FJobOptions; }

  // ---- Object graphics (thermal_printer_graphics.cpp) ----
  // The object's graphic as a driver sends it: the bitmap name (GetPrinterBitmapName of the
  // column) stored in the model, GetBitmap32 at the driver's DPI, inverted when Reversed,
  // turned clockwise by RotateAngle (when set) or the orientation, pictures not (their bitmap
  // comes turned), plus the print direction by the rule. A null image when the model draws none.
  QImage ObjectGraphic(IThObjectModel& model, TPrintDirection direction, int column, TDirectionTurnRule rule,
                       TGraphicDepth depth);
  // The degrees ObjectGraphic turns the object by (before rounding), and the share the print
  // direction adds.
  static double ObjectTurn(const IThObjectModel& model, TPrintDirection direction, TDirectionTurnRule rule);
  static int DirectionTurn(TPrintDirection direction, TDirectionTurnRule rule);
  // The bitmap drawn stretched by the width and height factors onto a fresh white 32-bit
  // bitmap (at least one dot each way), also when both factors are 1.
  static QImage StretchBitmap(const QImage& source, double widthChange, double heightChange);
  // Refuses the graphic of the object named objectName with "strObjectGraphicRefused" and the
  // reason after it; raised before any byte of the graphic goes out.
  [[noreturn]] static void RefuseObjectGraphic(const QString& objectName, const QString& reason);

  // ---- Head heat ----
  // The heats a model takes: from 1 (0 on the CLP 9301) to the catalogue's TempRange; the
  // highest is 0 when the catalogue names no range for the model.
  struct THeadHeatRange {
    int Lowest = 1;
    int Highest = 0;
  };
  static THeadHeatRange HeadHeatRange(TPrinters model);
  // The same from the model's catalogue entry (GetPrinterModelInfo of the model), for a caller
  // that has it at hand.
  static THeadHeatRange HeadHeatRange(TPrinters model, const TThPrinterInfo* info);
  // A heat within the model's range: above it the highest, below it the lowest (no upper limit
  // where the catalogue names none). Every print path and the formulas' %PRINTTEMP use it.
  static int HeadHeatWithinModel(TPrinters model, int heat);
  // The label's head heat within this driver's model's range (the lowest without a label).
  int LabelHeadHeat() const;

  // ---- DPL defaults (thermal_printer_dpl.cpp) ----
  // The DPL 7-bit image download of a bitmap scaled by the two factors. Raises EMyException
  // before sending anything for an image wider than 2040 dots, whose rows the one-byte
  // count cannot describe.
  void Bitmap9001(const QImage& bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
                  bool mirror, bool native);
  // The QR data string after the driver's manual or automatic mode text: manual segments (empty
  // prefix), one byte segment ("B" and its length), automatic ("X") or the prefix's mode.
  QByteArray QRParse(const QString& s, const QString& encodingPrefix);
  const TDPLCommandTable& DPLCommands() const { return FDPLCommands; }
  // Sets SOH and STX ("^" and "~" for AS400 hosts, else the bytes 1 and 2) and rebuilds the
  // DPL table with them; the DPL drivers' ChangeCommandSet calls it.
  void RebuildDPLCommands(bool forAS400);

  // ---- Properties ----
  TPrinters Model() const { return FModel; }
  QString PrinterName() { return GetPrinterName(); }
  TDPI DPIType() const { return FDPIType; }
  void SetDPIType(TDPI) {}  // writing it has no effect
  double DPIX() const { return FDPIX / (HDotSize > 0 ? HDotSize : 1); }
  double DPIY() const { return FDPIY / (VDotSize > 0 ? VDotSize : 1); }
  double DPI() const { return DPIX(); }
  double DotsPerMM() const { return DPI() / 25.4; }
  double DotSizeInTenthMM() const { return 10.0 / DotsPerMM(); }
  int DefaultPrintOutOffset() { return GetDefaultPrintOutOffset(); }
  int DefaultCutterOffset() { return GetDefaultCutterOffset(); }
  int DefaultPeelerOffset() { return GetDefaultPeelerOffset(); }
  int DefaultTearOffOffset() { return GetDefaultTearOffOffset(); }
  int DefaultNoAddOnOffset() { return GetDefaultNoAddOnOffset(); }
  int DefaultColumnOffset() const { return 0; }
  QString DefaultDriverName() const { return FDefaultDriverName; }
  IPrinterLabel* ThermalLabel() const { return FThermalLabel; }
  // The owning label's INI, else the program INI of the label's settings; null without a
  // label or either INI.
  TMyIniFile* IniFile() const;

  // IModelPrinter / IModelPrinterFonts
  double GetDPI() const override { return DPI(); }
  bool IsSentOnlyAsBitmap(IThObjectModel& model) override;
  bool IsZebraFamily() const override;
  bool IsOlderTSCModel() const override;
  int GetPrinterFontDefaultWidth(TPrinterFonts font) const override;
  int GetPrinterFontDefaultHeight(TPrinterFonts font) const override;

  // ---- The virtual operations, in the order of their slots ----
  virtual void SetModel(TPrinters model);
  virtual QString GetPrinterName();
  virtual int GetDefaultPrintOutOffset();
  virtual int GetDefaultCutterOffset();
  virtual int GetDefaultPeelerOffset();
  virtual int GetDefaultTearOffOffset();
  virtual int GetDefaultNoAddOnOffset();
  virtual char GetQREncodingSeparatingChar();
  virtual QByteArray GetQRAutoModeString();
  virtual QByteArray GetQRManualModeString();
  // "^FN" and up to four digits that follow it in the upper-case object name; true when at
  // least one digit followed.
  virtual bool GetFieldNumberFromName(IThObjectModel& model, QString& fieldNumber);
  virtual void ChangeCommandSet(bool forAS400);
  virtual void FinishSheetPrinting();
  virtual void CalibrateSensor();
  virtual bool CheckPort();
  virtual void ClearMemory();
  // The texts of the add-on choices: nothing, tear-off, cutter, peeler.
  virtual void GetOptions(QStringList& list);
  virtual QByteArray GetBaseBitmapName(const QString& s);
  // (Declared above with the font services: GetPrinterFontDefaultHeight, ...Width.)
  virtual int GetPrinterBarcodeTextHeight(TBarcodes kind, int thinBar);
  virtual QString GetPrinterDateTimeFormat(const QString& formatToConvert);
  virtual QByteArray GetPrinterLabelName(const QString& s);
  virtual QByteArray MMtoPrinterUnits(int mm);
  virtual void BitmapAvery(QImage& bitmap);
  virtual void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange,
                      bool reversed, bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash);
  virtual void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
                      bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash);
  virtual void SendPrintOutOffset(int value);
  virtual void SendColumnOffset(int value);
  virtual void SendAfterPrintOffset(int value);
  virtual void SendCutNumber(int value);
  virtual void SendVarValues();
  virtual QByteArray QRParseTilde(const QString& s);
  virtual void SetNewDriverName(const QString& name);
  virtual QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                      int moveY, int fontHeight, IThObjectModel& model);

  virtual bool PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                           int column, IThObjectModel& model);
  virtual bool PrintTextTT(TBitmap32Target bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintTextTT(TBitmapTarget bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintTextTT(QPainter& canvas, int moveX, int moveY, IThObjectModel& model);
  virtual QString FormatDateTimeValue(IThObjectModel& model);
  virtual bool PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                int column, IThObjectModel& model);
  virtual bool PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                  int column, IThObjectModel& model);
  virtual bool PrintBitmapPicture(TBitmap32Target bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintBitmapPicture(TBitmapTarget bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintBitmapPicture(QPainter& canvas, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int column, IThObjectModel& model);
  virtual bool PrintRectangle(TBitmap32Target bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintRectangle(TBitmapTarget bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintRectangle(QPainter& canvas, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                         int column, IThObjectModel& model);
  virtual bool PrintLine(TBitmap32Target bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintLine(TBitmapTarget bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintLine(QPainter& canvas, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                            const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model);
  virtual bool PrintBarCode(TBitmap32Target bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintBarCode(TBitmapTarget bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintBarCode(QPainter& canvas, int moveX, int moveY, IThObjectModel& model);
  virtual bool PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model);
  virtual bool PrintNumerator(TBitmapTarget bitmap, int moveX, int moveY, IThObjectModel& model);
  virtual void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model);
  virtual void SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model);
  virtual void SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model);
  virtual void SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model);
  virtual QString FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, IThObjectModel& model);
  virtual QString DeleteBitmap(int column, IThObjectModel& model);
  virtual void PrintEAN128(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                           const QString& newValue, int newStep, int column, IThObjectModel& model);
  // The name under which the object's graphic is kept in the printer.
  virtual QString GetPrinterBitmapName(int column, IThObjectModel& model);
  virtual QFont CreateFontHandleText(double scale, IThObjectModel& model, int currentPPI);
  virtual void PrintEmptyLabel(std::uint8_t paperKind);
  virtual void DoPrinterReset();
  // Uploads the TrueType texts of every column and the pictures before a job.
  virtual void SendAllBitmaps();
  // The printer keeps uploaded graphics from job to job, so a database run sends the graphics
  // its labels share once, by SendAllBitmaps ahead of its first label, instead of with every
  // label. No language but EPL2 does so now.
  virtual bool SendsSharedGraphicsAhead() const { return false; }
  // The label or [Settings] GlobalWaitForPeelOff asks for the peel-off wait.
  bool PeelOffWaitAsked() const;
  // The peel-off wait when it is asked for and not switched off (SkipPeelOffWait), then
  // the before-print text; false (nothing sent) when the wait was given up.
  virtual bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows);
  virtual void SendLabelHeader2(bool saveLabel, const QString& labelName);
  virtual void SendLabelConstantBitmaps(int column, bool toFlash, std::uint16_t printColorIndexNumber);
  virtual void SendLabelAllBitmaps(int column, bool toFlash, std::uint16_t printColorIndexNumber, bool onlyVariable);
  virtual void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber);
  virtual void SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber);
  // The end of a label: the base writes the print log's result (not printed for a label
  // ended withoutPrint or one that carried no object record). A driver's end of a label sends
  // its print command through SendPrintCommand.
  virtual void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint);
  virtual void SendOffsets();
  virtual void SetDefaultMemoryModules(bool native, bool toFlash);
  virtual void RepeatLastLabelActionExecute();
  virtual void PrintFromFlash();
  virtual int GetMaxBarModuleWidth(IThObjectModel& model);
  virtual int GetMaxBarModuleHeight(IThObjectModel& model);
  // The largest module, in dots, the language's own QR Code command takes (the range its
  // manual gives the magnification or cell width). A QR Code whose box needs larger modules
  // goes as a graphic (IsSentOnlyAsBitmap), so the command never carries a size it refuses.
  // No limit here: a language without the command sends every QR Code as a graphic anyway.
  virtual int MaxQRCodeModule() const { return std::numeric_limits<int>::max(); }
  // (IsSentOnlyAsBitmap is declared above with IModelPrinter.)

  // ---- Fields the drivers and the print run read and write ----
  int ComPort = 0;
  int BaudRate = 38400;
  int ByteSize = 8;
  int Parity = 0;
  QString FileName;
  bool ToFile = false;
  bool ToFlash = false;
  QString FlashLabelName;
  int HDotSize = 1;
  int VDotSize = 1;
  TSendMode SendMode = smPrint;
  TPrintMode PrintMode = pmSetInPrinter;
  bool RibbonSaver = false;
  bool RTC = false;
  QString SendBeforePrint, SendBeforeLabel, SendAfterLabel, SendAfterPrint;  // with control mnemonics
  bool BarcodeVerifier = false;
  QString DefGraphicsModule, DefTmpLabelModule, DefFlashLabelModule;
  int Columns = 0, Rows = 0, ColumnsCounter = 0, RowsCounter = 0;
  bool InSheetPrinting = false;
  bool InBatchPrinting = false;
  char SOH = 1;
  char STX = 2;
  bool HasFlashMemory = false;
  // The jobs go out without the peel-off wait: a run without windows found that the port
  // cannot say when a label was taken, and said so.
  bool SkipPeelOffWait = false;

 protected:
  // The peel-off wait itself (the wait window); true goes on. The default asks the
  // installed handler and goes on without one.
  virtual bool WaitForPeelOff(int labelNumber);
  // Sends a label's print command (the command that makes the printer print the format sent
  // before it), unless the label ends without printing: a label the print run skipped or
  // aborted, or whose values a check refused, must not come out blank or half filled. The one
  // place that decides it, so that no language prints such a label.
  void SendPrintCommand(const QByteArray& command, bool withoutPrint);
  // What a language sends to reset its printer before a print: the reset command (none: the
  // language has none) and the seconds the printer takes to come back (ResetDuration's
  // default, and what is added to it), and the commands that drop the jobs the printer holds,
  // each on a connection of its own.
  struct TPrinterReset {
    QByteArray Command;
    int DefaultWaitSeconds = 0;
    int ExtraWaitSeconds = 0;
    QList<QByteArray> DropJobs;
  };
  // The reset of DoPrinterReset: the reset command on its own connection and the wait for the
  // printer when [Settings] ResetBeforePrint asks for it, the jobs dropped when ResetPrintJobs
  // does; nothing without the label's INI.
  void ResetPrinter(const TPrinterReset& reset);
  // Which colour indexes take part: above 32766 every one, else only that one.
  static bool ColorMatches(std::uint16_t printColorIndexNumber, const IThObjectModel& model);
  // Both rotated-drawing forms: the object's bitmap turned by its orientation (when
  // rotate), stretched into its rectangle (or unstretched at its corner).
  bool DrawObjectBitmap(QImage& target, IThObjectModel& model, double adpi, bool rotate, bool stretch);

  IPrinterLabel* FThermalLabel = nullptr;
  TPrinters FModel = pmCitizen200;
  TDPI FDPIType = dpi200;
  double FDPIX = 203.0;
  double FDPIY = 203.0;
  QString FDefaultDriverName;
  // The screen fonts the texts are measured in, made once a driver.
  TScreenFontCache FScreenFonts;

 private:
  void ReadSerialSettings();
  void PortWrite(const char* data, std::int64_t len);
  void WriteToPort(const char* data, std::int64_t len);
  void SendHeldBytes();
  // The port's failure as it reaches the run: Unconfirmed when the printer took a part of the
  // job going out.
  [[noreturn]] void PortWriteFailed(const EPortWriteError& e);

  TPrinterPort FPort;
  TUnconfirmedJobs FUnconfirmedJobs;
  std::int64_t FBytesSent = 0;
  std::int64_t FBytesWritten = 0;
  bool FHolding = false;
  QByteArray FHeld;  // the held job's bytes
  TPrintJobOptions FJobOptions;
  TDPLCommandTable FDPLCommands;
  TPrintJob FJob;
};
