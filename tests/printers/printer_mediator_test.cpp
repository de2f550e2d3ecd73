/*
 * Checks how TPrinterMediator passes a label's objects on to the printer driver. The fixture's
 * label holds the models, a recording driver notes each operation it receives as a line of text,
 * and the mediator sits between them. Tests call the mediator directly or go through the models'
 * own Print, then compare the recorded calls. The driver is taken from the label's ThPrinter, so
 * changing or clearing that pointer changes where the output goes.
 */
#include "printers/printer_mediator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "model/text_model.h"
#include "printers/support/fake_printer_label.h"

namespace {

class PrinterMediatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override { Label.ThPrinter = &Driver; }

  // The order of the members matters: the driver and the mediator both receive the label's
  // address, so the label is built before them and destroyed after them.
  TFakePrinterLabel Label;
  TRecordingDriver Driver{&Label};
  TPrinterMediator Mediator{&Label};
};

TEST_F(PrinterMediatorTest, EachKindReachesItsOperationInTheLanguageForms) {
  Label.Add<TTextModel>("Text");
  Label.Add<TNumeratorModel>("Counter");
  Label.Add<TDateTimeTxtModel>("Date");
  Label.Add<TRectangleModel>("Box");
  Label.Add<TLineModel>("Rule");
  // PlainResult is the answer expected from the Print form without a value, ValueResult from the
  // one that carries a value. At most one of them is true for a kind.
  struct Case {
    const char* Name;
    bool PlainResult;
    bool ValueResult;
    const char* Expected;  // what the driver recorded, empty when nothing
  };
  // A line is also a rectangle: it must reach PrintLine only. Counters and barcodes go
  // through the value-carrying row; a plain printer-font text through neither.
  const Case cases[] = {
      {"Text", false, false, ""},
      {"Counter", false, true, "PrintNumerator:Counter:2:10:20:0042:3"},
      {"Date", true, false, "PrintDateTimeTxt:Date:2:10:20"},
      {"Box", true, false, "PrintRectangle:Box:2:10:20"},
      {"Rule", true, false, "PrintLine:Rule:2:10:20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared for each kind, so a call left over from the previous row cannot satisfy this one.
    Driver.Calls.clear();
    IThObjectModel& model = *Label.GetModel(QString::fromLatin1(c.Name));
    EXPECT_EQ(Mediator.Print(model, 500, 300, pdTopDown, 10, 20, 2, 0), c.PlainResult);
    // Both forms are tried on every model and the calls are joined, so a model served by both
    // would show two entries. For the counter the record reads 2, then 10 and 20, then the value
    // 0042 and the 3, although the 2 is passed last here.
    EXPECT_EQ(Mediator.Print(model, 500, 300, pdTopDown, 10, 20, QStringLiteral("0042"), 3, 2), c.ValueResult);
    EXPECT_EQ(Driver.Calls.join(' '), QString::fromLatin1(c.Expected));
  }
}

TEST_F(PrinterMediatorTest, ModelsPrintThroughTheMediatorTheirLabelMadeForThem) {
  TRectangleModel& box = Label.Add<TRectangleModel>("Box");
  TLineModel& rule = Label.Add<TLineModel>("Rule");
  TDateTimeTxtModel& date = Label.Add<TDateTimeTxtModel>("Date");
  TNumeratorModel& counter = Label.Add<TNumeratorModel>("Counter");
  box.Print(500, 300, pdTopDown, 0, 0, 1);
  rule.Print(500, 300, pdTopDown, 0, 0, 1);
  date.Print(500, 300, pdTopDown, 0, 0, 1);
  counter.Print(500, 300, pdTopDown, 0, 0, QStringLiteral("7"), 1, 1);
  EXPECT_EQ(Driver.Calls, QStringList({"PrintRectangle:Box:1:0:0", "PrintLine:Rule:1:0:0",
                                       "PrintDateTimeTxt:Date:1:0:0", "PrintNumerator:Counter:1:0:0:7:1"}));
  // Printing through a model also marks that model as printed.
  EXPECT_TRUE(box.GetPrinted());
  EXPECT_TRUE(counter.GetPrinted());
}

TEST_F(PrinterMediatorTest, BitmapFormsPickTheFormByImageAndKeepCountersOut) {
  Label.Add<TRectangleModel>("Box");
  Label.Add<TLineModel>("Rule");
  TNumeratorModel& counter = Label.Add<TNumeratorModel>("Counter");
  Label.Add<TDateTimeTxtModel>("Date");
  // The image format picks the driver operation: one bit per pixel goes to the plain bitmap form
  // and 32 bits to the bitmap32 form.
  QImage mono(10, 10, QImage::Format_Mono);
  QImage argb(10, 10, QImage::Format_ARGB32);
  EXPECT_TRUE(Mediator.Print(*Label.GetModel("Rule"), mono, 0, 0));
  EXPECT_TRUE(Mediator.Print(*Label.GetModel("Box"), mono, 0, 0));
  EXPECT_TRUE(Mediator.Print(*Label.GetModel("Box"), argb, 0, 0));
  // Even with the parser flag set, the counter is refused in the bitmap form and nothing is
  // recorded for it; the date is refused as well.
  counter.SetParser(true);
  EXPECT_FALSE(Mediator.Print(counter, mono, 0, 0));
  EXPECT_FALSE(Mediator.Print(*Label.GetModel("Date"), mono, 0, 0));
  EXPECT_EQ(Driver.Calls,
            QStringList({"PrintLine(bitmap):Rule", "PrintRectangle(bitmap):Box", "PrintRectangle(bitmap32):Box"}));
}

TEST_F(PrinterMediatorTest, FollowsTheLabelsPrinterAndIsNeutralWithoutOne) {
  TRectangleModel& box = Label.Add<TRectangleModel>("Box");
  // The mediator was built while the label pointed to Driver. That the call now reaches the other
  // one shows that it looks the printer up when it is used and keeps no copy.
  TRecordingDriver other(&Label);
  Label.ThPrinter = &other;
  EXPECT_TRUE(Mediator.Print(box, 500, 300, pdTopDown, 0, 0, 1, 0));
  EXPECT_TRUE(Driver.Calls.isEmpty());
  EXPECT_EQ(other.Calls.size(), 1);

  // With no printer the answers are false, empty or 0, so callers need no null check of their own
  // before asking.
  Label.ThPrinter = nullptr;
  EXPECT_FALSE(Mediator.Print(box, 500, 300, pdTopDown, 0, 0, 1, 0));
  EXPECT_TRUE(Mediator.SendBitmap(box, pdTopDown, 1, false).isEmpty());
  EXPECT_EQ(Mediator.GetMaxBarModuleWidth(box), 0);
}

TEST_F(PrinterMediatorTest, KindSpecificServicesGiveNeutralAnswersToOtherKinds) {
  TRectangleModel& box = Label.Add<TRectangleModel>("Box");
  // The name is there to be lost: if DeleteBitmap acted on a rectangle, it would not survive.
  box.SetBitmapName(QStringLiteral("KEEP"));
  Mediator.DeleteBitmap(box, 1);  // TrueType texts only
  EXPECT_EQ(box.GetBitmapName(), QStringLiteral("KEEP"));
  EXPECT_TRUE(Mediator.FormatPrintCommand(box, 500, 300, pdTopDown, 0, 0).isEmpty());
  EXPECT_TRUE(Mediator.SendBitmap(box, pdTopDown, 1, false).isEmpty());
  QImage image(10, 10, QImage::Format_ARGB32);
  // The painter is declared after its image and so is destroyed first, as Qt requires of a paint
  // device.
  QPainter canvas(&image);
  EXPECT_FALSE(Mediator.Print(box, canvas, 0, 0));  // pictures only
  EXPECT_TRUE(Driver.Calls.isEmpty());
  // Services every kind reaches: the driver's location and the bar module limits.
  EXPECT_EQ(Mediator.FormatFieldLocation(box, 500, 300, pdTopDown, 0, 0, 0), QStringLiteral("01000200"));
  EXPECT_EQ(Mediator.GetMaxBarModuleWidth(box), 24);
}

TEST_F(PrinterMediatorTest, PrinterFontTextKeepsItsSizeAtEveryZoomWithoutADriver) {
  // Without a driver the text measures with the model's own stand-in font, which scales with
  // the zoom; an unscaled default font would shrink the stored extent as the zoom grows.
  Label.ThPrinter = nullptr;
  TTextModel& text = Label.Add<TTextModel>("Text");
  text.SetPrinterFont(pfSansSerif);
  text.SetFontHeight(12);
  struct Size {
    int Width;
    int Height;
  };
  std::vector<Size> sizes;
  for (const double zoom : {0.5, 1.0, 2.0, 3.0, 4.0}) {
    SCOPED_TRACE(zoom);
    // The zoom has to be set before SetText, which measures the text again; the stored size then
    // comes from this zoom.
    Label.ZoomFactor = zoom;
    text.SetText(QStringLiteral("Shipment 0042"));
    // Sizes are in tenths of a millimetre. In whole numbers 12 * 254 / 72 is 42, and the tolerance
    // accepts 30 to 54, since a font's line height is not exactly its point size.
    sizes.push_back({text.GetWidthMM(), text.GetHeightMM()});
    // Twelve points are about 4.2 mm high; the default font would give neither.
    EXPECT_NEAR(sizes.back().Height, 12 * 254 / 72, 12);
    // Each size is compared with the one taken at zoom 0.5, not with its neighbour, so a slow
    // drift over the steps cannot pass; the 1 allows for rounding.
    EXPECT_NEAR(sizes.back().Width, sizes.front().Width, 1);
    EXPECT_NEAR(sizes.back().Height, sizes.front().Height, 1);
  }
  EXPECT_TRUE(Driver.Calls.isEmpty());
}

}  // namespace
