// EPL2 and Easy Plug jobs: one table of golden jobs read back by the structural parsers, and
// one job per driver over a loopback connection.

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "job_parsers.h"
#include "printers/support/pcx_reading.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/support/barcode_box.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Epl2EasyPlugTest {

namespace {

enum class TLanguage { Epl2, EasyPlug };

struct TGoldenCase {
  const char* Name;
  TLanguage Language;
  std::function<void(TFakePrinterLabel&, TThermalPrinter&)> Setup;
  TJob Job;
  // EPL2: whole lines; Easy Plug: whole commands with their "#". A trailing "*" asks only
  // for the start.
  QList<QByteArray> Present;
  QList<QByteArray> Absent;  // starts of lines / commands the job must not hold
};

TNumeratorModel& AddText(TFakePrinterLabel& label, const QString& text, TPrinterFonts font, int left, int top) {
  TNumeratorModel& m = label.Add<TNumeratorModel>(QStringLiteral("Text"));
  m.SetBoundsMM(left, top, 300, 100);
  m.SetPrinterFont(font);
  m.SetText(text);
  return m;
}

TBarcodeModel& AddBarcode(TFakePrinterLabel& label, TBarcodes kind, const QString& text, int thin, int thick) {
  return DriverTest::AddBarcodeBox(label, QStringLiteral("Code"), kind, text, {0, 0, 400, 100}, thin, thick, false);
}

// A TrueType text: it goes as a graphic in both languages.
TTextTTModel& AddTrueType(TFakePrinterLabel& label, int id) {
  TTextTTModel& m = label.Add<TTextTTModel>(QStringLiteral("TrueType%1").arg(id));
  m.SetID(id);
  m.SetBoundsMM(0, 0, 100, 100);
  m.SetText(QStringLiteral("T"));
  return m;
}

const TGoldenCase Cases[] = {
    // ---- EPL2 ----
    {"GapMediaGivesLengthAndGapThenWidth",
     TLanguage::Epl2,
     [](TFakePrinterLabel&, TThermalPrinter&) {},
     {},
     {"N", "Q400,019", "R0,0", "q800", "WN", "D15", "ZB", "O", "P1"},
     {"GK", "FK"}},
    {"TwoColumnsWithAGap",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       l.ColumnCount = 2;
       l.Width = 500;
       l.Gap = 30;
     },
     {},
     {"q824"},
     {}},
    {"BlackMarkMediaSendsNoLength",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) { l.Paper = 2; },
     {},
     {"q800"},
     {"Q"}},
    {"ContinuousMedia",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) { l.Paper = 1; },
     {},
     {"Q400,0"},
     {}},
    {"UploadingJobClearsStoredGraphicsAndForms",
     TLanguage::Epl2,
     [](TFakePrinterLabel&, TThermalPrinter& d) { d.JobOptions().SendBitmaps = true; },
     {},
     {"GK\"*\"", "FK\"*\""},
     {}},
    {"TrueTypeTextStoredUnderPrintNameIdAndColumn",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter& d) {
       d.JobOptions().PrintName = QStringLiteral("LABE");
       l.ColumnCount = 2;
       l.Width = 500;
       AddTrueType(l, 7);
     },
     {1, 1, false, true},
     {"GK\"LABE0072\"", "GM\"LABE0072\"*", "GG400,0,\"LABE0072\""},
     {}},
    {"OneCopyPrintsQuantity", TLanguage::Epl2, [](TFakePrinterLabel&, TThermalPrinter&) {}, {5, 1}, {"P5"}, {"P5,"}},
    {"CopiesReachThePrintCommand", TLanguage::Epl2, [](TFakePrinterLabel&, TThermalPrinter&) {}, {5, 2}, {"P5,2"}, {}},
    {"PrinterFontTextQuotedAndEscaped",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) { AddText(l, QStringLiteral("a\"b\\c"), pf3, 50, 25); },
     {},
     {"A40,20,0,3,1,1,N,\"a\\\"b\\\\c\""},
     {}},
    {"Ean13WithTextTakesItsAllowanceOffTheBars",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       TBarcodeModel& m = AddBarcode(l, bcEAN13, QStringLiteral("5901234123457"), 2, 5);
       m.SetBoundsMM(12, 12, 400, 125);
       m.SetHumanReadable(true);
     },
     {},
     {"B10,10,0,E30,2,5,79,B,\"590123412345\""},
     {}},
    {"LineOfAnotherColourSendsNothing",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       TLineModel& red = l.Add<TLineModel>(QStringLiteral("Red"));
       red.SetBoundsMM(0, 100, 400, 5);
       red.SetColor(255);
       l.Add<TLineModel>(QStringLiteral("Black")).SetBoundsMM(0, 0, 400, 5);
     },
     {},
     {"LO0,0,320,4"},
     {"LO0,80"}},
    {"Code128SubsetBInItsTypeCode",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) { AddBarcode(l, bc128, "ABC", 2, 4).SetSubset128(ssB); },
     {},
     {"B0,0,0,1B,2,4,80,N,\"ABC\""},
     {}},
    {"WideModuleAtMost24",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) { AddBarcode(l, bc3of9, "ABC", 2, 30); },
     {},
     {"B0,0,0,3,2,24,80,N,\"ABC\""},
     {}},
    {"BoxWithItsEndCorner",
     TLanguage::Epl2,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       TRectangleModel& m = l.Add<TRectangleModel>(QStringLiteral("Box"));
       m.SetBoundsMM(100, 50, 500, 250);
       m.SetLineSizeMM(5);
     },
     {},
     {"X80,40,4,480,240"},
     {}},

    // ---- Easy Plug ----
    {"GapMediaSizeInMillimetres",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel&, TThermalPrinter&) {},
     {},
     {"#!A1", "#DCA", "#IMSB100.00/50.00", "#PO+0.00", "#HV15", "#ER/", "#R+0.00/0", "#Q1", "#G"},
     {}},
    {"NegativePrintOutOffset",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) { l.PrintOut.Value = -15; },
     {},
     {"#PO-1.50"},
     {}},
    {"PositivePrintOutOffset",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) { l.PrintOut.Value = 20; },
     {},
     {"#PO+2.00"},
     {}},
    {"ColumnOffsetGoesNegated",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       l.ColumnOff.Value = 30;
       l.ColumnOff.DontSend = false;
     },
     {},
     {"#R-3.00/0"},
     {}},
    {"ColumnOffsetNotToBeSent",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) { l.ColumnOff.Value = 30; },
     {},
     {"#R+0.00/0"},
     {}},
    {"CopiesMultiplyTheQuantity",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel&, TThermalPrinter&) {},
     {5, 2},
     {"#Q10"},
     {}},
    {"ThreeGraphicsUploadedAndPlacedInOneOrder",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       for (int id = 1; id <= 3; ++id) AddTrueType(l, id);
     },
     {1, 1, false, true},
     {"#DK0/A/*", "#DK1/A/*", "#DK2/A/*", "#J40.00#T0.00#YK0/", "#YK1/", "#YK2/"},
     {"DK3", "YK3"}},
    {"FieldPlacedFromTheBottomEdge",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       AddBarcode(l, bc3of9, "ABC", 2, 5).SetBoundsMM(200, 50, 300, 100);
       AddText(l, QStringLiteral("X"), pf3, 200, 50);
     },
     {},
     {"#J35.00#T20.00#YB7/*", "#YT/0//1/X#G"},
     {}},
    {"FixedFontCode",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) { AddText(l, QStringLiteral("Hi"), pfFixed105, 200, 50); },
     {},
     {"#YT105/0//1/Hi#G"},
     {}},
    {"ScalableFontSizeInDots",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       AddText(l, QStringLiteral("Hi"), pfScalable101, 200, 50).SetFontHeight(18);
     },
     {},
     {"#YN101/0/51//1/Hi#G"},
     {}},
    {"CounterStepDownInItsSuffix",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       TNumeratorModel& m = AddText(l, QStringLiteral("10"), pfFixed105, 200, 50);
       m.SetIsCounter(true);
       m.SetStep(-1);
     },
     {},
     {"#YT105/0/-1/1/10#G"},
     {}},
    {"CounterWithoutStepHasNoSuffix",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       TNumeratorModel& m = AddText(l, QStringLiteral("10"), pfFixed105, 200, 50);
       m.SetIsCounter(true);
       m.SetStep(0);
     },
     {},
     {"#YT105/0//1/10#G"},
     {}},
    {"Code39RatioField",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) { AddBarcode(l, bc3of9, "ABC", 2, 5); },
     {},
     {"#J40.00#T0.00#YB7/0OP2.5/9/2//1/ABC#G"},
     {}},
    {"Code128SubsetLetterBeforeData",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) { AddBarcode(l, bc128, "ABC", 2, 4).SetSubset128(ssB); },
     {},
     {"#YB13/0O/9/2//1/BABC#G"},
     {}},
    {"BoxAndLineInMillimetres",
     TLanguage::EasyPlug,
     [](TFakePrinterLabel& l, TThermalPrinter&) {
       TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
       box.SetBoundsMM(100, 50, 500, 250);
       box.SetLineSizeMM(5);
       l.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(0, 0, 400, 5);
     },
     {},
     {"#J20.00#T10.00#YR0/0/0.50/50.00/25.00", "#J49.50#T0.00#YL0/0/0.50/40.00"},
     {}},
};

class GoldenJobsTest : public ::testing::TestWithParam<TGoldenCase> {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
};

// Runs the case's job on a driver of its language writing to port (8 dots a millimetre).
void RunCase(const TGoldenCase& c, const QString& port) {
  std::unique_ptr<TEpl2Rig> epl2;
  std::unique_ptr<TEasyPlugRig> easyPlug;
  TFakePrinterLabel* label;
  TThermalPrinter* driver;
  if (c.Language == TLanguage::Epl2) {
    epl2 = std::make_unique<TEpl2Rig>(port, pmAveryAP24);
    label = &epl2->Label;
    driver = &epl2->Driver;
  } else {
    easyPlug = std::make_unique<TEasyPlugRig>(port, pmAveryAP7t200);
    label = &easyPlug->Label;
    driver = &easyPlug->Driver;
  }
  driver->SetNewDPI(203.2);
  label->Width = 1000;
  label->Height = 500;
  c.Setup(*label, *driver);
  DriverTest::RunLabelJob(*driver, *label, c.Job, QStringLiteral("LABEL"));
}

bool Matches(const QByteArray& have, const QByteArray& want) {
  return want.endsWith('*') ? have.startsWith(want.chopped(1)) : have == want;
}

void CheckJob(const TGoldenCase& c, const QByteArray& job) {
  if (c.Language == TLanguage::Epl2) {
    const QList<QByteArray> lines = Epl2Lines(job);
    for (const QByteArray& want : c.Present)
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return Matches(l, want); }))
          << "missing " << want.toStdString() << " in\n"
          << job.toStdString();
    for (const QByteArray& not_ : c.Absent)
      for (const QByteArray& line : lines) EXPECT_FALSE(line.startsWith(not_)) << line.toStdString();
  } else {
    for (const QByteArray& want : c.Present)
      EXPECT_TRUE(want.endsWith('*') ? job.contains(want.chopped(1)) : HoldsCommands(job, want))
          << "missing " << want.toStdString() << " in\n"
          << job.toStdString();
    const QList<QByteArray> commands = SplitEasyPlugJob(job);
    for (const QByteArray& not_ : c.Absent)
      for (const QByteArray& command : commands) EXPECT_FALSE(command.startsWith(not_)) << command.toStdString();
  }
}

TEST_P(GoldenJobsTest, FromAFilePort) {
  const TGoldenCase& c = GetParam();
  const QString folder = TestEnv::FreshFolder(QStringLiteral("golden_%1").arg(QLatin1String(c.Name)));
  const QString port = folder + QStringLiteral("/job.prn");
  RunCase(c, port);
  CheckJob(c, ReadFile(port));
}

INSTANTIATE_TEST_SUITE_P(Jobs, GoldenJobsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A picture 20 dots wide goes as rows of 24 dots: three bytes, six hex digits a row.
TEST(EasyPlugGraphics, NarrowPictureWidenedToWholeBytes) {
  QImage picture(20, 3, QImage::Format_RGB32);
  picture.fill(Qt::white);
  picture.setPixel(19, 0, qRgb(0, 0, 0));  // the last dot of the top row
  EXPECT_EQ(TAverysPrinters::GraphicUpload(picture, 4), "#DK4/A/000000/000000/000010#G");
}

// A narrow, tall picture: its PCX is larger than width × height, and it goes whole under GM
// with its own length; netpbm reads it back dot for dot.
TEST(Epl2Graphics, NarrowTallPictureGoesWhole) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  const QString port = TestEnv::FreshFolder(QStringLiteral("epl2_narrow")) + QStringLiteral("/job.prn");
  // A white row codes as two bytes (0xFF is above 0xBF, so it goes counted), twice its width.
  QImage picture(1, 6000, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < picture.height(); y += 10) picture.setPixel(0, y, qRgb(0, 0, 0));
  {
    TEpl2Rig rig(port, pmAveryAP24);
    rig.Driver.OpenPort();
    rig.Driver.Bitmap(TBitmapTarget{picture}, QStringLiteral("TALL"), 1.0, 1.0, false, false, false, pmtDefault, false);
    rig.Driver.ClosePort();
  }
  const QList<TEpl2Command> commands = SplitEpl2Job(ReadFile(port));
  ASSERT_EQ(commands.size(), 2);
  EXPECT_EQ(commands[0].Line, "GK\"TALL\"");
  EXPECT_GT(commands[1].Pcx.size(), 1 * 6000 + 5000);
  EXPECT_EQ(DriverTest::Pcxtoppm(commands[1].Pcx), picture);
}

// Graphic numbers are bytes: the 257th graphic of a label is refused before anything of it
// goes out, and the next label numbers from 0 again.
TEST(EasyPlugGraphics, MoreThan256GraphicsOnALabelAreRefused) {
  LoadEnglishTexts();
  const QString port = TestEnv::FreshFolder(QStringLiteral("easyplug_257")) + QStringLiteral("/job.prn");
  {
    TEasyPlugRig rig(port, pmAveryAP7t200);
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::black);
    rig.Driver.OpenPort();
    rig.Driver.SendLabelHeader1(false, 1, 1, 1);
    for (int i = 0; i < TAverysPrinters::MaxLabelGraphics; ++i) rig.Driver.BitmapAvery(dot);
    EXPECT_THROW(rig.Driver.BitmapAvery(dot), EMyException);
    rig.Driver.SendLabelHeader1(false, 1, 1, 1);
    rig.Driver.BitmapAvery(dot);
    rig.Driver.ClosePort();
  }
  const QByteArray job = ReadFile(port);
  EXPECT_TRUE(job.contains("#DK255/A/80#G"));
  EXPECT_FALSE(job.contains("#DK256"));
  EXPECT_TRUE(job.endsWith("#!A1#DCA#DK0/A/80#G"));
}

// The same jobs reach a printer on a loopback connection.
TEST(Epl2EasyPlugLoopback, OneJobPerDriverArrivesWhole) {
  LoadEnglishTexts();
  for (const char* name : {"PrinterFontTextQuotedAndEscaped", "Code39RatioField"}) {
    SCOPED_TRACE(name);
    const TGoldenCase* c =
        std::find_if(std::begin(Cases), std::end(Cases), [&](const TGoldenCase& g) { return !strcmp(g.Name, name); });
    ASSERT_NE(c, std::end(Cases));
    TcpCapture capture;
    RunCase(*c, capture.PortName());
    const QList<QByteArray> received = capture.Connections(1);
    ASSERT_EQ(received.size(), 1);
    CheckJob(*c, received[0]);
  }
}

}  // namespace

}  // namespace Epl2EasyPlugTest
