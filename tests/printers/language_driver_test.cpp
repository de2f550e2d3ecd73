/*
 * Runs a TRecordingDriver over a TFakePrinterLabel and checks what the driver is asked to print.
 * SendLabelElements gets a column, a copy number, the number of copies and a colour selection; the
 * calls it leads to are kept in Driver.Calls as text made of method, object, column, x and y, with
 * text and step added for numerators. The DPL test calls the record formatter directly, without
 * that loop.
 */
#include "printers/drivers/language_driver.h"

#include <gtest/gtest.h>

#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "model/text_model.h"
#include "printers/support/fake_printer_label.h"

namespace {

class LanguageDriverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override { Label.ThPrinter = &Driver; }

  TNumeratorModel& AddCounter(const QString& name, const QString& value, int step) {
    TNumeratorModel& counter = Label.Add<TNumeratorModel>(name);
    counter.SetIsCounter(true);
    counter.SetStep(step);
    counter.SetText(value);
    return counter;
  }

  TFakePrinterLabel Label;
  // Declared after Label because it is built with its address; SetUp then links the label back to
  // the driver.
  TRecordingDriver Driver{&Label};
};

TEST_F(LanguageDriverTest, ElementLoopVisitsPrintableObjectsInListOrderPerColumn) {
  Label.ColumnCount = 2;
  Label.Gap = 20;
  Label.YShift = 5;
  Label.Add<TRectangleModel>("Box");
  Label.Add<TRectangleModel>("Hidden").SetInvisible(true);
  Label.Add<TLineModel>("Red").SetColorIndex(2);
  AddCounter("Counter", "0007", 1);
  TNumeratorModel& empty = Label.Add<TNumeratorModel>("Empty");
  empty.SetDontPrintIfEmpty(true);
  Label.Add<TDateTimeTxtModel>("Date");

  // Column 2 of a label 500 wide: shifted by the width and the gap, and down by the shift.
  Driver.SendLabelElements(2, 2, 1, 32767);
  // x is 500 + 20 = 520. Hidden is left out as invisible and Empty because it has no text; the
  // counter's step is 1 × (2 columns div 1 copy) = 2.
  EXPECT_EQ(Driver.Calls, QStringList({"PrintRectangle:Box:2:520:5", "PrintLine:Red:2:520:5",
                                       "PrintNumerator:Counter:2:520:5:0007:2", "PrintDateTimeTxt:Date:2:520:5"}));
  Driver.Calls.clear();
  Driver.SendLabelElements(1, 2, 1, 2);  // only colour 2
  EXPECT_EQ(Driver.Calls, QStringList({"PrintLine:Red:1:0:0"}));

  // Printed sideways the pitch is the label's height.
  Driver.Calls.clear();
  Label.Direction = pdLeftRight;
  Driver.SendLabelElements(2, 2, 1, 2);
  EXPECT_EQ(Driver.Calls, QStringList({"PrintLine:Red:2:320:5"}));
}

TEST_F(LanguageDriverTest, CountersStepPerCopyAndAdvanceOnlyOnTheFirstCopy) {
  Label.ColumnCount = 4;
  TNumeratorModel& counter = AddCounter("Counter", "0009", 1);
  TNumeratorModel& hex = AddCounter("Hex", "00FF", 1);
  hex.SetHexCounter(true);
  TNumeratorModel& still = Label.Add<TNumeratorModel>("Still");  // a text that does not count
  still.SetText("0001");

  // With four columns and a step of 1 this gives 4 div 1 = 4, 4 div 2 = 2, and 4 div 8 = 0 raised
  // to 1.
  struct Case {
    int Copies;
    std::int64_t Step;
  };
  // Step × (columns div copies), at least one step.
  for (const Case& c : {Case{1, 4}, Case{2, 2}, Case{8, 1}}) {
    Driver.Calls.clear();
    Driver.SendLabelElements(1, 2, c.Copies, 32767);
    EXPECT_TRUE(Driver.Calls.first().endsWith(QStringLiteral(":%1").arg(c.Step))) << Driver.Calls.first().toStdString();
  }
  EXPECT_EQ(counter.GetText(), "0009");  // copies after the first advance nothing
  Driver.SendLabelElements(1, 1, 1, 32767);
  // The text moves by the counter's own step of 1 for the column sent, not by the 4 handed to the
  // print call.
  EXPECT_EQ(counter.GetText(), "0010");
  EXPECT_EQ(hex.GetText(), "0100");
  EXPECT_EQ(still.GetText(), "0001");
  EXPECT_TRUE(Driver.Calls.last().endsWith(":0001:0")) << Driver.Calls.last().toStdString();
}

TEST_F(LanguageDriverTest, DplTextFieldRecordHead) {
  TTextModel& text = Label.Add<TTextModel>("Text");
  struct Case {
    TPrinterFonts Font;
    TFontOrientation Orientation;
    TPrintDirection Direction;
    int Height, Width;
    const char* Expected;
  };
  // The first character is the rotation: fo0 gives 1, fo90 gives 2, fo180 gives 3, and 270 + 90
  // degrees for the sideways label comes round to 1. A TrueType width of 0 takes the height, so 24
  // and 0 end in P024P024.
  const Case cases[] = {
      {pf3, fo90, pdTopDown, 0, 0, "231100001000200"},
      {pfTrueType, fo0, pdTopDown, 24, 0, "1911S0501000200P024P024"},
      {pfTrueType, fo0, pdTopDown, 24, 12, "1911S0501000200P024P012"},
      {pfSansSerif, fo270, pdLeftRight, 8, 0, "1911A0801000200"},  // turned past 360 degrees
      {pfSerif, fo180, pdTopDown, 12, 0, "3911C1201000200"},
  };
  text.SetCitizenFontNumber(5);
  for (const Case& c : cases) {
    text.SetPrinterFont(c.Font);
    text.SetOrientation(c.Orientation);
    text.SetFontHeight(c.Height);
    text.SetFontWidth(c.Width);
    EXPECT_EQ(Driver.FormatDPLTextFieldRecord(500, 300, c.Direction, 0, 0, text), QString::fromLatin1(c.Expected));
  }
  TRectangleModel& box = Label.Add<TRectangleModel>("Box");
  EXPECT_TRUE(Driver.FormatDPLTextFieldRecord(500, 300, pdTopDown, 0, 0, box).isEmpty());
}

}  // namespace
