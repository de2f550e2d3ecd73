// What the label window does for its label around a print and its settings: the values asked
// before each label (answered here in the real new-values dialog), and the label's scale
// resting while the label properties are open, whichever way they are opened.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/language.h"
#include "app/save_to_log_settings.h"
#include "designer/ask_for_values.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/th_object_model_intf.h"
#include "model/ui/missing_picture_dialog.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/printer_models.h"
#include "document/scales/weight_thread.h"
#include "printers/ports/port_test_helpers.h"
#include "support/designer_test_env.h"
#include "support/object_text_log.h"
#include "support/loopback_listener.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/wait_notice.h"

namespace {

// Answers every values question that comes up with prefix + its number, counted in asked.
void AnswerValueQuestionsTyping(QTimer& answer, int& asked, const QString& prefix) {
  QObject::connect(&answer, &QTimer::timeout, [&asked, prefix] {
    auto* form = qobject_cast<TAskForm*>(QApplication::activeModalWidget());
    if (!form || form->AskList().empty()) return;
    if (auto* edit = qobject_cast<QLineEdit*>(form->AskList().front()->ValueControl))
      edit->setText(prefix + QString::number(++asked));
    form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
  });
  answer.start(5);
}

// The typed values of the labels each ended connection of the printer carried, a list a
// connection that carried some (count: the connections to wait for; 0 takes those ended).
QList<QStringList> TypedValuesPerConnection(TestEnv::TLoopbackListener& printer, int count) {
  static const QRegularExpression value(QStringLiteral(R"(typed (\d+)\^FS)"));
  QList<QStringList> labels;
  printer.Received();  // once the connection ended
  for (const QByteArray& connection : printer.Connections(count)) {
    QStringList values;
    for (auto it = value.globalMatch(QString::fromLatin1(connection)); it.hasNext();) values << it.next().captured(1);
    if (!values.isEmpty()) labels << values;
  }
  return labels;
}

// A ZPL II label bound to items.csv (two records) with the printer-font text Name.
QByteArray AskedLabelXml(const QString& table) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
             "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow><Components><Count>1</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "</Components></Verolant>")
      .arg(table)
      .toUtf8();
}

TEST(LabelWindowQuestions, AskBeforeEachLabelAsksTheValuesForEveryRecord) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_questions"));
  WriteAll(folder + "/items.csv", "Code\r\nA-1\r\nB-2\r\n");
  WriteAll(folder + "/asked.xml", AskedLabelXml(folder + "/items.csv"));
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/asked.xml"));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  ASSERT_TRUE(label.TableActive());
  label.GetModel(QStringLiteral("Name"))->SetAsk(true);
  label.FAskBeforeEachLabel = true;
  const QString port = folder + "/job.prn";
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));

  // Each question is answered with the next typed value.
  int asked = 0;
  QTimer answer;
  AnswerValueQuestionsTyping(answer, asked, QStringLiteral("typed "));
  TPrintRun run(label);
  run.SetQuestionHandler([](const TMessageFormRequest&) { return 1; });
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrAll;
  label.ThPrinter()->OpenPort();
  run.Print(request);
  label.ThPrinter()->ClosePort();
  answer.stop();

  EXPECT_EQ(asked, 2);
  const QByteArray job = ReadAll(port);
  const qsizetype first = job.indexOf("typed 1"), second = job.indexOf("typed 2");
  EXPECT_TRUE(first >= 0 && second > first) << job.constData();
  EXPECT_FALSE(job.contains("stored")) << job.constData();
}

// A ZPL II label with one printer-font text; extra goes into the label's settings.
QByteArray KitTextLabelXml(const QString& name, const QString& text, bool asked, const QString& extra) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns>%4<Components><Count>1</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>%1</ObjectName><Ask>%3</Ask><Text>%2</Text><Font>2</Font>"
             "</Component></Components></Verolant>")
      .arg(name, text, asked ? QStringLiteral("1") : QStringLiteral("0"), extra)
      .toUtf8();
}

// A kit text label opened in the designer, asked before each label as the program's settings
// say (the setting goes again with the window's guard).
struct TAskedEachLabelWindow {
  TDesignerUnderTest& Designer;
  TMDIChild* Window = nullptr;
  TAskedEachLabelWindow(TDesignerUnderTest& designer, const QString& folder) : Designer(designer) {
    WriteAll(folder + "/asked.xml", KitTextLabelXml("Name", "stored", true, QString()));
    if (designer.MainForm->OpenLabel(folder + "/asked.xml")) Window = designer.MainForm->ActiveLabel();
    designer.MainForm->GetIniFile()->WriteBool("Settings", "AskBeforeEachLabelOn", true);
  }
  ~TAskedEachLabelWindow() { Designer.MainForm->GetIniFile()->DeleteKey("Settings", "AskBeforeEachLabelOn"); }
  TThermalLabel& Label() const { return Window->ThermalLabel(); }
  // The label prints on a ZPL II printer at port.
  void PrintTo(const QString& port) const {
    auto driver = std::make_unique<TZebraPrinter>(port, &Label());
    driver->SetModel(pmZeb105SL200);
    Label().SetThPrinter(std::move(driver));
  }
};

// A kit of two labels prints its summary label through the summary's own window: the values
// the summary label asks are asked there, and the kit's window is in front again afterwards.
TEST(LabelWindowQuestions, KitSummaryLabelAsksItsValuesInItsOwnWindow) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_kit"));
  const QString summaryPort = folder + "/summary.prn";
  qputenv("VLOPORTNAME", summaryPort.toLocal8Bit());
  WriteAll(folder + "/summary.xml", KitTextLabelXml("Total", "stored total", true, QString()));
  WriteAll(
      folder + "/kit.xml",
      KitTextLabelXml("Item", "kit item", false,
                      QStringLiteral("<ActiveKit>1</ActiveKit><SummaryLabel>%1</SummaryLabel><NoOfItems>2</NoOfItems>"
                                     "<SummaryCopies>1</SummaryCopies>")
                          .arg(folder + "/summary.xml")));
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/kit.xml"));
  TMDIChild* kit = designer.MainForm->ActiveLabel();
  ASSERT_NE(kit, nullptr);
  TThermalLabel& label = kit->ThermalLabel();
  const QString kitPort = folder + "/kit.prn";
  auto driver = std::make_unique<TZebraPrinter>(kitPort, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));

  int asked = 0;
  QTimer answer;
  AnswerValueQuestionsTyping(answer, asked, QStringLiteral("typed total "));
  TUnattendedPrint request;
  request.Quantity = 2;
  const TPrintOutcome outcome = designer.MainForm->Printing().PrintWithoutWindows(*kit, request);
  answer.stop();
  qunsetenv("VLOPORTNAME");

  EXPECT_EQ(outcome, TPrintOutcome::Printed);
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join('\n').toStdString();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadAll(kitPort).count("kit item"), 2);
  const QByteArray summaryJob = ReadAll(summaryPort);
  EXPECT_TRUE(summaryJob.contains("typed total 1")) << summaryJob.constData();
  EXPECT_FALSE(summaryJob.contains("stored total")) << summaryJob.constData();
  // The summary label stays open in its window; the kit's window is in front again.
  QStringList open;
  for (const TMDIChild* window : designer.MainForm->LabelWindows()) open << QFileInfo(window->Name()).fileName();
  EXPECT_TRUE(open.contains("summary.xml")) << open.join(',').toStdString();
  EXPECT_EQ(designer.MainForm->ActiveLabel(), kit);
}

// Asked before each label, every label is a job the operator takes away before typing the
// next values: a cutter that cuts after the job cuts each of them, not only the last.
TEST(LabelWindowQuestions, AskedBeforeEachLabelEveryLabelIsCutAfterItsJob) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_questions_cut"));
  const TAskedEachLabelWindow asking(designer, folder);
  ASSERT_NE(asking.Window, nullptr);
  TMDIChild* window = asking.Window;
  TThermalLabel& label = asking.Label();
  const QString port = folder + "/job.prn";
  asking.PrintTo(port);
  label.CutterOffset().WhenToCut = cutAfterJob;
  label.SetActivePrinterOffset(addCutter);

  int asked = 0;
  QTimer answer;
  AnswerValueQuestionsTyping(answer, asked, QStringLiteral("typed "));
  TUnattendedPrint answers;
  answers.Quantity = 3;
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Printed);
  answer.stop();

  const QByteArray job = ReadAll(port);
  QStringList modes, quantities, values;
  static const QRegularExpression format(QStringLiteral(R"(\^XA((?:(?!\^XA).)*?\^PQ([0-9,]+),Y(?:(?!\^XA).)*?)\^XZ)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  for (auto it = format.globalMatch(QString::fromLatin1(job)); it.hasNext();) {
    const auto m = it.next();
    modes << QRegularExpression(QStringLiteral(R"(\^MM([A-Z]))")).match(m.captured(1)).captured(1);
    quantities << m.captured(2);
    values << QRegularExpression(QStringLiteral(R"(\^FD(typed \d+)\^FS)")).match(m.captured(1)).captured(1);
  }
  EXPECT_EQ(values.size(), 3) << job.constData();
  EXPECT_EQ(modes, QStringList(values.size(), QStringLiteral("C"))) << job.constData();
  EXPECT_EQ(quantities, QStringList(values.size(), QStringLiteral("1,1,1"))) << job.constData();
  EXPECT_EQ(label.ActiveAddOn(), addCutter);  // and the cutter is the label's add-on afterwards
}

// Escape in the values asked before the third label stops the print there: the two labels
// typed before went out, and the print says so as every stop does, ending as stopped, not as
// printed (no after-print action follows it).
TEST(LabelWindowQuestions, EscapeInTheValuesAskedBeforeALabelStopsThePrintAndTellsTheLabelsPrinted) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_questions_escape"));
  const TAskedEachLabelWindow asking(designer, folder);
  ASSERT_NE(asking.Window, nullptr);
  TMDIChild* window = asking.Window;
  const QString port = folder + "/job.prn";
  asking.PrintTo(port);

  int asked = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TAskForm*>(QApplication::activeModalWidget());
    if (!form || form->AskList().empty() || !form->isVisible()) return;
    if (++asked == 3) return QTest::keyClick(form, Qt::Key_Escape);
    if (auto* edit = qobject_cast<QLineEdit*>(form->AskList().front()->ValueControl))
      edit->setText(QStringLiteral("typed %1").arg(asked));
    form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
  });
  answer.start(5);
  TUnattendedPrint answers;
  answers.Quantity = 5;
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Aborted);
  answer.stop();

  EXPECT_EQ(asked, 3);
  const QByteArray job = ReadAll(port);
  EXPECT_EQ(job.count("^PQ"), 2) << job.constData();
  EXPECT_TRUE(job.contains("typed 2")) << job.constData();
  QStringList told;
  for (const TMessageBoxRequest& box : designer.Dialogs->Boxes) told << box.Text;
  EXPECT_EQ(told, QStringList{QStringLiteral("The print was stopped; labels printed before the stop: 2")});
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
}

// Asked before each label to a network printer, the window gives the printer the labels sent
// before each question, so it has them, and they are logged, before the next values are typed;
// the connection stays open for the next label. The printer's stack takes a label only while
// the printer reads (the labels are larger than its receive buffer, and it reads a moment after
// the connection opens): every label the printer took is logged once, in the order typed.
TEST(LabelWindowQuestions, AskedBeforeEachLabelToANetworkPrinterEveryLabelIsLoggedOnce) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_questions_log"));
  const TAskedEachLabelWindow asking(designer, folder);
  ASSERT_NE(asking.Window, nullptr);
  TMDIChild* window = asking.Window;
  TThermalLabel& label = asking.Label();
  TestEnv::TLoopbackListener printer({.ReceiveBuffer = 4096, .WaitBeforeRead = [](const QByteArray& received) {
                                        return received.isEmpty() ? 100 : 0;
                                      }});
  ASSERT_TRUE(printer.Listening());
  asking.PrintTo(printer.PortName());
  const QString logFile = folder + "/printed.log";
  LogObjectToTextFile(label, QStringLiteral("Name"), logFile);

  int asked = 0;
  QTimer answer;
  // The lines the log holds as each question shows (before it is answered).
  QList<qsizetype> loggedWhenAsked;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TAskForm*>(QApplication::activeModalWidget());
    if (form && loggedWhenAsked.size() == asked) loggedWhenAsked << ReadAll(logFile).count("\r\n");
  });
  const QString prefix = QString(20000, u'x') + QStringLiteral(" typed ");
  AnswerValueQuestionsTyping(answer, asked, prefix);
  TUnattendedPrint answers;
  answers.Quantity = 4;
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Printed);
  answer.stop();

  EXPECT_EQ(loggedWhenAsked, (QList<qsizetype>{0, 1, 2, 3}));
  // The labels on one connection, in the order typed.
  EXPECT_EQ(TypedValuesPerConnection(printer, 0), (QList<QStringList>{{"1", "2", "3", "4"}}));
  QStringList logged;
  for (const QString& line : QString::fromLatin1(ReadAll(logFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    logged << (line.startsWith(prefix) ? line.mid(prefix.size()) : line.left(40));
  EXPECT_EQ(logged, (QStringList{"1", "2", "3", "4"}));
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
}

// Asked before each label to a network printer that keeps its connection open, the labels go
// over one connection, ended once after the last label: the print waits for the printer's end
// once (the notice the user may stop), not before every question. Each label is logged once,
// in the order typed.
TEST(LabelWindowQuestions, AskedBeforeEachLabelToAPrinterKeepingItsConnectionWaitsForItsEndOnce) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_questions_kept_open"));
  const TAskedEachLabelWindow asking(designer, folder);
  ASSERT_NE(asking.Window, nullptr);
  TMDIChild* window = asking.Window;
  TThermalLabel& label = asking.Label();
  TestEnv::TLoopbackListener printer({.EndsConnection = TestEnv::TLoopbackListener::TOptions::KeepsOpen});
  ASSERT_TRUE(printer.Listening());
  asking.PrintTo(printer.PortName());
  const QString logFile = folder + "/printed.log";
  LogObjectToTextFile(label, QStringLiteral("Name"), logFile);

  int asked = 0;
  QTimer answer;
  AnswerValueQuestionsTyping(answer, asked, QStringLiteral("typed "));
  // The user stops every wait for the printer's end as it shows.
  TestEnv::TStopEveryWaitNotice userHand;
  TUnattendedPrint answers;
  answers.Quantity = 4;
  EXPECT_EQ(designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Printed);
  userHand.Stop();
  answer.stop();

  EXPECT_EQ(asked, 4);
  EXPECT_EQ(userHand.Notices, 1);
  EXPECT_EQ(TypedValuesPerConnection(printer, 1), (QList<QStringList>{{"1", "2", "3", "4"}}));
  EXPECT_EQ(QString::fromLatin1(ReadAll(logFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
            (QStringList{"typed 1", "typed 2", "typed 3", "typed 4"}));
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
}

// A label whose picture file is gone asks for it when the designer opens it; "New path" and a
// chosen file make that file the picture.
TEST(LabelWindowQuestions, AMissingPictureFileOffersANewPathWhenTheLabelOpens) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  RegisterBitmapPictureModelKind();  // as the program's start-up does
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_picture"));
  const QString found = folder + "/found.gif";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("labels/pictures/dot.gif")), found));
  WriteAll(
      folder + "/picture.xml",
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
                     "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Components>"
                     "<Count>1</Count><Component><Type>4</Type><ID>0</ID><LeftMM>10</LeftMM><TopMM>10</TopMM>"
                     "<WidthMM>100</WidthMM><HeightMM>100</HeightMM><ObjectName>Logo</ObjectName>"
                     "<InternalStore>0</InternalStore><BitmapFilename>%1</BitmapFilename></Component></Components>"
                     "</Verolant>")
          .arg(folder + "/gone.gif")
          .toUtf8());
  designer.Dialogs->OpenAnswers.push_back({found});
  QStringList asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TNoBitmapForm*>(QApplication::activeModalWidget());
    if (!form) return;
    asked << form->BitmapFileName();
    auto* newPath = form->findChild<QPushButton*>(QStringLiteral("OKBtn"));
    EXPECT_EQ(newPath->text(), GetLangText("strNewPath"));
    newPath->click();
  });
  answer.start(5);
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/picture.xml"));
  answer.stop();

  EXPECT_EQ(asked, QStringList{folder + "/gone.gif"});
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  auto* picture = dynamic_cast<TBitmapPictureModel*>(window->ThermalLabel().GetModel("Logo"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetBitmapFilename(), found);
  EXPECT_FALSE(picture->GetIncorrectValue());
  EXPECT_TRUE(window->Modified());
}

// Whether shown is said with the file name in it once, whole or shortened in its middle ("…").
bool SaysWithTheNameOnce(const QString& shown, const QString& said, const QString& name) {
  const QStringList around = said.split(name);
  if (around.size() != 2 || !shown.startsWith(around[0]) || !shown.endsWith(around[1])) return false;
  const QString asShown = shown.mid(around[0].size(), shown.size() - around[0].size() - around[1].size());
  return asShown == name || (asShown.contains(QChar(0x2026)) && name.endsWith(asShown.section(QChar(0x2026), -1)));
}

// Message boxes shown as the program shows them (QMessageBox), every other question scripted.
class TRealMessageBoxes : public TScriptedDialogs {
 public:
  TModalResult MessageBox(QWidget* owner, const TMessageBoxRequest& request) override {
    return TDesignerDialogs::MessageBox(owner, request);
  }
};

// A label whose picture file is missing, or whose name holds a named pipe, asks one question
// when the designer opens it: the picture question under a warning's icon, saying what stands at
// the name and naming the file once (the load's warning about that picture is not shown as a box
// of its own); "No picture" keeps the placeholder and changes nothing in the label, so closing
// it asks nothing and leaves the file as it was; the pipe is never opened to read.
TEST(LabelWindowQuestions, APictureThatCannotBeReadIsAskedAboutInOneBoxSayingWhy) {
  LoadLanguage("EN");
  EnsureDesignerModules();
  RegisterBitmapPictureModelKind();  // as the program's start-up does
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_unread_picture"));
  const QString pipe = folder + "/pp.png";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  struct TCase {
    const char* Name;
    QString Picture;
    QString Said;  // the picture question's text
  };
  const TCase cases[] = {
      {"missing", folder + "/gone.png",
       FillPlaceholders(GetLangText("strFileNotFound"), {QString()}).trimmed() + " | " + folder + "/gone.png"},
      {"named pipe", pipe, FillPlaceholders(GetLangText("strPathIsNamedPipe"), {pipe})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainForm main(std::make_unique<TRealMessageBoxes>());
    const QString file = folder + "/" + QFileInfo(c.Picture).completeBaseName() + ".xml";
    WriteAll(file, QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
                       "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Components>"
                       "<Count>1</Count><Component><Type>4</Type><ID>0</ID><LeftMM>10</LeftMM><TopMM>10</TopMM>"
                       "<WidthMM>100</WidthMM><HeightMM>100</HeightMM><ObjectName>Logo</ObjectName>"
                       "<InternalStore>0</InternalStore><BitmapFilename>%1</BitmapFilename><Sources><Count>1</Count>"
                       "<Component Index=\"0\"><Name>%2</Name><ID>-1</ID><Format/></Component></Sources>"
                       "</Component></Components></Verolant>")
                       .arg(c.Picture, NoneText().toHtmlEscaped())
                       .toUtf8());
    const QByteArray written = ReadAll(file);
    // Every box and question that comes up, as the user sees it, answered as it comes.
    QStringList seen;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
        seen << "box: " + box->text();
        box->accept();
      } else if (auto* form = qobject_cast<TNoBitmapForm*>(modal); form && form->isVisible()) {
        QString shown = form->Label1->text();
        if (form->FileLabel->isVisible()) shown += " | " + form->FileLabel->text();
        seen << "picture: " + shown;
        EXPECT_EQ(form->windowTitle(), GetLangText("strWarning"));
        const QMessageBox warning(QMessageBox::Warning, QString(), QString());
        EXPECT_EQ(form->IconLabel->pixmap().toImage(), warning.iconPixmap().toImage())
            << "not the icon of a message box that warns";
        form->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();  // No picture
      }
    });
    user.start(5);
    ASSERT_TRUE(main.OpenLabel(file));

    ASSERT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
    EXPECT_TRUE(SaysWithTheNameOnce(seen[0], "picture: " + c.Said, c.Picture)) << seen[0].toStdString();
    TMDIChild* window = main.ActiveLabel();
    ASSERT_NE(window, nullptr);
    auto* picture = dynamic_cast<TBitmapPictureModel*>(window->ThermalLabel().GetModel("Logo"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->GetIncorrectValue());
    EXPECT_EQ(picture->GetBitmapFilename(), c.Picture);
    EXPECT_FALSE(window->Modified());
    // Closing the label asks nothing: the picture was the only thing, and it is as the file has it.
    seen.clear();
    main.Action("LabelCloseItem")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.ActiveLabel() == nullptr; }, 10000));
    user.stop();
    EXPECT_EQ(seen, QStringList());
    EXPECT_EQ(ReadAll(file), written);
  }
  EXPECT_TRUE(QFileInfo(pipe).exists());
}

// The menu's Label properties go through the window's own routine, so the scale weighs
// afterwards on the port chosen there.
TEST(LabelWindowQuestions, LabelPropertiesFromTheMenuRestartTheScaleOnItsNewPort) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_scale"));
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(folder + "/no-such-scale", "COM9"));
  WriteAll(folder + "/scale.xml", AskedLabelXml(folder + "/items.csv"));
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/scale.xml"));
  TThermalLabel& label = designer.MainForm->ActiveLabel()->ThermalLabel();
  designer.Dialogs->Register(TDesignerDialog::LabelOptions, [&](const TDesignerDialogContext& context) {
    TThermalLabel& edited = context.Window->ThermalLabel();
    edited.FWeighingConfig.FWeighing = true;
    edited.FScalesPort = 9;
    return true;
  });
  designer.MainForm->UpdateMenuItems();
  designer.MainForm->Action("LabelPropertiesItem")->trigger();
  ASSERT_NE(label.WeightThread(), nullptr) << "the scale does not weigh on the port chosen in the dialog";
  label.ChangeWeightThread(true);
}

}  // namespace
