// The one-bit route of matrix and stacked symbols (GetTurnedMonoBitmap) against the 32-bit
// drawing the drivers made one bit deep before it: every dot the same, for object sizes the
// modules do not divide (the stretch repeats some dot lines and not others), both quarter
// orientations, every turn and reversed.
#include <gtest/gtest.h>

#include <cstring>

#include "app/picture_files.h"
#include "barcode_test_support.h"

namespace {

struct TMonoRouteCase {
  const char* Name;
  TBarcodes Kind;
  const char* Text;
  int ThinBar;
  int WidthMM;
  int HeightMM;
  TFontOrientation Orientation;
};

const TMonoRouteCase kMonoRouteCases[] = {
    {"qr_fitted", bcQRCode, "https://example.com/item?id=42", 4, 0, 0, fo0},
    {"qr_stretched", bcQRCode, "https://example.com/item?id=42", 3, 317, 289, fo0},
    {"qr_quarter", bcQRCode, "Turned QR", 3, 120, 133, fo90},
    {"qr_three_quarters", bcQRCode, "Turned QR", 5, 211, 97, fo270},
    {"datamatrix", bcDatamatrix, "Data Matrix 123", 3, 123, 141, fo180},
    {"pdf417", bcPDF417, "PDF417 text", 2, 403, 151, fo0},
    {"pdf417_quarter", bcPDF417, "PDF417 text", 3, 207, 305, fo90},
    {"databar", bcDatabar, "0950110153000", 2, 377, 101, fo0},
};

// The dots a driver took before: the 32-bit drawing, inverted when reversed, made one bit
// deep and turned.
QImage MonoRouteExpected(TBarcodeModel& model, double dpi, int degrees, bool reversed) {
  QImage bitmap = model.GetBitmap32(dpi, false);
  if (reversed) bitmap.invertPixels();
  return RotateMonoBitmap(bitmap, degrees, false);
}

// Rows compared as the bytes that hold dots (a row's padding to 32 bits is nobody's), with the
// first differing row named.
void ExpectSameMonoRows(const QImage& expected, const QImage& actual, const std::string& what) {
  ASSERT_FALSE(actual.isNull()) << what;
  ASSERT_EQ(actual.format(), QImage::Format_Mono) << what;
  ASSERT_EQ(actual.size(), expected.size()) << what;
  ASSERT_EQ(actual.colorTable(), expected.colorTable()) << what;
  const size_t rowBytes = size_t(actual.width() + 7) / 8;
  for (int y = 0; y < actual.height(); ++y)
    ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y), rowBytes), 0) << what << ": row " << y;
}

}  // namespace

TEST(BarcodeMonoRoute, WritesTheDotsOfTheThirtyTwoBitDrawing) {
  for (const double dpi : {203.0, 300.0}) {
    for (const TMonoRouteCase& c : kMonoRouteCases) {
      TBarcodeLabel label(dpi);
      TBarcodeModel& model = label.Add(c.Kind, c.ThinBar);
      model.SetOrientation(c.Orientation);
      model.SetText(QString::fromLatin1(c.Text));
      model.SetWidthMM(c.WidthMM ? c.WidthMM : model.FixWidth(0));
      model.SetHeightMM(c.HeightMM ? c.HeightMM : model.FixHeight(0));
      for (const int degrees : {0, 90, 180, 270}) {
        for (const bool reversed : {false, true}) {
          const std::string what = std::string(c.Name) + " at " + std::to_string(int(dpi)) + " dpi, " +
                                   std::to_string(degrees) + (reversed ? " degrees, reversed" : " degrees");
          ExpectSameMonoRows(MonoRouteExpected(model, dpi, degrees, reversed),
                             model.GetTurnedMonoBitmap(dpi, degrees, reversed), what);
        }
      }
    }
  }
}

// A new value of the same geometry reuses the map found for the first and still gives the
// new symbol's dots; a new size finds the map afresh.
TEST(BarcodeMonoRoute, FollowsNewValuesAndSizes) {
  TBarcodeLabel label(203);
  TBarcodeModel& model = label.Add(bcQRCode, 3);
  model.SetWidthMM(250);
  model.SetHeightMM(250);
  for (const char* text : {"first value", "second value", "third, longer value"}) {
    model.SetText(QString::fromLatin1(text));
    ExpectSameMonoRows(MonoRouteExpected(model, 203, 90, false), model.GetTurnedMonoBitmap(203, 90, false), text);
    EXPECT_EQ(FirstDecodedText(model.GetTurnedMonoBitmap(203, 0, false)), text);
  }
  model.SetWidthMM(190);
  ExpectSameMonoRows(MonoRouteExpected(model, 203, 0, true), model.GetTurnedMonoBitmap(203, 0, true), "resized");
}

// What only the 32-bit drawing gives stays there: bars with their readable line, an object
// coloured on a colour label, a value the encoder refuses, an empty value.
TEST(BarcodeMonoRoute, LeavesTheRestToTheThirtyTwoBitDrawing) {
  TBarcodeLabel label(203);
  TBarcodeModel& code128 = label.Add(bc128, 2);
  code128.SetWidthMM(300);
  code128.SetText(QStringLiteral("SN-00000001"));
  EXPECT_TRUE(code128.GetTurnedMonoBitmap(203, 0, false).isNull());

  TBarcodeModel& coloured = label.Add(bcQRCode, 3);
  coloured.SetWidthMM(200);
  coloured.SetText(QStringLiteral("red"));
  coloured.SetColor(0x0000FF);
  EXPECT_TRUE(coloured.GetTurnedMonoBitmap(203, 0, false).isNull());

  TBarcodeModel& refused = label.Add(bcDatabar, 2);
  refused.SetWidthMM(200);
  refused.SetText(QStringLiteral("not digits"));
  EXPECT_TRUE(refused.GetTurnedMonoBitmap(203, 0, false).isNull());
  EXPECT_ANY_THROW(refused.GetBitmap32(203, false));

  TBarcodeModel& empty = label.Add(bcQRCode, 3);
  empty.SetWidthMM(200);
  EXPECT_TRUE(empty.GetTurnedMonoBitmap(203, 0, false).isNull());
}
