#pragma once
// A whole label for the driver tests: printer-font text, a counter, a TrueType text, a
// picture, a box, a line and barcodes of every way a driver can send them (own symbology,
// graphic, GS1 data, two-dimensional, forced to a graphic); its pieces for a driver's own
// arrangement of them; and the fixture that writes the picture file.

#include <gtest/gtest.h>

#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/support/barcode_box.h"
#include "printers/support/driver_test_folder.h"
#include "printers/support/fake_printer_label.h"
#include "printers/support/graphic_checks.h"

#include <QImageWriter>
#include <QMap>
#include <QPainter>

namespace DriverTest {

// The objects of the whole label that the tests look for, and the text each graphic barcode
// must decode to (GS1 content with its symbology identifier and GS separators).
struct TWholeLabel {
  TTextTTModel* TrueType = nullptr;
  TBitmapPictureModel* Picture = nullptr;
  QMap<IThObjectModel*, QString> Scans;
};

// The inks of the picture: all black, or a dark blue and a red block beside the black bar
// (colours a printer's threshold has to decide).
enum class TPictureInks { Black, Coloured };

// A picture of 160 x 120 dots: a bar along the top and a block or two.
inline QImage PictureDrawing(TPictureInks inks) {
  QImage drawing(160, 120, QImage::Format_RGB32);
  drawing.fill(Qt::white);
  QPainter painter(&drawing);
  painter.fillRect(0, 0, 160, 10, Qt::black);
  if (inks == TPictureInks::Black) {
    painter.fillRect(20, 30, 50, 70, Qt::black);
  } else {
    painter.fillRect(20, 30, 50, 70, QColor(0, 0, 150));
    painter.fillRect(90, 40, 50, 20, QColor(210, 0, 0));
  }
  painter.end();
  return drawing;
}

// The black picture written into folder.
inline QString WritePictureFile(const QString& folder) {
  const QString file = folder + QStringLiteral("/picture.png");
  EXPECT_TRUE(QImageWriter(file, "png").write(PictureDrawing(TPictureInks::Black)));
  return file;
}

// The pieces of the whole label, at places in tenths of a millimetre.

// The printer-font text "Text" reading greeting and the counter "Counter" from 001 that
// follows it on the line, in font of fontHeight points (0: the font's own); returns the counter.
inline TNumeratorModel& AddTextAndCounter(TFakePrinterLabel& label, TPrinterFonts font, int fontHeight,
                                          const QString& greeting) {
  TNumeratorModel& text = label.Add<TNumeratorModel>(QStringLiteral("Text"));
  text.SetBoundsMM(50, 30, 400, 40);
  text.SetPrinterFont(font);
  if (fontHeight > 0) text.SetFontHeight(fontHeight);
  text.SetText(greeting);
  TNumeratorModel& counter = label.Add<TNumeratorModel>(QStringLiteral("Counter"));
  counter.SetBoundsMM(500, 30, 200, 40);
  counter.SetPrinterFont(font);
  if (fontHeight > 0) counter.SetFontHeight(fontHeight);
  counter.SetText(QStringLiteral("001"));
  counter.SetIsCounter(true);
  counter.SetStep(1);
  return counter;
}

// "TrueType text" in 14-point Arial, its box width x 60 at (left, top).
inline TTextTTModel& AddTrueTypeText(TFakePrinterLabel& label, int left, int top, int width) {
  TTextTTModel& tt = label.Add<TTextTTModel>(QStringLiteral("TrueType"));
  tt.SetBoundsMM(left, top, width, 60);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(14);
  tt.SetFont(font);
  tt.SetText(QStringLiteral("TrueType text"));
  return tt;
}

// The picture file as the object "Picture", its box 200 x 150 at (left, top).
inline TBitmapPictureModel& AddPicture(TFakePrinterLabel& label, const QString& pictureFile, int left, int top) {
  auto picture = std::make_unique<TBitmapPictureModel>(&label, pictureFile);
  TBitmapPictureModel& added = *picture;
  picture->SetObjectName(QStringLiteral("Picture"));
  picture->SetBoundsMM(left, top, 200, 150);
  label.Models.push_back(std::move(picture));
  return added;
}

// A box along the edges of a label of 1000 x 1400, and a line across it at lineTop.
inline void AddBoxAndLine(TFakePrinterLabel& label, int lineTop) {
  TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(20, 20, 960, 1360);
  box.SetLineSizeMM(5);
  label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(50, lineTop, 900, 5);
}

// A barcode without its text line, bars of 3 and 6 dots, its box 800 x 120 at (50, top).
inline TBarcodeModel& AddWholeLabelBarcode(TFakePrinterLabel& label, const char* name, TBarcodes kind,
                                           const QString& value, int top) {
  return AddBarcodeBox(label, QString::fromLatin1(name), kind, value, {50, top, 800, 120}, 3, 6, false);
}

// The GS1-128 barcode "GS1" of the table (10) ABC (21) 123.
inline TBarcodeModel& AddGs1Barcode(TFakePrinterLabel& label, int top) {
  TBarcodeModel& gs1 = AddWholeLabelBarcode(label, "GS1", bcEAN128, QString(), top);
  TIZRecord* t = gs1.GetEAN128();
  t[iz10] = {true, false, QStringLiteral("ABC"), {}, 1};
  t[iz21] = {true, false, QStringLiteral("123"), {}, 2};
  gs1.SetText(QString());  // the text follows the table
  return gs1;
}

// The whole label of 1000 x 1400; the printer-font text reads greeting.
inline TWholeLabel FillWholeLabel(TFakePrinterLabel& label, const QString& pictureFile,
                                  const QString& greeting = QStringLiteral("Hello")) {
  TWholeLabel whole;
  label.Width = 1000;
  label.Height = 1400;
  AddTextAndCounter(label, pfSansSerif, 10, greeting);
  whole.TrueType = &AddTrueTypeText(label, 50, 80, 500);
  whole.Picture = &AddPicture(label, pictureFile, 600, 80);
  AddBoxAndLine(label, 250);
  AddWholeLabelBarcode(label, "Code128", bc128, QStringLiteral("ABC-123"), 280);
  AddWholeLabelBarcode(label, "EAN13", bcEAN13, QStringLiteral("501234567890"), 420);
  TBarcodeModel& gs1 = AddGs1Barcode(label, 560);
  whole.Scans[&gs1] = QStringLiteral(
      "]C110ABC\x1d"
      "21123");
  TBarcodeModel& qr = AddWholeLabelBarcode(label, "QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 700);
  qr.SetThinBar(4);
  whole.Scans[&qr] = QStringLiteral("https://example.com/q?id=42");
  TBarcodeModel& dm = AddWholeLabelBarcode(label, "DataMatrix", bcDatamatrix, QStringLiteral("DM-0042"), 860);
  dm.SetThinBar(4);
  whole.Scans[&dm] = QStringLiteral("DM-0042");
  TBarcodeModel& pdf = AddWholeLabelBarcode(label, "PDF417", bcPDF417, QStringLiteral("PDF417 text"), 1000);
  whole.Scans[&pdf] = QStringLiteral("PDF417 text");
  TBarcodeModel& forced = AddWholeLabelBarcode(label, "Forced", bc3of9, QStringLiteral("CODE39"), 1200);
  forced.SetSendAsBitmap(true);
  whole.Scans[&forced] = QStringLiteral("CODE39");
  return whole;
}

// The fixture of a whole-label test: the driver tests' folder, with the picture file in it.
class TWholeLabelFolderTest : public TDriverFolderTest {
 protected:
  explicit TWholeLabelFolderTest(TPictureInks inks = TPictureInks::Black) : FInks(inks) {}
  void SetUp() override {
    TDriverFolderTest::SetUp();
    PictureFile = Folder + QStringLiteral("/picture.png");
    ASSERT_TRUE(QImageWriter(PictureFile, "png").write(PictureDrawing(FInks)));
  }
  QString PictureFile;

 private:
  TPictureInks FInks;
};

}  // namespace DriverTest
