// Printing from the start database on a real main window: the named label is brought up, moved
// to the linked record and printed without the print dialog, and the user's own windows stay.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>

#include "app/language.h"
#include "app/my_application.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/support/designer_test_env.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/printer_models.h"
#include "production/ui/start_database_print.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Checks that a print request made of a label name, a field and a value prints the matching record
// and spares the windows already open. The fixture points the application's label folder at a
// fresh copy of a label and its CSV file, and puts the old settings back afterwards. Each request
// goes to the printer object together with a set of callbacks; the quantity callback also swaps in
// a ZPL driver that writes to a file. The tests then judge the returned result, the bytes in that
// file and the windows left open.
QByteArray PlainLabel(const char* text) {
  return QByteArray(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><Components><Count>1</Count><Component><Type>3</Type><ID>0</ID>"
             "<LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM><HeightMM>40</HeightMM>"
             "<ObjectName>Title</ObjectName><Text>") +
         text + "</Text><Font>2</Font></Component></Components></Verolant>";
}

class StartDatabasePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QStringLiteral("start_database"));
    Port = Folder + QStringLiteral("/job.prn");
    // QFile::copy does not overwrite, so this relies on the folder being fresh.
    for (const char* name : {"label.xml", "items.csv"})
      ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("labels/current_record/") + QString::fromLatin1(name)),
                              Folder + u'/' + QString::fromLatin1(name)));
    TMyApplication* app = MyApplication();
    ASSERT_NE(app, nullptr);
    // The application object outlives the fixture, so its settings are kept here for TearDown to
    // restore.
    OldWhere = app->WhereLabels;
    OldPath = app->LabelsPath;
    app->WhereLabels = lpFixed;
    app->LabelsPath = Folder;
  }
  void TearDown() override {
    MyApplication()->WhereLabels = OldWhere;
    MyApplication()->LabelsPath = OldPath;
  }
  TMDIChild* OpenOwn(const QString& name, const char* text) {
    WriteAll(Folder + u'/' + name, PlainLabel(text));
    EXPECT_TRUE(Designer.MainForm->OpenLabel(Folder + u'/' + name));
    // The new label is taken to be the active window, so callers check the result for null before
    // using it.
    return Designer.MainForm->ActiveLabel();
  }
  // Answers the quantity after sending the label's jobs to the file port.
  TStartDatabaseQuestions Questions(std::optional<int> quantity) {
    TStartDatabaseQuestions q;
    // The driver can be swapped here because the label is already open and its quantity not yet
    // known. The lambda keeps the fixture pointer, so the questions must not outlive the test.
    q.Quantity = [this, quantity](TMDIChild& window) {
      TThermalLabel& label = window.ThermalLabel();
      label.FPrinter = pmZeb105SL200;
      auto driver = std::make_unique<TZebraPrinter>(Port, &label);
      driver->SetModel(pmZeb105SL200);
      label.SetThPrinter(std::move(driver));
      return quantity;
    };
    q.Warning = [this](QWidget*, const QString& text) { Warnings << text; };
    return q;
  }

  TDesignerUnderTest Designer;
  QString Folder, Port;
  QStringList Warnings;
  TLabelsPath OldWhere = lpCommonAppData;
  QString OldPath;
};

TEST_F(StartDatabasePrint, PrintsTheLinkedRecordAndLeavesTheUsersWindows) {
  TMDIChild* edited = OpenOwn("mine.xml", "mine");
  ASSERT_NE(edited, nullptr);
  edited->ThermalLabel().ThModels().front()->SetText(QStringLiteral("unsaved edit"));
  // The text was set directly on the model, so the window is marked as edited by hand.
  edited->SetModified(true);
  TMDIChild* other = OpenOwn("other.xml", "other");
  ASSERT_NE(other, nullptr);

  TStartDatabasePrinter printer(*Designer.MainForm);
  // The folder does not exist and the name is in capitals, yet label.xml in the fixed folder must
  // be found.
  ASSERT_EQ(printer.Print({"/elsewhere/LABEL.XML", "Code", "B-200"}, Questions(2)), TStartPrintResult::Printed);
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("beta")) << job.toStdString();
  EXPECT_FALSE(job.contains("alpha") || job.contains("gamma")) << job.toStdString();
  // The comma ends the ZPL quantity, so 20 would not pass for 2.
  EXPECT_TRUE(job.contains("^PQ2,")) << job.toStdString();
  EXPECT_TRUE(Warnings.isEmpty());

  // Another label: the window this print opened goes when it holds no edits; the user's stay.
  WriteAll(Folder + "/second.xml", ReadAll(Folder + "/label.xml"));
  // Removed so that the check for gamma reads the second job alone.
  QFile::remove(Port);
  printer.Print({"second.xml", "Code", "C-300"}, Questions(1));
  const QList<TMDIChild*> windows = Designer.MainForm->LabelWindows();
  EXPECT_TRUE(windows.contains(edited) && windows.contains(other));
  EXPECT_TRUE(edited->Modified());
  EXPECT_EQ(edited->ThermalLabel().ThModels().front()->GetText(), "unsaved edit");
  EXPECT_TRUE(ReadAll(Port).contains("gamma"));
  // The window of the first print went with its frame.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // No event loop runs in the test, so without the flush above a window awaiting deferred deletion
  // would still be found.
  EXPECT_EQ(LabelWindowNamed(*Designer.MainForm, QStringLiteral("label.xml")), nullptr);
  // The three are mine.xml, other.xml and second.xml.
  EXPECT_EQ(Designer.MainForm->MdiArea()->subWindowList().size(), 3);
}

TEST_F(StartDatabasePrint, MissingRecordOrLabelOrCancelledQuantityPrintsNothing) {
  TStartDatabasePrinter printer(*Designer.MainForm);
  EXPECT_EQ(printer.Print({"label.xml", "Code", "Z-999"}, Questions(1)), TStartPrintResult::RecordNotFound);
  EXPECT_EQ(Warnings.size(), 1);
  EXPECT_EQ(printer.Print({"nowhere.xml", "Code", "A-100"}, Questions(1)), TStartPrintResult::LabelNotFound);
  // The callback sets the file port before it answers with no quantity, so a stray job would show
  // up in the check below.
  EXPECT_EQ(printer.Print({"label.xml", "Code", "A-100"}, Questions(std::nullopt)), TStartPrintResult::Cancelled);
  EXPECT_FALSE(QFile::exists(Port));
}

}  // namespace
