// Printing the records chosen in a database button's record window, through the real main
// window: the jobs a loopback printer receives, the PDF of the system printer, which label
// windows stay open and when the after-print program runs.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/support/designer_test_env.h"
#include "production/ui/chosen_records_printing.h"
#include "production/ui/operator_choose_records_form.h"
#include "production/ui/del_ask_form.h"
#include "startup/support/command_line_job.h"
#include "startup/support/loopback_printer.h"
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
  QWidget* Window = nullptr;  // the record window, when a test has one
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

}  // namespace
