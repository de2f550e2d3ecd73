// TSPL jobs: the header, the end, stored programs, fields and barcodes as whole lines of a
// job written to a file port (and one over a loopback connection), read back by a structural
// reading of the job.

#include <gtest/gtest.h>

#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "base/my_exception.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "printers/drivers/clock_pattern.h"
#include "printers/support/bmp_reading.h"
#include "tspl_test_support.h"
#include "printers/support/barcode_box.h"
#include "printers/support/driver_test_folder.h"

#include <QDate>
#include <QFontInfo>
#include <functional>

namespace TsplTest {

namespace {

class TsplJobTest : public DriverTest::TDriverFolderTest {};

TNumeratorModel& AddText(TFakePrinterLabel& label, const QString& name, const QString& text,
                         TFontOrientation orientation = fo0) {
  TNumeratorModel& m = label.Add<TNumeratorModel>(name);
  m.SetPrinterFont(pf3);
  m.SetOrientation(orientation);
  m.SetText(text);
  m.SetBoundsMM(100, 50, 200, 40);
  return m;
}

TBarcodeModel& AddBarcode(TFakePrinterLabel& label, const QString& name, TBarcodes kind, const QString& text) {
  return DriverTest::AddBarcodeBox(label, name, kind, text, {50, 60, 400, 150}, 2, 4, false);
}

const QString kYear = QString(YearDigitOf(QDate::currentDate()));

struct TGoldenCase {
  const char* Name;
  std::function<void(TTscRig&)> Setup;
  TJob Job;
  bool ToFlash;
  QList<QByteArray> Present;  // whole lines the job holds
  QList<QByteArray> Absent;   // line starts the job must not hold
};

QList<QByteArray> RunGolden(const TGoldenCase& c, const QString& port) {
  TTscRig rig(port);
  rig.Label.Width = 1000;
  rig.Label.Height = 500;
  c.Setup(rig);
  RunJob(rig.Driver, rig.Label, c.Job, c.ToFlash);
  return LineTexts(ReadFile(port));
}

std::string Shown(const QList<QByteArray>& lines) { return QByteArrayList(lines).join(" | ").toStdString(); }

TEST_F(TsplJobTest, GoldenJobs) {
  const auto none = [](TTscRig&) {};
  const QList<TGoldenCase> cases = {
      {"GapMediaGivesTheWidthOnly",
       none,
       {2, 3},
       false,
       {"SIZE 100 mm", "GAP 2 mm,0", "SPEED 3.0", "DENSITY 15", "DIRECTION 1", "REFERENCE 0,0", "SET TEAR OFF",
        "SET REWIND OFF", "SET CUTTER OFF", "SET PEEL OFF", "CLS", "PRINT 2,3", "KILL \"*\""},
       {"SHIFT", "DOWNLOAD", "EOP"}},
      {"ContinuousMediaGivesBothSizes",
       [](TTscRig& r) { r.Label.Paper = 1; },
       {},
       false,
       {"SIZE 100 mm,50 mm", "GAP 0,0"},
       {}},
      {"BlackMarkMedia", [](TTscRig& r) { r.Label.Paper = 2; }, {}, false, {"BLINE 2.5 mm,0 mm"}, {"GAP"}},
      {"TwoColumnsAndTheirGap",
       [](TTscRig& r) {
         r.Label.Width = 500;
         r.Label.ColumnCount = 2;
         r.Label.Gap = 30;
       },
       {},
       false,
       {"SIZE 103 mm"},
       {}},
      {"SidewaysLabelAcrossItsHeight",
       [](TTscRig& r) {
         r.Label.Direction = pdRightLeft;
         r.Label.Paper = 1;
       },
       {},
       false,
       {"SIZE 50 mm,100 mm", "DIRECTION 0"},
       {}},
      {"NothingMarkedNotToBeSent",
       [](TTscRig& r) {
         r.Label.NoSpeed = true;
         r.Label.NoHeadHeat = true;
         r.Label.NoAfterPrintSettings = true;
       },
       {},
       false,
       {"CLS"},
       {"SPEED", "DENSITY", "SHIFT", "SET TEAR", "SET PEEL"}},
      {"ShiftOfColumnAndPrintOut",
       [](TTscRig& r) {
         r.Label.PrintOut.DontSend = false;
         r.Label.PrintOut.Value = 25;
         r.Label.ColumnOff.DontSend = false;
         r.Label.ColumnOff.Value = -10;
       },
       {},
       false,
       {"SHIFT -10,25"},
       {}},
      {"CutterAfterLabels",
       [](TTscRig& r) {
         r.Label.Cutter.WhenToCut = cutAfterLabels;
         r.Label.Cutter.CutNumber = 5;
         r.Label.Active = &r.Label.Cutter;
       },
       {},
       false,
       {"SET CUTTER 5", "SET PEEL OFF"},
       {"SET CUTTER OFF"}},
      {"PeelerAddOn",
       [](TTscRig& r) { r.Label.Active = &r.Label.Peeler; },
       {},
       false,
       {"SET PEEL ON", "SET CUTTER OFF"},
       {}},
      {"TextWithoutPrintingSendsNoPrint",
       [](TTscRig& r) { AddText(r.Label, QStringLiteral("T"), QStringLiteral("Hello")); },
       {1, 1, true},
       false,
       {"TEXT 100,50,\"3\",0,1,1,\"Hello\"", "KILL \"*\""},
       {"PRINT"}},
      {"TurnedTextAnchoredAtItsTurnedCorner",
       [](TTscRig& r) { AddText(r.Label, QStringLiteral("T"), QStringLiteral("A"), fo90); },
       {},
       false,
       {"TEXT 300,50,\"3\",90,1,1,\"A\""},
       {}},
      {"TurnedTextOnASidewaysLabel",
       [](TTscRig& r) {
         r.Label.Height = 800;
         r.Label.Direction = pdLeftRight;
         AddText(r.Label, QStringLiteral("T"), QStringLiteral("A"), fo90);
       },
       {},
       false,
       {"TEXT 750,300,\"3\",180,1,1,\"A\""},
       {}},
      {"ScalableFontTakesItsSizes",
       [](TTscRig& r) {
         TNumeratorModel& m = AddText(r.Label, QStringLiteral("T"), QStringLiteral("A"));
         m.SetPrinterFont(pf0);
         m.SetFontWidth(12);
         m.SetFontHeight(14);
       },
       {},
       false,
       {"TEXT 100,50,\"0\",0,12,14,\"A\""},
       {}},
      {"CounterStepOverThreeColumns",
       [](TTscRig& r) {
         r.Label.Width = 300;
         r.Label.ColumnCount = 3;
         TNumeratorModel& m = AddText(r.Label, QStringLiteral("C"), QStringLiteral("001"));
         m.SetIsCounter(true);
         m.SetStep(2);
       },
       {},
       false,
       {"SET COUNTER @0 6", "@0=\"001\"", "TEXT 100,50,\"3\",0,1,1,@0"},
       {}},
      {"CounterOfStepZeroIsAText",
       [](TTscRig& r) {
         TNumeratorModel& m = AddText(r.Label, QStringLiteral("C"), QStringLiteral("007"));
         m.SetIsCounter(true);
         m.SetStep(0);
       },
       {},
       false,
       {"TEXT 100,50,\"3\",0,1,1,\"007\""},
       {"SET COUNTER"}},
      {"PrinterClockDate",
       [](TTscRig& r) {
         r.Driver.RTC = true;
         TNumeratorModel& m = AddText(r.Label, QStringLiteral("D"), QString());
         m.SetIsDate(true);
         m.SetDateFormat(QStringLiteral("dd.MM.y hh:mm"));
         m.SetSendDateTimeAsPrinterFormat(true);
       },
       {},
       false,
       {"TEXT 100,50,\"3\",0,1,1,FORMAT$(NOW,\"dd.mm." + kYear.toLatin1() + " hh:nn\")"},
       {}},
      {"PrinterClockDateLaterByDays",
       [](TTscRig& r) {
         r.Driver.RTC = true;
         TNumeratorModel& m = AddText(r.Label, QStringLiteral("D"), QString());
         m.SetIsDate(true);
         m.SetDateFormat(QStringLiteral("rrrr-MM-dd"));
         m.SetSendDateTimeAsPrinterFormat(true);
         m.SetDateOffset(3);
         m.SetDateOffsetKind(u'd');
       },
       {},
       false,
       {"TEXT 100,50,\"3\",0,1,1,FORMAT$(DATEADD(\"d\",3,NOW),\"yyyy-mm-dd\")"},
       {}},
      {"StoredProgramComputesTheYearDigit",
       [](TTscRig& r) {
         r.Driver.RTC = true;
         TNumeratorModel& m = AddText(r.Label, QStringLiteral("D"), QString());
         m.SetIsDate(true);
         m.SetDateFormat(QStringLiteral("dd.MM.y"));
         m.SetSendDateTimeAsPrinterFormat(true);
       },
       {},
       true,
       {"TEXT 100,50,\"3\",0,1,1,FORMAT$(NOW,\"dd.mm.\")+RIGHT$(FORMAT$(NOW,\"yyyy\"),1)"},
       {}},
      {"BlackBoxAndLine",
       [](TTscRig& r) {
         TRectangleModel& box = r.Label.Add<TRectangleModel>(QStringLiteral("B"));
         box.SetBoundsMM(10, 20, 300, 200);
         box.SetLineSizeMM(4);
         r.Label.Add<TLineModel>(QStringLiteral("L")).SetBoundsMM(50, 300, 600, 5);
       },
       {},
       false,
       {"BOX 10,20,310,220,4", "BAR 50,300,600,5"},
       {}},
      {"ColouredBoxSendsNothing",
       [](TTscRig& r) {
         TRectangleModel& box = r.Label.Add<TRectangleModel>(QStringLiteral("B"));
         box.SetBoundsMM(10, 20, 300, 200);
         box.SetColor(0x0000FF);
       },
       {},
       false,
       {},
       {"BOX"}},
      {"StoredProgramAskingForTheQuantity",
       [](TTscRig& r) { r.Driver.JobOptions().StoreAsksQuantity = true; },
       {10, 2},
       true,
       {"DOWNLOAD F,\"PROG.BAS\"", "QTY=10", "INPUT \"QTY:\",QTY", "PRINT QTY,2", "EOP"},
       {"KILL", "PRINT 10"}},
      {"StoredProgramOnAMemoryCard",
       [](TTscRig& r) { r.Driver.HasFlashMemory = true; },
       {4, 1},
       true,
       {"DOWNLOAD E,\"PROG.BAS\"", "PRINT 4,1", "EOP"},
       {"KILL"}},
      {"AskedFieldOfAStoredProgram",
       [](TTscRig& r) { AddText(r.Label, QStringLiteral("^FN12Weight"), QStringLiteral("5 kg")).SetAsk(true); },
       {},
       true,
       {"FN12$=\"5 kg\"", "INPUT \"Weight\",FN12$", "TEXT 100,50,\"3\",0,1,1,FN12$"},
       {}},
      {"AskedFieldNamedOnlyByItsMarker",
       [](TTscRig& r) { AddText(r.Label, QStringLiteral("^FN3"), QStringLiteral("x")).SetAsk(true); },
       {},
       true,
       {"FN3$=\"x\"", "INPUT \"FN3\",FN3$", "TEXT 100,50,\"3\",0,1,1,FN3$"},
       {}},
      {"FieldSetFromOutside",
       [](TTscRig& r) { AddText(r.Label, QStringLiteral("^FN7"), QStringLiteral("x")); },
       {},
       true,
       {"TEXT 100,50,\"3\",0,1,1,FN7$"},
       {"INPUT", "FN7$="}},
      {"AMarkedFieldOfADirectJobIsAText",
       [](TTscRig& r) { AddText(r.Label, QStringLiteral("^FN7"), QStringLiteral("x")).SetAsk(true); },
       {},
       false,
       {"TEXT 100,50,\"3\",0,1,1,\"x\""},
       {"INPUT", "FN7$"}},
      {"VerifierBlockAroundTheLabel",
       [](TTscRig& r) {
         r.Driver.BarcodeVerifier = true;
         r.Label.Verifying.Enabled = true;
         r.Label.Verifying.VerifyTrigger = QStringLiteral("<#STX>A");
         r.Label.Verifying.FullPageMode = true;
         AddBarcode(r.Label, QStringLiteral("B"), bc3of9, QStringLiteral("AB"));
       },
       {},
       false,
       {"SET VERIFIER 1", "VERIFYTRIGGER CHR$(2)+CHR$(65)", "VERIFY FULLPAGE ON", "VERIFY PRINTVOID OFF", "EOJ",
        "SET VERIFIER OFF"},
       {"VERIFYEND"}},
  };
  for (const TGoldenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QList<QByteArray> lines = RunGolden(c, Port(c.Name));
    for (const QByteArray& line : c.Present)
      EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " in " << Shown(lines);
    for (const QByteArray& start : c.Absent)
      for (const QByteArray& line : lines) EXPECT_FALSE(line.startsWith(start)) << line.toStdString();
  }
}

struct TBarcodeCase {
  const char* Name;
  std::function<void(TBarcodeModel&)> Setup;
  // The barcode's line; %W, %H and %X the model's width, height and right edge in dots after
  // it fitted itself to its kind, %N and %K its narrow and wide module.
  QByteArray Expected;
};

// Over three columns each column's counter and counting barcode is a printer counter of its
// own, so the first label reads v, v + step, v + 2 × step across: the printer reads every @n
// at PRINT, so one variable assigned anew per column printed its last value everywhere.
TEST_F(TsplJobTest, EachColumnCountsItsOwnValue) {
  const QString port = Folder + QStringLiteral("/columns.prn");
  {
    TTscRig rig(port);
    rig.Label.Width = 300;
    rig.Label.Height = 500;
    rig.Label.ColumnCount = 3;
    TNumeratorModel& counter = AddText(rig.Label, QStringLiteral("C"), QStringLiteral("0042"));
    counter.SetIsCounter(true);
    counter.SetStep(2);
    TBarcodeModel& code = AddBarcode(rig.Label, QStringLiteral("B"), bc3of9, QStringLiteral("7"));
    code.SetIsCounter(true);
    code.SetStep(1);
    RunJob(rig.Driver, rig.Label, {2, 1});
  }
  // What the printer prints on the first label: each field's variable as assigned at PRINT.
  static const QRegularExpression assignment(QStringLiteral("^(@\\d+)=\"(.*)\"$"));
  static const QRegularExpression counterStep(QStringLiteral("^SET COUNTER (@\\d+) (-?\\d+)$"));
  QMap<QString, QString> values;
  QMap<QString, QString> steps;
  QStringList texts, barcodes;
  for (const QByteArray& line : LineTexts(ReadFile(port))) {
    const QString l = QString::fromLatin1(line);
    if (const auto m = assignment.match(l); m.hasMatch()) values[m.captured(1)] = m.captured(2);
    if (const auto m = counterStep.match(l); m.hasMatch()) steps[m.captured(1)] = m.captured(2);
    const QString variable = l.mid(l.lastIndexOf(u',') + 1);
    if (l.startsWith(QLatin1String("TEXT"))) texts << variable;
    if (l.startsWith(QLatin1String("BARCODE"))) barcodes << variable;
  }
  QStringList printedTexts, printedCodes;
  for (const QString& v : texts) printedTexts << values.value(v) + u'/' + steps.value(v);
  for (const QString& v : barcodes) printedCodes << values.value(v) + u'/' + steps.value(v);
  EXPECT_EQ(printedTexts, (QStringList{"0042/6", "0044/6", "0046/6"}));
  EXPECT_EQ(printedCodes, (QStringList{"7/3", "8/3", "9/3"}));
}

TEST_F(TsplJobTest, BarcodeCommands) {
  const QList<TBarcodeCase> cases = {
      {"Code39WithText", [](TBarcodeModel& m) { m.SetHumanReadable(true); },
       "BARCODE 50,60,\"39\",129,2,0,2,%K,\"ABC12\""},
      {"EAN8IsShorterEvenWithoutText",
       [](TBarcodeModel& m) {
         m.SetKind(bcEAN8);
         m.SetText(QStringLiteral("1234567"));
       },
       "BARCODE 50,60,\"EAN8\",143,0,0,%N,%K,\"1234567\""},
      {"EAN13WithText",
       [](TBarcodeModel& m) {
         m.SetKind(bcEAN13);
         m.SetText(QStringLiteral("501234567890"));
         m.SetHumanReadable(true);
       },
       "BARCODE 50,60,\"EAN13\",143,1,0,2,%K,\"5012345678900\""},
      {"Code128SubsetC",
       [](TBarcodeModel& m) {
         m.SetKind(bc128);
         m.SetSubset128(ssC);
         m.SetText(QStringLiteral("1234"));
       },
       "BARCODE 50,60,\"128M\",150,0,0,2,%K,\"!1051234\""},
      {"Code128Automatic",
       [](TBarcodeModel& m) {
         m.SetKind(bc128);
         m.SetSubset128(ssAuto);
         m.SetText(QStringLiteral("1234"));
       },
       "BARCODE 50,60,\"128\",150,0,0,2,%K,\"1234\""},
      {"CodabarFramedInA",
       [](TBarcodeModel& m) {
         m.SetKind(bcCodabar);
         m.SetText(QStringLiteral("12345"));
       },
       "BARCODE 50,60,\"CODA\",150,0,0,2,%K,\"A12345A\""},
      {"CodabarWithItsOwnStart",
       [](TBarcodeModel& m) {
         m.SetKind(bcCodabar);
         m.SetText(QStringLiteral("B12345B"));
       },
       "BARCODE 50,60,\"CODA\",150,0,0,2,%K,\"B12345B\""},
      {"TurnedBarcodeAcrossItsWidth", [](TBarcodeModel& m) { m.SetOrientation(fo90); },
       "BARCODE %X,60,\"39\",%W,0,90,2,%K,\"ABC12\""},
      {"GS1128WithFNC1AtEachMark",
       [](TBarcodeModel& m) {
         m.SetKind(bcEAN128);
         TIZRecord* t = m.GetEAN128();
         t[iz10] = {true, false, QStringLiteral("ABC"), {}, 1};
         t[iz21] = {true, false, QStringLiteral("123"), {}, 2};
         m.SetText(QString());
       },
       "BARCODE 50,60,\"EAN128\",150,0,0,%N,%K,\"10ABC!10221123\""},
      {"DataMatrixRectangle",
       [](TBarcodeModel& m) {
         m.SetKind(bcDatamatrix);
         m.SetDMPreferredFormat(TDMPreferredFormat(DatamatrixFormatFromSize(8, 18)));
         m.SetThinBar(3);
       },
       "DMATRIX 50,60,%W,%H,C126,X3,R0,1,18,8,\"ABC12\""},
      {"QRCodeLevelQ",
       [](TBarcodeModel& m) {
         m.SetKind(bcQRCode);
         m.SetQRCodeErrCorrectionLevel(qrecLEVEL_Q);
         m.SetQRCodeEncoding(qreAUTO);
         m.SetThinBar(5);
       },
       "QRCODE 50,60,Q,5,A,0,M2,\"ABC12\""},
      {"PDF417",
       [](TBarcodeModel& m) {
         m.SetKind(bcPDF417);
         m.SetPDF417SecurityLevel(2);
         m.SetPDF417RowsNumber(10);
         m.SetPDF417ColumnsNumber(4);
         m.SetPDF417Truncated(true);
       },
       "PDF417 50,60,%W,%H,0,E2,W%N,H%K,R10,C4,T1,\"ABC12\""},
      {"DataBarLimitedKeepsThirteenDigits",
       [](TBarcodeModel& m) {
         m.SetKind(bcDatabar);
         m.SetDatabarCodeType(dbtGS1Limited);
         m.SetText(QStringLiteral("15012345678907"));
       },
       "RSS 50,60,\"RSSLIM\",0,2,2,\"1501234567890\""},
  };
  for (const TBarcodeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString port = Port(c.Name);
    TTscRig rig(port);
    c.Setup(AddBarcode(rig.Label, QStringLiteral("B"), bc3of9, QStringLiteral("ABC12")));
    RunJob(rig.Driver, rig.Label, {});
    const QList<QByteArray> lines = LineTexts(ReadFile(port));
    const IThObjectModel& m = *rig.Label.GetModelAt(0);
    QByteArray expected = c.Expected;
    expected.replace("%W", QByteArray::number(m.GetWidthDots()))
        .replace("%H", QByteArray::number(m.GetHeightDots()))
        .replace("%X", QByteArray::number(m.GetLeftDots() + m.GetWidthDots()))
        .replace("%K", QByteArray::number(dynamic_cast<const TBarcodeModel&>(m).GetThickBar()))
        .replace("%N", QByteArray::number(dynamic_cast<const TBarcodeModel&>(m).GetThinBar()));
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " in " << Shown(lines);
  }
}

TEST_F(TsplJobTest, KindsWithoutACommandGoAsPicturesAndRfidIsRefused) {
  for (const TBarcodes kind : {bcEAN5, bc2of5Industrial, bcEAN2}) {
    const QString port = Port("picture");
    QFile::remove(port);
    TTscRig rig(port);
    AddBarcode(rig.Label, QStringLiteral("B"), kind, kind == bcEAN2 ? QStringLiteral("12") : QStringLiteral("12345"));
    RunJob(rig.Driver, rig.Label, {});
    const QList<TTsplLine> lines = SplitJob(ReadFile(port));
    ASSERT_FALSE(lines.isEmpty());
    const QString name = rig.Label.GetModelAt(0)->GetBitmapName();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".PCX"))) << name.toStdString();
    EXPECT_TRUE(lines[0].Text.startsWith("DOWNLOAD \"" + name.toLatin1() + "\",")) << lines[0].Text.toStdString();
    EXPECT_GT(lines[0].File.size(), 128);
    EXPECT_TRUE(LineTexts(ReadFile(port)).contains("PUTPCX 50,60,\"" + name.toLatin1() + "\""));
    for (const TTsplLine& line : lines) EXPECT_FALSE(line.Text.startsWith("BARCODE")) << line.Text.toStdString();
  }
  const QString port = Port("rfid");
  TTscRig rig(port);
  AddText(rig.Label, QStringLiteral("T"), QStringLiteral("A"));
  AddBarcode(rig.Label, QStringLiteral("Tag"), bcRFID, QStringLiteral("1234"));
  try {
    RunJob(rig.Driver, rig.Label, {});
    ADD_FAILURE() << "an RFID tag went to a printer that cannot write it";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Tag"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(ReadFile(port).isEmpty());
}

TEST_F(TsplJobTest, PreviewOfAStoredProgramFitsTheDisplay) {
  EXPECT_EQ(TTSCPrinter::PreviewSize({300, 900}), QSize(150, 450));
  EXPECT_EQ(TTSCPrinter::PreviewSize({600, 300}), QSize(272, 136));
  EXPECT_EQ(TTSCPrinter::PreviewSize({272, 450}), QSize(272, 450));
  if (DriverTest::ImageMagickCommand().isEmpty()) GTEST_SKIP() << "ImageMagick is missing";
  const QString port = Port("preview");
  TTscRig rig(port);
  rig.Label.Width = 300;
  rig.Label.Height = 900;
  TRectangleModel& box = rig.Label.Add<TRectangleModel>(QStringLiteral("B"));
  box.SetBoundsMM(0, 0, 300, 450);
  box.SetLineSizeMM(150);
  rig.Driver.JobOptions().StoreShowsImage = true;
  RunJob(rig.Driver, rig.Label, {}, true);
  const QList<TTsplLine> lines = SplitJob(ReadFile(port));
  ASSERT_GT(lines.size(), 30);
  EXPECT_TRUE(lines[0].Text.startsWith("DOWNLOAD F,\"Box.BMP\","));
  EXPECT_EQ(lines[1].Text, "DOWNLOAD F,\"PROG.BAS\"");
  ASSERT_GT(lines[0].File.size(), 30);
  EXPECT_EQ(uchar(lines[0].File[28]), 24) << "24 bits per pixel";
  const QImage read = DriverTest::ReadBmpWithImageMagick(lines[0].File);
  ASSERT_EQ(read.size(), QSize(150, 450));
  EXPECT_EQ(qGray(read.pixel(75, 100)), 0) << "the black upper half";
  EXPECT_EQ(qGray(read.pixel(75, 350)), 255) << "the white lower half";
  // The confirmation dialogue follows the program's first line.
  EXPECT_EQ(lines[2].Text, "SET KEY1 OFF");
  EXPECT_EQ(lines[5].Text, "DISPLAY 0,0,\"Box.BMP\"");
  EXPECT_EQ(lines[28].Text, "EOJ");
  EXPECT_EQ(lines.last().Text, "EOP");
}

TEST_F(TsplJobTest, ClockPatternsAreReadOnceForEveryLanguage) {
  const QList<std::pair<QString, QString>> cases = {
      {"dd.MM.y hh:mm", "dd.mm.6 hh:nn"},
      {"rrrr-MM-dd", "yyyy-mm-dd"},
      {"MM/y", "mm/6"},
      {"yyyyy", "yyyyy"},  // a fifth y is no lone y
      {"dddd d mmmm mmm ppp w tt ss nn", "dddd d mmmm mmm y w ww ss nn"},
  };
  for (const auto& [pattern, tspl] : cases)
    EXPECT_EQ(TTSCPrinter::TsplClockPattern(ReadClockPattern(pattern), u'6'), tspl) << pattern.toStdString();
  EXPECT_EQ(TTSCPrinter::TsplClockExpression(ReadClockPattern(QStringLiteral("y\"x")), QStringLiteral("NOW"), QChar()),
            "RIGHT$(FORMAT$(NOW,\"yyyy\"),1)+CHR$(34)+FORMAT$(NOW,\"x\")");
  EXPECT_EQ(YearDigitOf(QDate(2026, 5, 1)), u'6');
}

TEST_F(TsplJobTest, ScreenFontsImitateThePrinterFonts) {
  TTscRig rig(Port("fonts"));
  TNumeratorModel& text = AddText(rig.Label, QStringLiteral("T"), QStringLiteral("Printer font"));
  text.SetFontHeight(12);
  text.SetPrinterFont(pf0);
  const QFont scalable = rig.Driver.CreateFontHandleText(1.0, text, 96);
  EXPECT_TRUE(QFontInfo(scalable).family().startsWith(QStringLiteral("DejaVu Sans")))
      << QFontInfo(scalable).family().toStdString();
  EXPECT_TRUE(scalable.bold());
  text.SetPrinterFont(pf3);
  const QFont fixed = rig.Driver.CreateFontHandleText(1.0, text, 96);
  EXPECT_TRUE(QFontInfo(fixed).fixedPitch());
  EXPECT_EQ(fixed.pixelSize(), 19);  // 24 dots of the printer font at 200 / 254
}

TEST_F(TsplJobTest, OneJobOverALoopbackConnection) {
  const auto fill = [](TTscRig& rig) {
    AddText(rig.Label, QStringLiteral("T"), QStringLiteral("Hello"));
    AddBarcode(rig.Label, QStringLiteral("B"), bc128, QStringLiteral("ABC"));
  };
  const QString port = Port("job");
  {
    TTscRig rig(port);
    fill(rig);
    RunJob(rig.Driver, rig.Label, {3, 1});
  }
  DriverTest::TcpCapture listener;
  {
    TTscRig rig(listener.PortName());
    fill(rig);
    RunJob(rig.Driver, rig.Label, {3, 1});
  }
  const QList<QByteArray> connections = listener.Connections(1);
  ASSERT_EQ(connections.size(), 1);
  EXPECT_EQ(connections[0], ReadFile(port));
  EXPECT_TRUE(LineTexts(connections[0]).contains("PRINT 3,1"));
}

}  // namespace

}  // namespace TsplTest
