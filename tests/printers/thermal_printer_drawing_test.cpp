// Objects drawn into the picture of a sheet combine with the dots under it exactly as the
// painter's raster operations combine them (the canvas form of PrintObject is the reference),
// whatever the picture's format and transparency, and at the sheet's edges.

#include "printers/thermal_printer_drawing.h"

#include "printers/support/fake_printer_label.h"
#include "printers/support/picture_stub_model.h"
#include "printers/thermal_printer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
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

// The object's rectangle on the printer in each print direction, for a label of 50 x 30 mm
// at 203 dpi (400 x 240 dots), an object 12 x 4 mm (96 x 32 dots) at (10, 20) mm (80 x 160
// dots) and a column shift of (5, 2) mm (40 x 16 dots); pdDoNotUpdate leaves the caller's
// rectangle as it was.
TEST_F(ThermalPrinterDrawingTest, CalcCoordinatesPlacesTheObjectForEachPrintDirection) {
  TPictureStubModel& model = Label.Add<TPictureStubModel>();
  model.SetBoundsMM(100, 200, 120, 40);
  ASSERT_EQ(QRect(model.GetLeftDots(), model.GetTopDots(), model.GetWidthDots(), model.GetHeightDots()),
            QRect(80, 160, 96, 32));
  struct TCase {
    TPrintDirection Direction;
    QRect Expected;  // left, top, right, bottom as a rectangle from (left, top) to (right, bottom)
  };
  const TCase cases[] = {
      {pdTopDown, QRect(QPoint(40 + 80, 16 + 160), QPoint(120 + 96, 176 + 32))},
      {pdLeftRight, QRect(QPoint(240 + 40 - 160 - 32, 16 + 80), QPoint(88 + 32, 96 + 96))},
      {pdDownTop, QRect(QPoint(400 + 40 - 80 - 96, 240 + 16 - 160 - 32), QPoint(264 + 96, 64 + 32))},
      {pdRightLeft, QRect(QPoint(40 + 160, 400 + 16 - 80 - 96), QPoint(200 + 32, 240 + 96))},
      {pdDoNotUpdate, QRect(QPoint(-1, -2), QPoint(-3, -4))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.Direction);
    Label.Direction = c.Direction;
    int left = -1, top = -2, right = -3, bottom = -4;
    Printer.CalcCoordinates(model, 50, 20, left, top, right, bottom);
    EXPECT_EQ(QRect(QPoint(left, top), QPoint(right, bottom)), c.Expected);
  }
}

// A free rotation is turned by the nearest whole degree, not by the degrees cut from the
// hundredths: at 89.5 degrees a line along the middle of the object stands straight up, in one
// or two columns of dots (turned by 89 degrees it would lean across four or more).
TEST_F(ThermalPrinterDrawingTest, AFreeRotationIsTurnedByTheNearestWholeDegree) {
  TPictureStubModel& model = Label.Add<TPictureStubModel>();
  model.SetRotateAngle(8950);
  model.SetBoundsMM(20, 20, 300, 40);
  model.Picture = QImage(model.GetWidthDots(), model.GetHeightDots(), QImage::Format_RGB32);
  model.Picture.fill(Qt::white);
  for (int x = 0; x < model.Picture.width(); ++x) model.Picture.setPixel(x, model.Picture.height() / 2, qRgb(0, 0, 0));
  QImage sheet(400, 400, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  const QRect covered = PrintObjectOnSheet(Printer, sheet, 0, 0, model);
  ASSERT_GT(covered.width(), 12);
  EXPECT_LT(covered.width(), covered.height());  // stood on its end
  // The columns holding the line's dots, away from the edges of the turned picture.
  QSet<int> columns;
  for (int y = covered.top(); y <= covered.bottom(); ++y)
    for (int x = covered.left() + 6; x <= covered.right() - 6; ++x)
      if (qGray(sheet.pixel(x, y)) < 128) columns.insert(x);
  EXPECT_GE(columns.size(), 1);
  EXPECT_LE(columns.size(), 2);
}
