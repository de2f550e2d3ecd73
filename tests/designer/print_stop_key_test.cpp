// Escape typed in the label window while it prints, with the real keyboard on a private X
// server: the print stops after the label in progress, the counter the label file keeps stands
// right after the last label that went out, the print says how many labels printed and the
// label's log holds those, and the next print is not stopped by that Escape; typed through the
// program's own print dialog and message boxes, the print after a stop sends, counts and logs
// the labels the printer takes.
// A key typed before it (Delete, with an object of the label selected) does nothing there, and a
// press of the print button that comes in the middle of a print prints after it, and so does a
// printing user's action after the print before, and Ctrl+P typed into the wait for another
// station's print. A stop in the wait for a CUPS server that never answers ends the print at
// once, with nothing printed.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "document/thermal_label.h"
#include "document/print_run/shared_file_lock.h"
#include "document/scales/modem_lines.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/ports/tcp_port.h"
#include "printers/printer_models.h"
#include "support/designer_test_env.h"
#include "support/object_text_log.h"
#include "support/lock_holder.h"
#include "support/loopback_listener.h"
#include "support/print_dialog_script.h"
#include "support/real_pointer.h"
#include "support/scoped_cups_server.h"
#include "support/scripted_cups_server.h"
#include "support/serve_events.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/zpl_serials.h"

namespace {

// A label whose counter Serial the file keeps, and a barcode made of it ("P-" and the number),
// which sends the labels one by one.
QByteArray CountedLabelXml() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><Components><Count>2</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Serial</ObjectName><Text>000001</Text><Font>2</Font>"
             "<IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero><SaveValue>1</SaveValue>"
             "<CounterSaveBeforePrint>1</CounterSaveBeforePrint></Component>"
             "<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>400</WidthMM>"
             "<HeightMM>100</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>x</Text>"
             "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable></Component>"
             "</Components></Verolant>")
      .toUtf8();
}

void MakeCodeFollowSerial(TThermalLabel& label) {
  IThObjectModel* serial = label.GetModel(QStringLiteral("Serial"));
  IThObjectModel* code = label.GetModel(QStringLiteral("Code"));
  ASSERT_TRUE(serial && code);
  code->SetLink(true);
  code->Sources().Clear();
  code->Sources().Add(QStringLiteral("Serial"));
  code->Separators().Clear();
  code->Separators().Add(QStringLiteral("P-"));
  serial->Clients().Add(QStringLiteral("Code"));
  label.UpdateValues(true);
}

// The counter's value as the label file keeps it.
QByteArray StopKeySerialText(int serial) {
  return QStringLiteral("<Text>%1</Text>").arg(serial, 6, 10, QLatin1Char('0')).toUtf8();
}

// The label's own log of the counter's value, a line a label, in serials.log beside the label
// file: the log's path.
QString LogSerialsBesideTheLabel(TThermalLabel& label, const QString& labelFile) {
  const QString file = QFileInfo(labelFile).dir().filePath(QStringLiteral("serials.log"));
  LogObjectToTextFile(label, QStringLiteral("Serial"), file);
  return file;
}

// The log's lines as the print log holds them for labels 1 to count.
QStringList StopKeyLoggedSerials(int count) {
  QStringList lines;
  for (int serial = 1; serial <= count; ++serial) lines << QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
  return lines;
}

QStringList StopKeyLogLines(const QString& file) {
  return QString::fromLatin1(ReadAll(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The numbers of the labels in what the printer received, in order, and whether every label
// that began also ended.
struct TStopKeyLabels {
  QList<int> Numbers;
  bool AllWhole = false;
};

TStopKeyLabels StopKeyLabelsOf(const QByteArray& job) {
  TStopKeyLabels labels;
  static const QRegularExpression number(QStringLiteral(R"(\^SNP-(\d+),1,Y\^FS)"));
  const QString text = QString::fromLatin1(job);
  for (auto it = number.globalMatch(text); it.hasNext();) labels.Numbers << it.next().captured(1).toInt();
  labels.AllWhole = text.count(QStringLiteral("^XA")) == text.count(QStringLiteral("^XZ")) &&
                    text.trimmed().endsWith(QStringLiteral("^XZ"));
  return labels;
}

// A ZPL printer's count of the labels (^PQ) that arrived so far over all its connections,
// asked while they arrive.
class TLabelsArriving {
 public:
  TestEnv::TLoopbackListener::TOptions Options() {
    TestEnv::TLoopbackListener::TOptions options;
    options.Answer = [this](const QByteArray& arrived) {
      std::lock_guard lock(FMutex);
      FReceived += arrived;
      return QByteArray();
    };
    return options;
  }
  int Labels() {
    std::lock_guard lock(FMutex);
    return int(FReceived.count("^PQ"));
  }

 private:
  std::mutex FMutex;
  QByteArray FReceived;
};

// A moment one thread waits for and another brings (a printer's pause ended, its death): once
// brought, it stays.
class TMomentComes {
 public:
  void Bring() {
    {
      std::lock_guard lock(FMutex);
      FCame = true;
    }
    FChanged.notify_all();
  }
  bool Came() {
    std::lock_guard lock(FMutex);
    return FCame;
  }
  // Waits a minute at most.
  void Await() {
    std::unique_lock lock(FMutex);
    FChanged.wait_for(lock, std::chrono::seconds(60), [this] { return FCame; });
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FCame = false;
};

// Types keys with xdotool, from a thread of its own, once the printer has received the given
// number of labels: the user interface is then in the middle of the print.
class TKeysWhenPrinting {
 public:
  TKeysWhenPrinting(int afterLabels, const QStringList& keys) : FAfterLabels(afterLabels) {
    FThread = std::thread([this, keys] {
      std::unique_lock lock(FMutex);
      FChanged.wait_for(lock, std::chrono::seconds(60), [this] { return FLabels >= FAfterLabels || FEnding; });
      if (FLabels < FAfterLabels) return;
      lock.unlock();
      QProcess xdotool;
      xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
      const bool typed = xdotool.waitForFinished(30000) && xdotool.exitCode() == 0;
      lock.lock();
      FTyped = typed;
    });
  }
  ~TKeysWhenPrinting() { (void)Typed(); }
  // What the printer's connection received so far (on the listener's thread).
  void Arrived(const QByteArray& bytes) {
    {
      std::lock_guard lock(FMutex);
      FReceived += bytes;
      FLabels = int(FReceived.count("^PQ"));
    }
    FChanged.notify_all();
  }
  // Whether xdotool typed the keys, once it is done (without it, once the labels never came).
  bool Typed() {
    {
      std::lock_guard lock(FMutex);
      FEnding = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
    return FTyped;
  }

 private:
  const int FAfterLabels;
  std::mutex FMutex;
  std::condition_variable FChanged;
  QByteArray FReceived;
  int FLabels = 0;
  bool FEnding = false;
  bool FTyped = false;
  std::thread FThread;
};

void BindStopKeyZpl(TThermalLabel& label, const QString& port) {
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));
}

// The counted label written to a fresh folder and opened in the designer, its barcode made of
// the counter.
struct TCountedLabelWindow {
  QString File;
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;

  explicit TCountedLabelWindow(const char* folder) : File(TestEnv::FreshFolder(folder) + "/counted.xml") {
    WriteAll(File, CountedLabelXml());
    EXPECT_TRUE(Designer.MainForm->OpenLabel(File));
    Window = Designer.MainForm->ActiveLabel();
    if (Window) MakeCodeFollowSerial(Window->ThermalLabel());
  }
  // The main window shown and active on the display, the label window holding the focus, so
  // that keys typed reach it as a user's do.
  bool ShownWithTheFocus() {
    if (!Window || !RealPointer::ShowActive(Designer.MainForm.get())) return false;
    Window->setFocus();
    return QTest::qWaitFor([this] { return Window->hasFocus(); }, 20000);
  }
};

TEST(PrintStopKey, EscapeInTheLabelWindowStopsThePrintAfterTheLabelInProgress) {
  RUN_ON_REAL_DISPLAY();
  TCountedLabelWindow counted("print_stop_key");
  const QString& file = counted.File;
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  ASSERT_TRUE(counted.ShownWithTheFocus());
  window->AddToSelected(window->ObjectAt(1), true);
  window->SelectionChanged();
  ASSERT_TRUE(designer.MainForm->Action("EditDeleteItem")->isEnabled());

  constexpr int kAsked = 5000;
  TUnattendedPrint answers;
  answers.Quantity = kAsked;
  QList<int> stopped;
  {
    TKeysWhenPrinting keys(20, {QStringLiteral("Delete"), QStringLiteral("Escape")});
    TestEnv::TLoopbackListener::TOptions options;
    options.Answer = [&](const QByteArray& arrived) {
      keys.Arrived(arrived);
      return QByteArray();
    };
    TestEnv::TLoopbackListener printer(options);
    ASSERT_TRUE(printer.Listening());
    BindStopKeyZpl(label, printer.PortName());
    EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Aborted);
    const TStopKeyLabels sent = StopKeyLabelsOf(printer.Received());
    EXPECT_TRUE(keys.Typed());
    EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
    ASSERT_GE(sent.Numbers.size(), 20);
    EXPECT_LT(sent.Numbers.size(), kAsked / 2) << "the print was not stopped";
    EXPECT_TRUE(sent.AllWhole);
    stopped = sent.Numbers;
  }
  EXPECT_EQ(window->ObjectCount(), 2) << "a key other than Escape ran its command in the middle of the print";
  // Every number once, in order, and the file goes on from the last one sent.
  for (int i = 0; i < stopped.size(); ++i) ASSERT_EQ(stopped[i], i + 1);
  const int next = int(stopped.size()) + 1;
  EXPECT_TRUE(ReadAll(file).contains(StopKeySerialText(next))) << ReadAll(file).constData();

  // The next print runs whole, from there.
  answers.Quantity = 3;
  TestEnv::TLoopbackListener again;
  BindStopKeyZpl(label, again.PortName());
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Printed);
  EXPECT_EQ(StopKeyLabelsOf(again.Received()).Numbers, (QList<int>{next, next + 1, next + 2}));
  EXPECT_TRUE(ReadAll(file).contains(StopKeySerialText(next + 3)));
}

// Escape while a slow printer still takes the labels the kernel holds for it: the wait for the
// printer is given up at once, and the message the print command shows says so and how many
// labels printed before the stop: those the counter kept in the label file moved for (the label
// the printer took a part of among them), not the labels handed to the kernel. The label's log
// holds those labels and no other.
TEST(PrintStopKey, EscapeWhileASlowPrinterTakesItsLabelsTellsTheLabelsPrinted) {
  RUN_ON_REAL_DISPLAY();
  TCountedLabelWindow counted("print_stop_key_slow");
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  ASSERT_TRUE(counted.ShownWithTheFocus());
  const QString logFile = LogSerialsBesideTheLabel(label, counted.File);

  TUnattendedPrint answers;
  answers.Quantity = 5000;
  designer.MainForm->Printing().SetQuestions(std::make_unique<TGivenPrintAnswers>(answers));
  QString portName;
  QByteArray arrived;
  {
    // The printer reads three labels, then pauses (its pause key) until the connection ends.
    std::atomic<qsizetype> readBeforeThePause{-1};
    TestEnv::TLoopbackListener::TOptions options;
    options.ReceiveBuffer = 4096;
    options.WaitBeforeRead = [&](const QByteArray& received) {
      if (received.count("^XZ") < 3) return 0;
      readBeforeThePause = received.size();
      return 120000;
    };
    TestEnv::TLoopbackListener printer(options);
    ASSERT_TRUE(printer.Listening());
    portName = printer.PortName();
    BindStopKeyZpl(label, portName);
    // Escape is typed once the program handed the kernel more than the paused printer's stack
    // can take (Linux doubles SO_RCVBUF): those bytes stay unconfirmed, so the stop finds the
    // printer still taking data however fast or slowly this machine makes the labels.
    QProcess escape;
    bool escapeStarted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const TTCPPort* connection = label.ThPrinter()->Port().TCPPort();
      const qsizetype read = readBeforeThePause;
      if (read < 0 || !connection || connection->Sent() <= read + 2 * options.ReceiveBuffer) return;
      watch.stop();
      escapeStarted = true;
      escape.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    });
    watch.start(10);
    // The menu's print command, which shows what ended the print.
    designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
    watch.stop();
    // xdotool may have ended while the print let events through: it is not waited for then.
    const bool typed =
        escapeStarted && (escape.state() != QProcess::NotRunning ? escape.waitForFinished(30000)
                                                                 : escape.error() == QProcess::UnknownError);
    EXPECT_TRUE(typed && escape.exitStatus() == QProcess::NormalExit && escape.exitCode() == 0)
        << "Escape was not typed";
    arrived = printer.Received();
  }
  designer.MainForm->Printing().SetQuestions(nullptr);
  ASSERT_EQ(designer.Dialogs->Errors.size(), 1) << designer.Dialogs->Errors.join(u'\n').toStdString();
  const QString shown = designer.Dialogs->Errors.first();
  EXPECT_TRUE(shown.startsWith("The print was stopped while the printer was still taking data (" + portName + ")"))
      << shown.toStdString();
  static const QRegularExpression told(QStringLiteral("labels printed before the stop: ([0-9]+)$"));
  const auto count = told.match(shown);
  ASSERT_TRUE(count.hasMatch()) << shown.toStdString();
  const TStopKeyLabels whole = StopKeyLabelsOf(arrived.left(arrived.lastIndexOf("^XZ") + 3));
  ASSERT_GE(whole.Numbers.size(), 3);
  EXPECT_LT(whole.Numbers.size(), answers.Quantity / 2) << "the print was not stopped";
  const bool inFlight = TestEnv::ZplEndsInAPartOfALabel(arrived);
  const int printed = int(whole.Numbers.size()) + (inFlight ? 1 : 0);
  EXPECT_EQ(count.captured(1).toInt(), printed) << whole.Numbers.size() << " whole labels arrived";
  EXPECT_TRUE(ReadAll(counted.File).contains(StopKeySerialText(printed + 1))) << ReadAll(counted.File).constData();
  EXPECT_EQ(StopKeyLogLines(logFile), StopKeyLoggedSerials(printed));
}

// The program's print log goes to a MySQL server that takes the connection and never greets
// the client. Escape typed while the print waits for it ends the print within about a second of
// the key, with the message of a stopped print telling the labels printed before: each went
// out once, and the counter kept in the label file stands right after them. The connect given
// up at the stop ends by itself within a try, its connection removed.
TEST(PrintStopKey, EscapeWhileThePrintLogWaitsForItsServerStopsThePrint) {
  RUN_ON_REAL_DISPLAY();
  TCountedLabelWindow counted("print_stop_key_log_server");
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  ASSERT_TRUE(counted.ShownWithTheFocus());
  TestEnv::TLoopbackListener server;  // reads and answers nothing
  ASSERT_TRUE(server.Listening());
  TSaveToLogSettings& programLog = MyApplication()->SaveToLogSettings;
  struct TKeptProgramLog {
    TSaveToLogSettings& Settings;
    const TSaveToLogSettings Kept;
    ~TKeptProgramLog() { Settings = Kept; }
  } keptProgramLog{programLog, programLog};
  programLog.FSaveToLogEnabled = true;
  programLog.FLogToTextEnabled = false;
  programLog.FLogToDatabase = true;
  programLog.FLogDatabaseProtocol = QStringLiteral("mysql");
  programLog.FLogDatabaseConnectionString =
      QStringLiteral("Data Source=127.0.0.1;Port=%1;Initial Catalog=log;User ID=printer").arg(server.Port);
  programLog.FLogTableName = QStringLiteral("printlog");
  programLog.FSaveToLogList = {{LogElementByNameID, QStringLiteral("Serial"), {}, QStringLiteral("serial")}};
  label.FSaveToLogSettings.FUseGlobalSettings = true;

  TUnattendedPrint answers;
  answers.Quantity = 3;
  designer.MainForm->Printing().SetQuestions(std::make_unique<TGivenPrintAnswers>(answers));
  // A printer that confirms each label as it takes it (a network printer confirms its
  // connection's labels at the connection's end, after the last one).
  const QString printed = QFileInfo(counted.File).absolutePath() + "/printed.prn";
  BindStopKeyZpl(label, printed);
  // Escape once the log's client holds its connection and waits for the server's greeting.
  QProcess escape;
  bool escapeStarted = false;
  QElapsedTimer sinceEscape;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!server.Connected()) return;
    watch.stop();
    escapeStarted = true;
    sinceEscape.start();
    escape.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
  });
  watch.start(10);
  designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  const qint64 took = escapeStarted ? sinceEscape.elapsed() : -1;
  watch.stop();
  designer.MainForm->Printing().SetQuestions(nullptr);
  const bool typed =
      escapeStarted && (escape.state() != QProcess::NotRunning ? escape.waitForFinished(30000)
                                                               : escape.error() == QProcess::UnknownError);
  ASSERT_TRUE(typed && escape.exitStatus() == QProcess::NormalExit && escape.exitCode() == 0) << "Escape was not typed";
  EXPECT_LT(took, 3000) << "the log server's connect outlasted Escape";

  const TStopKeyLabels sent = StopKeyLabelsOf(ReadAll(printed));
  ASSERT_FALSE(sent.Numbers.isEmpty());
  EXPECT_LT(sent.Numbers.size(), answers.Quantity) << "the print was not stopped";
  EXPECT_TRUE(sent.AllWhole);
  for (int i = 0; i < sent.Numbers.size(); ++i) EXPECT_EQ(sent.Numbers[i], i + 1);
  QStringList shown;
  for (const TMessageBoxRequest& box : designer.Dialogs->Boxes) shown << box.Text;
  shown += designer.Dialogs->Errors;
  EXPECT_TRUE(shown.contains(
      QStringLiteral("The print was stopped; labels printed before the stop: %1").arg(sent.Numbers.size())))
      << shown.join(u'\n').toStdString();
  EXPECT_TRUE(ReadAll(counted.File).contains(StopKeySerialText(int(sent.Numbers.size()) + 1)))
      << ReadAll(counted.File).constData();
  EXPECT_TRUE(QTest::qWaitFor([] { return QSqlDatabase::connectionNames().isEmpty(); }, 10000))
      << "the connect given up at the stop did not end: " << QSqlDatabase::connectionNames().join(u' ').toStdString();
}

// Escape while a printer that reads at once takes every label sent: no failure ends the print,
// yet the print command says how many labels printed before the stop, as the command line
// does, and the label's log holds those labels.
TEST(PrintStopKey, EscapeAfterThePrinterTookEveryLabelSentTellsTheLabelsPrinted) {
  RUN_ON_REAL_DISPLAY();
  TCountedLabelWindow counted("print_stop_key_taken");
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  ASSERT_TRUE(counted.ShownWithTheFocus());
  const QString logFile = LogSerialsBesideTheLabel(label, counted.File);

  TUnattendedPrint answers;
  answers.Quantity = 5000;
  designer.MainForm->Printing().SetQuestions(std::make_unique<TGivenPrintAnswers>(answers));
  QByteArray arrived;
  {
    TKeysWhenPrinting keys(20, {QStringLiteral("Escape")});
    TestEnv::TLoopbackListener::TOptions options;
    options.Answer = [&](const QByteArray& bytes) {
      keys.Arrived(bytes);
      return QByteArray();
    };
    TestEnv::TLoopbackListener printer(options);
    ASSERT_TRUE(printer.Listening());
    BindStopKeyZpl(label, printer.PortName());
    // The menu's print command, which shows how the print ended.
    designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
    EXPECT_TRUE(keys.Typed());
    arrived = printer.Received();
  }
  designer.MainForm->Printing().SetQuestions(nullptr);
  const TStopKeyLabels sent = StopKeyLabelsOf(arrived);
  ASSERT_GE(sent.Numbers.size(), 20);
  ASSERT_LT(sent.Numbers.size(), answers.Quantity / 2) << "the print was not stopped";
  const int printed = int(sent.Numbers.size()) + (TestEnv::ZplEndsInAPartOfALabel(arrived) ? 1 : 0);
  // Told once: by the port's failure when the stop found the printer still taking data, else
  // by the print command itself.
  QStringList told = designer.Dialogs->Errors;
  for (const TMessageBoxRequest& box : designer.Dialogs->Boxes)
    if (box.Text.contains(QStringLiteral("stop"))) told << box.Text;
  ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
  static const QRegularExpression count(QStringLiteral("labels printed before the stop: ([0-9]+)"));
  const auto match = count.match(told.first());
  ASSERT_TRUE(match.hasMatch()) << told.first().toStdString();
  EXPECT_EQ(match.captured(1).toInt(), printed);
  EXPECT_TRUE(ReadAll(counted.File).contains(StopKeySerialText(printed + 1))) << ReadAll(counted.File).constData();
  EXPECT_EQ(StopKeyLogLines(logFile), StopKeyLoggedSerials(printed));
}

// However a print from the label window ends (every label sent, Escape in the window, a printer
// that dies in the middle), the window shows the counter, and the barcode made of it, at the
// number the next print goes on from, as the label file keeps it: a user who saw the number the
// print started from could set the counter back and print numbers twice.
enum class TPrintEnding { AllSent, Escape, PrinterDies };
struct TPrintEndingCase {
  const char* Name;
  TPrintEnding Ending;
};

class PrintEnding : public ::testing::TestWithParam<TPrintEndingCase> {};

TEST_P(PrintEnding, TheWindowShowsTheCounterTheNextPrintGoesOnFrom) {
  const TPrintEnding ending = GetParam().Ending;
  TCountedLabelWindow counted(GetParam().Name);
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  designer.MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.MainForm.get()));
  constexpr int kAsked = 200;
  designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*designer.Dialogs, kAsked));

  // The printer that dies takes 20 labels, stops reading, and resets the connection at its next
  // read once the program has handed the kernel more than the printer's stack can take (Linux
  // doubles SO_RCVBUF): bytes it never confirmed are lost then, so the print cannot have ended
  // cleanly before, however fast or slowly this machine makes the labels.
  std::atomic<int> labelsArrived{0};
  std::atomic<qsizetype> readBeforeThePause{-1};
  TMomentComes death;
  TestEnv::TLoopbackListener::TOptions options;
  options.ReceiveBuffer = 4096;
  options.Answer = [&](const QByteArray&) { return QByteArray(); };
  options.WaitBeforeRead = [&](const QByteArray& received) {
    if (ending != TPrintEnding::PrinterDies || received.count("^PQ") < 20) return 0;
    readBeforeThePause = received.size();
    death.Await();
    return 0;
  };
  options.ResetWhen = [&](const QByteArray& received) {
    labelsArrived = int(received.count("^PQ"));
    return death.Came();
  };
  TestEnv::TLoopbackListener printer(options);
  ASSERT_TRUE(printer.Listening());
  BindStopKeyZpl(label, printer.PortName());
  QTimer dying;
  QObject::connect(&dying, &QTimer::timeout, [&] {
    const TTCPPort* connection = label.ThPrinter()->Port().TCPPort();
    const qsizetype read = readBeforeThePause;
    if (read < 0 || !connection || connection->Sent() <= read + 2 * options.ReceiveBuffer) return;
    dying.stop();
    death.Bring();
  });
  dying.start(10);
  // The user's Escape, typed while the labels go (the print lets events through between them).
  QTimer escape;
  QObject::connect(&escape, &QTimer::timeout, [&] {
    if (ending != TPrintEnding::Escape || labelsArrived < 20) return;
    escape.stop();
    QTest::keyClick(window, Qt::Key_Escape);
  });
  escape.start(5);
  designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  escape.stop();
  dying.stop();
  const bool paused = readBeforeThePause >= 0;
  if (ending == TPrintEnding::PrinterDies) death.Bring();  // a printer still paused ends its connection

  const QList<int> sent = StopKeyLabelsOf(printer.Received()).Numbers;
  if (ending == TPrintEnding::PrinterDies) {
    ASSERT_TRUE(paused) << "the printer never took 20 labels";
  }
  ASSERT_GE(sent.size(), ending == TPrintEnding::AllSent ? kAsked : 20);
  if (ending != TPrintEnding::AllSent) {
    EXPECT_LT(sent.size(), kAsked) << "the print was not stopped";
  }
  EXPECT_EQ(designer.Dialogs->Errors.isEmpty(), ending != TPrintEnding::PrinterDies)
      << designer.Dialogs->Errors.join(u'\n').toStdString();
  // What the file keeps: after the last label sent (a printer that died may have printed the
  // one it was taking, which is not printed again).
  static const QRegularExpression kept(QStringLiteral(R"(<ObjectName>Serial</ObjectName>.*?<Text>([0-9]+)</Text>)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  const QString next = kept.match(QString::fromUtf8(ReadAll(counted.File))).captured(1);
  if (ending == TPrintEnding::PrinterDies) {
    EXPECT_GE(next.toInt(), sent.last() + 1);
  } else {
    EXPECT_EQ(next.toInt(), sent.last() + 1);
  }

  // The models the window paints, and what it shows once it has painted what waited: the same
  // as it shows painted anew.
  EXPECT_EQ(label.GetModel(QStringLiteral("Serial"))->GetText(), next);
  EXPECT_EQ(label.GetModel(QStringLiteral("Code"))->GetText(), QStringLiteral("P-") + next);
  const auto shown = [&] {
    QCoreApplication::processEvents();
    return designer.MainForm->windowHandle()->screen()->grabWindow(designer.MainForm->winId()).toImage();
  };
  const QImage before = shown();
  designer.MainForm->repaint();
  EXPECT_TRUE(before == shown()) << "the window shows an old picture of the label";
}

INSTANTIATE_TEST_SUITE_P(Designer, PrintEnding,
                         ::testing::Values(TPrintEndingCase{"all_sent", TPrintEnding::AllSent},
                                           TPrintEndingCase{"escape", TPrintEnding::Escape},
                                           TPrintEndingCase{"printer_dies", TPrintEnding::PrinterDies}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The designer's print of a label another station prints (its process holds the label file's
// lock while it takes its numbers): the wait serves the program's events (a timer runs), a
// window says what the print waits for, and its Stop ends the print at once, with nothing sent,
// no error and the counter as it was.
TEST(PrintStopKey, AWaitForAnotherStationsPrintShowsAndItsStopEndsThePrint) {
  TCountedLabelWindow counted("lock_wait_stop");
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  window->LabelSaveClick();  // the barcode made of the counter, kept as the file
  const QByteArray before = ReadAll(counted.File);
  TestEnv::TLockHolder holder(SharedFileLockName(counted.File));
  ASSERT_TRUE(holder.Locked);
  designer.MainForm->show();
  designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*designer.Dialogs, 5));
  TestEnv::TLoopbackListener printer;
  ASSERT_TRUE(printer.Listening());
  BindStopKeyZpl(window->ThermalLabel(), printer.PortName());

  int ticksWhileWaiting = 0;
  QString notice;
  QTimer userHand;
  QObject::connect(&userHand, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != "LockWaitNotice" || !modal->isVisible()) return;
    if (auto* text = modal->findChild<QLabel*>()) notice = text->text();
    if (++ticksWhileWaiting == 5) QTest::mouseClick(modal->findChild<QPushButton*>("StopBtn"), Qt::LeftButton);
  });
  userHand.start(20);
  designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  userHand.stop();
  EXPECT_GE(ticksWhileWaiting, 5);
  EXPECT_TRUE(notice.contains(counted.File)) << notice.toStdString();
  EXPECT_TRUE(notice.contains("held by process 1 on holder")) << notice.toStdString();
  EXPECT_TRUE(printer.Received().isEmpty()) << printer.Received().constData();
  EXPECT_EQ(ReadAll(counted.File), before);
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
}

// A one-by-one print beside another station: once some labels went out, the station takes the
// label file's lock, and the window's print waits for it with its notice showing. The user stops
// the print there, by the notice's Stop or by an Escape that reaches the label window: the print
// ends at once, and says, as every stop does, how many labels printed before it: those the
// printer has, which the label file's counter and the label's log follow.
enum class TStopAtLockWait { NoticeStop, EscapeInTheWindow };
struct TStopAtLockWaitCase {
  const char* Name;
  TStopAtLockWait Stop;
};

class StopAtLockWait : public ::testing::TestWithParam<TStopAtLockWaitCase> {};

TEST_P(StopAtLockWait, AStopWhileTheRunWaitsForAnotherStationTellsTheLabelsPrinted) {
  TCountedLabelWindow counted(GetParam().Name);
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  const QString logFile = LogSerialsBesideTheLabel(label, counted.File);
  designer.MainForm->show();
  designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*designer.Dialogs, 50));

  std::atomic<int> labelsArrived{0};
  TestEnv::TLoopbackListener::TOptions options;
  QByteArray arrivedSoFar;  // on the listener's thread
  options.Answer = [&](const QByteArray& bytes) {
    arrivedSoFar += bytes;
    labelsArrived = int(arrivedSoFar.count("^PQ"));
    return QByteArray();
  };
  TestEnv::TLoopbackListener printer(options);
  ASSERT_TRUE(printer.Listening());
  BindStopKeyZpl(label, printer.PortName());
  // Asked between labels: once three arrived, the station takes the lock and holds it.
  std::unique_ptr<TestEnv::TLockHolder> station;
  label.FStopRequested = [&] {
    if (!station && labelsArrived >= 3)
      station = std::make_unique<TestEnv::TLockHolder>(SharedFileLockName(counted.File));
    return false;
  };
  bool stopped = false;
  QTimer userHand;
  QObject::connect(&userHand, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (stopped || !modal || modal->objectName() != "LockWaitNotice" || !modal->isVisible()) return;
    stopped = true;
    if (GetParam().Stop == TStopAtLockWait::NoticeStop)
      QTest::mouseClick(modal->findChild<QPushButton*>("StopBtn"), Qt::LeftButton);
    else
      QTest::keyClick(window, Qt::Key_Escape);
  });
  userHand.start(20);
  designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  userHand.stop();
  label.FStopRequested = nullptr;
  ASSERT_TRUE(station && station->Locked) << "the station never took the lock";
  ASSERT_TRUE(stopped) << "the print never waited for the station";
  station.reset();

  const TStopKeyLabels sent = StopKeyLabelsOf(printer.Received());
  ASSERT_GE(sent.Numbers.size(), 3);
  EXPECT_LT(sent.Numbers.size(), 50) << "the print was not stopped";
  EXPECT_TRUE(sent.AllWhole);
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
  QStringList told;
  for (const TMessageBoxRequest& box : designer.Dialogs->Boxes) told << box.Text;
  EXPECT_EQ(told,
            QStringList{
                QStringLiteral("The print was stopped; labels printed before the stop: %1").arg(sent.Numbers.size())});
  const int printed = int(sent.Numbers.size());
  EXPECT_TRUE(ReadAll(counted.File).contains(StopKeySerialText(printed + 1))) << ReadAll(counted.File).constData();
  EXPECT_EQ(label.GetModel(QStringLiteral("Serial"))->GetText(),
            QStringLiteral("%1").arg(printed + 1, 6, 10, QLatin1Char('0')));
  EXPECT_EQ(StopKeyLogLines(logFile), StopKeyLoggedSerials(printed));
}

INSTANTIATE_TEST_SUITE_P(Designer, StopAtLockWait,
                         ::testing::Values(TStopAtLockWaitCase{"stop_at_lock_wait", TStopAtLockWait::NoticeStop},
                                           TStopAtLockWaitCase{"escape_at_lock_wait",
                                                               TStopAtLockWait::EscapeInTheWindow}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The print button's line: CTS as the test sets it; counts the polls that found it on.
class TPressableLines : public IModemLines {
 public:
  TPressableLines(std::shared_ptr<std::atomic<bool>> cts, std::shared_ptr<std::atomic<int>> onPolls)
      : FCts(std::move(cts)), FOnPolls(std::move(onPolls)) {}
  bool Open(const QString&) override { return true; }
  std::optional<bool> Cts() override {
    const bool on = FCts->load();
    if (on) ++*FOnPolls;
    return on;
  }

 private:
  std::shared_ptr<std::atomic<bool>> FCts;
  std::shared_ptr<std::atomic<int>> FOnPolls;
};

// The print lets the program's events through between labels; a press of the print button
// handed over there would print the same label on the same port in the middle of the print.
// It waits for the print instead and prints after it, going on from its numbers.
TEST(PrintStopKey, APressOfThePrintButtonDuringAPrintPrintsAfterIt) {
  TCountedLabelWindow counted("print_button_during_print");
  const QString& file = counted.File;
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->EraseSection("KestalonPrzycisk");
  ini->WriteInteger("PrintButton", "LabelsQuantity", 1);

  TLabelsArriving arriving;
  TestEnv::TLoopbackListener printer(arriving.Options());
  ASSERT_TRUE(printer.Listening());
  BindStopKeyZpl(label, printer.PortName());
  const auto labelsReceived = [&] { return arriving.Labels(); };

  auto cts = std::make_shared<std::atomic<bool>>(false);
  auto onPolls = std::make_shared<std::atomic<int>>(0);
  designer.MainForm->StartPrintButtonWatcher(
      "COM2", [cts, onPolls] { return std::make_unique<TPressableLines>(cts, onPolls); });
  ASSERT_TRUE(designer.MainForm->PrintButtonWatcher());
  // Between labels: the button goes on once some labels went; the print stops once the
  // watcher saw the press and the print let the events through many times more.
  int boundariesAfterPress = 0;
  label.FStopRequested = [&] {
    if (onPolls->load() == 0) {
      if (labelsReceived() >= 5) cts->store(true);
      return false;
    }
    return ++boundariesAfterPress > 50;
  };
  TUnattendedPrint answers;
  answers.Quantity = 5000;
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Aborted);
  label.FStopRequested = nullptr;
  const int stoppedAt = labelsReceived();
  EXPECT_LT(stoppedAt, 2500);
  ASSERT_TRUE(ServeEventsUntil([&] { return labelsReceived() > stoppedAt; }));
  designer.MainForm->StopDevices();

  // The print's labels, then the press's one, every number once.
  const TStopKeyLabels sent = StopKeyLabelsOf(printer.Received());
  EXPECT_TRUE(sent.AllWhole);
  ASSERT_EQ(sent.Numbers.size(), stoppedAt + 1);
  for (int i = 0; i < sent.Numbers.size(); ++i) ASSERT_EQ(sent.Numbers[i], i + 1);
  EXPECT_TRUE(ReadAll(file).contains(StopKeySerialText(stoppedAt + 2)));
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
}

// A printing user's action after a print (here: end the program) comes a moment after that
// print; when the next print has begun by then (a series), it waits for that print to end
// instead of coming in its middle, where the print takes no window's close and the action
// would be lost.
TEST(PrintStopKey, APrintingUsersActionAfterAPrintWaitsForTheNextPrintToEnd) {
  struct TRestoreUser {
    ~TRestoreUser() {
      MyApplication()->UserLevel = ulAdmin;
      MyApplication()->GetIniFile()->DeleteKey("Users", "AfterPrintingUserAction");
    }
  } restoreUser;
  TCountedLabelWindow counted("user_action_during_print");
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  window->LabelSaveClick();  // nothing left to ask about when the window closes
  ASSERT_FALSE(label.GetModified());
  TestEnv::TLoopbackListener printer;
  ASSERT_TRUE(printer.Listening());
  BindStopKeyZpl(label, printer.PortName());
  MyApplication()->GetIniFile()->WriteInteger("Users", "AfterPrintingUserAction", 2);
  MyApplication()->UserLevel = ulPrinter;
  designer.MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.MainForm.get()));

  designer.Dialogs->BoxAnswers.push_back(mrNo);  // the printed numbers need not be saved
  designer.MainForm->UserPrinted();
  // The print goes on well past the moment the action was due, and then stops.
  QElapsedTimer begun;
  begun.start();
  bool visibleThroughout = true;
  label.FStopRequested = [&] {
    visibleThroughout = visibleThroughout && designer.MainForm->isVisible();
    return begun.elapsed() > 300;
  };
  TUnattendedPrint answers;
  answers.Quantity = 100000;
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Aborted);
  label.FStopRequested = nullptr;
  EXPECT_TRUE(visibleThroughout);
  EXPECT_TRUE(ServeEventsUntil([&] { return !designer.MainForm->isVisible(); }, 20000));
}

}  // namespace

// The print command asked for again while a print of the same window runs (a key kept from an
// earlier print, a timer, a menu reached while the print lets events through): the second print
// never runs inside the first, sharing its printer and port. Each goes out over a connection of
// its own, in order; every number the file gives is printed once and logged once.
TEST(PrintStopKey, APrintAskedForWhileOneRunsComesAfterIt) {
  TCountedLabelWindow counted("print_asked_during_print");
  TDesignerUnderTest& designer = counted.Designer;
  TMDIChild* window = counted.Window;
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  const QString logFile = LogSerialsBesideTheLabel(label, counted.File);

  TLabelsArriving arriving;
  TestEnv::TLoopbackListener printer(arriving.Options());
  ASSERT_TRUE(printer.Listening());
  BindStopKeyZpl(label, printer.PortName());

  constexpr int kQuantity = 20;
  TUnattendedPrint answers;
  answers.Quantity = kQuantity;
  designer.MainForm->Printing().SetQuestions(std::make_unique<TGivenPrintAnswers>(answers));
  // At the third label of the first print, the print command is asked for from the events the
  // print lets through between labels.
  int boundaries = 0;
  label.FStopRequested = [&] {
    if (++boundaries == 3)
      QTimer::singleShot(0, designer.MainForm.get(),
                         [&] { designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger(); });
    return false;
  };
  designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  const auto labelsReceived = [&] { return arriving.Labels(); };
  EXPECT_TRUE(ServeEventsUntil([&] { return labelsReceived() >= 2 * kQuantity; })) << labelsReceived();
  label.FStopRequested = nullptr;
  designer.MainForm->Printing().SetQuestions(nullptr);

  // Two connections, the first print's whole, then the second's.
  const QList<QByteArray> jobs = printer.Connections(2);
  ASSERT_EQ(jobs.size(), 2);
  for (const QByteArray& job : jobs) EXPECT_EQ(StopKeyLabelsOf(job).Numbers.size(), kQuantity);
  const TStopKeyLabels sent = StopKeyLabelsOf(printer.Received());
  EXPECT_TRUE(sent.AllWhole);
  ASSERT_EQ(sent.Numbers.size(), 2 * kQuantity);
  for (int i = 0; i < sent.Numbers.size(); ++i) ASSERT_EQ(sent.Numbers[i], i + 1) << "label " << i;
  EXPECT_TRUE(ReadAll(counted.File).contains(StopKeySerialText(2 * kQuantity + 1)))
      << ReadAll(counted.File).constData();
  EXPECT_EQ(StopKeyLogLines(logFile), StopKeyLoggedSerials(2 * kQuantity));
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
}

namespace {

// What a user sees of the program (the window on top: a message box's text, or the print
// dialog; whether a print runs) and what the program handed its printer's connection so far,
// taken from the program's event loop for a thread that types as the user. A window counts as
// seen only once it has the keyboard focus: the window manager gives it a moment after the
// window shows, and a key typed before goes to the window below, which a modal one blocks.
class TSeenByTheUser {
 public:
  struct TSight {
    bool MainWindow = false;  // the main window has the keys, no modal window over it
    bool PrintDialog = false;
    bool Box = false;
    QString BoxText;
    bool WaitNotice = false;  // the notice of a wait, with its Stop
    QString NoticeText;
    QPoint StopButton;  // the middle of the notice's Stop on the screen
    bool Printing = false;
    int Looks = 0;     // how many times the program's event loop served this look so far
    qint64 Sent = -1;  // bytes the open connection took; -1 without one
  };
  TSeenByTheUser(TMainForm& form, TThermalLabel& label) {
    QObject::connect(&FLook, &QTimer::timeout, [this, &form, &label] {
      TSight sight;
      QWidget* modal = QApplication::activeModalWidget();
      QWidget* const focused = QApplication::activeWindow();
      sight.MainWindow = !modal && focused == &form;
      if (modal && focused == modal) {
        sight.PrintDialog = qobject_cast<TPrintDlg*>(modal) != nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          sight.Box = true;
          sight.BoxText = box->text();
        }
        if (auto* stop = modal->findChild<QPushButton*>(QStringLiteral("StopBtn"))) {
          sight.WaitNotice = true;
          sight.StopButton = stop->mapToGlobal(stop->rect().center());
          if (auto* text = modal->findChild<QLabel*>()) sight.NoticeText = text->text();
        }
      }
      sight.Printing = form.Printing().Running();
      if (const TTCPPort* connection = label.ThPrinter() ? label.ThPrinter()->Port().TCPPort() : nullptr)
        sight.Sent = connection->Sent();
      std::lock_guard lock(FMutex);
      sight.Looks = FSight.Looks + 1;
      FSight = sight;
    });
    FLook.start(5);
  }
  TSight Now() {
    std::lock_guard lock(FMutex);
    return FSight;
  }
  // Waits (on the typing thread) until the user sees what seen asks for; false after a minute,
  // said at once on the error stream, as a test that then hangs on an open window shows no more.
  bool Sees(const char* what, const std::function<bool(const TSight&)>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!seen(Now()))
      if (std::chrono::steady_clock::now() > end) {
        std::fprintf(stderr, "Not seen within a minute: %s\n", what);
        return false;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    return true;
  }

 private:
  QTimer FLook;
  std::mutex FMutex;
  TSight FSight;
};

bool XdoKeys(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  return xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

}  // namespace

// The print after a stop, with the real keyboard, the real print dialog and the real message
// boxes: Ctrl+P, 50 typed as the quantity, Enter; Escape while a slow printer takes the labels;
// the stop's message closed with Enter; and the same print again. The stop comes between labels
// (the printer read on after the key), while the printer still takes data (it reads on only
// once the message shows), or in the wait for the printer to end the job once its stack took
// every label (Escape in the wait's notice): then all 50 printed, and the message says so. The
// next print opens a connection of its own and sends its 50 labels, going on from the labels the
// printer took before the stop, and says nothing; the counter the label file keeps and the
// label's log follow what the printer took.
TEST(PrintStopKey, ThePrintAfterAStopSendsCountsAndLogsWhatThePrinterTook) {
  RUN_ON_REAL_DESKTOP();
  EnsureDesignerModules();
  struct TCase {
    const char* Name;
    int PausesAfter;  // labels the printer reads before it pauses
    int ReceiveBuffer;
    bool ReadsOnAtTheMessage;
    const char* Told;
  };
  constexpr int kTakesEveryLabel = 1 << 20;
  for (const TCase& c :
       {TCase{"between_labels", 5, 2048, false, "The print was stopped; labels printed before the stop: "},
        TCase{"while_taking_data", 5, 2048, true, "The print was stopped while the printer was still taking data ("},
        TCase{"in_the_end_wait", 0, kTakesEveryLabel, true,
              "The print was stopped; labels printed before the stop: 50"}}) {
    SCOPED_TRACE(c.Name);
    const QString file = TestEnv::FreshFolder(QStringLiteral("print_after_stop_") + c.Name) + "/counted.xml";
    WriteAll(file, CountedLabelXml());
    TMainForm form;  // the program's own dialogs and message boxes
    ASSERT_TRUE(form.OpenLabel(file));
    TMDIChild* window = form.ActiveLabel();
    ASSERT_NE(window, nullptr);
    TThermalLabel& label = window->ThermalLabel();
    MakeCodeFollowSerial(label);
    const QString logFile = LogSerialsBesideTheLabel(label, file);
    ASSERT_TRUE(RealPointer::ShowActive(&form));
    window->setFocus();

    // The printer takes some labels and then pauses until told to read on, so the stop finds
    // it still taking data however fast this machine makes the labels.
    TMomentComes readOn;
    std::atomic<qsizetype> readBeforeThePause{-1};
    TestEnv::TLoopbackListener::TOptions options;
    options.ReceiveBuffer = c.ReceiveBuffer;
    options.WaitBeforeRead = [&](const QByteArray& received) {
      if (received.count("^XZ") < c.PausesAfter || readBeforeThePause >= 0) return 0;
      readBeforeThePause = received.size();
      readOn.Await();
      return 0;
    };
    TestEnv::TLoopbackListener printer(options);
    ASSERT_TRUE(printer.Listening());
    BindStopKeyZpl(label, printer.PortName());

    TSeenByTheUser user(form, label);
    QStringList boxes;
    bool typed = true;
    std::atomic<bool> done{false};
    std::thread typing([&] {
      const auto print = [&] {
        typed = typed && user.Sees("the main window", [](const auto& s) { return s.MainWindow && !s.Printing; }) &&
                XdoKeys({"key", "ctrl+p"}) &&
                user.Sees("the print dialog", [](const auto& s) { return s.PrintDialog; }) && XdoKeys({"type", "50"}) &&
                XdoKeys({"key", "Return"});
      };
      // Until the print ended, every message it shows read and closed with Enter. The print ends
      // for the user when the main window has the keys again: its message shows only after the
      // print has unwound.
      const auto readToTheEnd = [&] {
        while (typed) {
          if (!user.Sees("a message or the print's end",
                         [](const auto& s) { return s.Box || (s.MainWindow && !s.Printing); }))
            return void(typed = false);
          const TSeenByTheUser::TSight sight = user.Now();
          if (!sight.Box) return;
          readOn.Bring();
          boxes << sight.BoxText;
          typed = XdoKeys({"key", "Return"}) && user.Sees("the message closed", [](const auto& s) { return !s.Box; });
        }
      };
      print();
      // Escape once the program handed the paused printer more than its stack can take (Linux
      // doubles SO_RCVBUF), so the labels beyond stay unconfirmed at the stop; with a stack that
      // takes them all, once the wait for the printer's end shows.
      typed = typed && user.Sees("the moment to stop", [&](const auto& s) {
        const qsizetype read = readBeforeThePause;
        if (c.ReceiveBuffer == kTakesEveryLabel) return s.WaitNotice;
        return s.MainWindow && read >= 0 && s.Sent > read + 2 * options.ReceiveBuffer;
      });
      typed = typed && XdoKeys({"key", "Escape"});
      if (!c.ReadsOnAtTheMessage) readOn.Bring();
      readToTheEnd();
      print();
      readToTheEnd();
      done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 240000);
    readOn.Bring();
    typing.join();
    ASSERT_TRUE(ended && typed) << "the keys were not typed as planned; seen: " << boxes.join(u'\n').toStdString();

    const QList<QByteArray> connections = printer.Connections(2);
    ASSERT_EQ(connections.size(), 2);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.first().startsWith(QString::fromUtf8(c.Told))) << boxes.first().toStdString();
    static const QRegularExpression told(QStringLiteral("labels printed before the stop: ([0-9]+)$"));
    const QRegularExpressionMatch count = told.match(boxes.first());
    ASSERT_TRUE(count.hasMatch()) << boxes.first().toStdString();
    const int printed = count.captured(1).toInt();
    const TStopKeyLabels stopped = StopKeyLabelsOf(connections[0]);
    ASSERT_GE(stopped.Numbers.size(), 5);
    if (c.ReceiveBuffer != kTakesEveryLabel) {
      EXPECT_LT(stopped.Numbers.size(), 50) << "the print was not stopped";
    }
    EXPECT_EQ(printed, stopped.Numbers.size() + (TestEnv::ZplEndsInAPartOfALabel(connections[0]) ? 1 : 0));

    // The next print: 50 whole labels from the first number the stop left unused.
    const TStopKeyLabels next = StopKeyLabelsOf(connections[1]);
    EXPECT_TRUE(next.AllWhole);
    ASSERT_EQ(next.Numbers.size(), 50);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(next.Numbers[i], printed + 1 + i) << "label " << i;
    EXPECT_TRUE(ReadAll(file).contains(StopKeySerialText(printed + 51))) << ReadAll(file).constData();
    EXPECT_EQ(StopKeyLogLines(logFile), StopKeyLoggedSerials(printed + 50));
  }
}

namespace {

// A label window of the program's own dialogs and message boxes, shown and active with the label
// window holding the focus, printing the counted label to port.
struct TRealDialogsWindow {
  QString File;
  TMainForm Form;
  TMDIChild* Window = nullptr;

  TRealDialogsWindow(const QString& folder, const QString& port) : File(TestEnv::FreshFolder(folder) + "/counted.xml") {
    WriteAll(File, CountedLabelXml());
    EXPECT_TRUE(Form.OpenLabel(File));
    Window = Form.ActiveLabel();
    if (!Window) return;
    MakeCodeFollowSerial(Window->ThermalLabel());
    Window->LabelSaveClick();  // the barcode made of the counter, kept as the file
    BindStopKeyZpl(Window->ThermalLabel(), port);
    EXPECT_TRUE(RealPointer::ShowActive(&Form));
    Window->setFocus();
  }
  QString Serial() const { return Window->ThermalLabel().GetModel(QStringLiteral("Serial"))->GetText(); }
};

// Runs the user's keys on a thread of its own while the program serves its events; false, said
// on the error stream, when they did not end within four minutes.
bool RunTheUser(const std::function<void()>& keys) {
  std::atomic<bool> done{false};
  std::thread typing([&] {
    keys();
    done = true;
  });
  const bool ended = QTest::qWaitFor([&] { return done.load(); }, 240000);
  if (!ended) std::fprintf(stderr, "The user's keys did not end within four minutes\n");
  typing.join();
  return ended;
}

}  // namespace

// A printer whose port is a CUPS queue on a server that takes the connection and never answers
// (the question about the queue before the print, or the job's creation as the port opens):
// once the wait lasted a moment, the notice of the wait shows, naming the queue and the server,
// with Stop; Escape there, or a click on Stop, ends the wait at once, not at the server's limit:
// the print says that it was stopped and that nothing printed, no job was created, and the
// counter the label file keeps, and the window, stand where they were.
TEST(PrintStopKey, AStopInTheWaitForASilentCupsServerEndsThePrintWithNothingPrinted) {
  RUN_ON_REAL_DESKTOP();
  EnsureDesignerModules();
  struct TCase {
    const char* Name;
    bool AnswersTheQueueQuestion;  // the server holds the job's creation instead
    bool ClickStop;                // else Escape
  };
  for (const TCase& c : {TCase{"queue_question_escape", false, false}, TCase{"job_creation_click_stop", true, true}}) {
    SCOPED_TRACE(c.Name);
    TestEnv::TScriptedCupsServer server(
        [answers = c.AnswersTheQueueQuestion](int operation, int) -> std::optional<int> {
          if (answers && operation == TestEnv::kIppGetPrinterAttributes) return TestEnv::kIppOk;
          return std::nullopt;
        });
    ASSERT_TRUE(server.Listening());
    TestEnv::TScopedCupsServer cups(server.Address());
    const QString queue = QStringLiteral("verolant_silent_queue");
    TRealDialogsWindow w(QStringLiteral("print_silent_cups_") + c.Name, queue);
    ASSERT_NE(w.Window, nullptr);
    const QByteArray before = ReadAll(w.File);
    const QString shownBefore = w.Serial();

    TSeenByTheUser user(w.Form, w.Window->ThermalLabel());
    QString notice;
    QStringList boxes;
    bool typed = true;
    ASSERT_TRUE(RunTheUser([&] {
      typed = user.Sees("the main window", [](const auto& s) { return s.MainWindow && !s.Printing; }) &&
              XdoKeys({"key", "ctrl+p"}) &&
              user.Sees("the print dialog", [](const auto& s) { return s.PrintDialog; }) && XdoKeys({"type", "3"}) &&
              XdoKeys({"key", "Return"}) &&
              user.Sees("the notice of the wait for the server", [](const auto& s) { return s.WaitNotice; });
      if (!typed) return;
      const TSeenByTheUser::TSight sight = user.Now();
      notice = sight.NoticeText;
      typed = c.ClickStop ? XdoKeys({"mousemove", QString::number(sight.StopButton.x()),
                                     QString::number(sight.StopButton.y()), "click", "1"})
                          : XdoKeys({"key", "Escape"});
      while (typed) {
        if (!user.Sees("a message or the print's end",
                       [](const auto& s) { return s.Box || (s.MainWindow && !s.Printing); })) {
          typed = false;
          return;
        }
        const TSeenByTheUser::TSight now = user.Now();
        if (!now.Box) return;
        boxes << now.BoxText;
        typed = XdoKeys({"key", "Return"}) && user.Sees("the message closed", [](const auto& s) { return !s.Box; });
      }
    }));
    ASSERT_TRUE(typed) << "the keys were not typed as planned; seen: " << boxes.join(u'\n').toStdString();

    EXPECT_TRUE(notice.contains(queue) && notice.contains(server.Address())) << notice.toStdString();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(boxes.first(), QStringLiteral("The print was stopped; nothing was printed")) << "not the stop's message";
    EXPECT_EQ(server.Requests(TestEnv::kIppCreateJob), c.AnswersTheQueueQuestion ? 1 : 0);
    EXPECT_EQ(server.Requests(TestEnv::kIppSendDocument), 0);
    EXPECT_EQ(ReadAll(w.File), before);
    EXPECT_EQ(w.Serial(), shownBefore);
  }
}

// Ctrl+P typed into the notice of the wait for another station's print (its process holds the
// label file's lock) is no key lost: once that station let go and this print ended, the print
// dialog opens, once, as it does for Ctrl+P typed into the wait for the printer's end.
TEST(PrintStopKey, APrintAskedForWhileWaitingForAnotherPrintFollowsIt) {
  RUN_ON_REAL_DESKTOP();
  EnsureDesignerModules();
  TLabelsArriving arriving;
  TestEnv::TLoopbackListener printer(arriving.Options());
  ASSERT_TRUE(printer.Listening());
  TRealDialogsWindow w(QStringLiteral("print_asked_in_lock_wait"), printer.PortName());
  ASSERT_NE(w.Window, nullptr);
  std::optional<TestEnv::TLockHolder> holder(std::in_place, SharedFileLockName(w.File));
  ASSERT_TRUE(holder->Locked);

  TSeenByTheUser user(w.Form, w.Window->ThermalLabel());
  // The station lets go once the user's key was served while the notice showed.
  std::atomic<bool> letGo{false};
  QTimer station;
  QObject::connect(&station, &QTimer::timeout, [&] {
    if (letGo && holder) holder.reset();
  });
  station.start(10);
  int dialogs = 0;
  bool typed = true;
  ASSERT_TRUE(RunTheUser([&] {
    typed = user.Sees("the main window", [](const auto& s) { return s.MainWindow && !s.Printing; }) &&
            XdoKeys({"key", "ctrl+p"}) && user.Sees("the print dialog", [](const auto& s) { return s.PrintDialog; }) &&
            XdoKeys({"type", "2"}) && XdoKeys({"key", "Return"}) &&
            user.Sees("the notice of the wait for another print", [](const auto& s) { return s.WaitNotice; }) &&
            XdoKeys({"key", "ctrl+p"});
    if (!typed) return;
    ++dialogs;
    // The key reached the program before the next looks: the event loop served it by then.
    const int looks = user.Now().Looks;
    typed = user.Sees("the key served", [looks](const auto& s) { return s.Looks >= looks + 3; });
    letGo = true;
    typed = typed && user.Sees("the print dialog asked for meanwhile", [](const auto& s) { return s.PrintDialog; });
    if (!typed) return;
    ++dialogs;
    typed = XdoKeys({"key", "Escape"}) &&
            user.Sees("the print's end", [](const auto& s) { return s.MainWindow && !s.Printing; });
    // A second dialog would open at once; the main window keeps the keys a while instead.
    const int settled = user.Now().Looks;
    typed = typed && user.Sees("the main window a while",
                               [settled](const auto& s) { return s.Looks >= settled + 40 || s.PrintDialog; });
    if (user.Now().PrintDialog) ++dialogs;
  }));
  station.stop();
  ASSERT_TRUE(typed) << "the keys were not typed as planned";
  EXPECT_EQ(dialogs, 2) << "the print asked for meanwhile opened its dialog more than once";
  EXPECT_EQ(arriving.Labels(), 2);
  EXPECT_FALSE(holder.has_value());
}
