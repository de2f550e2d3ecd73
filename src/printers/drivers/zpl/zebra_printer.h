#pragma once
// The driver of the printers that speak ZPL II (the Zebra, Printronix, Honeywell and Godex
// model sets, and the Epson models in a variant of their own).
//
// A job is one ZPL format: SendLabelHeader1 (head heat, clearing graphics in RAM),
// optional SendLabelBitmaps (~DG uploads), SendLabelHeader2 ("^XA", media and page set-up),
// SendLabelElements per column and copy (one field per object), FinishLabel (add-on mode,
// offsets, speed, "^PQ", "^XZ"). The field commands are in zebra_fields.cpp, the barcodes in
// zebra_barcodes.cpp, the graphics uploads in zebra_graphics.cpp.
//
// The Epson models take page and media set-up through "^S(" commands and the whole label
// of each column as one PNG picture placed with "^IMR:".
//
// Values of objects reach the printer as field data: a caret or tilde in them is written
// as a ^FH escape (zpl_field_data.h), so a value can never end the format or start a
// command. Graphic uploads that the ~DG header cannot describe are refused before a byte
// of them is sent.

#include "printers/drivers/language_driver.h"

#include <QHash>

class TZebraPrinter : public TLanguageDriver {
 public:
  TZebraPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TZebraPrinter(int comPort, IPrinterLabel* thermalLabel);
  TZebraPrinter(const QString& portName, IPrinterLabel* thermalLabel);
  // Copies the other printer's settings and model.
  TZebraPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  bool IsEpson() const;
  // True when the label holds an RFID object.
  bool HasRFIDObject() const;

  // ---- Small operations ----
  void ClearMemory() override;
  void GetOptions(QStringList& list) override;
  QByteArray GetBaseBitmapName(const QString& s) override;
  QByteArray GetPrinterLabelName(const QString& s) override;
  QByteArray MMtoPrinterUnits(int mm) override;
  void SendPrintOutOffset(int value) override;
  void SendColumnOffset(int value) override;
  void SendAfterPrintOffset(int value) override;
  void PrintEmptyLabel(std::uint8_t paperKind) override;
  void DoPrinterReset() override;

  // ---- The job frame ----
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;
  void SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) override;
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;

  // ---- Field commands (zebra_fields.cpp) ----
  int GetPrinterFontDefaultHeight(TPrinterFonts font) const override;
  int GetPrinterFontDefaultWidth(TPrinterFonts font) const override;
  QString GetPrinterDateTimeFormat(const QString& formatToConvert) override;
  bool GetFieldNumberFromName(IThObjectModel& model, QString& fieldNumber) override;
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  QString FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                             IThObjectModel& model) override;
  bool PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                   IThObjectModel& model) override;
  bool PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                        int column, IThObjectModel& model) override;
  bool PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          int column, IThObjectModel& model) override;
  bool PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                      IThObjectModel& model) override;
  bool PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                 IThObjectModel& model) override;
  bool PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  QFont CreateFontHandleText(double scale, IThObjectModel& model, int currentPPI) override;

  // ---- Barcodes and RFID (zebra_barcodes.cpp) ----
  int GetPrinterBarcodeTextHeight(TBarcodes kind, int thinBar) override;
  int GetMaxBarModuleWidth(IThObjectModel& model) override;
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds ZPL II has a command for.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;
  // ^BQ takes a magnification of 1 to 10.
  int MaxQRCodeModule() const override { return 10; }
  // Raises EMyException ("strGS1WithoutIdentifiers", naming the object) for a visible GS1-128
  // the printer draws whose table places no identifier in the symbol: it has nothing to
  // encode, and its module and bars (fitted to an empty symbol) lie outside ^BY and ^BC.
  void RefuseGS1WithoutIdentifiers();

  // ---- Graphics uploads (zebra_graphics.cpp) ----
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendAllBitmaps() override;
  // A 32-bit bitmap as a ~DG graphic (a PNG ~DY picture on the Epson models). Raises
  // EMyException before sending anything when the graphic is too large for the header.
  void SendBitmap(const QImage& bitmap, const QString& bitmapName, TPrinterMemoryType memoryType);
  void SendBitmapPNG(const QImage& bitmap, const QString& bitmapName);

 private:
  // The element loop's variants, the same for every constructor.
  void Init();
  // A command line: the text in the job's code page and the line end.
  QByteArray ZplLine(const QString& text) const;
  static QByteArray ZplLine(const char* text);
  // The clockwise quarter turns of a field (field_placement.h), except that a field whose
  // orientation is not set (foNotUsed) is never turned, on a sideways label neither: its
  // graphic is not turned there either, and stored formats and printers expect it so.
  static int FieldTurns(TFontOrientation orientation, TPrintDirection direction);
  // The orientation letter of a field (N, R, I, B) by its quarter turns.
  static char OrientationLetter(TFontOrientation orientation, TPrintDirection direction);
  // The name a field recalls a graphic by: with the device and extension it was uploaded
  // to when this driver uploaded it (the printer's own search otherwise).
  QString GraphicRecallName(const QString& name) const;
  // A counter the printer fills with leading zeros ("Y" of ^SN).
  static bool FillsWithZeros(const IThObjectModel& model);
  int DotsOf(int tenthMM) const;
  // FormatFieldLocation and FormatPrintCommand appended to the command being built.
  void AppendFieldLocation(QString& out, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                           IThObjectModel& model) const;
  void AppendPrintCommand(QString& out, TPrintDirection direction, IThObjectModel& model) const;

  QHash<QString, QString> FUploadedGraphics;  // graphic name → "R:NAME.GRF" as uploaded
};
