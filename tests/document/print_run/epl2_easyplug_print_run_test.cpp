// EPL2 and Easy Plug labels through the print run: counters printed by the program one label
// at a time, copies reaching the print command, counters over columns, and values that would
// break a command printed as text or refused before anything of the label is printed.
#include "print_run_support.h"

#include <QImageWriter>
#include <QMap>
#include <optional>

#include "base/my_exception.h"
#include "model/picture/bitmap_picture_model.h"
#include "printers/epl2_easyplug/job_parsers.h"
#include "printers/drivers/easyplug/easyplug_printer.h"
#include "printers/drivers/epl2/epl2_printer.h"
#include "printers/support/pcx_reading.h"

namespace PrintRunTest {
namespace {

class Epl2EasyPlugPrintRun : public PrintRunFixture {
 protected:
  // Prints; an error of the run comes back as its message, the port closed either way.
  QString PrintCatching(TThermalLabel& label, TPrintRequest request) {
    QFile::remove(Port);
    TPrintRun run(label);
    run.SetQuestionHandler([](const TMessageFormRequest&) { return 1; });
    run.CheckSomeThings();
    label.ThPrinter()->OpenPort();
    QString error;
    try {
      EXPECT_EQ(run.Print(request), prDone);
    } catch (const EMyException& e) {
      error = e.Message();
    }
    label.ThPrinter()->ClosePort();
    return error;
  }
};

// The quoted values of the job's A lines.
QStringList Epl2TextValues(const QByteArray& job) {
  QStringList values;
  for (const QByteArray& line : job.split('\n'))
    if (line.startsWith('A')) values << QString::fromLatin1(line.mid(line.indexOf('"')));
  return values;
}

QList<QByteArray> Epl2PrintLines(const QByteArray& job) {
  QList<QByteArray> lines;
  for (const QByteArray& line : job.split('\n'))
    if (line.startsWith('P')) lines << line;
  return lines;
}

// The values of the job's #YT commands (after the last "/").
QStringList EasyPlugTextValues(const QByteArray& job) {
  QStringList values;
  for (const QByteArray& command : job.split('#'))
    if (command.startsWith("YT")) values << QString::fromLatin1(command.mid(command.lastIndexOf('/') + 1));
  return values;
}

// A database run sends the picture every label shares once per column, ahead of its first
// label, and the labels recall it by name; each row used to upload it afresh for each of
// its columns. The records' own values still go with their labels.
TEST_F(Epl2EasyPlugPrintRun, Epl2DatabaseRunUploadsASharedPictureOnce) {
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::black);
  const QString picture = Folder + QStringLiteral("/logo.png");
  ASSERT_TRUE(QImageWriter(picture, "png").write(logo));
  QByteArray csv = "Name\r\n";
  for (int i = 1; i <= 4; ++i) csv += "item" + QByteArray::number(i) + "\r\n";
  WriteText(Folder + QStringLiteral("/items.csv"), csv);

  auto label = OpenFor<TAveryEltronsPrinters>(
      pmAveryAP24, LabelXml({Text(0, "Name", "stored", QStringLiteral("<Field>Name</Field>"))}, 2));
  auto model = std::make_unique<TBitmapPictureModel>(label.get(), picture);
  model->SetObjectName(QStringLiteral("Logo"));
  model->SetBoundsMM(200, 150, 50, 50);
  label->AddModel(std::move(model));
  ASSERT_TRUE(label->Bind(Folder + QStringLiteral("/items.csv"), QStringLiteral("items.csv")));
  label->ThPrinter()->JobOptions().SendBitmaps = true;

  EXPECT_EQ(PrintCatching(*label, Request(1, 1, rrAll)), QString());
  const QByteArray job = ReadBytes(Port);
  QMap<QByteArray, int> uploads;
  int placed = 0, cleared = 0;
  for (const Epl2EasyPlugTest::TEpl2Command& command : Epl2EasyPlugTest::SplitEpl2Job(job)) {
    if (command.Line.startsWith("GM")) ++uploads[command.Line.split('"').value(1)];
    placed += command.Line.startsWith("GG");
    cleared += command.Line == "GK\"*\"";
  }
  EXPECT_EQ(uploads.size(), 2) << job.toStdString();  // one name per column
  for (auto it = uploads.cbegin(); it != uploads.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
  EXPECT_EQ(placed, 4);
  EXPECT_LE(cleared, 1);
  EXPECT_EQ(Epl2TextValues(job), (QStringList{"\"item1\"", "\"item2\"", "\"item3\"", "\"item4\""}));
  EXPECT_EQ(Epl2PrintLines(job).size(), 2);
}

// A picture a formula sets for each record (the label's formula, or another object's) is no
// graphic every label shares: each label uploads the picture its own record chose, read back
// by netpbm, where the stored picture used to go once ahead of the records and print on all.
TEST_F(Epl2EasyPlugPrintRun, Epl2DatabaseRunSendsThePictureAFormulaSetsWithEachLabel) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  const auto picture = [&](const QString& name, QColor colour) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    if (name == "stored")
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) image.setPixelColor(x, y, Qt::black);  // half black
    const QString file = Folder + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(QImageWriter(file, "png").write(image));
    return file;
  };
  const QString stored = picture("stored", Qt::white);
  picture("item1", Qt::black);
  picture("item2", Qt::white);
  picture("item3", Qt::black);
  WriteText(Folder + QStringLiteral("/items.csv"), "Name\r\nitem1\r\nitem2\r\nitem3\r\n");
  const QString setLogo = QStringLiteral("SETCOMPVAL('Logo', '%1/' @ GETCOMPVAL('Name') @ '.png')").arg(Folder);

  struct TCase {
    const char* Name;
    QString LabelSettings, FormulaObject;
  };
  const TCase cases[] = {
      {"the label's formula",
       QStringLiteral("<Parser>1</Parser><ValueDefinition>%1</ValueDefinition>").arg(setLogo),
       {}},
      {"another object's formula",
       {},
       Text(1, "Setter", "x",
            QStringLiteral("<Parser>1</Parser><ValueDefinition>%1 @ 'x'</ValueDefinition>").arg(setLogo))},
  };
  for (const TCase& c : cases) {
    QStringList components{Text(0, "Name", "stored", QStringLiteral("<Field>Name</Field>"))};
    if (!c.FormulaObject.isEmpty()) components << c.FormulaObject;
    auto label = OpenFor<TAveryEltronsPrinters>(pmAveryAP24, LabelXml(components, 1, c.LabelSettings));
    auto model = std::make_unique<TBitmapPictureModel>(label.get(), stored);
    model->SetObjectName(QStringLiteral("Logo"));
    model->SetBoundsMM(200, 150, 50, 50);
    label->AddModel(std::move(model));
    ASSERT_TRUE(label->Bind(Folder + QStringLiteral("/items.csv"), QStringLiteral("items.csv"))) << c.Name;
    label->ThPrinter()->JobOptions().SendBitmaps = true;

    EXPECT_EQ(PrintCatching(*label, Request(1, 1, rrAll)), QString()) << c.Name;
    const QByteArray job = ReadBytes(Port);
    // The share of dark dots of the picture each label uploaded since the last label's P.
    QList<double> printed;
    std::optional<double> uploaded;
    for (const Epl2EasyPlugTest::TEpl2Command& command : Epl2EasyPlugTest::SplitEpl2Job(job)) {
      if (command.Line.startsWith("GM")) {
        const QImage image = DriverTest::Pcxtoppm(command.Pcx);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        uploaded = double(dark) / std::max(1, int(image.width() * image.height()));
      } else if (command.Line.startsWith('P')) {
        printed << uploaded.value_or(-1);
        uploaded.reset();
      }
    }
    ASSERT_EQ(printed.size(), 3) << c.Name << "\n" << job.toStdString();
    EXPECT_GT(printed[0], 0.95) << c.Name << ": item1 is black";
    EXPECT_GE(printed[1], 0.0) << c.Name << ": item2 uploaded no picture";
    EXPECT_LT(printed[1], 0.05) << c.Name << ": item2 is white";
    EXPECT_GT(printed[2], 0.95) << c.Name << ": item3 is black";
  }
}

// The printer does not count: every label of a counter goes on its own, each copy with it.
TEST_F(Epl2EasyPlugPrintRun, Epl2CounterPrintsEachValue) {
  auto label = OpenFor<TAveryEltronsPrinters>(pmAveryAP24, LabelXml({Counter(0, "Serial", "001", false)}));
  label->FPrintCopies = 2;  // as the print dialog leaves it
  EXPECT_EQ(PrintCatching(*label, Request(3, 2)), QString());
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(Epl2TextValues(job), (QStringList{"\"001\"", "\"001\"", "\"002\"", "\"002\"", "\"003\"", "\"003\""}))
      << job.toStdString();
  EXPECT_EQ(Epl2PrintLines(job).size(), 6) << job.toStdString();
}

TEST_F(Epl2EasyPlugPrintRun, Epl2CopiesReachThePrintCommand) {
  auto label = OpenFor<TAveryEltronsPrinters>(pmAveryAP24, LabelXml({Text(0, "Name", "plain")}));
  label->FPrintCopies = 2;
  EXPECT_EQ(PrintCatching(*label, Request(3, 2)), QString());
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(Epl2PrintLines(job), QList<QByteArray>{"P3,2"}) << job.toStdString();
}

TEST_F(Epl2EasyPlugPrintRun, EasyPlugCopiesMultiplyTheQuantity) {
  auto label = OpenFor<TAverysPrinters>(pmAveryAP7t200, LabelXml({Text(0, "Name", "plain")}));
  EXPECT_EQ(PrintCatching(*label, Request(3, 2)), QString());
  const QByteArray job = ReadBytes(Port);
  EXPECT_TRUE(job.endsWith("#Q6#G")) << job.toStdString();
}

TEST_F(Epl2EasyPlugPrintRun, EasyPlugCounterCopiesGoOneByOne) {
  auto label = OpenFor<TAverysPrinters>(pmAveryAP7t200, LabelXml({Counter(0, "Serial", "001", false)}));
  label->FPrintCopies = 2;  // as the print dialog leaves it
  EXPECT_EQ(PrintCatching(*label, Request(2, 2)), QString());
  const QByteArray job = ReadBytes(Port);
  // Both copies of a label show its value: the printer is never asked to count through copies.
  EXPECT_EQ(job.count("#Q1#G"), 4) << job.toStdString();
  EXPECT_EQ(EasyPlugTextValues(job), (QStringList{"001", "001", "002", "002"})) << job.toStdString();
}

TEST_F(Epl2EasyPlugPrintRun, EasyPlugColumnsCountOnFromColumnToColumn) {
  auto label = OpenFor<TAverysPrinters>(pmAveryAP7t200, LabelXml({Counter(0, "Serial", "001", false)}, 3));
  EXPECT_EQ(PrintCatching(*label, Request(3)), QString());
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(EasyPlugTextValues(job), (QStringList{"001", "002", "003"})) << job.toStdString();
}

TEST_F(Epl2EasyPlugPrintRun, ValuesThatWouldBreakACommandAreTextOrRefused) {
  struct TCase {
    const char* Name;
    bool Epl2;
    QString Value;
    QByteArray Sent;  // the value as the command carries it; empty: refused
  };
  const TCase cases[] = {
      {"Epl2Quote", true, QStringLiteral("a\"P9"), "\"a\\\"P9\""},
      {"Epl2Backslash", true, QStringLiteral("a\\"), "\"a\\\\\""},
      {"Epl2LineFeed", true, QStringLiteral("a\nP9"), {}},
      {"Epl2Hash", true, QStringLiteral("a#Q9"), "\"a#Q9\""},
      {"EasyPlugQuote", false, QStringLiteral("a\"b"), "/1/a\"b#G"},
      {"EasyPlugHash", false, QStringLiteral("a#Q9#G"), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray xml = LabelXml({Text(0, "Name", "x")});
    auto label =
        c.Epl2 ? OpenFor<TAveryEltronsPrinters>(pmAveryAP24, xml) : OpenFor<TAverysPrinters>(pmAveryAP7t200, xml);
    label->GetModel(QStringLiteral("Name"))->SetText(c.Value);
    const QString error = PrintCatching(*label, Request(1));
    const QByteArray job = ReadBytes(Port);
    if (c.Sent.isEmpty()) {
      EXPECT_TRUE(error.contains(QStringLiteral("Name"))) << error.toStdString();
      // Nothing of the label prints and nothing counts it as printed.
      EXPECT_FALSE(job.contains(c.Epl2 ? "\nP" : "#Q")) << job.toStdString();
    } else {
      EXPECT_EQ(error, QString());
      EXPECT_TRUE(job.contains(c.Sent)) << job.toStdString();
      EXPECT_TRUE(c.Epl2 ? job.endsWith("\nP1\n") : job.endsWith("#Q1#G")) << job.toStdString();
    }
  }
}

}  // namespace
}  // namespace PrintRunTest
