// The routines every language driver shares: field turns and anchors, points and boxes turned
// onto a sideways label, the turn of an object's graphic, stretched bitmaps, the value
// tables of the languages and the strip a barcode keeps for its human-readable line.

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "model/line_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "printers/drivers/barcode_text_strip.h"
#include "printers/drivers/field_placement.h"
#include "printers/drivers/field_value.h"
#include "printers/support/fake_printer_label.h"
#include "printers/thermal_printer.h"

namespace {

class DriverBaseRoutinesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
};

TEST_F(DriverBaseRoutinesTest, FieldTurnsCountTheOrientationAndOneMoreForEveryDirectionNotUpright) {
  struct TCase {
    TFontOrientation Orientation;
    TPrintDirection Direction;
    int Clockwise;
    int CounterClockwise;
  };
  const TCase cases[] = {
      {fo0, pdTopDown, 0, 0},       {fo90, pdTopDown, 1, 3},    {fo180, pdDownTop, 2, 2},
      {fo270, pdTopDown, 3, 1},     {fo0, pdLeftRight, 1, 3},   {fo270, pdLeftRight, 0, 0},
      {fo180, pdRightLeft, 3, 1},   {fo0, pdDoNotUpdate, 1, 3}, {foNotUsed, pdTopDown, 0, 0},
      {foOther, pdLeftRight, 1, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << int(c.Orientation) << " direction " << int(c.Direction));
    EXPECT_EQ(FieldQuarterTurns(c.Orientation, c.Direction), c.Clockwise);
    EXPECT_EQ(FieldQuarterTurnsCounterClockwise(c.Orientation, c.Direction), c.CounterClockwise);
  }
}

TEST_F(DriverBaseRoutinesTest, AFieldIsAnchoredAtTheCornerItsTextStartsFrom) {
  const TFieldBox box{100, 50, 40, 20};
  struct TCase {
    TFontOrientation Orientation;
    bool Centred;
    TFieldPoint Anchor;
  };
  const TCase cases[] = {
      {fo0, false, {100, 50}},   {fo90, false, {140, 50}}, {fo180, false, {140, 70}},
      {fo270, false, {100, 70}}, {fo0, true, {120, 50}},   {fo90, true, {140, 60}},
      {fo180, true, {120, 70}},  {fo270, true, {100, 60}}, {foNotUsed, false, {100, 50}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << int(c.Orientation) << " centred " << c.Centred);
    EXPECT_EQ(FieldAnchor(box, c.Orientation, c.Centred), c.Anchor);
  }
}

TEST_F(DriverBaseRoutinesTest, SidewaysDirectionsTurnPointsAndBoxesOntoTheLabel) {
  // A picture at 10.0 mm / 5.0 mm, 8.0 mm high, on a label 50.0 mm high lies at 37.0 mm / 10.0 mm.
  const TFieldBox picture{100, 50, 120, 80};
  EXPECT_EQ(TurnOntoLabel(picture, 500, pdLeftRight), (TFieldBox{370, 100, 80, 120}));
  EXPECT_EQ(TurnOntoLabel(picture, 500, pdRightLeft), (TFieldBox{370, 100, 80, 120}));
  EXPECT_EQ(TurnOntoLabel(TFieldPoint{100, 50}, 500, pdLeftRight), (TFieldPoint{450, 100}));
  for (const TPrintDirection upright : {pdTopDown, pdDownTop, pdDoNotUpdate}) {
    EXPECT_EQ(TurnOntoLabel(picture, 500, upright), picture);
    EXPECT_EQ(TurnOntoLabel(TFieldPoint{100, 50}, 500, upright), (TFieldPoint{100, 50}));
  }
}

TEST_F(DriverBaseRoutinesTest, AGraphicTurnsByItsOrientationAndTheDirectionByTheDriversRule) {
  TFakePrinterLabel label;
  auto& line = label.Add<TLineModel>(QStringLiteral("Line"));
  line.SetOrientation(fo90);
  TBitmapPictureModel picture(&label, QString());
  picture.SetOrientation(fo90);
  struct TCase {
    TPrintDirection Direction;
    double PerOrdinal;
    double SidewaysOnly;
  };
  const TCase cases[] = {
      {pdTopDown, 90, 90},     {pdLeftRight, 180, 180}, {pdDownTop, 270, 90},
      {pdRightLeft, 360, 180}, {pdDoNotUpdate, 90, 90},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << int(c.Direction));
    EXPECT_EQ(TThermalPrinter::ObjectTurn(line, c.Direction, TDirectionTurnRule::QuarterPerOrdinal), c.PerOrdinal);
    EXPECT_EQ(TThermalPrinter::ObjectTurn(line, c.Direction, TDirectionTurnRule::SidewaysOnly), c.SidewaysOnly);
    // A picture's bitmap comes turned by its orientation: only the direction turns it.
    EXPECT_EQ(TThermalPrinter::ObjectTurn(picture, c.Direction, TDirectionTurnRule::SidewaysOnly), c.SidewaysOnly - 90);
  }
  line.SetRotateAngle(4500);  // hundredths of a degree, before the orientation
  EXPECT_EQ(TThermalPrinter::ObjectTurn(line, pdLeftRight, TDirectionTurnRule::SidewaysOnly), 135);
}

TEST_F(DriverBaseRoutinesTest, StretchingDrawsOntoAFreshWhiteBitmapOfAtLeastOneDot) {
  QImage source(10, 4, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  source.setPixel(0, 0, qRgb(0, 0, 0));
  const QImage same = TThermalPrinter::StretchBitmap(source, 1, 1);
  EXPECT_EQ(same.size(), QSize(10, 4));
  EXPECT_EQ(same.pixel(5, 2), qRgb(255, 255, 255));  // transparent becomes white, not black
  EXPECT_EQ(same.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(TThermalPrinter::StretchBitmap(source, 2.5, 0.5).size(), QSize(25, 2));
  EXPECT_EQ(TThermalPrinter::StretchBitmap(source, 0.01, 0.01).size(), QSize(1, 1));
}

TEST_F(DriverBaseRoutinesTest, AValueTableWritesItsEscapesAndRefusesWhatTheLanguageCannotCarry) {
  TFieldValueTable table;
  table.Escapes = {{u'^', QStringLiteral("_5E")}};
  table.Refused = QString::fromLatin1("\x1b\n", 2) + QChar(0);
  EXPECT_EQ(EscapeFieldValue(QStringLiteral("a^b\tc\x1d"), QStringLiteral("Text1"), table),
            QStringLiteral("a_5Eb\tc\x1d"));  // other control characters pass
  struct TCase {
    QString Value;
    const char* Named;
  };
  const TCase refused[] = {{QStringLiteral("A\nB"), "<#LF>"},
                           {QStringLiteral("x\x1b"), "<#ESC>"},
                           {QString(QChar(0)) + QStringLiteral("y"), "<#NUL>"}};
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Named);
    try {
      EscapeFieldValue(c.Value, QStringLiteral("Weight"), table);
      ADD_FAILURE() << "not refused";
    } catch (const EMyException& e) {
      const QString message = QString::fromUtf8(e.what());
      EXPECT_TRUE(message.contains(QStringLiteral("Weight"))) << e.what();
      EXPECT_TRUE(message.contains(QLatin1String(c.Named))) << e.what();
    }
  }
}

TEST_F(DriverBaseRoutinesTest, AReservedCharacterIsRefusedWithTheTablesOwnText) {
  TFieldValueTable table{{}, QStringLiteral("#"), QStringLiteral("strFieldValueCharacterRefused")};
  try {
    EscapeFieldValue(QStringLiteral("a#b"), QStringLiteral("Price"), table);
    ADD_FAILURE() << "not refused";
  } catch (const EMyException& e) {
    const QString message = e.Message();
    EXPECT_TRUE(message.contains(QStringLiteral("Price"))) << e.what();
    EXPECT_TRUE(message.contains(QStringLiteral("character #"))) << e.what();
    EXPECT_FALSE(message.contains(QStringLiteral("control character"))) << e.what();
  }
}

TEST_F(DriverBaseRoutinesTest, ABarcodesTextAllowanceGoesByKindAndNarrowBar) {
  struct TAllowance {
    TBarcodes Kind;
    int Thin;
    int Allowance;
  };
  const TAllowance allowances[] = {{bc3of9, 2, 20},   {bcEAN13, 3, 21}, {bcITF14, 2, 50},
                                   {bcITF14, 8, 108}, {bcITF14, 5, 0},  {bcQRCode, 2, 0}};
  for (const TAllowance& a : allowances)
    EXPECT_EQ(HumanReadableAllowance(a.Kind, a.Thin), a.Allowance) << int(a.Kind) << "/" << a.Thin;
}

}  // namespace
