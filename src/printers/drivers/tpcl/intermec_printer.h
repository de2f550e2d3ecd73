#pragma once
// The driver of the Intermec models, which take the TPCL job commands: the frame, label size,
// density, clear and issue of the TPCL driver, without its feed adjustment, RFID offset and
// reset. Fields are placed at a dot origin ("o%d,%d;") and carry their data in the same
// command ("=" data); printer-font texts use the DPL-style record of the language drivers.
// Barcodes of kinds the printer has no field for go as inline graphics, like TrueType texts
// and pictures.

#include "printers/drivers/tpcl/tec_printer.h"

class TIntermecsPrinters : public TTecPrinter {
 public:
  TIntermecsPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TIntermecsPrinters(int comPort, IPrinterLabel* thermalLabel);
  TIntermecsPrinters(const QString& portName, IPrinterLabel* thermalLabel);
  TIntermecsPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  void SendPrintOutOffset(int value) override;
  void SendAfterPrintOffset(int value) override;
  void DoPrinterReset() override;
  // Refuses a cut number the issue cannot carry before anything is sent; then D, AY, C.
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  // The print log, then the issue with the label's cut number (9999, cut at the end: 000)
  // unless the label is only sent. The label itself is not changed.
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;

  // The object's corner in dots, "%.4d%.4d" (the location of the DPL-style text record).
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  QString FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                             IThObjectModel& model) override;
  bool PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  bool PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                      const QString& text, std::int64_t step, int column, IThObjectModel& model) override;
  bool PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                    const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) override;
  // The kinds the Intermec language has a field for.
  bool HasBarcodeCommand(IObModelBarCode& barcode) override;

 protected:
  // No variable fields on these printers.
  void AfterLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) override;
  // "o%d,%d;": the object's top-left corner on the printer, in dots, column shifts included.
  // Graphics, boxes and lines start there; the rest of their commands is the Tec printers'.
  QString CornerPlacement(int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          IThObjectModel& model) const override;

 private:
  // The label's cut number as the issue sends it.
  int CutField() const;
};
