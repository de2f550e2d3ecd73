// Values that could break out of their TSPL string: each is written literally or refused, in
// direct jobs and in programs stored in printer memory, and a job never gains a command.

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "model/barcode_model.h"
#include "model/numerator_model.h"
#include "tspl_test_support.h"
#include "printers/support/driver_test_folder.h"

#include <functional>

namespace TsplTest {

namespace {

class TsplInjectionTest : public DriverTest::TDriverFolderTest {};

struct TInjection {
  const char* Name;
  QString ObjectName;
  QString Value;
  bool Barcode;
  QString ProgramName;
  QByteArray Direct;  // the object's line in a direct job; empty: refused
  QByteArray Stored;  // the asked object's assignment in a stored program; empty: refused
};

struct TOutcome {
  bool Refused = false;
  QString Message;
  QList<QByteArray> Lines;
};

TOutcome RunCase(const QString& port, const TInjection& c, bool stored) {
  TTscRig rig(port);
  IThObjectModel* model;
  if (c.Barcode) {
    TBarcodeModel& m = rig.Label.Add<TBarcodeModel>(c.ObjectName);
    m.SetKind(bc128);
    m.SetBoundsMM(50, 60, 400, 150);
    m.SetThinBar(2);
    m.SetThickBar(4);
    m.SetHumanReadable(false);
    model = &m;
  } else {
    TNumeratorModel& m = rig.Label.Add<TNumeratorModel>(c.ObjectName);
    m.SetBoundsMM(100, 50, 200, 40);
    m.SetPrinterFont(pf3);
    model = &m;
  }
  model->SetText(c.Value);
  model->SetAsk(true);
  TOutcome outcome;
  try {
    RunJob(rig.Driver, rig.Label, {2, 1}, stored, c.ProgramName);
  } catch (const EMyException& e) {
    outcome.Refused = true;
    outcome.Message = e.Message();
  }
  outcome.Lines = LineTexts(ReadFile(port));
  return outcome;
}

TEST_F(TsplInjectionTest, ValuesArePrintedLiterallyOrRefused) {
  const QString plain = QStringLiteral("^FN1Weight");
  const QList<TInjection> cases = {
      {"Quote", plain, QStringLiteral("5\" pipe"), false, QStringLiteral("PROG"),
       "TEXT 100,50,\"3\",0,1,1,\"5\\[\"] pipe\"", "FN1$=\"5\"+CHR$(34)+\" pipe\""},
      {"QuoteInABarcode", plain, QStringLiteral("A\"B"), true, QStringLiteral("PROG"),
       "BARCODE 50,60,\"128M\",150,0,0,2,4,\"!104A\\[\"]B\"", "FN1$=\"!104A\"+CHR$(34)+\"B\""},
      {"BasicKeyword", plain, QStringLiteral("EOP"), false, QStringLiteral("PROG"), "TEXT 100,50,\"3\",0,1,1,\"EOP\"",
       "FN1$=\"EOP\""},
      {"NewLineAndACommand", plain, QStringLiteral("1\r\nPRINT 9"), false, QStringLiteral("PROG"), {}, {}},
      {"NewLineInABarcode", plain, QStringLiteral("1\nPRINT 9"), true, QStringLiteral("PROG"), {}, {}},
      {"QuoteInAPrompt",
       QStringLiteral("^FN1We\"ight"),
       QStringLiteral("5"),
       false,
       QStringLiteral("PROG"),
       "TEXT 100,50,\"3\",0,1,1,\"5\"",
       {}},
      {"QuoteInAProgramName",
       plain,
       QStringLiteral("5"),
       false,
       QStringLiteral("PR\"OG"),
       "TEXT 100,50,\"3\",0,1,1,\"5\"",
       {}},
  };
  int run = 0;
  for (const TInjection& c : cases) {
    for (const bool stored : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (stored ? " stored" : " direct"));
      const QByteArray expected = stored ? c.Stored : c.Direct;
      const TOutcome outcome = RunCase(Folder + QStringLiteral("/job%1.prn").arg(++run), c, stored);
      for (const QByteArray& line : outcome.Lines) EXPECT_NE(line, "PRINT 9");
      if (expected.isEmpty()) {
        EXPECT_TRUE(outcome.Refused) << "a value that breaks its line went out";
        EXPECT_FALSE(outcome.Message.isEmpty());
        for (const QByteArray& line : outcome.Lines) {
          EXPECT_FALSE(line.startsWith("PRINT")) << "a refused job still printed";
          EXPECT_NE(line, "EOP") << "a refused program was still stored";
        }
        continue;
      }
      ASSERT_FALSE(outcome.Refused) << outcome.Message.toStdString();
      EXPECT_TRUE(outcome.Lines.contains(expected))
          << expected.toStdString() << " in " << QByteArrayList(outcome.Lines).join(" | ").toStdString();
      // The same commands as a job of a harmless value.
      TInjection harmless = c;
      harmless.Value = QStringLiteral("5");
      const TOutcome reference = RunCase(Folder + QStringLiteral("/job%1.prn").arg(++run), harmless, stored);
      EXPECT_EQ(outcome.Lines.size(), reference.Lines.size());
      EXPECT_TRUE(outcome.Lines.contains(stored ? "EOP" : "PRINT 2,1"));
    }
  }
}

// A value refused inside a program for printer memory is found before DOWNLOAD goes out: a
// DOWNLOAD without its EOP would make the printer store the next job as part of the program.
TEST_F(TsplInjectionTest, AValueRefusedInAStoredProgramSendsNothing) {
  const TInjection text{"", QStringLiteral("Weight"), QStringLiteral("1\r\nPRINT 9"), false, QStringLiteral("PROG"), {},
                        {}};
  const TInjection barcode{"", QStringLiteral("Code"), QStringLiteral("1\nPRINT 9"), true, QStringLiteral("PROG"), {},
                           {}};
  int run = 0;
  for (const TInjection& c : {text, barcode}) {
    SCOPED_TRACE(c.Barcode ? "barcode" : "text");
    const TOutcome outcome = RunCase(Folder + QStringLiteral("/refused%1.prn").arg(++run), c, true);
    EXPECT_TRUE(outcome.Refused);
    EXPECT_TRUE(outcome.Message.contains(c.ObjectName)) << outcome.Message.toStdString();
    EXPECT_TRUE(outcome.Lines.isEmpty()) << QByteArrayList(outcome.Lines).join(" | ").toStdString();
  }
}

TEST_F(TsplInjectionTest, ABrokenStoreNameIsRefusedBeforeAnythingIsSent) {
  const TInjection prompt{"", QStringLiteral("^FN1A\x01"), QStringLiteral("5"), false, QStringLiteral("PROG"), {}, {}};
  const TInjection program{"", QStringLiteral("^FN1A"), QStringLiteral("5"), false, QStringLiteral("P\rQ"), {}, {}};
  for (const TInjection& c : {prompt, program}) {
    const QString port = Folder + QStringLiteral("/%1.prn").arg(c.ProgramName == QLatin1String("PROG") ? 1 : 2);
    const TOutcome outcome = RunCase(port, c, true);
    EXPECT_TRUE(outcome.Refused);
    EXPECT_TRUE(outcome.Lines.isEmpty());
  }
}

}  // namespace

}  // namespace TsplTest
