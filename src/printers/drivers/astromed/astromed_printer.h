#pragma once
// The driver of the Astro-Med printers.
//
// Every command is SOH or STX, its text and CR LF (a few, marked where they are made, go
// without the line end). A job: SendLabelHeader1 (KW0, the memory clear EX, speed PS,
// density PI, the offsets PO/PC, the paper), SendLabelBitmaps (every graphic of a column
// uploaded as a 1-bit PCX under its name, DP), SendLabelHeader2 (LB), SendLabelElements per
// column and copy (one field per object, graphics recalled by name with XF), FinishLabel (the
// cutter KB, the issue PB, the end LE). Positions are printer dots; objects on the label's
// back side are shifted onto it.
//
// Graphics are TrueType texts, pictures and the barcodes the language has no symbology for
// (GS1-128 among them: its field would carry no FNC1). A value holding SOH, STX, CR or LF,
// which would end its command, is refused.
// Fields: astromed_fields.cpp.

#include "printers/drivers/field_placement.h"
#include "printers/drivers/language_driver.h"

class TAstromedsPrinters : public TLanguageDriver {
 public:
  TAstromedsPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TAstromedsPrinters(int comPort, IPrinterLabel* thermalLabel);
  TAstromedsPrinters(const QString& portName, IPrinterLabel* thermalLabel);
  TAstromedsPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // ---- The job frame (astromed_printer.cpp) ----
  // PO and PC of a value in tenths of a millimetre, converted to dots.
  void SendPrintOutOffset(int value) override;
  void SendAfterPrintOffset(int value) override;
  // The digits of the value alone (inside the issue command).
  void SendCutNumber(int value) override;
  void CalibrateSensor() override;
  void ClearMemory() override;
  QByteArray GetBaseBitmapName(const QString& s) override;
  // "$BM$" with the object's index and the column for a variable object, the object's or the
  // automatic name for a constant one; ".PCX" after it and "R:" before it when the program
  // keeps graphics in flash memory.
  QString GetPrinterBitmapName(int column, IThObjectModel& model) override;
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;
  // Uploads every graphic of the column (SendLabelAllBitmaps) before the fields.
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  // The object's graphic uploaded under its name.
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  // The print log, the cutter choice, the issue and the end of the label.
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;

  // ---- Fields (astromed_fields.cpp) ----
  // FL across, down and FC with the side code.
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  // The AF record of a printer-font text.
  QString FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                             IThObjectModel& model) override;
  bool PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  bool PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& text, std::int64_t step, int column, IThObjectModel& model) override;
  bool PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                   IThObjectModel& model) override;
  bool PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          int column, IThObjectModel& model) override;
  bool PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                      IThObjectModel& model) override;
  bool PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                 IThObjectModel& model) override;
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds the Astro-Med language has a symbology for.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;

 private:
  // The element loop of this language: counters in column 0, values without their check
  // digit, a mediator per object.
  void ChooseLoop();
  // SOH or STX, the text and CR LF, as bytes.
  QByteArray SohCommand(const QString& text) const;
  QByteArray StxCommand(const QString& text) const;
  // The same of a command of letters and digits, which every code page keeps as they are, and
  // of such a command followed by a number.
  QByteArray SohCommand(QByteArrayView ascii) const;
  QByteArray StxCommand(QByteArrayView ascii) const;
  QByteArray StxCommand(QByteArrayView ascii, long long number) const;
  // The print margin and the back-side shift of the object, in dots.
  int Margin() const;
  int BackShift(int labelWidthMM, const IThObjectModel& model) const;
  // The placement of a graphic, box or line (by its box, without a turn).
  QString CornerPlacement(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          IThObjectModel& model) const;
  QString Placement(int across, int down, const IThObjectModel& model) const;
  // A graphic recalled by name after its placement.
  void RecallGraphic(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                     IThObjectModel& model);
  // The data of a field: FS value,step for a counter, else FB value, then FE.
  QString FieldData(const QString& value, std::int64_t step, bool counter, const IThObjectModel& model) const;
};
