#pragma once
// The driver of the printers that speak TPCL (the Tec models).
//
// Every command is ESC, its text, LF NUL (tpcl_command.h). A job: SendLabelHeader1 (label
// size D, feed adjustment AX, density AY, clear C, RFID offset @003), SendLabelElements per
// column and copy (one field per object, then the values of the variable fields in one RB
// command), FinishLabel (the issue XS, left out for a label that is only sent). Positions and
// sizes are tenths of a millimetre, the models' own unit; fields are anchored by
// printers/drivers/field_placement.h.
//
// Graphics (TrueType texts, pictures, barcodes TPCL has no command for) go inline, as a 1-bit
// BMP inside an SG command, drawn by the object itself; nothing is uploaded before a job.
// Values of objects are refused when they hold ESC, NUL or LF, which would end their command.
// Fields: tec_fields.cpp (texts, counters, lines, boxes, graphics, variable fields) and
// tec_barcodes.cpp.

#include "printers/drivers/field_placement.h"
#include "printers/drivers/language_driver.h"

class IObModelBarCode;

class TTecPrinter : public TLanguageDriver {
 public:
  TTecPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TTecPrinter(int comPort, IPrinterLabel* thermalLabel);
  TTecPrinter(const QString& portName, IPrinterLabel* thermalLabel);
  TTecPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  // ---- The job frame (tec_printer.cpp) ----
  void GetOptions(QStringList& list) override;
  // The two halves of the one feed adjustment command AX: the print-out offset opens it, the
  // add-on offset closes it (opening it with a print-out offset of 0 when that did not).
  void SendPrintOutOffset(int value) override;
  void SendAfterPrintOffset(int value) override;
  // Refuses, before anything is sent, a variable field numbered 0 and a cut count the issue
  // cannot carry; then the header.
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  // The print log (a label only sent counts as not printed), then the issue unless the label
  // is only sent.
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;
  void DoPrinterReset() override;

  // ---- Fields (tec_fields.cpp) ----
  bool GetFieldNumberFromName(IThObjectModel& model, QString& fieldNumber) override;
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  // "%.4d,%.5d," of a field of this box and orientation anchored by field_placement.h, moved
  // by the font adjustment the way TPCL reads it and by the column shifts; centred for the
  // GS1-128 human-readable line.
  static QString Placement(const TFieldBox& box, TFontOrientation orientation, int labelHeightMM,
                           TPrintDirection direction, int moveX, int moveY, int adjustment, bool centred);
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
  // Uploads send nothing: every graphic goes inline with its field.
  void SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  // RC190 with the text of every visible counter named TECVAR.
  void SendVarValues() override;
  // The values of every variable field in one RB command (field number order, gaps empty);
  // nothing for a label without variable fields. The print button calls it before FinishLabel.
  void SendFNValues();

  // ---- Barcodes (tec_barcodes.cpp) ----
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds TPCL has a command for, GS1 Data Matrix not among them.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;
  // The QR Code field (XB ... T) takes a one-cell width of up to 52 dots.
  int MaxQRCodeModule() const override { return 52; }

 protected:
  // Sends the variable values after the objects unless the label is only sent.
  void AfterLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) override;
  // The field number of a variable field (0 when the object is none).
  int VariableFieldNumber(IThObjectModel& model);
  // EMyException before anything is sent when an object names variable field 0.
  void RefuseFieldNumberZero();
  // The issue command of quantity labels with the given cut interval and issue mode letter.
  QByteArray IssueCommand(int quantity, int cutInterval, const QString& mode, int ribbon) const;
  // The label size command for the label's direction.
  QByteArray LabelSizeCommand() const;
  QByteArray DensityCommand() const;
  // The object's graphic as an SG command at the text: 1-bit BMP, turned onto the label.
  void SendInlineGraphic(const QString& placement, TPrintDirection direction, int column, IThObjectModel& model);
  // The corner placement of a graphic, box or line (its box turned onto the label): its
  // corner "%.4d,%.5d," in tenths of a millimetre; the Intermec printers take a dot origin.
  virtual QString CornerPlacement(int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                  IThObjectModel& model) const;
  // The opposite corners of a box and the end of a line, "%.4d,%.5d,".
  static QString Point(int x, int y);
  // A value of the object made safe for a TPCL command.
  static QString Safe(const QString& value, IThObjectModel& model);
  // The value a variable-field object gives to the RB command.
  QString VariableFieldValue(IThObjectModel& model);
  // The GS1 data of a GS1-128 barcode: ">8" before it and for every FNC1, without brackets.
  static QString GS1Data(IObModelBarCode& barcode);
  // The parameters after the placement of a barcode field ("" for a kind without them) and its data.
  QString BarcodeParameters(IObModelBarCode& barcode, TBarcodes kind, int rotation, int height, std::int64_t step,
                            bool humanReadable, QString& data) const;

  // The number of the last barcode field of the label (01, 02 … in the commands).
  int TecBarcodeCounter = 0;
  // The print-out half of the feed adjustment went out and waits for the add-on half.
  bool FFeedAdjustmentOpen = false;
};
