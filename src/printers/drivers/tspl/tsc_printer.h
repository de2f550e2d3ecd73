#pragma once
// The driver of the printers that speak TSPL (the TSC models).
//
// Every command is one line ending in CR LF. A direct job: the header (SIZE, GAP or BLINE,
// SPEED, DENSITY, DIRECTION, SHIFT, REFERENCE, the add-on lines, CLS), the objects of every
// column and copy, PRINT quantity,copies and KILL "*", which clears the pictures the job
// uploaded. Pictures (TrueType texts, pictures, barcodes TSPL has no command for) are uploaded
// before the header as 1-bit PCX files (DOWNLOAD) and placed with PUTPCX.
//
// A job to printer memory is one BASIC program, DOWNLOAD "name.BAS" … EOP, that the printer
// runs by name later: it may ask for the quantity, show a preview of the label on the
// printer's display first (uploaded as a BMP before the program), and ask for the values of
// the objects named with a field marker (^FNnn) through INPUT lines. The two choices come
// with the job (JobOptions().StoreAsksQuantity, StoreShowsImage).
//
// Values go inside double quotes (tspl_text.h). Positions are dots; fields are anchored by
// printers/drivers/field_placement.h. Fields: tsc_fields.cpp; barcodes: tsc_barcodes.cpp;
// pictures and the preview: tsc_graphics.cpp.

#include "printers/drivers/clock_pattern.h"
#include "printers/drivers/language_driver.h"

#include <QSize>

class IObModelBarCode;

class TTSCPrinter : public TLanguageDriver {
 public:
  TTSCPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TTSCPrinter(int comPort, IPrinterLabel* thermalLabel);
  TTSCPrinter(const QString& portName, IPrinterLabel* thermalLabel);
  TTSCPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // ---- The job frame (tsc_printer.cpp) ----
  char GetQREncodingSeparatingChar() override { return '!'; }
  QByteArray GetQRAutoModeString() override { return {}; }
  QByteArray GetQRManualModeString() override { return {}; }
  void GetOptions(QStringList& list) override;
  // "OFFSET %.1f mm" of the add-on offset (tenths of a millimetre).
  void SendAfterPrintOffset(int value) override;
  // Refuses, before anything is sent, a program name or an INPUT prompt of a job to printer
  // memory that a BASIC line cannot carry; then the base header (peel-off wait, text before
  // the print) and, for a stored program that shows its label, the preview upload.
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;
  // Every object that goes as a picture, uploaded for the column.
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;
  // The base's element loop, keeping the column for the counters' numbers.
  void SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) override;
  void PrintEmptyLabel(std::uint8_t paperKind) override;
  void DoPrinterReset() override;
  // The label's own count of barcodes to verify, else its number of barcodes.
  int GetNumberOfCodesToVerify() const;
  // The preview shown by a stored program: the whole label fitted into 272 × 450 dots.
  static QSize PreviewSize(QSize label);

  // ---- Fields (tsc_fields.cpp) ----
  QByteArray GetBaseBitmapName(const QString& s) override;
  // The label's clock pattern in FORMAT$ letters, a lone y as this year's digit.
  QString GetPrinterDateTimeFormat(const QString& formatToConvert) override;
  // The pattern's FORMAT$ letters, a lone y as the year digit given.
  static QString TsplClockPattern(const QList<TClockToken>& tokens, QChar yearDigit);
  // The BASIC expression of the clock read through the pattern at the moment expression (NOW
  // or a DATEADD of it). A lone y is the year digit given or, when that is null, computed by
  // the printer (RIGHT$ of the four-digit year), so a stored program stays right in later
  // years. Quotes of the pattern join as CHR$(34).
  static QString TsplClockExpression(const QList<TClockToken>& tokens, const QString& moment, QChar yearDigit);
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  QString FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                             IThObjectModel& model) override;
  // The lines of a command whose last parameter is the object's content: commandContent (the
  // content as a command string) and basicContent (as a BASIC expression). In a job to printer
  // memory an object named with a field marker takes its content from the variable FNnn$ and,
  // when asked, sets it to the designed value and asks for it under the name's prompt.
  QString FormatInputCommand(IThObjectModel& model, const QString& commandContent, const QString& basicContent,
                             const QString& command);
  bool PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  bool PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& text, std::int64_t step, int column, IThObjectModel& model) override;
  // tsc_dates.cpp: a date/time object that holds a date (IsDate) prints as TSPL's date text,
  // from the printer's clock when it has one and the object asks for it; any other as the base's.
  bool PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                        int column, IThObjectModel& model) override;
  bool PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                   IThObjectModel& model) override;
  bool PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          int column, IThObjectModel& model) override;
  bool PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                      IThObjectModel& model) override;
  bool PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                 IThObjectModel& model) override;
  QFont CreateFontHandleText(double scale, IThObjectModel& model, int currentPPI) override;

  // ---- Pictures (tsc_graphics.cpp) ----
  // The object's graphic turned onto the label (a quarter more for the sideways directions),
  // uploaded as a PCX under its bitmap name.
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;

  // ---- Barcodes (tsc_barcodes.cpp) ----
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds TSPL has a command for; an RFID tag too, which the print refuses.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;
  // The content of a barcode's command: the value (newValue, else the object's text) in the
  // form its kind's command takes.
  QString BarcodeValue(IObModelBarCode& barcode, IThObjectModel& model, const QString& newValue);
  // QRCODE takes a cell width of 1 to 10 dots.
  int MaxQRCodeModule() const override { return 10; }

 protected:
  // "E" for printers with a memory card, else "F" (the built-in memory).
  QString MemoryLetter() const;
  // The name of the preview picture: the label file's name, at most 8 characters.
  QString PreviewName() const;
  // The whole label as a 24-bit BMP of PreviewSize, uploaded as name.BMP.
  void SendPreview();
  // The program's confirmation on the printer's display (the preview and two buttons).
  void SendConfirmation();
  // The lines that open the label: size, media, speed, density, direction, shift, add-ons.
  void SendMediaLines();
  // The verifier block, when the printer has a verifier and the label asks for it.
  bool VerifierOn() const;
  void SendVerifierBlock();
  // Raises before anything is sent for a visible RFID tag, which TSPL cannot write and no
  // picture can stand for.
  void RefuseRfidTags();
  // Raises before anything is sent when the program name, the preview name or an INPUT
  // prompt of the job to printer memory cannot be written.
  void RefuseBrokenStoreNames(const QString& programName);
  // Raises before anything is sent when a value of the label cannot stand in a line of the
  // program: refused once DOWNLOAD had gone, the program would lack its EOP and the printer
  // would store the next job in it.
  void RefuseBrokenStoredValues();
  // The variable an object named with a field marker reads in a stored program ("FN12"),
  // and its prompt (the rest of the name, the marker itself when nothing else).
  bool StoreVariable(IThObjectModel& model, QString& variable, QString& prompt);
  // The object's box in dots.
  static TFieldBox DotBox(const IThObjectModel& model);
  // "x,y" of the object's box corner turned onto the label and shifted by the column's move.
  QString BoxLocation(TPrintDirection direction, int moveX, int moveY, IThObjectModel& model);
  // The rotation code of a field the printer draws.
  static int RotationCode(TFontOrientation orientation, TPrintDirection direction);
  // The counter the printer counts: SET COUNTER, its start value and the command with @n.
  QString CounterLines(IThObjectModel& model, std::int64_t step, const QString& value, const QString& command);
  // The printer's counter of an object in the column being sent: the object's index in column
  // 1, then numbers no object of the label uses, one set per further column. The printer reads
  // every counter when it prints, so each column needs its own to print its own value.
  int CounterNumber(const IThObjectModel& model) const;
  // A line of text with CR LF.
  void SendLine(const QString& line);

 private:
  // The column SendLabelElements sends (from 1): the loop hands counters column 0.
  int FElementColumn = 1;
};
