// The designer's print of a label whose counter the label file keeps, beside another station
// that prints the same label (the real program, from the command line): each job of the window
// takes its numbers from the file and writes them there before it goes out, whether or not the
// counter asks for the save before printing, so no number prints twice; a counter the user
// changed in the window goes on from the window's value; Ignore in the counter-save box never
// prints a number of the window again; the printer's port opens only once the numbers are taken;
// and numbers written into the file are no change the window asks to save.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "app/save_to_log_settings.h"
#include "app/user_messages.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "document/print_run/shared_file_lock.h"
#include "document/thermal_label.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/printer_models.h"
#include "support/counter_label.h"
#include "support/designer_test_env.h"
#include "support/object_text_log.h"
#include "support/file_size_limit.h"
#include "support/lock_holder.h"
#include "support/loopback_listener.h"
#include "support/modal_dialog_script.h"
#include "support/one_at_a_time_printer.h"
#include "support/print_dialog_script.h"
#include "support/real_pointer.h"
#include "support/serve_events.h"
#include "support/wait_notice.h"

namespace {

using CounterLabel::Number;

// The label file's size at least: a disk full below that takes the program's other small files.
constexpr int kLabelFileSize = 16384;

// A barcode that joins "P-" and the counter Serial: the label's labels then go one by one.
QString CodeOfSerial() {
  return "<Component><Type>5</Type><ID>2</ID><LeftMM>20</LeftMM><TopMM>150</TopMM><WidthMM>400</WidthMM>"
         "<HeightMM>100</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>x</Text>"
         "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable>"
         "<Sources><Count>1</Count><Component Index=\"0\"><Name>Serial</Name><ID>1</ID><Format/></Component>"
         "</Sources><Separators><Count>2</Count><Separator Index=\"0\"><Value>P-</Value></Separator>"
         "<Separator Index=\"1\"><Value></Value></Separator></Separators><Link>1</Link></Component>";
}

// A station's installation with the label whose printer-font counter Serial the label file
// keeps (from 000001; extra goes into the counter, more objects after it), open in a designer
// window that prints to a loopback printer.
struct TStationAndWindow {
  QString Root;
  QString File;
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;
  TestEnv::TLoopbackListener Printer;

  TStationAndWindow(const QString& name, const QString& extra = {}, const QString& more = {})
      : Root(TestEnv::FreshInstallation(name)), File(Root + "/label.xml") {
    EXPECT_TRUE(TestEnv::WriteInstallationKey(Root));
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    // Padded past what a file may grow to while the disk is full below.
    const QString padding = "<!-- " + QString(kLabelFileSize, u'.') + " -->";
    WriteAll(File, CounterLabel::LabelXml(padding, CounterLabel::Counter("<SaveValue>1</SaveValue>" + extra) + more));
    EXPECT_TRUE(Designer.MainForm->OpenLabel(File));
    Window = Designer.MainForm->ActiveLabel();
    if (!Window) return;
    TThermalLabel& label = Window->ThermalLabel();
    label.FPrinter = pmZeb105SL200;
    auto driver = std::make_unique<TZebraPrinter>(Printer.PortName(), &label);
    driver->SetModel(pmZeb105SL200);
    label.SetThPrinter(std::move(driver));
    Designer.MainForm->show();
  }

  // The menu's print command through the real print dialog, quantity labels.
  void Print(int quantity) {
    Designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*Designer.Dialogs, quantity));
    Designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  }
  // The numbers the window printed so far.
  QStringList Printed() { return CounterLabel::Serials(Printer.Received()); }
  // What the window shows for Serial, and what the label file keeps for it.
  QString Shown() const { return Window->ThermalLabel().GetModel(QStringLiteral("Serial"))->GetText(); }
  QString Kept() const {
    static const QRegularExpression text(QStringLiteral(R"(<ObjectName>Serial</ObjectName>.*?<Text>([0-9]+)</Text>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return text.match(QString::fromUtf8(ReadAll(File))).captured(1);
  }
  // The station's print of count labels of the label, one record each, started and not awaited.
  std::unique_ptr<QProcess> StartStation(int count) {
    QByteArray lines;
    for (int n = 0; n < count; ++n) lines += "D;1;x\r\n";
    WriteAll(Root + "/label.par", lines);
    auto station = std::make_unique<QProcess>();
    station->setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Root + "/station.prn"));
    station->setWorkingDirectory(Root);
    station->start(QStringLiteral(VEROLANT_BINARY_PATH), {File});
    return station;
  }
  QStringList StationPrinted() const { return CounterLabel::Serials(ReadAll(Root + "/station.prn")); }
  // Closing the window asks nothing: the numbers its prints wrote into the file are no change.
  void ClosesWithoutAQuestion() {
    Designer.Dialogs->Boxes.clear();
    QMdiSubWindow* sub = Designer.MainForm->MdiArea()->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->close());
    EXPECT_TRUE(Designer.Dialogs->Boxes.isEmpty()) << Designer.Dialogs->Boxes.first().Text.toStdString();
  }
};

// The station prints 300 labels, a record each, while the designer window, opened before,
// prints 4 at a time from its menu; the window prints once more after the station ended. Every
// number goes out once across both, and the file and the window stand at the next one.
TEST(LabelFileCounterPrint, TheDesignerAndAStationPrintingOneLabelPrintEachNumberOnce) {
  TStationAndWindow s("designer_beside_station");
  ASSERT_NE(s.Window, nullptr);
  ASSERT_TRUE(s.Printer.Listening());
  constexpr int kStation = 300, kEach = 4;
  std::unique_ptr<QProcess> station = s.StartStation(kStation);
  TestEnv::TEndedWithScope endStation{*station};
  ASSERT_TRUE(station->waitForStarted(10000));
  int prints = 0, whileTheStationPrinted = 0;
  for (; prints < 200 && station->state() == QProcess::Running; ++prints) {
    s.Print(kEach);
    if (!s.StationPrinted().isEmpty() && station->state() == QProcess::Running) ++whileTheStationPrinted;
  }
  ASSERT_TRUE(station->state() == QProcess::NotRunning || station->waitForFinished(120000)) << "the station hung";
  ASSERT_EQ(station->exitCode(), 0) << station->readAllStandardError().constData();
  s.Print(kEach);
  ++prints;
  EXPECT_GE(whileTheStationPrinted, 1) << "the window never printed beside the station";
  EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();

  const QStringList window = s.Printed();
  EXPECT_EQ(window.size(), prints * kEach);
  const int total = kStation + prints * kEach;
  EXPECT_EQ(CounterLabel::EachNumberOnce(s.StationPrinted() + window, total), QString());
  EXPECT_EQ(s.Kept(), Number(total + 1));
  EXPECT_EQ(s.Shown(), Number(total + 1));
  s.ClosesWithoutAQuestion();
}

// The station prints 5 labels after the window opened the label. A counter left alone goes on
// from the file; one the user changed in the window goes on from the window's value, which is
// then written into the file.
TEST(LabelFileCounterPrint, ACounterTheUserChangedInTheWindowGoesOnFromTheWindowsValue) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed in the window" : "left alone");
    TStationAndWindow s(changed ? "window_value_changed" : "window_value_left");
    ASSERT_NE(s.Window, nullptr);
    std::unique_ptr<QProcess> station = s.StartStation(5);
    TestEnv::TEndedWithScope endStation{*station};
    ASSERT_TRUE(station->waitForFinished(60000));
    ASSERT_EQ(s.Kept(), Number(6));
    if (changed) s.Window->ThermalLabel().GetModel(QStringLiteral("Serial"))->SetText(Number(700));
    s.Print(3);
    const int first = changed ? 700 : 6;
    EXPECT_EQ(s.Printed(), (QStringList{Number(first), Number(first + 1), Number(first + 2)}));
    EXPECT_EQ(s.Kept(), Number(first + 3));
    EXPECT_EQ(s.Shown(), Number(first + 3));
  }
}

// The label file cannot be written (no file this process writes may grow to its size, as on a
// full disk) while the window prints a label whose counter is saved before each label, and the
// user answers Ignore in the real message box with the real pointer: the labels print, asked
// about once, not again at later prints while the file stays unwritable, and the next print
// goes on from the further of the window's value and the file's, never printing a number
// again. The window holds values its file lacks, a change to save. Once the file can be
// written, that value is written, and closing the window asks nothing.
TEST(LabelFileCounterPrint, IgnoreInTheCounterSaveBoxPrintsNoNumberAgain) {
  RUN_ON_REAL_DISPLAY();
  TStationAndWindow s("ignore_counter_save", "<CounterSaveBeforePrint>1</CounterSaveBeforePrint>", CodeOfSerial());
  ASSERT_NE(s.Window, nullptr);
  const TMessageBoxHandler previous = SetMessageBoxHandler({});
  InstallMessageBoxHandler();
  int boxes = 0;
  const auto printIgnoring = [&](int quantity) {
    TestEnv::TFileSizeLimit full(kLabelFileSize);
    // Every box the print shows is answered.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      user.stop();
      ++boxes;
      EXPECT_TRUE(box->text().contains(s.File)) << box->text().toStdString();
      QAbstractButton* ignore = box->button(QMessageBox::Ignore);
      if (!ignore) return ADD_FAILURE() << "no Ignore", box->reject();
      EXPECT_TRUE(RealPointer::RealClick(ignore, ignore->rect().center()));
      if (box->isVisible()) ADD_FAILURE() << "the box stayed open", ignore->click();
      user.start();
    });
    user.start(5);
    s.Print(quantity);
  };

  printIgnoring(3);
  EXPECT_EQ(boxes, 1);
  printIgnoring(1);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(s.Printed(), (QStringList{Number(1), Number(2), Number(3), Number(4)}));
  EXPECT_EQ(s.Shown(), Number(5));
  EXPECT_EQ(s.Kept(), Number(1));
  EXPECT_TRUE(s.Window->ThermalLabel().GetModified());
  // The file can be written again: the window goes on from its own value, and writes it.
  s.Print(1);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(s.Printed().mid(4), QStringList{Number(5)});
  EXPECT_EQ(s.Kept(), Number(6));
  EXPECT_FALSE(s.Window->ThermalLabel().GetModified());

  // The file refuses the numbers again after it took some: asked again. The station printed 5
  // from the file meanwhile (the window's 6 among them, which nothing could keep it from): the
  // window goes on after the station's numbers.
  printIgnoring(1);
  EXPECT_EQ(boxes, 2);
  std::unique_ptr<QProcess> station = s.StartStation(5);
  TestEnv::TEndedWithScope endStation{*station};
  ASSERT_TRUE(station->waitForFinished(60000));
  ASSERT_EQ(s.Kept(), Number(11));
  s.Print(2);
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(s.Printed().mid(5), (QStringList{Number(6), Number(11), Number(12)}));
  EXPECT_EQ(s.Kept(), Number(13));
  EXPECT_EQ(s.Shown(), Number(13));
  SetMessageBoxHandler(previous);
  s.ClosesWithoutAQuestion();
}

// The label file may not be written (no write permission) while the window prints a label
// whose counter is saved before each label: the counter-save box, the real message box, says
// why the file was not saved as the later Save does (the system's reason), naming the file once,
// and that Ignore prints without saving the counter, so its numbers may come again, under an
// error's caption and icon; Abort prints nothing. Save then says the same reason, again as an
// error.
TEST(LabelFileCounterPrint, TheCounterSaveBoxSaysWhyTheFileWasNotSaved) {
  TStationAndWindow s("counter_save_refused", "<CounterSaveBeforePrint>1</CounterSaveBeforePrint>");
  ASSERT_NE(s.Window, nullptr);
  ASSERT_TRUE(QFile::setPermissions(s.File, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const QString reason = QString::fromLocal8Bit(std::strerror(EACCES));
  const TMessageBoxHandler previous = SetMessageBoxHandler({});
  InstallMessageBoxHandler();
  QStringList boxes;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxes << box->text();
    EXPECT_EQ(box->windowTitle(), GetLangText("strError"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    QAbstractButton* abort = box->button(QMessageBox::Abort);
    if (!abort) return ADD_FAILURE() << "no Abort", box->reject();
    abort->click();
  });
  user.start(5);
  s.Print(2);
  user.stop();
  SetMessageBoxHandler(previous);

  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(GetLangText("strFileWasNotSaved") + ": " + s.File)) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(reason)) << boxes[0].toStdString();
  EXPECT_EQ(boxes[0].count(s.File), 1) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].endsWith(GetLangText("strCounterSaveIgnoreRepeats"))) << boxes[0].toStdString();
  EXPECT_TRUE(s.Printed().isEmpty());
  EXPECT_EQ(s.Kept(), Number(1));

  s.Designer.Dialogs->Boxes.clear();
  s.Designer.MainForm->Action(QStringLiteral("LabelSaveItem"))->trigger();
  ASSERT_EQ(s.Designer.Dialogs->Boxes.size(), 1);
  const TMessageBoxRequest& saved = s.Designer.Dialogs->Boxes.first();
  EXPECT_TRUE(saved.Text.contains(reason)) << saved.Text.toStdString();
  EXPECT_EQ(saved.Caption, GetLangText("strError"));
  EXPECT_EQ(saved.Icon, TMsgIcon::Error);
  ASSERT_TRUE(QFile::setPermissions(s.File, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// No lock file can be made beside the label (a read-only folder; here something that is no lock
// file stands at its name and cannot be removed, which a process of any user meets): the print
// sends nothing, the counter stays, and the box says so and how to go on after the reason.
TEST(LabelFileCounterPrint, NoLockBesideTheLabelSaysThatNothingPrintedAndHowToGoOn) {
  TStationAndWindow s("lock_not_made");
  ASSERT_NE(s.Window, nullptr);
  ASSERT_TRUE(QDir().mkpath(SharedFileLockName(s.File) + "/kept"));
  s.Print(2);
  EXPECT_TRUE(s.Printed().isEmpty());
  EXPECT_EQ(s.Kept(), Number(1));
  ASSERT_EQ(s.Designer.Dialogs->Errors.size(), 1) << s.Designer.Dialogs->Errors.join('\n').toStdString();
  const QString said = s.Designer.Dialogs->Errors[0];
  EXPECT_TRUE(said.startsWith(GetLangText("strLabelFileLockNotMade"))) << said.toStdString();
  EXPECT_TRUE(said.endsWith(u'\n' + GetLangText("strLabelFileLockNotMadeNothingPrinted"))) << said.toStdString();
}

// Another station holds the label file's lock while the window's print waits for it: the
// printer is not connected while the window says what the print waits for, and once the lock
// goes the labels print from the file's number.
TEST(LabelFileCounterPrint, ThePrintersPortOpensOnlyOnceTheNumbersAreTaken) {
  TStationAndWindow s("port_after_numbers");
  ASSERT_NE(s.Window, nullptr);
  WriteAll(s.File, ReadAll(s.File).replace("<Text>000001</Text>", "<Text>000040</Text>"));  // another station's
  auto holder = std::make_unique<TestEnv::TLockHolder>(SharedFileLockName(s.File));
  ASSERT_TRUE(holder->Locked);

  int looksWhileWaiting = 0;
  bool connectedWhileWaiting = false;
  QTimer userHand;
  QObject::connect(&userHand, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!holder || !modal || modal->objectName() != "LockWaitNotice" || !modal->isVisible()) return;
    connectedWhileWaiting = connectedWhileWaiting || s.Printer.Connected();
    if (++looksWhileWaiting == 10) holder.reset();  // the other station is done
  });
  userHand.start(20);
  s.Print(2);
  userHand.stop();
  EXPECT_GE(looksWhileWaiting, 10) << "the print did not wait for the other station";
  EXPECT_FALSE(connectedWhileWaiting) << "the printer was held open while the print waited";
  EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(s.Printed(), (QStringList{Number(40), Number(41)}));
  EXPECT_EQ(s.Kept(), Number(42));
}

// The label file is away from its name when the window prints (moved away, or an editor's
// save that renames the old file away and writes the new one a moment later), with another
// station's number in it; nothing stands at the name, or something that is no label file: a
// named pipe (never opened: a blocking open would hold the print for ever) or a folder. The
// print waits for the file, saying so: the file comes back and the labels go out with its
// numbers, which are written back; it never comes back and, 5 s on, the print says in one
// sentence that nothing was printed and how to go on; Esc ends the wait. Neither of the last
// two prints, counts or writes a thing: the window's counter is never printed from memory.
enum class TAtTheName { Nothing, NamedPipe, Folder };
enum class TReturn { Back, Never, Escape };
struct TLabelAwayCase {
  const char* Name;
  TAtTheName At;
  TReturn Comes;
};

class LabelFileAway : public ::testing::TestWithParam<TLabelAwayCase> {};

TEST_P(LabelFileAway, APrintWaitsForALabelFileAwayFromItsName) {
  const TLabelAwayCase c = GetParam();
  TStationAndWindow s(QStringLiteral("file_away_") + c.Name);
  ASSERT_NE(s.Window, nullptr);
  WriteAll(s.File, ReadAll(s.File).replace("<Text>000001</Text>", "<Text>000040</Text>"));  // another station's
  const QString away = s.File + u'~';
  const QByteArray awayBytes = ReadAll(s.File);
  ASSERT_TRUE(QFile::rename(s.File, away));
  const QByteArray name = QFile::encodeName(s.File);
  if (c.At == TAtTheName::NamedPipe) {
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
  }
  if (c.At == TAtTheName::Folder) {
    ASSERT_TRUE(QDir().mkdir(s.File));
  }
  const auto standsThere = [&] {
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return c.At == TAtTheName::Nothing;
    return c.At == TAtTheName::NamedPipe ? S_ISFIFO(st.st_mode) : c.At == TAtTheName::Folder && S_ISDIR(st.st_mode);
  };

  QString notice;
  QTimer userHand;
  QObject::connect(&userHand, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!notice.isEmpty() || !modal || modal->objectName() != "LockWaitNotice" || !modal->isVisible()) return;
    for (const QLabel* label : modal->findChildren<QLabel*>()) notice += label->text();
    if (c.Comes == TReturn::Back) {
      if (c.At != TAtTheName::Nothing) {
        EXPECT_TRUE(QFile::remove(s.File) || QDir().rmdir(s.File));
      }
      EXPECT_TRUE(QFile::rename(away, s.File));
    }
    if (c.Comes == TReturn::Escape) QTest::keyClick(modal, Qt::Key_Escape);
  });
  userHand.start(20);
  s.Print(2);
  userHand.stop();
  EXPECT_TRUE(notice.contains(s.File)) << "the print did not say it waits for the file: " << notice.toStdString();

  if (c.Comes == TReturn::Back) {
    EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();
    EXPECT_EQ(s.Printed(), (QStringList{Number(40), Number(41)}));
    EXPECT_EQ(s.Kept(), Number(42));
    EXPECT_EQ(s.Shown(), Number(42));
    s.ClosesWithoutAQuestion();
    return;
  }
  const QStringList errors = s.Designer.Dialogs->Errors;
  if (c.Comes == TReturn::Never) {
    ASSERT_EQ(errors.size(), 1);
    // One sentence of its own: what happened, that nothing printed, and how to go on.
    EXPECT_TRUE(errors.first().startsWith("The label file " + s.File + " did not come back to its name within 5 "))
        << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains("Nothing was printed and the label's counters were not changed"))
        << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains("print again")) << errors.first().toStdString();
    // What stands at the name instead of the file is told after it.
    const char* instead = c.At == TAtTheName::NamedPipe ? " is a named pipe, not a file"
                          : c.At == TAtTheName::Folder  ? " is a folder, not a file"
                                                        : nullptr;
    if (instead) {
      EXPECT_TRUE(errors.first().contains(s.File + instead)) << errors.first().toStdString();
    }
  } else {
    for (const QString& error : errors) {
      EXPECT_FALSE(error.contains(s.File)) << error.toStdString();
    }
  }
  EXPECT_TRUE(s.Printed().isEmpty());
  EXPECT_FALSE(s.Printer.Connected());
  EXPECT_TRUE(standsThere()) << "what stood at the label's name was changed";
  EXPECT_EQ(ReadAll(away), awayBytes);
  EXPECT_EQ(s.Shown(), Number(1));
}

INSTANTIATE_TEST_SUITE_P(LabelFileCounterPrint, LabelFileAway,
                         ::testing::Values(TLabelAwayCase{"back", TAtTheName::Nothing, TReturn::Back},
                                           TLabelAwayCase{"never", TAtTheName::Nothing, TReturn::Never},
                                           TLabelAwayCase{"escape", TAtTheName::Nothing, TReturn::Escape},
                                           TLabelAwayCase{"pipe_back", TAtTheName::NamedPipe, TReturn::Back},
                                           TLabelAwayCase{"pipe_never", TAtTheName::NamedPipe, TReturn::Never},
                                           TLabelAwayCase{"folder_never", TAtTheName::Folder, TReturn::Never},
                                           TLabelAwayCase{"folder_escape", TAtTheName::Folder, TReturn::Escape}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The label file is away from its name while another station holds its lock (a station's
// print that itself waits for the file): the window's print waits 5 s for the file in all, the
// wait for the station's lock among them, and then says the file did not come back; it does
// not wait for the station's lock first and then 5 s more for the file.
TEST(LabelFileCounterPrint, TheWaitForALabelFileAwayIncludesTheWaitForAStationsLock) {
  TStationAndWindow s("file_away_station_holds");
  ASSERT_NE(s.Window, nullptr);
  const QString away = s.File + u'~';
  ASSERT_TRUE(QFile::rename(s.File, away));
  auto station = std::make_unique<TestEnv::TLockHolder>(SharedFileLockName(s.File));
  ASSERT_TRUE(station->Locked);

  // The station lets go once the print is over, or after a hang guard well past the 5 s.
  constexpr int kHangGuardMs = 20000;
  QElapsedTimer sinceStart;
  sinceStart.start();
  bool stationGaveUp = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (!station || sinceStart.elapsed() < kHangGuardMs) return;
    stationGaveUp = true;
    station.reset();
  });
  guard.start(50);
  s.Print(2);
  guard.stop();
  EXPECT_FALSE(stationGaveUp) << "the print waited for the station's lock past the 5 s the label file had";
  const QStringList errors = s.Designer.Dialogs->Errors;
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().startsWith("The label file " + s.File + " did not come back"))
      << errors.first().toStdString();
  EXPECT_TRUE(s.Printed().isEmpty());
  EXPECT_FALSE(s.Printer.Connected());
  EXPECT_EQ(s.Shown(), Number(1));
}

// The printer refuses the connection after the print took its numbers: they go back to the
// label file, the window shows them, and the next print prints them.
TEST(LabelFileCounterPrint, NumbersTakenForAPortThatDoesNotOpenGoBack) {
  TStationAndWindow s("port_refused");
  ASSERT_NE(s.Window, nullptr);
  const int closedPort = TestEnv::UnusedLoopbackPort();
  ASSERT_GT(closedPort, 0);
  TThermalPrinter* printer = s.Window->ThermalLabel().ThPrinter();
  printer->SetPortName(QStringLiteral("TCP_127.0.0.1:%1").arg(closedPort));
  s.Print(3);
  EXPECT_EQ(s.Designer.Dialogs->Errors.size(), 1);
  EXPECT_EQ(s.Kept(), Number(1));
  EXPECT_EQ(s.Shown(), Number(1));

  printer->SetPortName(s.Printer.PortName());
  s.Print(2);
  EXPECT_EQ(s.Designer.Dialogs->Errors.size(), 1);
  EXPECT_EQ(s.Printed(), (QStringList{Number(1), Number(2)}));
  EXPECT_EQ(s.Kept(), Number(3));
  EXPECT_EQ(s.Shown(), Number(3));
  s.ClosesWithoutAQuestion();
}

// The printer is a program that serves one connection at a time and is started again after
// each: the window's second print (5 labels one by one) connects while it still ends the first,
// and it stops listening with that connection in its queue, the print's bytes acknowledged by
// its TCP stack and never read. From here that reset looks as one from a program that read the
// job and reset instead of closing: the labels were logged and counted as the stack took them;
// the print says that whether it printed is not known and that those 5 labels, the count it
// tells as printed, went over that connection; their numbers are used (never printed again);
// the next print goes out whole.
TEST(LabelFileCounterPrint, APrintThePrinterDroppedUnreadSaysItIsNotKnownAndCountsItsLabels) {
  TStationAndWindow s("dropped_unread", QString(), CodeOfSerial());
  ASSERT_NE(s.Window, nullptr);
  TestEnv::TOneAtATimePrinter printer(1);
  ASSERT_TRUE(printer.Listening());
  TThermalLabel& label = s.Window->ThermalLabel();
  label.ThPrinter()->SetPortName(printer.PortName());
  const QString logFile = s.Root + "/printed.log";
  LogObjectToTextFile(label, QStringLiteral("Serial"), logFile);

  s.Print(5);
  EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();
  s.Print(5);
  ASSERT_EQ(s.Designer.Dialogs->Errors.size(), 1);
  const QString error = s.Designer.Dialogs->Errors[0];
  EXPECT_TRUE(error.contains(printer.PortName())) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("not known"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("may not have read (they went over this connection): 5")))
      << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("labels printed before the failure: 5"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("nothing was printed"))) << error.toStdString();
  EXPECT_EQ(s.Shown(), Number(11));
  s.Print(5);
  EXPECT_EQ(s.Designer.Dialogs->Errors.size(), 1);

  const QList<QByteArray> served = printer.Served(2);
  ASSERT_EQ(served.size(), 2);
  EXPECT_EQ(printer.Dropped(), 1);
  const QStringList first = {Number(1), Number(2), Number(3), Number(4), Number(5)};
  const QStringList second = {Number(6), Number(7), Number(8), Number(9), Number(10)};
  const QStringList third = {Number(11), Number(12), Number(13), Number(14), Number(15)};
  EXPECT_EQ(CounterLabel::Serials(served[0]), first);
  EXPECT_EQ(CounterLabel::Serials(served[1]), third);
  EXPECT_EQ(QString::fromLatin1(ReadAll(logFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
            first + second + third);
  EXPECT_EQ(s.Kept(), Number(16));
  EXPECT_EQ(s.Shown(), Number(16));
}

// A printer that keeps its connection open after the job: the print waits for it to end the job,
// and once that lasted a moment the window says so, naming the port, with Stop, as the wait for
// another station's lock does. Ctrl+P typed into it is no key lost: the next print runs once
// this one is over. Stop ends the wait; the printer's stack has the labels, so they count as
// printed and their numbers as used.
TEST(LabelFileCounterPrint, AWaitForThePrinterToEndTheJobShowsAndAPrintAskedMeanwhileFollows) {
  TStationAndWindow s("printer_keeps_connection");
  ASSERT_NE(s.Window, nullptr);
  TestEnv::TLoopbackListener printer({.EndsConnection = TestEnv::TLoopbackListener::TOptions::KeepsOpen});
  ASSERT_TRUE(printer.Listening());
  s.Window->ThermalLabel().ThPrinter()->SetPortName(printer.PortName());

  QStringList notices;
  bool typed = false;
  QTimer userHand;
  QObject::connect(&userHand, &QTimer::timeout, [&] {
    QWidget* modal = TestEnv::ShownWaitNotice();
    if (!modal) return;
    const QLabel* text = modal->findChild<QLabel*>();
    notices << (text ? text->text() : QString());
    if (!typed) {
      QTest::keyClick(modal, Qt::Key_P, Qt::ControlModifier);
      typed = true;
    }
    if (auto* stop = modal->findChild<QPushButton*>(QStringLiteral("StopBtn"))) stop->click();
  });
  userHand.start(20);
  s.Print(2);
  ASSERT_TRUE(ServeEventsUntil([&] { return notices.size() >= 2 && !QApplication::activeModalWidget(); }, 60000))
      << notices.size() << " notices";
  userHand.stop();
  ASSERT_TRUE(ServeEventsUntil([&] { return CounterLabel::Serials(printer.Received()).size() >= 4; }, 30000));

  for (const QString& notice : notices) {
    EXPECT_TRUE(notice.contains(printer.PortName())) << notice.toStdString();
  }
  EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(CounterLabel::Serials(printer.Received()), (QStringList{Number(1), Number(2), Number(3), Number(4)}));
  EXPECT_EQ(s.Kept(), Number(5));
  EXPECT_EQ(s.Shown(), Number(5));
}

// Copies in sets go over one connection, ended once after the last copy: to a printer that keeps
// its connection open the print waits once, not once per copy.
TEST(LabelFileCounterPrint, CopiesInSetsWaitForThePrinterToEndTheJobOnce) {
  TStationAndWindow s("copies_in_sets_keeps_connection");
  ASSERT_NE(s.Window, nullptr);
  TestEnv::TLoopbackListener printer({.EndsConnection = TestEnv::TLoopbackListener::TOptions::KeepsOpen});
  ASSERT_TRUE(printer.Listening());
  s.Window->ThermalLabel().ThPrinter()->SetPortName(printer.PortName());
  class TThreeCopiesInSets : public TDialogPrintQuestions {
   public:
    using TDialogPrintQuestions::TDialogPrintQuestions;
    int ChooseRecords(TMDIChild&, TPrintDialogValues&, QList<int>&) override { return pwOk; }
    int AskForValues(TMDIChild&, bool, bool&) override { return pwNothingToAsk; }
    int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override {
      ScriptNextPrintDialog([](TPrintDlg& d) {
        Type(d.QuantityEdit, QStringLiteral("1"));
        Type(d.CopiesEdit, QStringLiteral("3"));
        if (!d.CopiesInSetsBox->isChecked()) Click(d.CopiesInSetsBox);
        Click(d.PrintBtn);
      });
      return TDialogPrintQuestions::ShowPrintDialog(window, values);
    }
  };

  TestEnv::TStopEveryWaitNotice userHand;
  s.Designer.MainForm->Printing().SetQuestions(std::make_unique<TThreeCopiesInSets>(*s.Designer.Dialogs));
  s.Designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  userHand.Stop();

  EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(userHand.Notices, 1);
  const QList<QByteArray> connections = printer.Connections(1);
  EXPECT_EQ(connections.size(), 1);
  EXPECT_EQ(CounterLabel::Serials(printer.Received()).size(), 3);
}

// Another station queues for the label file's lock behind the window's print while that print
// takes its numbers, so it holds the lock from the moment they are taken, before the printer's
// port opens, and keeps it. The window's labels still go out in full with the numbers it took:
// the first job waits for nobody with the printer connected. The station lets go only once the
// window's print ended, or after a hang guard (a print that waits for it with the port open).
TEST(LabelFileCounterPrint, AStationTakingTheLockOnceTheNumbersAreTakenKeepsNoLabelWaiting) {
  RUN_ON_REAL_DISPLAY();
  TStationAndWindow s("lock_taken_after_numbers");
  ASSERT_NE(s.Window, nullptr);
  WriteAll(s.File, ReadAll(s.File).replace("<Text>000001</Text>", "<Text>000040</Text>"));  // another station's
  const QString lockFile = SharedFileLockName(s.File);
  auto first = std::make_unique<TestEnv::TLockHolder>(lockFile);
  ASSERT_TRUE(first->Locked);

  constexpr int kHangGuardMs = 20000;
  std::unique_ptr<TestEnv::TLockHolder> next;
  bool nextQueued = false;
  QElapsedTimer nextHolds;
  QString gaveUp;
  QTimer userHand;
  QObject::connect(&userHand, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool waiting = modal && modal->objectName() == "LockWaitNotice" && modal->isVisible();
    if (first) {
      // The print waits for the first station at the gate: the next one queues behind it, and
      // the first one is done.
      if (!waiting) return;
      next = std::make_unique<TestEnv::TLockHolder>(lockFile, TestEnv::TLockHolder::InTurn);
      nextQueued = next->Queued && next->WaitsInKernel(30000);
      first.reset();
      return;
    }
    if (!next) return;
    if (!nextHolds.isValid()) {
      if (next->TookLock()) nextHolds.start();
      return;
    }
    if (nextHolds.elapsed() < kHangGuardMs) return;
    gaveUp = QStringLiteral("the print %1 for the station's lock with the printer %2 and %3 bytes sent")
                 .arg(waiting ? "waited" : "did not end", s.Printer.Connected() ? "connected" : "not connected")
                 .arg(s.Printer.Receiving().size());
    next.reset();
  });
  userHand.start(20);
  s.Print(2);
  userHand.stop();
  ASSERT_TRUE(nextQueued) << "the next station did not queue behind the print";
  EXPECT_TRUE(gaveUp.isEmpty()) << "the station let go after " << kHangGuardMs / 1000 << " s: " << gaveUp.toStdString();
  EXPECT_TRUE(s.Designer.Dialogs->Errors.isEmpty()) << s.Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(s.Printed(), (QStringList{Number(40), Number(41)}));
  if (next) {
    // The station took the lock once the numbers were taken, and holds it still.
    EXPECT_TRUE(next->TookLock(30000));
    EXPECT_TRUE(next->Running());
  }
  EXPECT_EQ(s.Kept(), Number(42));
  EXPECT_EQ(s.Shown(), Number(42));
  next.reset();
  s.ClosesWithoutAQuestion();
}

}  // namespace
