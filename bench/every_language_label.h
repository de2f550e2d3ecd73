#pragma once
// The label the command-line benchmarks print from a parameter file: 100 x 50 mm, four
// printer-font texts, a Code 128 and a QR Code filled from the line (one label a line), made and
// saved by the program's own classes, and its parameter file and program INI. Header-only.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/label_file_io.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/printer_models.h"

// The parameters 1 to 6 fill the four texts, the Code 128 and the QR Code.
inline QByteArray EveryLanguageIni() {
  return "[Parameters]\r\n1=Text1\r\n2=Text2\r\n3=Text3\r\n4=Text4\r\n5=Code\r\n6=QR\r\n";
}

// The label file for the printer model, made and saved by the program's own classes.
// keptCounter adds a counter that keeps its value in the label file (which the print then reads,
// advances and writes back for every line).
inline void WriteEveryLanguageLabel(const QString& path, TPrinters model, bool keptCounter = false) {
  TThermalLabel label(model, QStringList{}, QStringLiteral("bench"));
  label.FWidthMM = 1000;
  label.FHeightMM = 500;
  for (int i = 0; i < 4; ++i) {
    auto text = std::make_unique<TNumeratorModel>(&label);
    text->SetObjectName(QStringLiteral("Text%1").arg(i + 1));
    text->SetBoundsMM(50, 30 + 60 * i, 550, 50);
    text->SetPrinterFont(pf0);
    text->SetFontHeight(30);
    text->SetText(QStringLiteral("Text %1").arg(i + 1));
    label.AddModel(std::move(text));
  }
  auto code128 = std::make_unique<TBarcodeModel>(&label);
  code128->SetObjectName(QStringLiteral("Code"));
  code128->SetKind(bc128);
  code128->SetSubset128(ssAuto);
  code128->SetBoundsMM(50, 290, 550, 180);
  code128->SetThinBar(2);
  code128->SetThickBar(4);
  code128->SetText(QStringLiteral("SN-00000000"));
  label.AddModel(std::move(code128));
  auto qr = std::make_unique<TBarcodeModel>(&label);
  qr->SetObjectName(QStringLiteral("QR"));
  qr->SetKind(bcQRCode);
  qr->SetQRCodeEncoding(qreAUTO);
  qr->SetQRCodeModel(2);
  qr->SetBoundsMM(650, 150, 300, 300);
  qr->SetThinBar(4);
  qr->SetText(QStringLiteral("https://example.com/item?id=0"));
  label.AddModel(std::move(qr));
  if (keptCounter) {
    auto counter = std::make_unique<TNumeratorModel>(&label);
    counter->SetObjectName(QStringLiteral("Serial"));
    counter->SetBoundsMM(650, 30, 300, 50);
    counter->SetPrinterFont(pf0);
    counter->SetFontHeight(30);
    counter->SetText(QStringLiteral("00000001"));
    counter->SetIsCounter(true);
    counter->SetStep(1);
    counter->SetSaveValue(true);
    label.AddModel(std::move(counter));
  }
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(PlainLabelBytes(label));
}

inline void WriteEveryLanguageParameterFile(const QString& path, int lines) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  for (int i = 1; i <= lines; ++i)
    file.write(QStringLiteral("D;1;Batch %1 line;Shelf %2 row %3;Lot %4;Made by line %5;SN-%6;"
                              "https://example.com/item?id=%1\r\n")
                   .arg(i)
                   .arg(i % 97)
                   .arg(i % 13)
                   .arg(i % 1000)
                   .arg(i % 7)
                   .arg(i, 8, 10, QLatin1Char('0'))
                   .toUtf8());
}
