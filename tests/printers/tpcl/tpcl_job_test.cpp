// TPCL jobs of the Tec and Intermec drivers: one table of golden jobs (commands as the
// command manual writes them, read back by a structural parser), the variable fields, the
// values a command cannot carry and the cut count, and a job over a loopback connection.

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "tpcl_test_support.h"
#include "printers/support/barcode_box.h"
#include "printers/support/driver_test_folder.h"

#include <functional>

namespace TpclTest {

namespace {

class TpclJobTest : public DriverTest::TDriverFolderTest {};

TNumeratorModel& AddText(TFakePrinterLabel& label, const QString& name, const QString& text) {
  TNumeratorModel& m = label.Add<TNumeratorModel>(name);
  m.SetBoundsMM(200, 100, 300, 40);
  m.SetPrinterFont(pfSansSerif);
  m.SetFontHeight(10);
  m.SetText(text);
  return m;
}

TBarcodeModel& AddBarcode(TFakePrinterLabel& label, const QString& name, TBarcodes kind, const QString& text) {
  return DriverTest::AddBarcodeBox(label, name, kind, text, {50, 50, 400, 150}, 2, 4, false);
}

void SetGS1(TBarcodeModel& m) {
  TIZRecord* t = m.GetEAN128();
  t[iz10] = {true, false, QStringLiteral("ABC"), {}, 1};
  t[iz21] = {true, false, QStringLiteral("123"), {}, 2};
}

struct TGoldenCase {
  const char* Name;
  bool Intermec;
  std::function<void(TFakePrinterLabel&, TThermalPrinter&)> Setup;
  TJob Job;
  QList<QByteArray> Present;  // whole commands the job holds
  QList<QByteArray> Absent;   // command starts the job must not hold
};

QByteArray RunGolden(const TGoldenCase& c, const QString& port) {
  std::unique_ptr<TTecRig> tec;
  std::unique_ptr<TIntermecRig> intermec;
  TFakePrinterLabel* label;
  TThermalPrinter* driver;
  if (c.Intermec) {
    intermec = std::make_unique<TIntermecRig>(port, pmIntermec3400A);
    label = &intermec->Label;
    driver = &intermec->Driver;
  } else {
    tec = std::make_unique<TTecRig>(port, pmTecBSX4T);
    label = &tec->Label;
    driver = &tec->Driver;
  }
  label->Width = 1000;
  label->Height = 500;
  c.Setup(*label, *driver);
  DriverTest::RunLabelJob(*driver, *label, c.Job, QString());
  return ReadFile(port);
}

const QByteArray kPeelerIssue = "XS;I,0012,0002D4201";

TEST_F(TpclJobTest, GoldenJobs) {
  const auto none = [](TFakePrinterLabel&, TThermalPrinter&) {};
  const QList<TGoldenCase> cases = {
      {"LabelSizeOneColumn", false, none, {}, {"D00520,1000,00500", "AX;+000,+000,+00", "C", "@003;+0000"}, {}},
      {"LabelSizeThreeColumns",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         l.ColumnCount = 3;
         l.Gap = 20;
       },
       {},
       {"D00520,3040,00500"},
       {}},
      {"SidewaysLabelSizeTakesTheWidthAsLength",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) { l.Direction = pdLeftRight; },
       {},
       {"D01020,0500,01000"},
       {}},
      {"DensityBelowTen", false, [](TFakePrinterLabel& l, TThermalPrinter&) { l.Heat = 7; }, {}, {"AY;-03,0"}, {}},
      {"DensityTen", false, [](TFakePrinterLabel& l, TThermalPrinter&) { l.Heat = 10; }, {}, {"AY;+00,0"}, {}},
      {"RFIDOffset", false, [](TFakePrinterLabel& l, TThermalPrinter&) { l.RFID = -25; }, {}, {"@003;-0025"}, {}},
      {"PeelerIssue",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter& d) {
         l.Active = &l.Peeler;
         l.Speed = spd4in;
         d.PrintMode = pmThermalTransfer;
       },
       {12, 1, false, false},
       {kPeelerIssue},
       {}},
      {"CutterApplicatorDirectThermal",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter& d) {
         l.Cutter.CutNumber = 5;
         l.Active = &l.Cutter;
         l.Paper = 2;
         l.Direction = pdDownTop;
         d.PrintMode = pmDirectThermal;
         d.RibbonSaver = true;
       },
       {1},
       {"XS;I,0001,0051C3311"},
       {}},
      {"SendOnlyHasNoIssue",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         l.SendOnly = true;
         AddText(l, QStringLiteral("Text"), QStringLiteral("A"));
       },
       {},
       {"D00520,1000,00500", "RC000;A"},
       {"XS"}},
      {"RedBoxNothingRedLineDrawn",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(100, 100, 200, 100);
         box.SetColor(255);
         TLineModel& line = l.Add<TLineModel>(QStringLiteral("Line"));
         line.SetBoundsMM(100, 300, 400, 5);
         line.SetColor(255);
       },
       {},
       {"LC;0100,00300,0500,00300,0,5"},
       {"LC;0100,00100"}},
      {"BlackBox",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(100, 100, 200, 100);
         box.SetLineSizeMM(3);
       },
       {},
       {"LC;0100,00100,0300,00200,1,3"},
       {}},
      {"TextAndItsValue",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         TNumeratorModel& t = AddText(l, QStringLiteral("Text"), QStringLiteral("Hello"));
         t.SetID(7);
       },
       {},
       {"PC007;0200,00132,10,10,H,00,B", "RC007;Hello"},
       {}},
      {"CounterStepsDown",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         TNumeratorModel& t = AddText(l, QStringLiteral("Count"), QStringLiteral("100"));
         t.SetIsCounter(true);
         t.SetStep(-2);
       },
       {},
       {"PC000;0200,00132,10,10,H,00,B,-0000000002", "RC000;100"},
       {}},
      {"Code128SubsetB",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         AddBarcode(l, QStringLiteral("Code"), bc128, QStringLiteral("AB12")).SetSubset128(ssB);
       },
       {},
       {"XB01;0050,00050,A,3,02,0,0150,+0000000000,000,0,00", "RB01;>6AB12"},
       {}},
      {"GS1128DataAndItsLine",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         TBarcodeModel& m = AddBarcode(l, QStringLiteral("GS1"), bcEAN128, QString());
         SetGS1(m);
         m.SetHumanReadable(true);
       },
       {},
       {"XB01;0050,00050,9,3,02,0,0120,+0000000000,000,0,00", "RB01;>810ABC>821123"},
       {}},
      {"VariableFieldsInOneCommand",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         AddText(l, QStringLiteral("A^FN1"), QStringLiteral("A"));
         AddText(l, QStringLiteral("B^FN2"), QStringLiteral("B"));
       },
       {},
       {"PC000;0200,00132,10,10,H,00,B;1", "RB;A\nB"},
       {"RC"}},
      {"NoVariableFieldsNoValues",
       false,
       [](TFakePrinterLabel& l, TThermalPrinter&) { AddText(l, QStringLiteral("Plain"), QStringLiteral("A")); },
       {},
       {"RC000;A"},
       {"RB;"}},
      {"IntermecCutAtEndOfJob",
       true,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         l.Cut = 9999;
         l.Paper = 255;
         l.Active = &l.Peeler;
       },
       {},
       {"XS;I,0001,0002D3201"},
       {}},
      {"IntermecHeaderHasNoFeedAdjustment",
       true,
       [](TFakePrinterLabel& l, TThermalPrinter&) { l.Heat = 12; },
       {},
       {"D00520,1000,00500", "AY;+02,0", "C"},
       {"AX", "@003"}},
      {"IntermecFieldsAtADotOrigin",
       true,
       [](TFakePrinterLabel& l, TThermalPrinter&) {
         AddBarcode(l, QStringLiteral("Code"), bc128, QStringLiteral("AB12")).SetSubset128(ssB);
       },
       {},
       {"XB01;o40,40;A,3,02,0,0120,+0000000000,000,0,00=>6AB12"},
       {}},
  };
  for (const TGoldenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray job = RunGolden(c, Port(c.Name));
    const QList<QByteArray> commands = CommandTexts(job);
    for (const QByteArray& expected : c.Present)
      EXPECT_TRUE(commands.contains(expected)) << Printable(expected) << " in " << Printable(job);
    for (const QByteArray& start : c.Absent)
      for (const QByteArray& command : commands) EXPECT_FALSE(command.startsWith(start)) << command.toStdString();
  }
}

TEST_F(TpclJobTest, TheTwoOffsetsFormOneFeedAdjustment) {
  TTecRig rig(Port("ax"), pmTecBSX4T);
  rig.Driver.OpenPort();
  rig.Driver.SendPrintOutOffset(-15);
  rig.Driver.SendAfterPrintOffset(20);
  rig.Driver.ClosePort();
  EXPECT_EQ(CommandTexts(ReadFile(Port("ax"))), QList<QByteArray>{"AX;-015,+020,+00"});
}

// A graphic's corner on a sideways label: label height − top − object height, then left.
TEST_F(TpclJobTest, AGraphicOnASidewaysLabelIsPlacedFromItsTurnedCorner) {
  TTecRig rig(Port("sideways"), pmTecBSX4T);
  rig.Label.Direction = pdLeftRight;
  rig.Label.Height = 500;
  TTextTTModel& text = rig.Label.Add<TTextTTModel>(QStringLiteral("TrueType"));
  text.SetBoundsMM(100, 50, 120, 80);
  text.SetText(QStringLiteral("X"));
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
  const QList<TTpclCommand> commands = SplitJob(ReadFile(Port("sideways")));
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                          [](const TTpclCommand& c) { return c.Text == "SG;0370,00100,0000,0000,2,"; }));
}

TEST_F(TpclJobTest, VariableFieldNames) {
  TFakePrinterLabel label;
  TTecPrinter driver(QString(), &label);
  struct TCase {
    const char* Name;
    bool Variable;
    const char* Number;
  };
  const TCase cases[] = {{"Weight^FN12x", true, "12"},
                         {"Weight^FN", false, ""},
                         {"my tecvar", true, "1"},
                         {"w^fn123456", true, "1234"},
                         {"Plain", false, ""}};
  for (const TCase& c : cases) {
    TNumeratorModel& m = AddText(label, QString::fromLatin1(c.Name), QString());
    QString number;
    EXPECT_EQ(driver.GetFieldNumberFromName(m, number), c.Variable) << c.Name;
    EXPECT_EQ(number, QString::fromLatin1(c.Number)) << c.Name;
  }
}

// The value list is as long as the largest field number, gaps sent empty; field 0 and a value
// holding LF stop the job with an error naming the object, without an issue.
TEST_F(TpclJobTest, VariableFieldValues) {
  struct TCase {
    const char* Name;
    QList<std::pair<const char*, const char*>> Objects;  // name, value
    QByteArray Values;                                   // the RB command; empty: none
    const char* Error;                                   // the object the error names
  };
  const TCase cases[] = {
      {"OnlyField5", {{"W^FN5", "9"}}, "RB;\n\n\n\n9", nullptr},
      {"TecvarBesideField2", {{"TECVAR", "t"}, {"X^FN2", "x"}}, "RB;t\nx", nullptr},
      {"FieldZero", {{"A^FN1", "a"}, {"Bad^FN0", "b"}}, "", "Bad^FN0"},
      {"ValueWithLF", {{"A^FN1", "a\nb"}}, "", "A^FN1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString port = Port(c.Name);
    TTecRig rig(port, pmTecBSX4T);
    rig.Label.LogEnabled = true;
    for (const auto& [name, value] : c.Objects)
      AddText(rig.Label, QString::fromLatin1(name), QString::fromLatin1(value));
    QString error;
    try {
      DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    } catch (const EMyException& e) {
      error = QString::fromUtf8(e.what());
      rig.Driver.ClosePort();
    }
    const QByteArray job = ReadFile(port);
    if (c.Error) {
      EXPECT_TRUE(error.contains(QLatin1String(c.Error))) << error.toStdString();
      EXPECT_FALSE(job.contains("XS;")) << job.toStdString();
      EXPECT_FALSE(rig.Label.Logged.contains(QStringLiteral("LogPrintResult=1")));
      if (QByteArray(c.Name) == "FieldZero") {
        EXPECT_TRUE(job.isEmpty()) << job.toStdString();
      }
      continue;
    }
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(CommandTexts(job).contains(c.Values)) << Printable(job);
  }
}

TEST_F(TpclJobTest, AValueWithAControlCharacterOtherThanTheFrameOnesPasses) {
  TTecRig rig(Port("tab"), pmTecBSX4T);
  AddText(rig.Label, QStringLiteral("T"), QStringLiteral("a\tb\x1d"));
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
  EXPECT_TRUE(CommandTexts(ReadFile(Port("tab"))).contains("RC000;a\tb\x1d"));
}

// An RFID password is one parameter of the tag's command: a "," or ";" in it (a password read
// from a database) would shift the parameters after it, so it is refused naming the object;
// a password of hexadecimal digits goes as it is.
TEST_F(TpclJobTest, AnRfidPasswordThatWouldEndItsParameterIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"rfidHex", "0A1B2C3D"}, {"rfidComma", "0A1B,L00"}, {"rfidSemicolon", "0A1B;99"}};
  for (const auto& [name, password] : cases) {
    SCOPED_TRACE(password);
    const QString port = Port(name);
    TTecRig rig(port, pmTecBSX4T);
    TBarcodeModel& tag = AddBarcode(rig.Label, QStringLiteral("Tag"), bcRFID, QStringLiteral("3034"));
    tag.SetRFIDAccessPasswordEnabled(true);
    tag.SetRFIDAccessPassword(QString::fromLatin1(password));
    QString error;
    try {
      DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    } catch (const EMyException& e) {
      error = e.Message();
      rig.Driver.ClosePort();
    }
    const QByteArray job = ReadFile(port);
    if (QByteArray(password) == "0A1B2C3D") {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_TRUE(job.contains(",R0A1B2C3D,L")) << Printable(job);
    } else {
      EXPECT_TRUE(error.contains(QLatin1String("Tag"))) << error.toStdString();
      EXPECT_FALSE(job.contains("XS;")) << Printable(job);
    }
  }
}

TEST_F(TpclJobTest, ACutCountTheIssueCannotCarryIsRefusedBeforeAnythingIsSent) {
  TTecRig tec(Port("tec"), pmTecBSX4T);
  tec.Label.Cutter.CutNumber = 1000;
  tec.Label.Active = &tec.Label.Cutter;
  EXPECT_THROW(DriverTest::RunLabelJob(tec.Driver, tec.Label, {}, QString()), EMyException);
  tec.Driver.ClosePort();
  EXPECT_TRUE(ReadFile(Port("tec")).isEmpty());

  TIntermecRig intermec(Port("intermec"), pmIntermec3400A);
  intermec.Label.Cut = 1500;
  EXPECT_THROW(DriverTest::RunLabelJob(intermec.Driver, intermec.Label, {}, QString()), EMyException);
  intermec.Driver.ClosePort();
  EXPECT_TRUE(ReadFile(Port("intermec")).isEmpty());
}

TEST_F(TpclJobTest, TheIntermecIssueLeavesTheLabelsCutNumberAndLogsASendOnlyLabelAsNotPrinted) {
  TIntermecRig rig(Port("cut"), pmIntermec3400A);
  rig.Label.Cut = 9999;
  rig.Label.LogEnabled = true;
  AddText(rig.Label, QStringLiteral("T"), QStringLiteral("x"));
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
  EXPECT_EQ(rig.Label.Cut, 9999);
  EXPECT_TRUE(CommandTexts(ReadFile(Port("cut"))).contains("XS;I,0001,0002C3201")) << Printable(ReadFile(Port("cut")));
  EXPECT_EQ(rig.Label.Logged, QStringList{QStringLiteral("LogPrintResult=1")});

  TIntermecRig only(Port("only"), pmIntermec3400A);
  only.Label.SendOnly = true;
  only.Label.LogEnabled = true;
  AddText(only.Label, QStringLiteral("T"), QStringLiteral("x"));
  DriverTest::RunLabelJob(only.Driver, only.Label, {}, QString());
  EXPECT_FALSE(ReadFile(Port("only")).contains("XS;"));
  EXPECT_EQ(only.Label.Logged, QStringList{QStringLiteral("LogPrintResult=0")});
}

TEST_F(TpclJobTest, OneJobPerDriverOverALoopbackConnection) {
  for (const bool intermec : {false, true}) {
    SCOPED_TRACE(intermec ? "Intermec" : "Tec");
    TcpCapture capture;
    const TGoldenCase c{"Tcp",
                        intermec,
                        [](TFakePrinterLabel& l, TThermalPrinter&) {
                          AddText(l, QStringLiteral("T"), QStringLiteral("net")); },
                        {},
                        {},
                        {}};
    RunGolden(c, capture.PortName());
    const QList<QByteArray> connections = capture.Connections(1);
    ASSERT_EQ(connections.size(), 1);
    const QList<QByteArray> commands = CommandTexts(connections.first());
    EXPECT_EQ(commands.first(), "D00520,1000,00500");
    EXPECT_TRUE(commands.last().startsWith("XS;I,0001,")) << commands.last().toStdString();
    const bool valueSent = std::any_of(commands.begin(), commands.end(), [&](const QByteArray& t) {
      return intermec ? t.startsWith("PC") && t.endsWith("=net") : t == "RC000;net";
    });
    EXPECT_TRUE(valueSent);
  }
}

}  // namespace

}  // namespace TpclTest
