// Objects drawn into the picture of a sheet combine with the dots under it exactly as the
// painter's raster operations combine them (the canvas form of PrintObject is the reference),
// whatever the picture's format and transparency, and at the sheet's edges.

#include "printers/thermal_printer_drawing.h"

#include "printers/support/fake_printer_label.h"
#include "printers/support/picture_stub_model.h"
#include "printers/thermal_printer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Dots of every colour, so that each bit of each raster operation shows.
QImage Noise(QSize size, quint32 seed) {
  QImage image(size, QImage::Format_ARGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, random.generate());
  return image;
}

int DifferentDots(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff)) ++different;
  return different;
}

class ThermalPrinterDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Label.ThPrinter = &Printer;
    Printer.SetNewDPI(203);
  }
  TFakePrinterLabel Label;
  TThermalPrinter Printer{QString(), &Label};
};

}  // namespace

TEST_F(ThermalPrinterDrawingTest, SheetGetsThePaintersDotsForEveryFormatAndRasterOperation) {
  const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                    QImage::Format_Mono, QImage::Format_Grayscale8};
  struct Mode {
    TPaintMode Paint;
    bool Reversed;
  };
  const Mode modes[] = {{pmOR, false}, {pmOR, true}, {pmXOR, false}, {pmXOR, true}};
  // Tenths of a millimetre (97 dots across, no whole number of fours): inside the sheet, over
  // its top left corner, over its bottom right.
  const QRect places[] = {{40, 30, 121, 90}, {-50, -40, 121, 90}, {260, 170, 121, 90}};
  const QImage background = Noise(QSize(240, 160), 1).convertToFormat(QImage::Format_RGB32);
  TPictureStubModel& model = Label.Add<TPictureStubModel>();
  for (const QImage::Format format : formats)
    for (const Mode& mode : modes)
      for (const QRect& place : places) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", paint mode " << mode.Paint << ", reversed "
                                        << mode.Reversed << ", left " << place.left());
        Label.Paint = mode.Paint;
        model.SetReversed(mode.Reversed);
        model.SetBoundsMM(place.left(), place.top(), place.width(), place.height());
        model.Picture =
            Noise(QSize(model.GetWidthDots(), model.GetHeightDots()), quint32(format)).convertToFormat(format);
        QImage expected = background.copy();
        {
          QPainter painter(&expected);
          Printer.PrintObject(painter, 0, 0, model);
        }
        QImage sheet = background.copy();
        const QRect covered = PrintObjectOnSheet(Printer, sheet, 0, 0, model);
        EXPECT_EQ(DifferentDots(sheet, expected), 0);
        EXPECT_EQ(covered, QRect(model.GetLeftDots(), model.GetTopDots(), model.GetWidthDots(), model.GetHeightDots())
                               .intersected(sheet.rect()));
      }
}

TEST_F(ThermalPrinterDrawingTest, PictureOfAnotherSizeIsStretchedOverItsPlaceAsThePainterDoes) {
  TPictureStubModel& model = Label.Add<TPictureStubModel>();
  model.SetBoundsMM(20, 20, 200, 100);
  model.Picture = Noise(QSize(37, 11), 5);
  const QImage background = Noise(QSize(240, 160), 2).convertToFormat(QImage::Format_RGB32);
  QImage expected = background.copy();
  {
    QPainter painter(&expected);
    Printer.PrintObject(painter, 0, 0, model);
  }
  QImage sheet = background.copy();
  EXPECT_EQ(PrintObjectOnSheet(Printer, sheet, 0, 0, model),
            QRect(model.GetLeftDots(), model.GetTopDots(), model.GetWidthDots(), model.GetHeightDots()));
  EXPECT_EQ(DifferentDots(sheet, expected), 0);
}
