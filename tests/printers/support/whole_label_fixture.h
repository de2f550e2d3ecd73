#pragma once
// A whole label for the driver tests: printer-font text, a counter, a TrueType text, a
// picture, a box, a line and barcodes of every way a driver can send them (own symbology,
// graphic, GS1 data, two-dimensional, forced to a graphic); and zxing-cpp's reading of a
// graphic that a driver sent.

#include <gtest/gtest.h>

#include "barcodes/support/zxing_decode.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/support/fake_printer_label.h"

#include <QImageWriter>
#include <QMap>
#include <QPainter>

namespace DriverTest {

// The objects of the whole label that the tests look for by name, and the text each graphic
// barcode must decode to (GS1 content with its symbology identifier and GS separators).
struct TWholeLabel {
  QMap<IThObjectModel*, QString> Scans;
};

// A picture file of 160 x 120 dots with a bar and a block, written into folder.
inline QString WritePictureFile(const QString& folder) {
  QImage drawing(160, 120, QImage::Format_RGB32);
  drawing.fill(Qt::white);
  QPainter painter(&drawing);
  painter.fillRect(0, 0, 160, 10, Qt::black);
  painter.fillRect(20, 30, 50, 70, Qt::black);
  painter.end();
  const QString file = folder + QStringLiteral("/picture.png");
  EXPECT_TRUE(QImageWriter(file, "png").write(drawing));
  return file;
}

inline TWholeLabel FillWholeLabel(TFakePrinterLabel& label, const QString& pictureFile) {
  TWholeLabel whole;
  label.Width = 1000;
  label.Height = 1400;
  TNumeratorModel& text = label.Add<TNumeratorModel>(QStringLiteral("Text"));
  text.SetBoundsMM(50, 30, 400, 40);
  text.SetPrinterFont(pfSansSerif);
  text.SetFontHeight(10);
  text.SetText(QStringLiteral("Hello"));
  TNumeratorModel& counter = label.Add<TNumeratorModel>(QStringLiteral("Counter"));
  counter.SetBoundsMM(500, 30, 200, 40);
  counter.SetPrinterFont(pfSansSerif);
  counter.SetFontHeight(10);
  counter.SetText(QStringLiteral("001"));
  counter.SetIsCounter(true);
  counter.SetStep(1);
  TTextTTModel& tt = label.Add<TTextTTModel>(QStringLiteral("TrueType"));
  tt.SetBoundsMM(50, 80, 500, 60);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(14);
  tt.SetFont(font);
  tt.SetText(QStringLiteral("TrueType text"));
  auto picture = std::make_unique<TBitmapPictureModel>(&label, pictureFile);
  picture->SetObjectName(QStringLiteral("Picture"));
  picture->SetBoundsMM(600, 80, 200, 150);
  label.Models.push_back(std::move(picture));
  TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(20, 20, 960, 1360);
  box.SetLineSizeMM(5);
  label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(50, 250, 900, 5);
  const auto barcode = [&](const char* name, TBarcodes kind, const QString& value, int top) -> TBarcodeModel& {
    TBarcodeModel& m = label.Add<TBarcodeModel>(QString::fromLatin1(name));
    m.SetKind(kind);
    m.SetBoundsMM(50, top, 800, 120);
    m.SetThinBar(3);
    m.SetThickBar(6);
    m.SetHumanReadable(false);
    m.SetText(value);
    return m;
  };
  barcode("Code128", bc128, QStringLiteral("ABC-123"), 280);
  barcode("EAN13", bcEAN13, QStringLiteral("501234567890"), 420);
  TBarcodeModel& gs1 = barcode("GS1", bcEAN128, QString(), 560);
  TIZRecord* t = gs1.GetEAN128();
  t[iz10] = {true, false, QStringLiteral("ABC"), {}, 1};
  t[iz21] = {true, false, QStringLiteral("123"), {}, 2};
  gs1.SetText(QString());  // the text follows the table
  whole.Scans[&gs1] = QStringLiteral(
      "]C110ABC\x1d"
      "21123");
  TBarcodeModel& qr = barcode("QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 700);
  qr.SetThinBar(4);
  whole.Scans[&qr] = QStringLiteral("https://example.com/q?id=42");
  TBarcodeModel& dm = barcode("DataMatrix", bcDatamatrix, QStringLiteral("DM-0042"), 860);
  dm.SetThinBar(4);
  whole.Scans[&dm] = QStringLiteral("DM-0042");
  TBarcodeModel& pdf = barcode("PDF417", bcPDF417, QStringLiteral("PDF417 text"), 1000);
  whole.Scans[&pdf] = QStringLiteral("PDF417 text");
  TBarcodeModel& forced = barcode("Forced", bc3of9, QStringLiteral("CODE39"), 1200);
  forced.SetSendAsBitmap(true);
  whole.Scans[&forced] = QStringLiteral("CODE39");
  return whole;
}

// What zxing-cpp reads in a graphic (framed by a white margin), as compared: GS1 content
// with its symbology identifier.
inline QString ScanGraphic(const QImage& image) {
  const int margin = 20;
  QImage framed(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_Grayscale8);
  framed.fill(Qt::white);
  QPainter(&framed).drawImage(margin, margin, image);
  std::vector<uint8_t> lum;
  for (int y = 0; y < framed.height(); ++y)
    lum.insert(lum.end(), framed.constScanLine(y), framed.constScanLine(y) + framed.width());
  const std::vector<TZxDecoded> decoded = ZxDecodeImage(lum, framed.width(), framed.height());
  if (decoded.empty()) return QString();
  QString text = QString::fromStdString(decoded.front().Text);
  if (decoded.front().GS1) text = QString::fromStdString(decoded.front().SymbologyId) + text;
  return text;
}

}  // namespace DriverTest
