// Printing the records chosen in a database button's record window, through the real main
// window: the jobs a loopback printer receives, the PDF of the system printer, which label
// windows stay open and when the after-print program runs.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <utility>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/support/designer_test_env.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "printers/ports/port_test_helpers.h"
#include "production/panels/panel_values.h"
#include "production/ui/chosen_records_printing.h"
#include "production/ui/operator_choose_records_form.h"
#include "production/ui/del_ask_form.h"
#include "startup/support/command_line_job.h"
#include "startup/support/loopback_printer.h"
#include "support/loopback_listener.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Runs action on the modal window that opens next.
void WhenChosenRecordsModalShows(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QElapsedTimer waited;
    waited.start();
    while (!QApplication::activeModalWidget() && waited.elapsed() < 10000) QApplication::processEvents();
    action(QApplication::activeModalWidget());
  });
}

// A ZPL II printer on the loopback interface that answers the host status question ("~HS"):
// a printed label waits to be taken while Waiting is set. It keeps what every connection sends.
class TAnsweringPrinter {
 public:
  // What was sent since the last call, once every connection made so far has been read to its end.
  QByteArray Take() {
    const QByteArray all = FListener.Received();
    return all.mid(std::exchange(FTaken, all.size()));
  }
  std::atomic<bool> Waiting{true};

 private:
  QByteArray Answer(const QByteArray& arrived) {
    FPending += arrived;
    QByteArray reply;
    for (qsizetype at; (at = FPending.indexOf("~HS")) >= 0;) {
      FPending.remove(0, at + 3);
      reply += QByteArray(30, '0') + "\n" +
               (Waiting ? QByteArray("000000000000000001000000001") : QByteArray(27, '0')) + "\n0000\n";
    }
    return reply;
  }

  QByteArray FPending;  // touched only on the listener's thread
  qsizetype FTaken = 0;
  TestEnv::TLoopbackListener FListener{{.Answer = [this](const QByteArray& arrived) { return Answer(arrived); }}};

 public:
  QString Port = FListener.Listening() ? FListener.PortName() : QString();
};

class ChosenRecordsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  "-chosen");
    ASSERT_FALSE(Printer.Port.isEmpty());
    Env.Set("VLOPORTNAME", Printer.Port);
    WriteAll(Folder + "/items.csv", "Code,Name\r\nRB-0001,alpha\r\nRB-0002,beta\r\nRB-0003,gamma\r\n");
    const QString database = QStringLiteral(
                                 "<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
                                 "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                                 .arg(Folder + "/items.csv");
    // A shows the record's name, B its code.
    WriteAll(Folder + "/A.xml", LabelXml(kZebra, database, "Name"));
    WriteAll(Folder + "/B.xml", LabelXml(kZebra, database, "Code"));
    WriteAll(Folder + "/args.sh", "#!/bin/sh\necho ran > \"$0.txt\"\n");
    QFile::setPermissions(Folder + "/args.sh",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // The button's section with these keys, and the window's choice of these codes.
  TChosenRecordsResult Print(const QString& labelNames, const QByteArray& keys, const QStringList& codes,
                             int quantity = 1, TChosenRecordsMethod method = TChosenRecordsMethod::SingleRecord) {
    WriteAll(Folder + "/operator.ini",
             "[Panel]\r\nVersion=2\r\n[Button1x1]\r\nAfterPrintLabelRunApplication=1\r\n"
             "ExecuteFile=" +
                 Folder.toUtf8() + "/args.sh\r\n" + keys);
    TMyIniFile panel(Folder + "/operator.ini");
    TChosenRecords chosen;
    chosen.Panel = &panel;
    chosen.Section = "Button1x1";
    chosen.PanelName = "operator";
    chosen.Window = Window;
    QStringList names;
    for (const QString& name : labelNames.split('|')) names << (name.isEmpty() ? name : Folder + "/" + name);
    chosen.LabelNames = names.join('|');
    chosen.Method = method;
    chosen.Quantity = quantity;
    chosen.Copies = 0;
    for (const QString& code : codes) chosen.ChosenKeys << QList<TFieldValue>{{"Code", code}};
    if (Adjust) Adjust(chosen);
    return PrintChosenRecords(*Designer.MainForm, chosen);
  }

  // The names and codes printed, one entry per format, with its quantity.
  QStringList Printed(int formats) {
    const QByteArray job = Printer.Take();
    QStringList out;
    for (const TFormat& f : Formats(job)) out << f.Data.value(0) + "x" + f.Pq;
    EXPECT_EQ(out.size(), formats) << job.constData();
    return out;
  }

  bool ProgramRan() {
    QThread::msleep(300);
    return QFileInfo::exists(Folder + "/args.sh.txt");
  }

  QString Folder;
  QWidget* Window = nullptr;                    // the record window, when a test has one
  std::function<void(TChosenRecords&)> Adjust;  // what a test changes in the window's choice
  TLoopbackPrinter Printer;
  ScopedEnv Env;
  TDesignerUnderTest Designer;
};

TEST_F(ChosenRecordsPrinting, TwoLabelsPrintInTurnForTheChosenRecordAndThenTheProgramRuns) {
  Printer.Receive(2);
  const TChosenRecordsResult result = Print("A.xml|B.xml", "ConfirmPrinting=0\r\n", {"RB-0002"});
  EXPECT_TRUE(result.Printed);
  EXPECT_FALSE(result.CloseWindow);
  EXPECT_EQ(Printed(2), QStringList({"betax1", "RB-0002x1"}));
  EXPECT_TRUE(ProgramRan());
  EXPECT_TRUE(Designer.Dialogs->Boxes.isEmpty());
}

TEST_F(ChosenRecordsPrinting, TheQuantityQuestionRepeatsTheLabelsInTurn) {
  Printer.Receive(6);
  WhenChosenRecordsModalShows([](QWidget* shown) {
    auto* question = qobject_cast<TDelAskForm*>(shown);
    ASSERT_NE(question, nullptr);
    question->QuantityEdit->setText("3");
    question->OKBtn->click();
  });
  Print("A.xml|B.xml", "BaseConfirmPrinting=1\r\nAfterPrintBackToPanel=1\r\n", {"RB-0001"});
  EXPECT_EQ(Printed(6), QStringList({"alphax1", "RB-0001x1", "alphax1", "RB-0001x1", "alphax1", "RB-0001x1"}));
}

TEST_F(ChosenRecordsPrinting, OneLabelPrintsItsWholeQuantityInOneFormat) {
  Printer.Receive(1);
  Print("A.xml", "ConfirmPrinting=0\r\n", {"RB-0003"}, 5);
  EXPECT_EQ(Printed(1), QStringList({"gammax5"}));
}

TEST_F(ChosenRecordsPrinting, SelectedRowsPrintTheirOwnRecordsAfterOneConfirmation) {
  Printer.Receive(3);
  Designer.Dialogs->BoxAnswers = {mrYes, mrYes, mrYes};
  Print("A.xml", "ConfirmPrinting=1\r\n", {"RB-0003", "RB-0001", "RB-0002"}, 1, TChosenRecordsMethod::MultipleRecords);
  EXPECT_EQ(Printed(3), QStringList({"gammax1", "alphax1", "betax1"}));
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_TRUE(Designer.Dialogs->Boxes[0].Text.contains(GetLangText("strStartPrinting")));
}

// The program-wide heat and speed reach the printer as a print of chosen records gives them:
// the heat one below the stored value, a speed above 34 at 3. The label keeps its own.
TEST_F(ChosenRecordsPrinting, ProgramWideHeatAndSpeedReachThePrinter) {
  TMyIniFile* ini = Designer.MainForm->GetIniFile();
  ASSERT_NE(ini, nullptr);
  ini->WriteBool("Settings", "GlobalHeat", true);
  ini->WriteInteger("Settings", "GlobalHeatValue", 20);
  ini->WriteBool("Settings", "GlobalSpeed", true);
  ini->WriteInteger("Settings", "GlobalSpeedValue", 40);
  Printer.Receive(1);
  Print("A.xml", "ConfirmPrinting=0\r\n", {"RB-0001"});
  ini->WriteBool("Settings", "GlobalHeat", false);
  ini->WriteBool("Settings", "GlobalSpeed", false);
  const QByteArray job = Printer.Take();
  EXPECT_TRUE(job.contains("~SD19")) << job.constData();
  EXPECT_TRUE(job.contains("^PR3,3,3")) << job.constData();
  ASSERT_EQ(Designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(Designer.MainForm->LabelWindows()[0]->ThermalLabel().FHeadHeat, 15);
}

// With the panel's UpdateButtonsOnShow the label reads the button's database, not its own.
TEST_F(ChosenRecordsPrinting, TheButtonsDatabaseTakesThePlaceOfTheLabelsOwn) {
  QDir().mkpath(Folder + "/other");
  WriteAll(Folder + "/other/items.csv", "Code,Name\r\nRB-0001,one\r\nRB-0002,delta\r\n");
  Adjust = [this](TChosenRecords& chosen) {
    chosen.ChangeDatabase = true;
    chosen.DatabaseName = Folder + "/other/items.csv";
  };
  Printer.Receive(1);
  Print("A.xml", "ConfirmPrinting=0\r\n", {"RB-0002"});
  EXPECT_EQ(Printed(1), QStringList({"deltax1"}));
  EXPECT_TRUE(Designer.Dialogs->Boxes.isEmpty());
}

// A weighing label waits for the scale on the chosen record, with the quantity and copies
// asked; the scale thread prints the current record. Abort before the scale (a pseudo-terminal
// that never sends) gave a weight printed nothing: the after-print program does not run.
TEST_F(ChosenRecordsPrinting, AWeighingLabelWaitsForTheScaleOnTheChosenRecord) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/A.xml"));
  TThermalLabel& label = Designer.MainForm->ActiveLabel()->ThermalLabel();
  label.FWeighingConfig.FWeighing = true;
  label.FScalesPort = 7;
  int recNo = 0, labelsNumber = 0;
  bool waited = false;
  WhenChosenRecordsModalShows([&](QWidget* wait) {
    waited = wait && wait->findChild<QPushButton*>("btnBreak");
    recNo = label.Database().Table() ? label.Database().Table()->RecNo() : 0;
    labelsNumber = label.FWeighingConfig.FLabelsNumber;
    if (wait) {
      if (auto* stop = wait->findChild<QPushButton*>("btnBreak"))
        stop->click();
      else
        static_cast<QDialog*>(wait)->reject();
    }
  });
  const TChosenRecordsResult result = Print("A.xml", "ConfirmPrinting=0\r\n", {"RB-0003"}, 4);
  label.FWeighingConfig.FWeighing = false;
  label.ChangeWeightThread(true);
  EXPECT_TRUE(waited);
  EXPECT_EQ(recNo, 3);
  EXPECT_EQ(labelsNumber, 4);
  EXPECT_FALSE(result.Printed);
  EXPECT_FALSE(ProgramRan());
  EXPECT_TRUE(Printer.Take().isEmpty());
  EXPECT_TRUE(Designer.Dialogs->Boxes.isEmpty());
}

// With SavePrinter the printer chosen in the quantity question is kept in the panel file for the
// label, and the next question proposes it again.
TEST_F(ChosenRecordsPrinting, TheChosenPrinterIsKeptForTheLabel) {
  TPrinterInfoList& printers = MyApplication()->DefinedPrintersList;
  for (const char* name : {"Line A", "Line B"}) {
    auto printer = std::make_unique<TPrinterInfo>();
    printer->PrinterName = name;
    printer->Model = static_cast<TPrinters>(kZebra);
    printer->PortName = QStringLiteral("TCP_127.0.0.1:%1").arg(name[5] == 'A' ? 1 : 2);
    printers.push_back(std::move(printer));
  }
  QStringList proposed;
  const auto answer = [&proposed](const QString& pick) {
    WhenChosenRecordsModalShows([&proposed, pick](QWidget* shown) {
      auto* question = qobject_cast<TDelAskForm*>(shown);
      ASSERT_NE(question, nullptr);
      if (!question->FrameList.empty()) {
        QComboBox* combo = question->FrameList[0]->PrinterCombo;
        proposed << combo->currentText();
        if (!pick.isEmpty()) combo->setCurrentIndex(combo->findText(pick));
      }
      question->OKBtn->click();
    });
  };
  const QByteArray keys = "BaseConfirmPrinting=1\r\nAskAboutPrinter=1\r\nSavePrinter=1\r\nAfterPrintCloseLabel=1\r\n";
  Printer.Receive(2);
  answer("Line B");
  Print("A.xml", keys, {"RB-0001"});
  const QString key = SanitizeLabelKey(Folder + "/A.xml");
  EXPECT_EQ(TMyIniFile(Folder + "/operator.ini").ReadString("Labels", key, QString()), "Line B");
  EXPECT_TRUE(Designer.MainForm->LabelWindows().isEmpty());
  // The helper writes the button's section afresh: the kept choice goes back into the panel.
  Adjust = [key](TChosenRecords& chosen) { chosen.Panel->WriteString("Labels", key, "Line B"); };
  answer(QString());
  Print("A.xml", keys, {"RB-0001"});
  EXPECT_EQ(Printed(2).size(), 2);
  printers.clear();
  EXPECT_EQ(proposed, QStringList({proposed.value(0), "Line B"}));
  EXPECT_NE(proposed.value(0), "Line B");
}

// A Modbus trigger prints nothing while the printer still holds a label to be taken: the
// printer is asked in its own language, the windows the print opened close, the operator is told.
TEST_F(ChosenRecordsPrinting, AModbusTriggerPrintsNothingWhileALabelWaitsToBeTaken) {
  TAnsweringPrinter busy;
  ASSERT_FALSE(busy.Port.isEmpty());
  Env.Set("VLOPORTNAME", busy.Port);
  WriteAll(Folder + "/peel.xml",
           LabelXml(kZebra,
                    QStringLiteral("<WaitForPeelOff>1</WaitForPeelOff><FullDatabaseName>%1</FullDatabaseName>"
                                   "<AccessTableName>items.csv</AccessTableName>"
                                   "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                        .arg(Folder + "/items.csv"),
                    "Name"));
  Adjust = [](TChosenRecords& chosen) { chosen.ModbusTriggered = true; };
  const TChosenRecordsResult result = Print("peel.xml", "ConfirmPrinting=0\r\n", {"RB-0001"});
  const QByteArray received = busy.Take();
  EXPECT_FALSE(result.Printed);
  EXPECT_TRUE(received.contains("~HS")) << received.constData();
  EXPECT_FALSE(received.contains("^PQ")) << received.constData();
  EXPECT_TRUE(Designer.MainForm->LabelWindows().isEmpty());
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(Designer.Dialogs->Boxes[0].Text, GetLangText("strLabelWaitsInPrinter"));
  EXPECT_FALSE(ProgramRan());

  // Once the label is taken the same trigger prints.
  busy.Waiting = false;
  Designer.Dialogs->Boxes.clear();
  EXPECT_TRUE(Print("peel.xml", "ConfirmPrinting=0\r\n", {"RB-0001"}).Printed);
  EXPECT_TRUE(busy.Take().contains("^PQ1"));
}

// Closing after the print closes the windows the print opened, never one the user had open.
TEST_F(ChosenRecordsPrinting, ALabelOpenBeforeThePrintStaysOpen) {
  WriteAll(Folder + "/own.xml", LabelXml(kZebra));
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/own.xml"));
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/A.xml"));
  Printer.Receive(2);
  Print("A.xml|B.xml", "ConfirmPrinting=0\r\nAfterPrintCloseLabel=1\r\n", {"RB-0001"});
  EXPECT_EQ(Printed(2).size(), 2);
  QStringList open;
  for (TMDIChild* window : Designer.MainForm->LabelWindows()) open << QFileInfo(window->Name()).fileName();
  open.sort();
  EXPECT_EQ(open, QStringList({"A.xml", "own.xml"}));
}

TEST_F(ChosenRecordsPrinting, AFailingLabelIsNamedAndTheOthersStillPrint) {
  WriteAll(Folder + "/Broken.xml", "<?xml version=\"1.0\"?><Verolant><Comp");
  Printer.Receive(1);
  const TChosenRecordsResult result = Print("A.xml|Broken.xml|Missing", "ConfirmPrinting=0\r\n", {"RB-0001"});
  EXPECT_TRUE(result.Printed);
  EXPECT_EQ(Printed(1), QStringList({"alphax1"}));
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 2);
  EXPECT_TRUE(Designer.Dialogs->Boxes[0].Text.contains("Broken.xml")) << Designer.Dialogs->Boxes[0].Text.toStdString();
  EXPECT_TRUE(Designer.Dialogs->Boxes[1].Text.contains("Missing.vlt")) << Designer.Dialogs->Boxes[1].Text.toStdString();
}

// A button that names no label, or a missing one, is named in the message with the file.
TEST_F(ChosenRecordsPrinting, AMissingLabelIsNamedWithItsButton) {
  for (const QString& names : {QString(), QStringLiteral("Gone.xml")}) {
    SCOPED_TRACE(names.toStdString());
    Designer.Dialogs->Boxes.clear();
    EXPECT_FALSE(Print(names, "Caption=Crates\r\nConfirmPrinting=0\r\n", {"RB-0001"}).Printed);
    ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
    const QString text = Designer.Dialogs->Boxes[0].Text;
    EXPECT_TRUE(text.contains("\"Crates\"")) << text.toStdString();
    EXPECT_TRUE(text.contains(names.isEmpty() ? QStringLiteral("names no label file") : Folder + "/Gone.xml"))
        << text.toStdString();
  }
  EXPECT_FALSE(ProgramRan());
}

// A refusal sends nothing and runs no after-print program; nor does a record the label's table
// does not hold, which is said by the label's name.
TEST_F(ChosenRecordsPrinting, NothingSentMeansNoProgram) {
  Designer.Dialogs->BoxAnswers = {mrNo};
  TChosenRecordsResult result = Print("A.xml", "ConfirmPrinting=1\r\n", {"RB-0001"});
  EXPECT_FALSE(result.Printed);
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);

  result = Print("B.xml", "ConfirmPrinting=0\r\n", {"RB-0009"});
  EXPECT_FALSE(result.Printed);
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 2);
  EXPECT_TRUE(Designer.Dialogs->Boxes[1].Text.contains("B.xml"));
  EXPECT_FALSE(ProgramRan());
  EXPECT_TRUE(Printer.Take().isEmpty());
}

// The record window comes back after the print, unless the button goes back to the panel; a quantity below 1 is said
// while the window still shows.
TEST_F(ChosenRecordsPrinting, TheWindowComesBackAfterThePrintUnlessThePanelFollows) {
  QWidget window;
  window.show();
  Window = &window;
  Designer.Dialogs->BoxAnswers = {mrYes};
  Printer.Receive(2);
  EXPECT_FALSE(Print("A.xml", "ConfirmPrinting=1\r\n", {"RB-0001"}).CloseWindow);
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_TRUE(Designer.Dialogs->Boxes[0].Text.contains(GetLangText("strCorrectLabelsInPrinter")));

  EXPECT_TRUE(Print("A.xml", "ConfirmPrinting=0\r\nAfterPrintBackToPanel=1\r\n", {"RB-0002"}).CloseWindow);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Printed(2), QStringList({"alphax1", "betax1"}));

  window.show();
  EXPECT_FALSE(Print("A.xml", "ConfirmPrinting=0\r\n", {"RB-0002"}, 0).Printed);
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 2);
  EXPECT_EQ(Designer.Dialogs->Boxes[1].Text, FillPlaceholders(GetLangText("strBadQuantity"), {"0"}));
}

// The system printer's document is finished after a single label, so its PDF holds the page.
TEST_F(ChosenRecordsPrinting, TheSystemPrintersPdfHoldsThePageOfASingleLabel) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "poppler-utils (pdfinfo) is missing: scripts/deps.sh installs it";
  Env.Set("VLOPORTNAME", "PDF");
  WriteAll(Folder + "/sheet.xml",
           LabelXml(kSystemPrinter,
                    QStringLiteral("<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
                                   "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                        .arg(Folder + "/items.csv"),
                    "Name"));
  EXPECT_TRUE(Print("sheet.xml", "ConfirmPrinting=0\r\n", {"RB-0002"}).Printed);
  const QStringList pdfs = QDir(Folder).entryList({"*_sheet.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << Designer.Dialogs->Errors.join('\n').toStdString();
  QProcess info;
  info.start("pdfinfo", {Folder + "/" + pdfs.first()});
  ASSERT_TRUE(info.waitForFinished(20000));
  const QString output = QString::fromLatin1(info.readAllStandardOutput());
  EXPECT_TRUE(output.contains(QRegularExpression("Pages:\\s+1\\b"))) << output.toStdString();
}

// The whole way from the record window: the row the operator picks is the record that prints.
TEST_F(ChosenRecordsPrinting, TheRowPickedInTheRecordWindowPrints) {
  WriteAll(Folder + "/operator.ini", ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nDatabaseActive=1\r\n"
                                      "TableName=items.csv\r\nColumnNamesInFirstRow=1\r\nColumn1=Code\r\n"
                                      "ConfirmPrinting=0\r\nLabelName=" +
                                      Folder + "/A.xml\r\n")
                                         .toUtf8());
  TMyIniFile panel(Folder + "/operator.ini");
  TOperatorChooseRecordsForm form(panel, "Button1x1", {});
  form.DBase = Folder + "/items.csv";
  form.LabelName = Folder + "/A.xml";
  QStringList messages;
  form.ShowMessage = [&messages](const QString& text) { messages << text; };
  form.PrintChosen = [this](const TChosenRecords& chosen) { return PrintChosenRecords(*Designer.MainForm, chosen); };
  form.show();
  (void)QTest::qWaitForWindowActive(&form, 2000);
  QCoreApplication::processEvents();
  ASSERT_EQ(form.Grid[0]->rowCount(), 3) << messages.join('\n').toStdString();
  form.Grid[0]->setCurrentCell(2, 0);
  form.ColumnSelectionChanged(1);
  Printer.Receive(1);
  form.PrintBtn->click();
  EXPECT_EQ(Printed(1), QStringList({"gammax1"}));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// In query mode the label's own query takes the window's conditions as bound values beside its
// own condition, so its table holds the chosen records and the chosen row prints.
TEST_F(ChosenRecordsPrinting, AQueryButtonBindsTheWindowsConditionsBesideTheLabelsOwn) {
  const QString database = Folder + "/parts.sqlite";
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "query-mode-fixture");
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("create table parts (Code text, Name text, Line text)"));
    ASSERT_TRUE(
        q.exec("insert into parts values ('RB-0001', 'alpha', 'L1'), ('RB-0002', 'beta', 'L2'),"
               " ('RB-0003', 'gamma', 'L2'), ('RB-0004', 'delta', 'L2')"));
    db.close();
  }
  QSqlDatabase::removeDatabase("query-mode-fixture");
  const QByteArray query = QByteArray("select * from parts where {where}").toBase64();
  WriteAll(Folder + "/Q.xml", LabelXml(kZebra,
                                       QStringLiteral("<FullDatabaseName>%1</FullDatabaseName><IsQuery>1</IsQuery>"
                                                      "<Query>%2</Query>")
                                           .arg(database, QString::fromLatin1(query)),
                                       "Name"));
  // The label's own condition leaves RB-0002 out.
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/Q.xml"));
  TThermalLabel& label = Designer.MainForm->ActiveLabel()->ThermalLabel();
  label.FQWhere = "Code <> 'RB-0002'";
  WriteAll(Folder + "/operator.ini", ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nDatabaseActive=1\r\nIsQuery=1\r\n"
                                      "Query=" +
                                      query +
                                      "\r\nColumn1=Line\r\n"
                                      "ConfirmPrinting=0\r\nLabelName=" +
                                      Folder.toUtf8() + "/Q.xml\r\n"));
  TMyIniFile panel(Folder + "/operator.ini");
  TOperatorChooseRecordsForm form(panel, "Button1x1", {});
  form.DBase = database;
  form.LabelName = Folder + "/Q.xml";
  QStringList messages;
  form.ShowMessage = [&messages](const QString& text) { messages << text; };
  form.PrintChosen = [this](const TChosenRecords& chosen) { return PrintChosenRecords(*Designer.MainForm, chosen); };
  form.show();
  (void)QTest::qWaitForWindowActive(&form, 2000);
  QCoreApplication::processEvents();
  form.LocateEdit[0]->setText("L2");
  form.ApplyColumnSearch(1);
  ASSERT_EQ(form.Grid[0]->rowCount(), 3) << messages.join('\n').toStdString();  // the query's L2 rows
  Printer.Receive(1);
  form.PrintBtn->click();
  EXPECT_EQ(Printed(1), QStringList({"gammax1"}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_TRUE(Designer.Dialogs->Boxes.isEmpty()) << Designer.Dialogs->Boxes.value(0).Text.toStdString();
  // Its table holds what both conditions let through: L2 without RB-0002 (gamma, delta).
  ASSERT_NE(label.Database().Table(), nullptr);
  EXPECT_EQ(label.Database().Table()->RecordCount(), 2);
}

// Runs the steps in turn while the record window's modal run lasts, each on a later turn of its
// event loop, the first once the window's list is filled. A step whose turn never comes (the
// run ended before it) is not counted in taken.
void ChosenRecordsStepsInModalRun(TOperatorChooseRecordsForm& form, const QList<std::function<void()>>& steps,
                                  int& taken) {
  auto next = std::make_shared<std::function<void(int)>>();
  auto waited = std::make_shared<int>(0);
  *next = [&form, steps, &taken, next, waited](int i) {
    if (i >= steps.size()) return;
    QTimer::singleShot(i == 0 ? 5 : 0, &form, [&form, steps, &taken, next, waited, i] {
      // The lists come on the window's first turn (a hang guard, not a timing).
      if (i == 0 && form.Grid[0]->rowCount() == 0 && ++*waited < 2000) return (*next)(0);
      steps[i]();
      ++taken;
      (*next)(i + 1);
    });
  };
  (*next)(0);
}

// The record window runs modally from record to record, as the operator window runs it: it
// hides while a record prints, shows again for the next one, stays after a "No" at the
// confirmation and after a quantity of 0 (refused before anything changes), and ends only with
// Exit.
TEST_F(ChosenRecordsPrinting, TheRecordWindowStaysForTheNextRecordUntilExit) {
  WriteAll(Folder + "/operator.ini", ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nDatabaseActive=1\r\n"
                                      "TableName=items.csv\r\nColumnNamesInFirstRow=1\r\nColumn1=Code\r\n"
                                      "ConfirmPrinting=1\r\nLabelName=" +
                                      Folder + "/A.xml\r\n")
                                         .toUtf8());
  TMyIniFile panel(Folder + "/operator.ini");
  TOperatorChooseRecordsForm form(panel, "Button1x1", {});
  form.DBase = Folder + "/items.csv";
  form.LabelName = Folder + "/A.xml";
  QStringList messages;
  form.ShowMessage = [&messages](const QString& text) { messages << text; };
  int prints = 0;
  form.PrintChosen = [this, &prints](const TChosenRecords& chosen) {
    ++prints;
    return PrintChosenRecords(*Designer.MainForm, chosen);
  };
  Designer.Dialogs->BoxAnswers = {mrYes, mrNo, mrYes};
  const auto printRow = [&form](int row, const QString& quantity = "1") {
    form.Grid[0]->setCurrentCell(row, 0);
    form.ColumnSelectionChanged(1);
    form.QuantityEdit->setText(quantity);
    form.PrintBtn->click();
  };
  QList<bool> shownBetween;
  const auto shown = [&] { shownBetween << (form.isVisible() && QApplication::activeModalWidget() == &form); };
  int taken = 0;
  ChosenRecordsStepsInModalRun(form,
                               {[&] { printRow(0); },                // alpha, confirmed
                                [&] { shown(), printRow(1); },       // beta, "No"
                                [&] { shown(), printRow(2, "0"); },  // refused: nothing asked
                                [&] { shown(), printRow(2); },       // gamma, confirmed
                                [&] { shown(), form.ExitBtn->click(); }},
                               taken);
  Printer.Receive(2);
  const int result = form.exec();
  EXPECT_EQ(taken, 5) << "the window's run ended after step " << taken;
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(shownBetween, QList<bool>(4, true));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(prints, 3);  // the quantity of 0 never reached printing
  EXPECT_EQ(messages, QStringList({FillPlaceholders(GetLangText("strBadQuantity"), {"0"})}));
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 3);  // the three confirmations
  EXPECT_EQ(Printed(2), QStringList({"alphax1", "gammax1"}));
}

// Entering a label's printer row in the quantity and printer question brings that label's
// window forward, so the operator sees which label the row is for.
TEST_F(ChosenRecordsPrinting, EnteringAPrinterRowBringsItsLabelForward) {
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/A.xml"));
  TMDIChild* a = Designer.MainForm->ActiveLabel();
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/B.xml"));
  TMDIChild* b = Designer.MainForm->ActiveLabel();
  ASSERT_NE(a, b);
  WriteAll(Folder + "/operator.ini", "[Button1x1]\r\nAskAboutPrinter=1\r\n");
  TMyIniFile panel(Folder + "/operator.ini");
  std::vector<TLabelRec> labels(2);
  labels[0].C = a;
  labels[0].LabelName = Folder + "/A.xml";
  labels[1].C = b;
  labels[1].LabelName = Folder + "/B.xml";
  TPrinterInfoList printers;
  TDelAskForm question(printers, nullptr, Designer.MainForm.get());
  QList<TMDIChild*> forward;
  WhenChosenRecordsModalShows([&](QWidget* shown) {
    for (const char* row : {"frmPrinter0", "frmPrinter1", "frmPrinter0"}) {
      auto* frame = shown ? shown->findChild<TChoosePrinterFrame*>(row) : nullptr;
      if (!frame) break;
      QFocusEvent entered(QEvent::FocusIn, Qt::TabFocusReason);
      QApplication::sendEvent(frame->PrinterCombo, &entered);
      forward << Designer.MainForm->ActiveLabel();
    }
    if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
  });
  int quantity = 1, copies = 1;
  question.AskQuantityAndCopies(quantity, copies, false, "Button1x1", panel, labels);
  EXPECT_EQ(forward, (QList<TMDIChild*>{a, b, a}));
}

}  // namespace
