#pragma once
// The DPL driver of the Datamax label printers (Titan, Prodigy Plus, Prodigy Max 300).
//
// The same language as the Citizen printers, so the driver is the Citizen driver with its own
// headers, field and barcode variants and graphics: the element loop, the graphics section
// and the end of the label (store and recall, quantity, copies, "E", the after-label and
// after-print texts) are the Citizen driver's, so every job holds one record per object, the
// quantity and the print command.
//
// The job's first header has no peel-off wait: these printers are not asked whether a label
// was taken. The printer's before-print text still goes out first.
// Graphics of texts, pictures and barcodes go as DPL hex images (Bitmap9001); a bitmap handed
// to Bitmap goes as a 1-bit PCX upload.

#include "printers/drivers/dpl/citizen_printer.h"

class TDatamaxesPrinters : public TCitizenPrinter {
 public:
  TDatamaxesPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TDatamaxesPrinters(int comPort, IPrinterLabel* thermalLabel);
  TDatamaxesPrinters(const QString& portName, IPrinterLabel* thermalLabel);
  TDatamaxesPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);

  int GetDefaultPrintOutOffset() override { return 279; }
  int GetDefaultCutterOffset() override { return 560; }
  int GetDefaultPeelerOffset() override { return 350; }
  int GetDefaultTearOffOffset() override { return 400; }
  int GetDefaultNoAddOnOffset() override { return 279; }
  void SetDefaultMemoryModules(bool native, bool toFlash) override;

  // ---- The job frame ----
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  void SendLabelHeader2(bool saveLabel, const QString& labelName) override;

  // ---- Fields (datamax_fields.cpp) ----
  // The Citizen placement with the object's own (unrotated) width and height.
  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight, IThObjectModel& model) override;
  bool PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                   IThObjectModel& model) override;
  bool PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                      IThObjectModel& model) override;

  // ---- Graphics (datamax_printer.cpp) ----
  void Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool reversed,
              bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) override;
  void SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  void SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) override;
  QString DeleteBitmap(int column, IThObjectModel& model) override;

 protected:
  // "-" or "+" (also for full-alphabet counters) and a blank where the filling text is empty.
  QByteArray CounterIncrement(IThObjectModel& model, std::int64_t step) override;
  // ---- Barcode variants (datamax_fields.cpp) ----
  // UPC-E, QR Code and DataBar have no record here, so they go as graphics.
  QByteArray BarcodeIdentifier(TBarcodes kind, bool humanReadable) const override;
  char BarWidthChar(int width) const override;
  int WideBarWidth(IObModelBarCode& barcode) const override;
  int BarcodeTextAllowance(TBarcodes kind, int thinBar) const override;
  QString LinearBarcodeData(IObModelBarCode& barcode, TBarcodes kind, const QString& value) const override;
  QByteArray DataMatrixRecord(IObModelBarCode& barcode, const IThObjectModel& model, int rotation, char narrow,
                              const QString& location, const QString& value) const override;
  bool PDF417DecodesTildes() const override { return false; }

 private:
  // The object's graphic at the printer's resolution, turned by its orientation and the print
  // direction, uploaded as a DPL hex image under the object's printer name.
  void UploadObjectImage(TPrintDirection direction, int column, IThObjectModel& model);

  // The label's native-memory choice of the last SetDefaultMemoryModules.
  bool FNative = true;
};
