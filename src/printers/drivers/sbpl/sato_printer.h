#pragma once
// The driver of the printers that speak SBPL (the Sato models).
//
// Every command is ESC and its text, with no terminator; a field is one text of several ESC
// commands. A job: SendLabelHeader1 (the print mode frame, then the open label frame with the
// start position A3, speed CS and density #E), SendLabelElements per column and copy (one
// field per object), FinishLabel (the quantity Q, the frame's end Z). Positions and sizes are
// printer dots; fields are placed by printers/drivers/field_placement.h.
//
// SBPL keeps no format in the printer, so every field goes on every label. Graphics (TrueType
// texts, pictures and the barcodes SBPL has no command for) go inline as a 1-bit PCX in a GP
// command right after their own placement; nothing is uploaded before a job. A value holding
// ESC, which would end its command, is refused.
// Fields: sato_fields.cpp (placement, texts, lines, boxes, graphics, barcodes).

#include "printers/drivers/field_placement.h"
#include "printers/drivers/language_driver.h"

class TSatosPrinters : public TLanguageDriver {
 public:
  TSatosPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TSatosPrinters(int comPort, IPrinterLabel* thermalLabel);
  TSatosPrinters(const QString& portName, IPrinterLabel* thermalLabel);
  TSatosPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // ---- The job frame (sato_printer.cpp) ----
  // The print mode frame (unless [Settings] DontSendSatoPrintMode) and the opened label frame.
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  // The print log, then Q of quantity × copies and the frame's end.
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;
  // The horizontal start position in dots: the paper's width (115.0 mm on the M5900RV, else
  // 107.0 mm) less the label's columns and one gap, halved on the CT400 and CT410, kept in
  // 0..9999 (the field has four digits).
  int StartPosition() const;
  // An upload of a bitmap: stretched, coded as PCX and sent as GP, printed where the last
  // placement put it.
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  // Nothing goes ahead of the fields: every graphic is sent inline.
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) override;
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;

  // ---- Fields (sato_fields.cpp) ----
  // The placement of a field: ESC %0 and the box corner for graphics, boxes and lines, else
  // ESC % with the rotation digit and the anchor of the field's orientation.
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  // The font commands of a printer-font text.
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
  // The kinds SBPL has a command for.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;

 private:
  // The element loop of this language.
  void ChooseLoop();
  // The box placement (ESC %0) of a graphic, box or line.
  QString CornerPlacement(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          IThObjectModel& model) const;
  // The counter's increment command F (empty for a step of 0).
  QString Increment(std::int64_t step, const IThObjectModel& model) const;
  // The object's graphic sent inline after the placement (nothing for an object without one).
  void SendInlineGraphic(const QString& placement, TPrintDirection direction, int column, IThObjectModel& model);
  // The GP command of a PCX picture; a picture of more bytes than its five-digit count can
  // say is refused naming the object, before anything of it is sent.
  static QByteArray GraphicCommand(const QByteArray& pcx, const QString& objectName);
  // A text of ESC commands ("%0" + ESC "V…" …: every ESC written as "\x1b") sent as one command.
  void SendText(const QString& text);
};
