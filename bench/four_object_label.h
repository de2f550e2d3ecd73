#pragma once
// The 100 x 50 mm label two benchmarks print: a printer-font text, a counter, a Code 128 and a
// QR Code, placed the same way in both so their figures describe the same label.

#include <QString>
#include <memory>

#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"

struct TFourObjects {
  TNumeratorModel* Text = nullptr;
  TNumeratorModel* Counter = nullptr;
  TBarcodeModel* Code128 = nullptr;
  TBarcodeModel* QR = nullptr;
};

// Adds the four objects to the label (sized 100 x 50 mm here). With fields, the text, the
// Code 128 and the QR Code take their values from the columns "Name", "Code" and "Url".
inline TFourObjects AddFourObjects(TThermalLabel& label, bool fromFields) {
  label.FWidthMM = 1000;
  label.FHeightMM = 500;
  auto text = std::make_unique<TNumeratorModel>(&label);
  text->SetObjectName(QStringLiteral("Text"));
  text->SetBoundsMM(50, 50, 500, 60);
  text->SetPrinterFont(pf0);
  text->SetFontHeight(30);
  auto counter = std::make_unique<TNumeratorModel>(&label);
  counter->SetObjectName(QStringLiteral("Counter"));
  counter->SetBoundsMM(600, 50, 300, 60);
  counter->SetPrinterFont(pf0);
  counter->SetFontHeight(30);
  counter->SetText(QStringLiteral("000001"));
  counter->SetIsCounter(true);
  counter->SetStep(1);
  auto code128 = std::make_unique<TBarcodeModel>(&label);
  code128->SetObjectName(QStringLiteral("Code128"));
  code128->SetKind(bc128);
  code128->SetSubset128(ssAuto);
  code128->SetBoundsMM(50, 150, 500, 150);
  code128->SetThinBar(2);
  code128->SetThickBar(4);
  auto qr = std::make_unique<TBarcodeModel>(&label);
  qr->SetObjectName(QStringLiteral("QR"));
  qr->SetKind(bcQRCode);
  qr->SetQRCodeEncoding(qreAUTO);
  qr->SetQRCodeModel(2);
  qr->SetBoundsMM(650, 150, 300, 300);
  qr->SetThinBar(4);
  if (fromFields) {
    text->SetField(QStringLiteral("Name"));
    code128->SetField(QStringLiteral("Code"));
    qr->SetField(QStringLiteral("Url"));
  }
  const TFourObjects objects{text.get(), counter.get(), code128.get(), qr.get()};
  label.AddModel(std::move(text));
  label.AddModel(std::move(counter));
  label.AddModel(std::move(code128));
  label.AddModel(std::move(qr));
  return objects;
}
