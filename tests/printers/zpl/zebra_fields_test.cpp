// ZPL II field pieces: font commands, printer-clock formats, stored-format field numbers.

#include <gtest/gtest.h>

#include <QDate>
#include <QFontMetricsF>

#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/screen_fonts.h"
#include "zpl_test_support.h"

namespace ZplTest {

namespace {

// Checks the strings the ZPL driver makes for text fields: font commands, clock formats and field
// numbers, and also the screen font that stands in for a printer font. Most checks set properties
// on one text object and call a single driver method, while the checks of whole fields print a
// label to a file through a rig of their own and read it back. The fixture is built anew for each
// test, but the rounds of a table share the text object, so every round sets again what its result
// depends on.
class ZebraFieldsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  TRig Rig{TestEnv::FreshFolder(QStringLiteral("ZebraFields")) + "/f.prn"};
};

TEST_F(ZebraFieldsTest, FontCommands) {
  TNumeratorModel& text = Rig.Label.Add<TNumeratorModel>(QStringLiteral("T"));
  struct Case {
    TPrinterFonts Font;
    double Dpi;
    int Height, Width;
    QString FontID;
    TFontOrientation Orientation;
    TPrintDirection Direction;
    const char* Expected;
  };
  // The pf0 sizes sent are multiples of 15 by 12: height 30 gives 30,24 (twice) and height 38
  // gives 45,36 (three times). The pf4 size depends on the resolution, 42,20 at 300 dpi and 28,15
  // at 203. The letter after the font is the turn: on a pdLeftRight label fo0 becomes R, and
  // fo270, otherwise B, comes round to N.
  const Case cases[] = {
      {pf0, 203, 30, 0, {}, fo0, pdTopDown, "^A0N,30,24"},
      {pf0, 203, 38, 0, {}, fo0, pdTopDown, "^A0N,45,36"},
      {pf4, 300, 0, 0, {}, fo0, pdTopDown, "^AEN,42,20"},
      {pf4, 203, 0, 0, {}, fo180, pdTopDown, "^AEI,28,15"},
      {pfTrueType, 203, 0, 0, {}, fo270, pdTopDown, "^AZB,0"},
      {pfTrueType, 203, 0, 0, QStringLiteral("ARIAL"), fo0, pdTopDown, "^CWZ,E:ARIAL.FNT\r\n^AZN,0"},
      {pf1, 203, 0, 0, {}, fo0, pdLeftRight, "^AAR,9,5"},  // a sideways label turns the field
      {pf1, 203, 0, 0, {}, fo270, pdLeftRight, "^AAN,9,5"},
      // A field whose orientation is not set is never turned, on a sideways label neither.
      {pf1, 203, 0, 0, {}, foNotUsed, pdTopDown, "^AAN,9,5"},
      {pf1, 203, 0, 0, {}, foNotUsed, pdLeftRight, "^AAN,9,5"},
      {pf1, 203, 0, 0, {}, foNotUsed, pdRightLeft, "^AAN,9,5"},
      {pf1, 203, 0, 0, {}, foOther, pdRightLeft, "^AAR,9,5"},
  };
  for (const Case& c : cases) {
    Rig.Driver.SetNewDPI(c.Dpi);
    text.SetPrinterFont(c.Font);
    text.SetFontHeight(c.Height);
    text.SetFontWidth(c.Width);
    // Set in every round, empty or not, so that ARIAL and its ^CW line do not carry over into the
    // rounds after it.
    text.SetFontID(c.FontID);
    text.SetOrientation(c.Orientation);
    EXPECT_EQ(Rig.Driver.FormatPrintCommand(500, 300, c.Direction, 0, 0, text), QString::fromLatin1(c.Expected))
        << c.Expected;
  }
}

// The screen font that shows a printer-font text: Arial sized by the font's own factor,
// fixed pitch except for TrueType, whose width setting narrows the characters.
TEST_F(ZebraFieldsTest, ScreenFontsOfPrinterFonts) {
  TNumeratorModel& text = Rig.Label.Add<TNumeratorModel>(QStringLiteral("T"));
  text.SetText(QStringLiteral("WIDE TEXT"));
  struct Case {
    TPrinterFonts Font;
    int Height, Width;
    int PixelSize;
    bool FixedPitch;
  };
  // Only pf0 and TrueType are given a height here; the others pass 0 and still get a size, which
  // comes from the font itself.
  const Case cases[] = {
      {pf0, 30, 0, 60, true}, {pf1, 0, 0, 72, true},  {pf2, 0, 0, 72, true},           {pf3, 0, 0, 24, true},
      {pf5, 0, 0, 24, true},  {pf6, 0, 0, 48, true},  {pfSerif, 0, 0, 48, true},       {pfSansSerif, 0, 0, 36, true},
      {pf13, 0, 0, 36, true}, {pf15, 0, 0, 64, true}, {pfTrueType, 36, 0, 100, false},
  };
  for (const Case& c : cases) {
    text.SetPrinterFont(c.Font);
    text.SetFontHeight(c.Height);
    text.SetFontWidth(c.Width);
    const QFont font = Rig.Driver.CreateFontHandleText(1.0, text, 96);
    EXPECT_EQ(font.family(), ScreenFaceName(QStringLiteral("Arial"))) << c.Font;
    EXPECT_EQ(font.pixelSize(), c.PixelSize) << c.Font;
    EXPECT_EQ(font.fixedPitch(), c.FixedPitch) << c.Font;
  }
  // A TrueType text half as wide as high is drawn about half as wide.
  text.SetPrinterFont(pfTrueType);
  text.SetFontHeight(36);
  text.SetFontWidth(0);
  const QFont own = Rig.Driver.CreateFontHandleText(1.0, text, 96);
  // Width 0 leaves the face unnarrowed, so this advance is the measure for the narrowed text
  // below.
  const double full = QFontMetricsF(own).horizontalAdvance(text.GetText());
  text.SetFontWidth(36);  // a width equal to the height keeps the face's own
  EXPECT_EQ(Rig.Driver.CreateFontHandleText(1.0, text, 96), own);
  text.SetFontWidth(18);
  const QFont narrow = Rig.Driver.CreateFontHandleText(1.0, text, 96);
  // Narrowing must leave the height alone: 36 still gives 100 pixels, as in the table.
  EXPECT_EQ(narrow.pixelSize(), 100);
  // 18 / 36 is 0.5; the tolerance is there because the advance of a narrowed face need not scale
  // exactly.
  EXPECT_NEAR(QFontMetricsF(narrow).horizontalAdvance(text.GetText()) / full, 0.5, 0.1);
}

TEST_F(ZebraFieldsTest, PrinterClockFormats) {
  // A single y becomes the last digit of the current year as plain text, not a clock code: 2031 %
  // 10 gives 1.
  const QString year = QString::number(QDate::currentDate().year() % 10);
  EXPECT_EQ(Rig.Driver.GetPrinterDateTimeFormat(QStringLiteral("dd.MM.yyyy hh:nn")), "%d.%m.%Y %H:%M");
  EXPECT_EQ(Rig.Driver.GetPrinterDateTimeFormat(QStringLiteral("y-MM")), year + "-%m");
  EXPECT_EQ(Rig.Driver.GetPrinterDateTimeFormat(QStringLiteral("MM/y")), "%m/" + year);
  // The count of letters decides the meaning: mmm is the month's short name (%b), while mm is the
  // minutes (%M), as nn is above. The month as a number needs the capitals MM.
  EXPECT_EQ(Rig.Driver.GetPrinterDateTimeFormat(QStringLiteral("dddd mmm yy ppp w tt ss mm")),
            "%A %b %y %j %w %U %S %M");
}

TEST_F(ZebraFieldsTest, FieldNumbersOfStoredFormats) {
  TNumeratorModel& text = Rig.Label.Add<TNumeratorModel>(QStringLiteral("T"));
  // Shared by all rounds: "Plain" comes after "^FNA", which leaves "^FN" here, so its empty result
  // shows that the method clears old content.
  QString field;
  struct Case {
    const char* Name;
    bool Result;
    const char* Field;
  };
  // The marker may stand anywhere in the name and in either case; what precedes it is dropped.
  // Text after the number goes out in quotes, its leading space kept, and is not quoted twice if
  // it already has them. Without a digit the result is false although the field holds "^FN", so a
  // caller must go by the result and not by the text.
  const Case cases[] = {
      {"^FN3 Weight", true, "^FN3\" Weight\"^FS\r\n"},
      {"^FN12\"Lot\"", true, "^FN12\"Lot\"^FS\r\n"},
      {"Serial^fn7", true, "^FN7^FS\r\n"},
      {"^FNA", false, "^FN"},
      {"Plain", false, ""},
  };
  for (const Case& c : cases) {
    text.SetObjectName(QString::fromLatin1(c.Name));
    EXPECT_EQ(Rig.Driver.GetFieldNumberFromName(text, field), c.Result) << c.Name;
    EXPECT_EQ(field, QString::fromLatin1(c.Field)) << c.Name;
  }
  // A named field sends no data of its own: the stored format gets it when recalled.
  text.SetObjectName(QStringLiteral("^FN3"));
  text.SetPrinterFont(pf1);
  text.SetText(QStringLiteral("ignored"));
  const QString file = TestEnv::FreshFolder(QStringLiteral("ZebraFieldNumber")) + "/fn.prn";
  TRig rig(file);
  TNumeratorModel& named = rig.Label.Add<TNumeratorModel>(QStringLiteral("^FN3"));
  named.SetPrinterFont(pf1);
  named.SetText(QStringLiteral("ignored"));
  // ^FN3 stands where ^FD and the text would be, and "ignored" appears nowhere.
  EXPECT_EQ(Fields(rig, file), "^FO0,0\r\n^AAN,9,5\r\n^FN3^FS\r\n");
}

}  // namespace

namespace {

TEST(ZebraDateFields, PrinterClockFieldsAndComputedDates) {
  const QString file = TestEnv::FreshFolder(QStringLiteral("ZebraDates")) + "/d.prn";
  TRig rig(file);
  rig.Driver.RTC = true;
  TNumeratorModel& clock = rig.Label.Add<TNumeratorModel>(QStringLiteral("Clock"));
  clock.SetPrinterFont(pf1);
  clock.SetIsDate(true);
  clock.SetZebraDateFormat(true);
  clock.SetDateFormat(QStringLiteral("%d.%m.%Y"));
  // Gives the same date in the program's own notation, which the driver has to translate, while
  // the first field already holds clock codes.
  TNumeratorModel& converted = rig.Label.Add<TNumeratorModel>(QStringLiteral("Converted"));
  converted.SetPrinterFont(pf1);
  converted.SetIsDate(true);
  converted.SetSendDateTimeAsPrinterFormat(true);
  converted.SetDateFormat(QStringLiteral("dd.MM.yyyy"));
  const QByteArray fields = Fields(rig, file);
  EXPECT_TRUE(fields.contains("^AAN,9,5\r\n^FC%,{,#^FD%d.%m.%Y^FS\r\n")) << fields.toStdString();
  // Both fields must end up identical. Had the second been sent as a computed date, the count
  // would be 1.
  EXPECT_EQ(fields.count("^FC%,{,#^FD%d.%m.%Y^FS"), 2) << fields.toStdString();  // converted to the clock's codes
}

}  // namespace

}  // namespace ZplTest
