#pragma once
// What the barcode model asks of its label's printer beyond IModelPrinter. The printer base
// class may implement it next to IModelPrinter; a printer that does not is taken to belong
// to no special family.

class IModelPrinterBarcodeServices {
 public:
  virtual ~IModelPrinterBarcodeServices() = default;
  // True for the printer models of the TPCL family: they take a variable-measure EAN-13
  // with its price check digit inside the data.
  virtual bool IsTecModel() const = 0;
};
