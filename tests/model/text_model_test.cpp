// The printer-font text: defaults, padding, measuring, font conversions and its records.
#include <functional>
#include <limits>

#include "app/date_codes.h"
#include "base/my_exception.h"
#include "model/basic_model_kinds.h"
#include "model/load_context.h"
#include "model/numerator_model.h"
#include "model/obiekt_model_fabryka.h"
#include "model/text_model.h"
#include "support/fake_printer_services.h"
#include "support/model_record_helpers.h"

namespace {
// Registers the model kinds for each test and removes them afterwards, since the factory's
// registrations are static and would otherwise carry over into the next test.
class TextModel : public ModelTest {
 protected:
  void SetUp() override { RegisterBasicModelKinds(); }
  void TearDown() override { TObiektModelFabryka::ClearRegistrations(); }

  // Builds the expected warning from the loaded language text, so the checks do not depend on its
  // wording.
  QString Warning(const char* name) const { return GetLangText("strChangedToDefaultValue") + " " + name; }

  TFakeFontPrinter FPrinter{203.2};  // outlives FLabel, which may point to it
  TFakeLabel FLabel;
};

TEST_F(TextModel, ANewTextIsStoredAsACounterAndReadBackAsOne) {
  TTextModel& text = FLabel.Add<TTextModel>();
  EXPECT_EQ(text.GetObjType(), otNumerator);
  EXPECT_EQ(text.GetPrinterFont(), pfSansSerif);
  EXPECT_EQ(text.GetFontHeight(), 12);
  EXPECT_EQ(text.GetCitizenFontNumber(), 99);
  EXPECT_EQ(text.GetJust(), tjNone);
  text.SetText("Lot 7");
  text.SetFontID("F1");

  pugi::xml_document document;
  // The node is only a handle into document, which must stay alive until the counter has been read
  // from it below.
  pugi::xml_node node = document.append_child("Component");
  text.SaveXML(node);
  ASSERT_EQ(QString(node.child_value("Type")), "3");

  auto model = TObiektModelFabryka::ObModelFactory(3, TModelCreateArgs{&FLabel, QString(), false});
  // Type 3 creates a TNumeratorModel, not the TTextModel that was saved. What marks it as a plain
  // text is GetIsCounter being false.
  auto* counter = dynamic_cast<TNumeratorModel*>(model.get());
  ASSERT_TRUE(counter);
  TLoadContext load;
  ASSERT_TRUE(counter->LoadXML(node, load));
  EXPECT_TRUE(load.Warnings.isEmpty()) << load.Warnings.join('\n').toStdString();
  EXPECT_FALSE(counter->GetIsCounter());
  EXPECT_EQ(counter->GetText(), "Lot 7");
  EXPECT_EQ(counter->GetPrinterFont(), pfSansSerif);
  EXPECT_EQ(counter->GetFontHeight(), 12);
  EXPECT_EQ(counter->GetFontWidth(), 12) << "a width of 0 reads as the height, which draws the same";
  EXPECT_EQ(counter->GetCitizenFontNumber(), 99);
  EXPECT_EQ(counter->GetJust(), tjNone);
  EXPECT_EQ(counter->GetFontID(), "F1");
  EXPECT_EQ(counter->GetWidthMM(), text.GetWidthMM());
  EXPECT_EQ(counter->GetHeightMM(), text.GetHeightMM());
}

TEST_F(TextModel, JustificationPadsToTheMaximumLength) {
  struct Case {
    TJust just;
    int maxLength;
    const char* value;
    const char* stored;
  };
  // With an odd number of blanks the extra one goes to the right: "12" centred in 5 has 3 blanks,
  // one before and two after. A maximum of 0 or tjNone adds nothing. Outer blanks are dropped
  // before padding, and a text longer than the maximum is not cut: " 12345 " with 3 stays "12345".
  const Case cases[] = {
      {tjRight, 6, "12", "    12"},     {tjCenter, 6, "12", "  12  "}, {tjLeft, 6, "12", "12    "},
      {tjCenter, 5, "12", " 12  "},     {tjRight, 0, "12", "12"},      {tjNone, 6, "12", "12"},
      {tjRight, 3, " 12345 ", "12345"},
  };
  for (const Case& c : cases) {
    TTextModel text(&FLabel);
    text.SetJust(c.just);
    text.SetMaxTextLength(c.maxLength);
    // Padding is applied when the text is set, so the justification and the length have to be in
    // place before this call.
    text.SetText(c.value);
    EXPECT_EQ(text.GetText(), c.stored) << c.just << " " << c.maxLength;
  }
  // Found by fuzzing the label readers: a maximum length from a damaged file made the padding
  // build a text of hundreds of megabytes, which measuring then hung or crashed on. No label
  // holds a line of more than 4096 characters.
  TTextModel huge(&FLabel);
  huge.SetJust(tjRight);
  huge.SetMaxTextLength(150994944);
  huge.SetText("12");
  // The limit replaces the stored length: 4094 blanks and the two digits make 4096.
  EXPECT_EQ(huge.GetText().size(), 4096);
  EXPECT_TRUE(huge.GetText().endsWith(" 12"));
}

TEST_F(TextModel, MeasuresItsTextAndSwapsTheSidesForQuarterTurns) {
  TTextModel text(&FLabel);
  // The size of 1 by 1 is a placeholder that SetText overwrites with the measured one; the
  // position has to survive.
  text.SetBoundsMM(100, 200, 1, 1);
  text.SetText("ABCDEFGH");
  const int width = text.GetWidthMM();
  const int height = text.GetHeightMM();
  EXPECT_GT(width, height);
  EXPECT_EQ(text.GetLeftMM(), 100);
  EXPECT_EQ(text.GetTopMM(), 200);

  text.SetText("ABCDEFGHABCDEFGH");
  // Sizes are whole tenths of a millimetre, so doubling a rounded width can miss the width of the
  // doubled text by a little.
  EXPECT_NEAR(text.GetWidthMM(), 2 * width, 2);

  text.SetOrientation(fo90);
  // The text is set again after the turn because the new sides are taken from the measurement made
  // in SetText.
  text.SetText("ABCDEFGH");
  EXPECT_EQ(text.GetWidthMM(), height);
  EXPECT_EQ(text.GetHeightMM(), width);

  text.SetOrientation(fo0);
  text.SetText("");
  EXPECT_GT(text.GetWidthMM(), 0) << "an empty text keeps the size of a blank";
}

TEST_F(TextModel, TheSameTextIsMeasuredAgainWhenWhatSizesItChanged) {
  // A text keeps its last measurement: each of these changes must still give the size a
  // text never measured before gets.
  struct Case {
    const char* Name;
    std::function<void(TTextModel&)> Change;
  };
  const std::vector<Case> cases = {
      {"gap", [](TTextModel& t) { t.SetGap(6); }},
      {"font height", [](TTextModel& t) { t.SetFontHeight(30); }},
      {"printer font", [](TTextModel& t) { t.SetPrinterFont(pfSerif); }},
      {"zoom", [this](TTextModel&) { FLabel.ZoomFactor = 2.0; }},
  };
  for (const Case& c : cases) {
    // Undoes the zoom of an earlier case before the first measurement.
    FLabel.ZoomFactor = 1.0;
    TTextModel text(&FLabel);
    text.SetText("Batch 17 line");
    const std::pair<int, int> before{text.GetWidthMM(), text.GetHeightMM()};
    c.Change(text);
    // Sets the same string on purpose: a measurement kept by text alone would return the old size
    // here.
    text.SetText("Batch 17 line");
    TTextModel fresh(&FLabel);
    c.Change(fresh);
    fresh.SetText("Batch 17 line");
    EXPECT_EQ(text.GetWidthMM(), fresh.GetWidthMM()) << c.Name;
    EXPECT_EQ(text.GetHeightMM(), fresh.GetHeightMM()) << c.Name;
    if (c.Name != std::string("zoom")) {
      // Shows that the change matters at all; without it the two checks above would also pass if
      // both texts ignored the change. For zoom only the equality is required.
      EXPECT_NE(std::make_pair(fresh.GetWidthMM(), fresh.GetHeightMM()), before) << c.Name << " changes the size";
    }
  }
  FLabel.ZoomFactor = 1.0;
}

TEST_F(TextModel, AnAbsurdGapFromADamagedFileIsBounded) {
  // Found by fuzzing the label readers: a stored gap near the integer limit overflowed
  // the width arithmetic.
  TTextModel text(&FLabel);
  // Both signs are tried. The lowest value is left out by one: -2147483647 can still be negated
  // within an int, -2147483648 cannot.
  for (int gap : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 1}) {
    text.SetGap(gap);
    text.SetText("AB");
    EXPECT_GE(text.GetWidthMM(), 0) << gap;
    // In tenths of a millimetre this bound is 100 metres, far above a sensible label but well
    // inside the range of an int.
    EXPECT_LT(text.GetWidthMM(), 1000000) << gap;
    EXPECT_FALSE(text.GetBitmap(203.0).isNull()) << gap;
  }
}

TEST_F(TextModel, ZebraResidentFontsAreMeasuredByTheirCell) {
  TFakeFontPrinter& printer = FPrinter;
  printer.Zebra = true;
  printer.CellWidth = 10;
  printer.CellHeight = 18;
  FLabel.ThPrinter = &printer;
  TTextModel text(&FLabel);
  int width = 0;
  int height = 0;
  EXPECT_EQ(text.GetZebraTextSizeInDots("0123456789", pf4, width, height), 0);
  EXPECT_EQ(width, 150);
  // For pf4 the height is the printer's cell height, 18, although the text's own font height is
  // still 12.
  EXPECT_EQ(height, 18);

  printer.CellWidth = 15;
  printer.CellHeight = 28;
  text.SetFontHeight(30);
  text.GetZebraTextSizeInDots("0123456789", pf0, width, height);
  EXPECT_EQ(width, 72);
  // For pf0 the text's font height counts instead: 30, not the cell's 28.
  EXPECT_EQ(height, 30);

  // 72 dots at 203.2 dots per inch are 90 tenths of a millimetre, 30 dots 37.5: 38.
  text.SetPrinterFont(pf0);
  text.SetText("0123456789");
  EXPECT_EQ(text.GetWidthMM(), 90);
  EXPECT_EQ(text.GetHeightMM(), 38);
}

// The stored number is one lower and reading adds the one back: pf3 is written as 2 and returns as
// pf3. pf0 cannot go lower, so it is written as 0 and returns as pf1; that font does not survive a
// round trip.
TEST_F(TextModel, OlderTSCModelsStoreFontsOneLower) {
  TFakeFontPrinter& printer = FPrinter;
  printer.OlderTSC = true;
  FLabel.ThPrinter = &printer;
  struct Case {
    TPrinterFonts font;
    const char* stored;
    TPrinterFonts readBack;
  };
  for (const Case& c : {Case{pf3, "2", pf3}, Case{pf0, "0", pf1}}) {
    TTextModel text(&FLabel);
    text.SetPrinterFont(c.font);
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("Component");
    text.SaveXML(node);
    EXPECT_EQ(QString(node.child_value("Font")), c.stored);
    // The reading text uses the same label and so the same printer, which is what makes it add the
    // one back.
    TTextModel read(&FLabel);
    TLoadContext load;
    read.LoadXML(node, load);
    EXPECT_EQ(read.GetPrinterFont(), c.readBack);
    QStringList log;

    TTextModel binary(&FLabel);
    // The binary record goes through the same shift as the XML one, checked by the same expected
    // font.
    LoadRecordBinary(binary, SaveRecordBinary(text, 1.35), 1.35, log);
    EXPECT_EQ(binary.GetPrinterFont(), c.readBack);
  }
}

TEST_F(TextModel, ConvertsFontsBetweenPrinterFamilies) {
  TTextModel text(&FLabel);
  text.SetText("x");
  text.ConvertFormat(true);
  EXPECT_EQ(text.GetPrinterFont(), pf14);
  EXPECT_EQ(text.GetFontHeight(), 12);
  text.ConvertFormat(false);
  EXPECT_EQ(text.GetPrinterFont(), pfSansSerif);
  // Converting there and back is not neutral: the height started at 12, stayed 12 with pf14 and
  // comes back as 10.
  EXPECT_EQ(text.GetFontHeight(), 10);

  text.SetPrinterFont(pfTrueType);
  text.ConvertFormat(true);
  // A TrueType text is carried over through its font identifier, not through a numbered font.
  EXPECT_EQ(text.GetFontID(), "TT0003M_");
  text.SetPrinterFont(pf3);
  text.ConvertFormat(false);
  // A numbered font is left as it is in this direction.
  EXPECT_EQ(text.GetPrinterFont(), pf3);
}

TEST_F(TextModel, DateTextsFormatTheClockAndReportFormattingErrors) {
  // The clock is shared by the whole test program, so the previous one is kept and put back at the
  // end.
  const TDateClock previous = SetDateClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
  TTextModel text(&FLabel);
  text.SetIsDate(true);
  // With no date format set, the text given here serves as the pattern; nn stands for the minutes,
  // as mm is the month.
  text.SetText("yyyy-mm-dd hh:nn");
  EXPECT_EQ(text.GetText(), "2024-03-05 14:07") << "an empty pattern takes the current text";

  text.SetDateFormat("dd.mm.yyyy");
  text.SetDateOffset(2);
  text.SetText("whatever");
  // Once a format is set the given text is ignored: 5 March plus an offset of 2 is 7 March.
  EXPECT_EQ(text.GetText(), "07.03.2024");

  text.SetDateOffsetKind(u'r');
  text.SetDateOffset(20000);
  EXPECT_THROW(text.SetText("x"), EMyException);
  // After the exception the text holds the pattern, neither the earlier date nor the "x" passed
  // in.
  EXPECT_EQ(text.GetText(), "dd.mm.yyyy");

  text.SetDateDontUpdate(true);
  text.SetText("01.01.2020");
  // With updating switched off the given text is stored as it is, though the object is still a
  // date with a format and an offset.
  EXPECT_EQ(text.GetText(), "01.01.2020");
  SetDateClock(previous);
}

TEST_F(TextModel, FontSizeComesFromSizeWhenItHoldsAPositiveNumber) {
  struct Case {
    const char* children;
    int height;
    int width;
  };
  // Size wins over FontHeight only as a number above zero: 14 beats 20, while 0 and "x" fall back
  // to 20. The width follows the height found unless FontWidth is given, as the 9 in the last row.
  const Case cases[] = {
      {"<Size>0</Size><FontHeight>20</FontHeight>", 20, 20},
      {"<Size>14</Size><FontHeight>20</FontHeight>", 14, 14},
      {"<Size>x</Size><FontHeight>20</FontHeight><FontWidth>9</FontWidth>", 20, 9},
  };
  for (const Case& c : cases) {
    TTextModel text(&FLabel);
    QStringList log;
    LoadRecordXml(text, c.children, log);
    EXPECT_EQ(text.GetFontHeight(), c.height) << c.children;
    EXPECT_EQ(text.GetFontWidth(), c.width) << c.children;
  }
}

TEST_F(TextModel, BadEnumerationsReadAsDefaultsWithAWarning) {
  TTextModel xml(&FLabel);
  QStringList log;
  // A bad value does not fail the reading: the result stays true, the field gets its default and a
  // warning is logged, in the order of the fields.
  EXPECT_TRUE(LoadRecordXml(xml, "<Text>a</Text><Font>99</Font><Justification>7</Justification>", log));
  EXPECT_EQ(xml.GetPrinterFont(), pf0);
  EXPECT_EQ(xml.GetJust(), tjLeft);
  EXPECT_EQ(log, QStringList({Warning("PrinterFont"), Warning("Just")}));

  TTextModel source(&FLabel);
  source.SetText("a");
  QByteArray bytes = SaveRecordBinary(source, 1.35);
  // The text's own fields end: font, IsCounter, Gap, FontHeight, two dot sizes, SlashZero,
  // Just, CitizenFontNumber; the counter's follow (Step, Base36, FillingZero "0", SaveValue).
  const int just = static_cast<int>(bytes.size()) - 5 - 11;
  const int font = just - 13;
  bytes[font] = static_cast<char>(200);
  bytes[just] = static_cast<char>(9);
  TTextModel binary(&FLabel);
  // LoadRecordBinary appends to the log, so the warnings of the XML part have to go first.
  log.clear();
  EXPECT_TRUE(LoadRecordBinary(binary, bytes, 1.35, log));
  EXPECT_EQ(binary.GetPrinterFont(), pf0);
  EXPECT_EQ(binary.GetJust(), tjLeft);
  EXPECT_EQ(log, QStringList({Warning("PrinterFont"), Warning("Just")}));
}

TEST_F(TextModel, BinaryRecordTakesItsOwnDotSizes) {
  TTextModel source(&FLabel);
  source.SetText("a");
  // Each number differs from the others, so two fields swapped in the record would show.
  source.SetDotSizeX(2);
  source.SetDotSizeY(3);
  source.SetGap(4);
  source.SetSlashZero(true);
  source.SetFontHeight(18);
  TTextModel read(&FLabel);
  QStringList log;
  qint64 consumed = 0;
  const QByteArray bytes = SaveRecordBinary(source, 1.35);
  ASSERT_TRUE(LoadRecordBinary(read, bytes, 1.35, log, &consumed));
  // The reader has to stop exactly at the end of the record; one byte more or less would shift
  // whatever is read next from the same stream.
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(read.GetDotSizeX(), 2);
  EXPECT_EQ(read.GetDotSizeY(), 3);
  EXPECT_EQ(read.GetGap(), 4);
  EXPECT_TRUE(read.GetSlashZero());
  EXPECT_EQ(read.GetFontHeight(), 18);
  EXPECT_EQ(read.GetFontWidth(), 18) << "binary files carry no width";
  EXPECT_EQ(read.GetText(), "a");
}
}  // namespace
