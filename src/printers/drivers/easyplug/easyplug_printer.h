#pragma once
// The driver of the printers that speak Easy Plug.
//
// Every command begins with "#" and commands follow one another without line ends; lengths
// go in millimetres with two decimals and a point. A job: SendLabelHeader1 (#!A1 #DCA),
// SendLabelBitmaps (every object that goes as a graphic, uploaded as a numbered #DK graphic
// of hex rows), SendLabelHeader2 (#IM media and size, #PO, #PR, #HV, #ER, #R),
// SendLabelElements per column and copy (#J/#T position and one command per object),
// FinishLabel (#Q with quantity × copies).
//
// Graphics are numbered per label from 0: the n-th upload of a label is the n-th #YK
// placement, since uploads and placements visit the same objects in the same order; a
// label needing more than 256 is refused. Values run to the next "#", so a value holding one
// is refused. Fields: easyplug_fields.cpp; barcodes: easyplug_barcodes.cpp.

#include "printers/drivers/field_placement.h"
#include "printers/drivers/language_driver.h"

class TAverysPrinters : public TLanguageDriver {
 public:
  TAverysPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TAverysPrinters(int comPort, IPrinterLabel* thermalLabel);
  TAverysPrinters(const QString& portName, IPrinterLabel* thermalLabel);
  TAverysPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // The most graphics one label can number.
  static constexpr int MaxLabelGraphics = 256;

  // ---- The job frame (easyplug_printer.cpp) ----
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  // Nothing: graphic numbers start again with every label, so a label's graphics go with it.
  void SendAllBitmaps() override {}
  // The print log, then #Q with quantity × copies.
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;
  void SendCutNumber(int value) override;
  QByteArray GetBaseBitmapName(const QString& s) override;

  // ---- Graphics (easyplug_printer.cpp) ----
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void BitmapAvery(QImage& bitmap) override;
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  // The #DK command of a graphic numbered number: rows from the bottom, each widened to a
  // multiple of 8 dots, black dots as 1 bits in upper-case hex.
  static QByteArray GraphicUpload(const QImage& bitmap, int number);

  // ---- Fields (easyplug_fields.cpp) ----
  // "#J%.2f#T%.2f": the vertical position from the label's bottom edge, the horizontal one.
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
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

  // ---- Barcodes (easyplug_barcodes.cpp) ----
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds with an Easy Plug type code (ITF-14 is not one).
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;
  // The #YB type code of a kind; empty for a kind Easy Plug has no barcode for.
  static QString BarcodeTypeCode(TBarcodes kind);

  // A value made safe for an Easy Plug command (refused when it holds "#").
  static QString Safe(const QString& value, const IThObjectModel& model);
  // Tenths of a millimetre as millimetres with two decimals.
  static QString Millimetres(int tenths);
  // The same appended to a command being built (as printf's "%.2f" writes tenths / 10).
  static void AppendMillimetres(QString& out, int tenths);
  // The rotation code of a field: EPL2's with 1 and 3 exchanged.
  static int RotationCode(TFontOrientation orientation, TPrintDirection direction);
  // "+step", "-step" for a counter with a step, else empty.
  static QString CounterSuffix(const IThObjectModel& model, std::int64_t step);
  static void AppendCounterSuffix(QString& out, const IThObjectModel& model, std::int64_t step);

 protected:
  void Init();
  // "#J…#T…" of a point given in tenths of a millimetre.
  static QString Position(int j, int t);
  // Uploads a one-bit picture as the label's next numbered graphic.
  void UploadNumberedGraphic(const QImage& bitmap);
  // "#YK" with the label's next graphic number at the object's box.
  void PlaceNumberedGraphic(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                            IThObjectModel& model);
  // The #J/#T of a graphic, box or line: the corner of its box nearest the printer's origin.
  static QString BoxPosition(const TFieldBox& box, int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                             int moveX, int moveY);
  // The #J/#T of a field the printer draws, from a box in tenths of a millimetre.
  static QString DrawnPosition(const TFieldBox& box, TFontOrientation orientation, int labelWidthMM, int labelHeightMM,
                               TPrintDirection direction, int moveX, int moveY);

  // The numbers of the label being formed: graphics uploaded (from the first header on) and
  // graphics placed (from the second header on).
  int FGraphicsUploaded = 0;
  int FGraphicsPlaced = 0;
};
