#pragma once
// The driver of the printers that speak EPL2.
//
// Every command is one line ending in LF; only the graphic uploads end their lines in CR LF.
// A job: SendLabelHeader1 (clear stored graphics and forms when the job uploads and may clear
// memory), SendLabelBitmaps (every object that goes as a graphic, uploaded as a 1-bit PCX
// under its name: GK deletes the old one, GM stores the new one), SendLabelHeader2 (N, the
// media Q, R0,0, the width q, WN, speed S, density D, print direction ZB/ZT, O),
// SendLabelElements per column and copy (one command per object), FinishLabel (P with the
// quantity and the copies). Positions and sizes go to the printer in dots.
//
// EPL2 keeps no form here: lines and boxes go with every label. Values go inside double
// quotes, so a quote or backslash is escaped and a line end refused. Barcode kinds EPL2 has
// no type code for go as graphics drawn by their object; so does GS1-128, whose FNC1
// characters the graphic carries as the screen draws them.
// Fields: epl2_fields.cpp; barcodes: epl2_barcodes.cpp; screen fonts: epl2_screen_fonts.h.

#include "printers/drivers/field_placement.h"
#include "printers/drivers/language_driver.h"

class TAveryEltronsPrinters : public TLanguageDriver {
 public:
  TAveryEltronsPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TAveryEltronsPrinters(int comPort, IPrinterLabel* thermalLabel);
  TAveryEltronsPrinters(const QString& portName, IPrinterLabel* thermalLabel);
  TAveryEltronsPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // ---- The job frame (epl2_printer.cpp) ----
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  // Ahead of a database run's first label: the printer's memory cleared (as a job header
  // would) and the graphics every label shares uploaded once for each column, then one empty
  // line. The labels then send only their own graphics (SendLabelBitmaps) and clear nothing.
  void SendAllBitmaps() override;
  bool SendsSharedGraphicsAhead() const override { return true; }
  // The print log, then P with the quantity (and the copies when more than one).
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;
  QFont CreateFontHandleText(double scale, IThObjectModel& model, int currentPPI) override;

  // ---- Graphics (epl2_printer.cpp) ----
  // TrueType texts and pictures: the print name, the object's ID as three digits and the
  // column; barcodes: "$K", the object's index as three digits, "-" and the column. The
  // printer keeps eight characters of a graphic's name.
  QString GetPrinterBitmapName(int column, IThObjectModel& model) override;
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  // The bitmap stretched by the factors as a 1-bit PCX stored under name (GK, GM).
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;

  // ---- Fields (epl2_fields.cpp) ----
  // "x,y," of the object: its box's corner for graphics, lines and boxes, the corner its
  // orientation starts at for what the printer draws.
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
  // A line of a colour other than black is not sent (false).
  bool PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                 IThObjectModel& model) override;

  // ---- Barcodes (epl2_barcodes.cpp) ----
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds with an EPL2 type code.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;
  // The B command's type code of a kind with its Code 128 subset letter; empty for a kind
  // EPL2 has no barcode for.
  static QString BarcodeTypeCode(TBarcodes kind, TSubset128 subset);

  // A value made safe for the inside of a quoted EPL2 field.
  static QString Quoted(const QString& value, const IThObjectModel& model);

 protected:
  void Init();
  // A graphic that is the same on every label of a run: a visible picture nothing can change
  // between labels (IPrinterLabel::SameOnEveryLabel).
  bool SharedByEveryLabel(IThObjectModel& model);
  // One command line (LF).
  void SendLine(const QString& line);
  // "x,y," of a point in dots.
  static QString Point(TFieldPoint point);
  // The object's box in dots.
  TFieldBox DotBox(const IThObjectModel& model) const;
  // A PCX picture stored under name: GK deletes the old one, GM stores this one.
  void UploadPCX(const QString& name, const QByteArray& pcx);
  // GG placing the object's stored graphic at its box.
  void PlaceGraphic(int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                    IThObjectModel& model);
};
