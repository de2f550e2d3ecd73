#pragma once
// The DPL driver of the Citizen label printers.
//
// A job: SendLabelHeader1 (system-level set-up: mode, module, clearing, units, paper, maximum
// length, speed), SendLabelBitmaps (PCX uploads into the graphics module), SendLabelHeader2
// (offsets, STX L, dot size, drawing mode, column offset, code page), SendLabelElements per
// column and copy (one record per object, counters with their increment line) and FinishLabel
// (store and recall of the format, add-ons, head heat, speeds, Q, the print command).
//
// The command characters are SOH 01h and STX 02h, or "^" and "~" for hosts that cannot send
// control characters (ChangeCommandSet). Positions and sizes go to the printer in hundredths
// of an inch. The field records are in citizen_fields.cpp, the barcodes in
// citizen_barcodes.cpp, the uploads in citizen_graphics.cpp.

#include "barcodes/linear/barcode_kinds.h"
#include "printers/drivers/language_driver.h"

class IObModelBarCode;

class TCitizenPrinter : public TLanguageDriver {
 public:
  // The Datamax driver, built on this one, names its own default model.
  TCitizenPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel,
                  TPrinters defaultModel = pmCitizen200);
  TCitizenPrinter(int comPort, IPrinterLabel* thermalLabel, TPrinters defaultModel = pmCitizen200);
  TCitizenPrinter(const QString& portName, IPrinterLabel* thermalLabel, TPrinters defaultModel = pmCitizen200);
  // Copies the other printer's settings and model.
  TCitizenPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // ---- Small operations ----
  int GetDefaultPrintOutOffset() override;
  int GetDefaultCutterOffset() override;
  int GetDefaultPeelerOffset() override;
  int GetDefaultTearOffOffset() override;
  int GetDefaultNoAddOnOffset() override;
  void GetOptions(QStringList& list) override;
  QByteArray GetPrinterLabelName(const QString& s) override;
  QByteArray GetBaseBitmapName(const QString& s) override;
  void SendColumnOffset(int value) override;
  void SendPrintOutOffset(int value) override;
  void SendAfterPrintOffset(int value) override;
  void SendCutNumber(int value) override;
  void SendOffsets() override;
  void CalibrateSensor() override;
  void ClearMemory() override;
  void RepeatLastLabelActionExecute() override;
  void SetDefaultMemoryModules(bool native, bool toFlash) override;
  void ChangeCommandSet(bool forAS400) override;

  // ---- The job frame ----
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;

  // ---- Field records (citizen_fields.cpp) ----
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  QString FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                             IThObjectModel& model) override;
  bool PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                   IThObjectModel& model) override;
  bool PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          int column, IThObjectModel& model) override;
  bool PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                      IThObjectModel& model) override;
  bool PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                 IThObjectModel& model) override;
  bool PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  QString FormatDateTimeValue(IThObjectModel& model) override;
  bool PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                        int column, IThObjectModel& model) override;
  QFont CreateFontHandleText(double scale, IThObjectModel& model, int currentPPI) override;

  // ---- Barcodes (citizen_barcodes.cpp) ----
  int GetMaxBarModuleWidth(IThObjectModel& model) override;
  // The kinds DPL has a barcode record for, GS1 Data Matrix not among them.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;
  // The W1D record's module multiplier is one character, 1-9, A-Z, a-z: up to 61.
  int MaxQRCodeModule() const override { return 61; }
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;

  // ---- Graphics (citizen_graphics.cpp) ----
  // A bitmap as a 1-bit PCX image upload ("I" record) into the module of memoryType.
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  QString DeleteBitmap(int column, IThObjectModel& model) override;

  // Image bytes uploaded since the last first header.
  std::int64_t GraphicsBytesSent() const { return FGraphicsBytesSent; }

 protected:
  // printf into bytes (the commands are ASCII).
  static QByteArray Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Where a record's data ends: at its line end, or at ETX (the T03 records of QR Code and
  // Data Matrix, whose data may hold line ends).
  enum class TDplDataEnd { LineEnd, Etx };
  // The value of the object's record, refused (naming the object) when it holds what ends the
  // record (CR or LF, or ETX) or a command character (SOH, STX, as this driver sends them): a
  // line break would end the record and let the rest of the value be records of its own.
  QString DplValue(const QString& value, const IThObjectModel& model, TDplDataEnd end = TDplDataEnd::LineEnd) const;
  // A length in tenths of a millimetre in hundredths of an inch (halves to even).
  static int Hundredths(int tenthMM);
  // [Settings] FastDatabasePrinting: the format is stored in the printer already.
  bool FastDatabasePrinting() const;
  // The counter increment line of a counting object, with EOL; empty for other objects.
  virtual QByteArray CounterIncrement(IThObjectModel& model, std::int64_t step);
  // The row and column of a record: image-like objects by the print direction alone, text
  // fields and native barcodes by their orientation first; width and height are the sizes
  // the placement uses.
  QString PlaceField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int width,
                     int height, bool asImage, IThObjectModel& model);

  // ---- Barcode variants (citizen_barcodes.cpp) ----
  // The record identifier of a kind with and without human-readable text; empty for a kind
  // that has no record (such a kind goes as a graphic).
  virtual QByteArray BarcodeIdentifier(TBarcodes kind, bool humanReadable) const;
  // A bar width as one record character.
  virtual char BarWidthChar(int width) const;
  // The wide bar width the record carries.
  virtual int WideBarWidth(IObModelBarCode& barcode) const;
  // The human-readable height (tenths of a millimetre) taken off the bars.
  virtual int BarcodeTextAllowance(TBarcodes kind, int thinBar) const;
  // The data of a linear record from the value to print.
  virtual QString LinearBarcodeData(IObModelBarCode& barcode, TBarcodes kind, const QString& value) const;
  // The Data Matrix record (with its terminator line where the model needs one).
  virtual QByteArray DataMatrixRecord(IObModelBarCode& barcode, const IThObjectModel& model, int rotation, char narrow,
                                      const QString& location, const QString& value) const;
  // PDF417 data takes tilde escapes.
  virtual bool PDF417DecodesTildes() const { return true; }
  // STX or SOH followed by text.
  QByteArray Stx(const char* text) const;
  QByteArray StxEsc(const char* text) const;
  // The STX M maximum label length: [Settings] MaxLabelLength, else by the paper kind from
  // the feed length (tenths of a millimetre), in hundredths of an inch.
  int MaxLabelLength(int paperKind, int feed) const;
  // The "A1"/"A2" drawing-mode line of the label.
  QByteArray PaintModeLine() const;
  // Sends the PCX upload of an image already scaled.
  void UploadPCX(const QImage& image, const QString& name, bool mirror, TPrinterMemoryType memoryType);

  std::int64_t FGraphicsBytesSent = 0;

 private:
  void Init();
};
