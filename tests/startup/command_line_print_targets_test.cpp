// Printing from the command line to the other targets a calling script uses: the system
// printer writing a PDF, a TCP printer fed a whole parameter file with the add-on offset only
// on its last job, a label bound to a SQLite database, and, on a real X server, a print that
// never maps a window.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <cstring>

#include "app/registry_settings.h"
#include "barcodes/support/zxing_decode_picture.h"
#include "support/command_line_job.h"
#include "support/loopback_printer.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/virtual_display.h"
#include "support/test_files.h"

namespace {

constexpr int kZebraAsDefined = 80;  // the model a label of kZebra maps to on loading

class CommandLinePrintTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-cmdtargets");
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
  }

  // The program INI: parameter 1 fills Name, 2 fills Code; one defined printer.
  void WriteIni(const QString& printerSection) const {
    WriteAll(Root + "/program/Verolant.ini", ("[Parameters]\r\n1=Name\r\n2=Code\r\n" + printerSection).toUtf8());
  }

  using TRun = TestEnv::TProgramRun;
  // Starts the program as a script would; `whileRunning` is called until it ends.
  TRun Run(const QStringList& arguments, const QString& port, const QString& display = {},
           const std::function<void()>& whileRunning = {}) const {
    return TestEnv::RunProgram(arguments, TestEnv::CommandLineEnvironment(Root, port, display), Root, 30000,
                               whileRunning);
  }

  QString Root;
};

TEST_F(CommandLinePrintTargets, TheSystemPrinterWritesAPdfBesideTheLabel) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) are missing: scripts/deps.sh installs them";
  WriteIni("[PrinterOptions_001]\r\nName=Office\r\nModel=23\r\nPortName=SYSTEM\r\nDriverName=PDF\r\n");
  WriteAll(Root + "/label.xml", LabelXml(kSystemPrinter));
  const TRun run = Run({Root + "/label.xml;D;2;Hello;PDF-42"}, QStringLiteral("SYSTEM"));
  ASSERT_TRUE(run.Finished);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QStringList pdfs = QDir(Root).entryList({"*_label.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString();
  const QString pdf = Root + "/" + pdfs.first();

  // poppler reads the document: one page per label, each with the barcode parameter 2 filled.
  QProcess info;
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished(20000));
  EXPECT_TRUE(QString::fromLatin1(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2\\b")));
  QProcess render;
  render.start("pdftoppm", {"-r", "203", "-png", pdf, Root + "/page"});
  ASSERT_TRUE(render.waitForFinished(30000));
  const QStringList pages = QDir(Root).entryList({"page*.png"}, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 2);
  for (const QString& page : pages) {
    const auto texts = ZxDecodedTexts(QImage(Root + "/" + page));
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("PDF-42")), texts.end()) << page.toStdString();
  }
}

// Sheets of two rows of the 30 mm label: a row gap further back than the label is high would
// put the second row before the first and off the sheet, so the print is refused naming the
// gap and makes no document; a gap of exactly minus the label's height overlays the rows and
// prints every label.
TEST_F(CommandLinePrintTargets, ARowGapThatPutsLabelsOffTheSheetIsRefused) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "poppler-utils (pdfinfo) is missing: scripts/deps.sh installs it";
  WriteIni("[PrinterOptions_001]\r\nName=Office\r\nModel=23\r\nPortName=SYSTEM\r\nDriverName=PDF\r\n");
  struct TCase {
    const char* Gap;
    bool Refused;
  };
  for (const TCase& c : {TCase{"-500", true}, TCase{"-301", true}, TCase{"-300", false}}) {
    for (const QString& pdf : QDir(Root).entryList({"*_label.pdf"}, QDir::Files)) QFile::remove(Root + "/" + pdf);
    WriteAll(Root + "/label.xml",
             LabelXml(kSystemPrinter, QStringLiteral("<Rows>2</Rows><RowGap>%1</RowGap>").arg(c.Gap)));
    const TRun run = Run({Root + "/label.xml;D;4;Hello;Code"}, QStringLiteral("SYSTEM"));
    ASSERT_TRUE(run.Finished) << c.Gap;
    const QStringList pdfs = QDir(Root).entryList({"*_label.pdf"}, QDir::Files);
    if (c.Refused) {
      EXPECT_EQ(run.ExitCode, 1) << c.Gap << ": " << run.Errors.toStdString();
      const QString gap = QString::number(QByteArray(c.Gap).toInt() / 10.0, 'f', 1);
      EXPECT_TRUE(run.Errors.contains("Distance between rows (" + gap + " mm)") && run.Errors.contains("-30.0 mm"))
          << run.Errors.toStdString();
      EXPECT_TRUE(pdfs.isEmpty()) << pdfs.join(' ').toStdString();
      continue;
    }
    EXPECT_EQ(run.ExitCode, 0) << c.Gap << ": " << run.Errors.toStdString();
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString();
    QProcess info;
    info.start("pdfinfo", {Root + "/" + pdfs.first()});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString facts = QString::fromLatin1(info.readAllStandardOutput());
    // Two sheets of two labels, each sheet one label high (pdfinfo gives points: 30 mm = 85 pt).
    EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+2\\b"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QRegularExpression("Page size:\\s+[0-9.]+ x 8[45](\\.[0-9]+)? pts")))
        << facts.toStdString();
  }
}

// Lines print faster than the millisecond that names a PDF file: one document holds every
// line's label, none is lost to a file of the same name.
TEST_F(CommandLinePrintTargets, AParameterFileToThePdfPrinterMakesOneDocumentOfAllItsLines) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "poppler-utils (pdfinfo) is missing: scripts/deps.sh installs it";
  WriteIni("[PrinterOptions_001]\r\nName=Office\r\nModel=23\r\nPortName=SYSTEM\r\nDriverName=PDF\r\n");
  WriteAll(Root + "/label.xml", LabelXml(kSystemPrinter));
  QByteArray lines;
  for (int i = 0; i < 40; ++i) lines += "D;1;name" + QByteArray::number(i) + ";C-" + QByteArray::number(i) + "\r\n";
  WriteAll(Root + "/label.par", lines);
  const TRun run = Run({Root + "/label.xml"}, QStringLiteral("SYSTEM"));
  ASSERT_TRUE(run.Finished);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QStringList pdfs = QDir(Root).entryList({"*_label.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString();
  QProcess info;
  info.start("pdfinfo", {Root + "/" + pdfs.first()});
  ASSERT_TRUE(info.waitForFinished(20000));
  const QString facts = QString::fromLatin1(info.readAllStandardOutput());
  EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+40\\b"))) << facts.toStdString();
}

TEST_F(CommandLinePrintTargets, AParameterFileToATcpPrinterGivesTheAddOnOffsetOnlyToItsLastJob) {
  TLoopbackPrinter printer;
  ASSERT_FALSE(printer.Port.isEmpty());
  WriteIni(QString());
  WriteAll(Root + "/label.xml", LabelXml(kZebra));
  WriteAll(Root + "/label.par", "D;1;one\r\nD;2;two\r\nD;3;three\r\n");
  printer.Receive(3);
  const TRun run = Run({Root + "/label.xml"}, printer.Port);
  const QByteArray job = printer.Take();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const auto formats = Formats(job);
  ASSERT_EQ(formats.size(), 3u) << job.constData();
  const char* values[] = {"one", "two", "three"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(formats[i].Data.contains(values[i])) << i;
    EXPECT_EQ(formats[i].Pq, QString::number(i + 1)) << i;
    // Only the last job leaves the printer's add-on offset in force.
    EXPECT_EQ(formats[i].WithoutAddOn, i < 2) << i;
  }
}

// The add-on a print mode command names reaches the job: the label's own when its printer
// shift is off, else the defined printer's (a label without the element has the shift on).
TEST_F(CommandLinePrintTargets, ACommandLinePrintSendsTheAddOnOfTheLabelOrOfItsPrinter) {
  const struct {
    const char* Case;
    const char* LabelSettings;
    const char* PrinterAddOn;  // CurrentOffsetType of the one defined printer; none without
    const char* Mode;
    int DefinedModel;  // the model number stored with the defined printer
  } cases[] = {
      {"the label's cutter", "<AddOn>1</AddOn><PrinterShift>0</PrinterShift>", nullptr, "^MMC", kZebraAsDefined},
      {"the label's peeler", "<AddOn>2</AddOn><PrinterShift>0</PrinterShift>", nullptr, "^MMP", kZebraAsDefined},
      {"the printer's cutter", "<PrinterName>Cutter</PrinterName>", "1", "^MMC", kZebraAsDefined},
      {"the printer's cutter over the label's tear-off", "<AddOn>3</AddOn><PrinterName>Cutter</PrinterName>", "1",
       "^MMC", kZebraAsDefined},
      // Found by its model and port: the label names no printer.
      {"the printer's cutter by model and port", "<AddOn>3</AddOn>", "1", "^MMC", kZebraAsDefined},
      // A printer stored with the model number the label's is mapped from is mapped alike.
      {"the printer's cutter stored with the old model number", "<AddOn>3</AddOn>", "1", "^MMC", kZebra},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TLoopbackPrinter printer;
    ASSERT_FALSE(printer.Port.isEmpty());
    WriteIni(c.PrinterAddOn ? QStringLiteral("[PrinterOptions_001]\r\nName=Cutter\r\nModel=%1\r\nPortName=%2\r\n"
                                             "CurrentOffsetType=%3\r\n")
                                  .arg(c.DefinedModel)
                                  .arg(printer.Port, QLatin1String(c.PrinterAddOn))
                            : QString());
    WriteAll(Root + "/label.xml", LabelXml(kZebra, QLatin1String(c.LabelSettings)));
    printer.Receive(1);
    const TRun run = Run({Root + "/label.xml;D;2;Hello"}, printer.Port);
    const QByteArray job = printer.Take();
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(job.contains(c.Mode)) << job.constData();
    EXPECT_FALSE(job.contains("^MMT")) << job.constData();
  }
}

// VLOPORTNAME points the print at its port also when the label names a defined printer that
// has a port of its own; the defined printer keeps its port.
TEST_F(CommandLinePrintTargets, VloPortNameWinsOverThePortOfTheDefinedPrinter) {
  TLoopbackPrinter printer;
  ASSERT_FALSE(printer.Port.isEmpty());
  const QString elsewhere = Root + "/elsewhere.prn";
  WriteIni(QStringLiteral("[PrinterOptions_001]\r\nName=Shelf\r\nModel=%1\r\nPortName=%2\r\n")
               .arg(kZebraAsDefined)
               .arg(elsewhere));
  WriteAll(Root + "/label.xml", LabelXml(kZebra, QStringLiteral("<PrinterName>Shelf</PrinterName>")));
  printer.Receive(1);
  const TRun run = Run({Root + "/label.xml;D;2;Hello"}, printer.Port);
  const QByteArray job = printer.Take();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const auto formats = Formats(job);
  ASSERT_EQ(formats.size(), 1u) << job.constData();
  EXPECT_TRUE(formats[0].Data.contains("Hello"));
  EXPECT_FALSE(QFileInfo::exists(elsewhere));
  EXPECT_TRUE(ReadAll(Root + "/program/Verolant.ini").contains(("PortName=" + elsewhere).toUtf8()));
}

TEST_F(CommandLinePrintTargets, ALabelBoundToASQLiteFilePrintsItsCurrentRecord) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cmdtargets-items");
    db.setDatabaseName(Root + "/items.db");
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("CREATE TABLE items (Name TEXT, Code TEXT)"));
    ASSERT_TRUE(query.exec("INSERT INTO items VALUES ('alpha', 'A-100'), ('beta', 'B-200')"));
    db.close();
  }
  QSqlDatabase::removeDatabase("cmdtargets-items");
  WriteIni(QString());
  WriteAll(Root + "/bound.xml",
           LabelXml(kZebra,
                    QStringLiteral("<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items</AccessTableName>")
                        .arg(Root + "/items.db"),
                    QStringLiteral("Name")));
  const TRun run = Run({Root + "/bound.xml;D;2"}, Root + "/job.prn");
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const auto formats = Formats(ReadAll(Root + "/job.prn"));
  ASSERT_FALSE(formats.empty());
  int printed = 0;
  for (const TFormat& f : formats) {
    EXPECT_TRUE(f.Data.contains("alpha")) << f.Data.join('|').toStdString();
    EXPECT_FALSE(f.Data.contains("beta"));
    printed += f.Pq.toInt();
  }
  EXPECT_EQ(printed, 2);
}

// The windows of the display that are mapped (viewable), as xwininfo lists them.
QStringList MappedWindows(const QString& display) {
  QProcess tree;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  tree.setProcessEnvironment(env);
  tree.start("xwininfo", {"-root", "-tree"});
  if (!tree.waitForFinished(5000)) return {};
  QStringList mapped;
  static const QRegularExpression window(QStringLiteral(R"(^\s+(0x[0-9a-f]+) (.*)$)"));
  for (const QString& line : QString::fromLocal8Bit(tree.readAllStandardOutput()).split('\n')) {
    const auto m = window.match(line);
    if (!m.hasMatch()) continue;
    QProcess one;
    one.setProcessEnvironment(env);
    one.start("xwininfo", {"-id", m.captured(1)});
    if (one.waitForFinished(5000) && one.readAllStandardOutput().contains("IsViewable")) mapped << m.captured(2);
  }
  return mapped;
}

TEST_F(CommandLinePrintTargets, OnARealDisplayACommandLinePrintMapsNoWindow) {
  for (const char* tool : {"Xvfb", "xwininfo"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb and x11-utils";
  TVirtualDisplay display;
  if (display.Display.isEmpty()) GTEST_SKIP() << "Xvfb could not start a display";
  WriteIni(QString());
  WriteAll(Root + "/label.xml", LabelXml(kZebra));
  // Enough lines that the run lasts while the display is looked at.
  QByteArray lines;
  for (int i = 0; i < 150; ++i) lines += "D;1;value" + QByteArray::number(i) + "\r\n";
  WriteAll(Root + "/label.par", lines);
  int looks = 0;
  QStringList seen;
  const TRun run = Run({Root + "/label.xml"}, Root + "/job.prn", display.Display, [&] {
    ++looks;
    seen << MappedWindows(display.Display);
  });
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_GT(looks, 0);
  EXPECT_TRUE(seen.isEmpty()) << seen.join('\n').toStdString();
  EXPECT_EQ(Formats(ReadAll(Root + "/job.prn")).size(), 150u);
}

// Every window mapped on the display, as the X server reports it to a listener on the root
// window (xev): unlike a look at the window tree, it misses none, however short the run.
class TMapWatcher {
 public:
  explicit TMapWatcher(const QString& display) : FDisplay(display) {
    FListener.start("xev", {"-display", display, "-root", "-event", "substructure"});
    if (!FListener.waitForStarted(5000)) return;
    // A window of our own, mapped and seen, proves the listener hears the server. The listener
    // may not have chosen its events yet when the first one maps: map another until one is heard.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !FOutput.contains("MapNotify")) {
      QProcess probe;
      probe.start("xev", {"-display", display});
      QDeadlineTimer round(1500);
      while (!round.hasExpired() && !FOutput.contains("MapNotify")) {
        FListener.waitForReadyRead(100);
        FOutput += FListener.readAllStandardOutput();
      }
      probe.kill();
      probe.waitForFinished(5000);
    }
    Listening = FOutput.contains("MapNotify");
  }
  ~TMapWatcher() {
    FListener.kill();
    FListener.waitForFinished(5000);
  }
  // The MapNotify lines the server sent since the last call.
  QStringList NewMaps() {
    // The probe's own unmapping may still be on its way: let the server's queue drain.
    QThread::msleep(200);
    FListener.waitForReadyRead(200);
    FOutput += FListener.readAllStandardOutput();
    QStringList maps;
    for (const QByteArray& line : FOutput.mid(FSeen).split('\n'))
      if (line.startsWith("MapNotify")) maps << QString::fromLatin1(line);
    FSeen = FOutput.size();
    return maps;
  }
  bool Listening = false;

 private:
  QString FDisplay;
  QProcess FListener;
  QByteArray FOutput;
  qsizetype FSeen = 0;
};

TEST_F(CommandLinePrintTargets, ARecordPrintedOnARealDisplayToAFileOrATcpPrinterMapsNoWindowAtAll) {
  for (const char* tool : {"Xvfb", "xev"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb and x11-utils";
  TVirtualDisplay display;
  if (display.Display.isEmpty()) GTEST_SKIP() << "Xvfb could not start a display";
  TMapWatcher watcher(display.Display);
  ASSERT_TRUE(watcher.Listening) << "xev heard no window on the display";
  watcher.NewMaps();
  WriteIni(QString());
  WriteAll(Root + "/label.xml", LabelXml(kZebra));

  const TRun toFile = Run({Root + "/label.xml;D;3;Hello"}, Root + "/job.prn", display.Display);
  ASSERT_TRUE(toFile.Finished);
  EXPECT_EQ(toFile.ExitCode, 0) << toFile.Errors.toStdString();
  auto formats = Formats(ReadAll(Root + "/job.prn"));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].Pq, "3");
  EXPECT_TRUE(formats[0].Data.contains("Hello"));
  EXPECT_EQ(watcher.NewMaps(), QStringList());

  TLoopbackPrinter printer;
  ASSERT_FALSE(printer.Port.isEmpty());
  printer.Receive(1);
  const TRun toTcp = Run({Root + "/label.xml;D;3;Hello"}, printer.Port, display.Display);
  const QByteArray job = printer.Take();
  ASSERT_TRUE(toTcp.Finished);
  EXPECT_EQ(toTcp.ExitCode, 0) << toTcp.Errors.toStdString();
  formats = Formats(job);
  ASSERT_EQ(formats.size(), 1u) << job.constData();
  EXPECT_EQ(formats[0].Pq, "3");
  EXPECT_TRUE(formats[0].Data.contains("Hello"));
  EXPECT_EQ(watcher.NewMaps(), QStringList());

  // The watcher does see a window the program maps: a designer started on a label.
  QProcess designer;
  QProcessEnvironment env = TestEnv::ProgramEnvironment(Root);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display.Display);
  env.insert("VEROLANT_QUIT_WHEN_SHOWN", "1");
  designer.setProcessEnvironment(env);
  designer.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml"});
  EXPECT_TRUE(designer.waitForFinished(30000)) << designer.readAllStandardError().constData();
  if (designer.state() != QProcess::NotRunning) designer.kill(), designer.waitForFinished(5000);
  EXPECT_FALSE(watcher.NewMaps().isEmpty());
}

}  // namespace
