// Fitting a barcode object to whole modules of its symbol, the one routine every print path
// runs: a two-dimensional symbol's module follows its height, a quarter-turned symbol fits as
// the upright one with its sides swapped, and fitting again changes nothing.
#include <gtest/gtest.h>

#include "barcode_test_support.h"
#include "model/barcode_fit.h"

namespace {

struct TFitted {
  int Thin, Thick, Width, Height;
  bool operator==(const TFitted&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TFitted& f) {
  return out << "thin " << f.Thin << " thick " << f.Thick << " size " << f.Width << "x" << f.Height;
}

TFitted Fit(TBarcodeModel& model) {
  FitBarcodeToBounds(model);
  return {model.GetThinBar(), model.GetThickBar(), model.GetWidthMM(), model.GetHeightMM()};
}

TEST(BarcodeFit, TheHeightDecidesATwoDimensionalModuleWhateverTheTurn) {
  // 203 dpi: 1.25 tenths of a millimetre per dot. Rectangles as drawn, then after new data.
  struct TCase {
    TBarcodes Kind;
    const char* Text;
    int Width, Height;  // upright, tenths of a millimetre
  };
  const TCase cases[] = {
      {bcQRCode, "A", 150, 100},
      {bcQRCode, "https://example.com/item?id=4711", 300, 160},
      {bcDatamatrix, "LOT 2024-05-17 / 0042", 270, 150},
      {bcPDF417, "PDF417 rows follow the height", 500, 150},
      {bc128, "ABC-12345", 500, 100},
  };
  for (const TCase& c : cases) {
    TBarcodeLabel setup(203);
    TBarcodeModel& upright = setup.Add(c.Kind, 1);
    TBarcodeModel& turned = setup.Add(c.Kind, 1);
    turned.SetOrientation(fo90);
    for (TBarcodeModel* m : {&upright, &turned}) m->SetText(QString::fromLatin1(c.Text));
    upright.SetBoundsMM(0, 0, c.Width, c.Height);
    turned.SetBoundsMM(0, 0, c.Height, c.Width);

    const TFitted a = Fit(upright);
    const TFitted b = Fit(turned);
    EXPECT_EQ(b, (TFitted{a.Thin, a.Thick, a.Height, a.Width})) << c.Kind << " " << c.Text;
    EXPECT_EQ(Fit(upright), a) << c.Kind << " fitted again";
    EXPECT_EQ(Fit(turned), b) << c.Kind << " turned, fitted again";
    if (c.Kind == bc128) {
      EXPECT_EQ(a.Height, c.Height) << "a linear symbol keeps its height";
    }
  }
  // A 21-module QR Code drawn 15 x 10 mm: the height gives 4 dots a module (the width alone
  // would give 6, and a symbol wider than high).
  TBarcodeLabel setup(203);
  TBarcodeModel& qr = setup.Add(bcQRCode, 1);
  qr.SetText(QStringLiteral("A"));
  qr.SetBoundsMM(0, 0, 150, 100);
  EXPECT_EQ(Fit(qr), (TFitted{4, 4, 105, 105}));
}

}  // namespace
