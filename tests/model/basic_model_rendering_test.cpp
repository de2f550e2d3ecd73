// Bitmaps of the text, counter, date/time, rectangle and line models at printer resolutions.
#include <QFontMetrics>
#include <QTransform>
#include <string>

#include "app/date_codes.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "support/fake_printer_services.h"

namespace {
// The box of the image's dark pixels; null when there are none.
QRect InkBox(const QImage& image) {
  // RGB32 has no alpha and no colour table, so 1-bit and 32-bit images go through the same
  // brightness test below.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  // A default QRect is null, and uniting a null rectangle with another gives the other, so the
  // first dark pixel becomes the box. Dark pixels at (3,2) and (7,5) give left 3, top 2, right 7
  // and bottom 5.
  QRect box;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x)
      if (qGray(rgb.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
  return box;
}

// Comparing the four edges, not position and size, bounds a shift and a stretch with one
// tolerance. QRect counts right and bottom inclusively, as the last pixel inside. The checks don't
// stop the test, so one failure shows how all four edges lie.
void ExpectNear(const QRect& actual, const QRect& expected, int tolerance, const std::string& what) {
  EXPECT_NEAR(actual.left(), expected.left(), tolerance) << what;
  EXPECT_NEAR(actual.top(), expected.top(), tolerance) << what;
  EXPECT_NEAR(actual.right(), expected.right(), tolerance) << what;
  EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << what;
}

// The parameter is the resolution in dpi. The label gets only a bare pointer to the printer, so
// FPrinter must stay declared before FLabel: members are destroyed in reverse order, and the
// printer then outlives the label.
class BasicModelRendering : public ModelTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    FPrinter = std::make_unique<TFakeFontPrinter>(GetParam());
    FLabel.ThPrinter = FPrinter.get();
    // With the clock fixed, date fields have one known text. The previous clock is kept because
    // the replacement would otherwise stay in force after the test; TearDown puts it back.
    FPreviousClock = SetDateClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
  }
  void TearDown() override { SetDateClock(FPreviousClock); }

  double Dpi() const { return GetParam(); }

  std::unique_ptr<TFakeFontPrinter> FPrinter;
  TFakeLabel FLabel;
  TDateClock FPreviousClock;
};

// The font a text of that many points takes at the printer's resolution, made here from
// the font files themselves.
QFont FontAt(const char* family, int points, double dpi) {
  QFont font{QString::fromLatin1(family)};
  // Adding 0.5 before the cut rounds to the nearest pixel: 20 points are 56.39 pixels at 203 dpi,
  // so 56, and 83.33 at 300 dpi, so 83. A pixel size keeps the screen's own resolution out of the
  // result.
  font.setPixelSize(static_cast<int>(points * dpi / 72.0 + 0.5));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

TEST_P(BasicModelRendering, TextsFillTheirBoundsAtThePrinterResolution) {
  // Each case builds its model on the shared label and returns a reference to it. The family is
  // named separately, so the expected font doesn't come from the model under test.
  struct Case {
    const char* name;
    std::function<TTextModel&(TFakeLabel&)> make;
    const char* family;
    const char* expectedText;
  };
  const Case cases[] = {
      {"text",
       [](TFakeLabel& label) -> TTextModel& {
         auto& text = label.Add<TTextModel>();
         text.SetText("Label 42");
         return text;
       },
       "Liberation Sans", "Label 42"},
      {"serif counter",
       [](TFakeLabel& label) -> TTextModel& {
         auto& counter = label.Add<TNumeratorModel>();
         counter.SetPrinterFont(pfSerif);
         counter.SetFontHeight(20);
         counter.SetIsCounter(true);
         counter.SetText("000417");
         return counter;
       },
       "Liberation Serif", "000417"},
      {"date",
       [](TFakeLabel& label) -> TTextModel& {
         auto& date = label.Add<TDateTimeTxtModel>();
         date.SetIsDate(true);
         date.SetDateFormat("dd.mm.yyyy");
         // The field is expected to show the fixed clock's date in the format set above, not this
         // text.
         date.SetText("x");
         return date;
       },
       "Liberation Sans", "05.03.2024"},
  };
  for (const Case& c : cases) {
    TTextModel& model = c.make(FLabel);
    ASSERT_EQ(model.GetText(), c.expectedText) << c.name;
    const QImage image = model.GetBitmap32(Dpi(), false);
    ASSERT_FALSE(image.isNull()) << c.name;
    // The image must match the converted bounds exactly, while the font's own measure may differ
    // by one dot, since the bounds were not measured at this resolution.
    const int widthDots = FLabel.MMtoDots(model.GetWidthMM(), Dpi());
    const int heightDots = FLabel.MMtoDots(model.GetHeightMM(), Dpi());
    EXPECT_EQ(image.size(), QSize(widthDots, heightDots)) << c.name;

    // The bounds, measured on the design surface, are the text's cell at this resolution.
    const QFont font = FontAt(c.family, model.GetFontHeight(), Dpi());
    const QFontMetrics metrics(font);
    EXPECT_NEAR(widthDots, metrics.horizontalAdvance(c.expectedText), 1) << c.name;
    EXPECT_NEAR(heightDots, metrics.height(), 1) << c.name;

    // The drawn glyphs sit where the font puts them in that cell.
    const QRect expectedInk = metrics.tightBoundingRect(c.expectedText).translated(0, metrics.ascent());
    ExpectNear(InkBox(image), expectedInk, 1, c.name);

    const QImage mono = model.GetBitmap(Dpi());
    EXPECT_EQ(mono.format(), QImage::Format_Mono) << c.name;
    ExpectNear(InkBox(mono), expectedInk, 1, std::string(c.name) + " 1 bit");
  }
}

// A clock field is as wide as the moment it shows, whether its pattern is written in DPL
// letters or in the shorter ZPL II percent codes.
TEST_P(BasicModelRendering, AClockFieldIsAsWideAsTheMomentItShows) {
  // The first pattern has 16 characters like the shown moment, the second only 14. GetText must
  // still return the pattern itself, so equal widths mean that the measure used the moment. Both
  // fields have the same height setting, hence exact equality.
  for (const char* pattern : {"PQ.EF.RSTU VW:Za", "%d.%m.%Y %H:%M"}) {
    auto& clock = FLabel.Add<TDateTimeTxtModel>();
    clock.SetFontHeight(20);
    clock.SetText(QString::fromLatin1(pattern));
    ASSERT_EQ(clock.GetText(), QString::fromLatin1(pattern));
    auto& plain = FLabel.Add<TTextModel>();
    plain.SetFontHeight(20);
    plain.SetText(QStringLiteral("05.03.2024 14:07"));
    EXPECT_EQ(clock.GetWidthMM(), plain.GetWidthMM()) << pattern;
    EXPECT_EQ(clock.GetHeightMM(), plain.GetHeightMM()) << pattern;
  }
}

TEST_P(BasicModelRendering, QuarterTurnsDrawTheHorizontalBitmapTurnedClockwise) {
  for (TFontOrientation orientation : {fo90, fo180, fo270}) {
    TTextModel text(&FLabel);
    text.SetOrientation(orientation);
    text.SetText("Rotate 7");
    const QImage horizontal = text.GetBitmap32(Dpi(), false);
    // Relies on the orientations being consecutive values from fo0: fo270 gives 3 turns, so 270
    // degrees.
    const int quarterTurns = static_cast<int>(orientation) - static_cast<int>(fo0);
    // With y pointing down, a positive angle turns clockwise. The transformed image takes the size
    // of the turned one, so 100 x 30 becomes 30 x 100 after one quarter.
    const QImage turned = horizontal.transformed(QTransform().rotate(90.0 * quarterTurns));

    // The field on the label: its sides are already exchanged for quarter turns.
    QImage field(FLabel.MMtoDots(text.GetWidthMM(), Dpi()), FLabel.MMtoDots(text.GetHeightMM(), Dpi()),
                 QImage::Format_ARGB32);
    // Ink boxes can be compared only inside fields of equal size, so a mismatch ends the test
    // here.
    ASSERT_EQ(field.size(), turned.size()) << orientation;
    // The scale is relative to 203 dpi: 1.0 for the first resolution, about 1.48 for 300.
    text.PaintText(field, Dpi() / 203.0, text.GetText());
    ExpectNear(InkBox(field), InkBox(turned), 1, "orientation " + std::to_string(orientation));
  }
}

TEST_P(BasicModelRendering, RectanglesDrawAFrameAsThickAsTheirStroke) {
  for (int lineSize : {6, 0, 20}) {
    TRectangleModel rectangle(&FLabel);
    rectangle.SetBoundsMM(0, 0, 300, 200);
    rectangle.SetLineSizeMM(lineSize);
    const QImage image = rectangle.GetBitmap32(Dpi(), false);
    // A line size of 0 still draws one dot, hence the lower limit.
    const int stroke = std::max(FLabel.MMtoDots(lineSize, Dpi()), 1);
    ASSERT_EQ(image.size(), QSize(FLabel.MMtoDots(300, Dpi()), FLabel.MMtoDots(200, Dpi())));
    const int midY = image.height() / 2;
    const int midX = image.width() / 2;
    // Each run counts dark pixels inwards from an edge along the middle row or column and stops at
    // the first light one: dark pixels 0, 1 and 2 give 3. The size check in the loops ends the
    // count if the whole row is dark.
    int leftRun = 0;
    while (leftRun < image.width() && qGray(image.pixel(leftRun, midY)) < 128) ++leftRun;
    int topRun = 0;
    while (topRun < image.height() && qGray(image.pixel(midX, topRun)) < 128) ++topRun;
    int rightRun = 0;
    while (rightRun < image.width() && qGray(image.pixel(image.width() - 1 - rightRun, midY)) < 128) ++rightRun;
    EXPECT_EQ(leftRun, stroke) << lineSize;
    EXPECT_EQ(topRun, stroke) << lineSize;
    EXPECT_EQ(rightRun, stroke) << lineSize;
    EXPECT_GT(qGray(image.pixel(midX, midY)), 128) << "the inside stays white";
  }
}

TEST_P(BasicModelRendering, LinesFillTheirWholeField) {
  TLineModel line(&FLabel);
  line.SetBoundsMM(50, 50, 400, 8);
  // The line size of 30 exceeds the field's height of 8; the field decides what is drawn, so the
  // ink must reach exactly its edges.
  line.SetLineSizeMM(30);
  const QImage image = line.GetBitmap32(Dpi(), false);
  ASSERT_EQ(image.size(), QSize(FLabel.MMtoDots(400, Dpi()), FLabel.MMtoDots(8, Dpi())));
  EXPECT_EQ(InkBox(image), image.rect());
  const QImage colour = line.GetBitmap(Dpi());
  EXPECT_NE(colour.format(), QImage::Format_Mono) << "the label prints colour";
}

// Test names may hold only letters, digits and underscores. The cast to int gives "dpi203", where
// the double itself would bring in a decimal point.
INSTANTIATE_TEST_SUITE_P(Resolutions, BasicModelRendering, ::testing::Values(203.0, 300.0),
                         [](const auto& info) { return "dpi" + std::to_string(int(info.param)); });
}  // namespace
