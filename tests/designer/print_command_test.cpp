// The designer's print command and print dialog, driven with Qt Test: what the user types in
// the print dialog reaches the job the printer receives; a port that fails leaves the printer
// and the window clean for the next print; a user who may not print prints nothing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/input_boxes.h"
#include "designer/graphics_output_name_dialog.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "document/thermal_label.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "support/designer_test_env.h"
#include "support/file_size_limit.h"
#include "support/loopback_listener.h"
#include "support/modal_dialog_script.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "support/print_dialog_script.h"
#include "support/test_files.h"

namespace {

using TScript = std::function<void(TPrintDlg&)>;

// The real print dialog, driven by one script per show; the new-values dialog and the
// printer-memory name answered from queues.
class TDrivenQuestions : public TDialogPrintQuestions {
 public:
  using TDialogPrintQuestions::TDialogPrintQuestions;

  // One entry is taken per shown print dialog, in order. When the queue runs dry the dialog is
  // cancelled, so a test that expects a print has to queue a script first.
  std::deque<TScript> Scripts;
  // Answers are pw codes such as pwOk or pwCancel. An empty queue stands for a label that has no
  // new values to ask for.
  std::deque<int> ValueAnswers;
  // An empty queue answers as if the user had cancelled the name.
  std::deque<QString> FlashNames;
  int DialogShows = 0;
  int ValueQuestions = 0;
  // Names proposed to the user, kept even when the answer is a cancel.
  QStringList FlashNameOffers;

  // The record choice has tests of its own: here the label's table prints by the print
  // dialog's ranges.
  int ChooseRecords(TMDIChild&, TPrintDialogValues&, QList<int>&) override { return pwOk; }
  int AskForValues(TMDIChild&, bool, bool&) override {
    // Counted before the queue is looked at, so a count of zero proves the command never got as
    // far as this question.
    ++ValueQuestions;
    if (ValueAnswers.empty()) return pwNothingToAsk;
    const int answer = ValueAnswers.front();
    ValueAnswers.pop_front();
    return answer;
  }
  int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override {
    ++DialogShows;
    // The fallback cancels, so a show the test did not plan for ends instead of waiting for a
    // user.
    TScript script = Scripts.empty() ? TScript([](TPrintDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); })
                                     : Scripts.front();
    if (!Scripts.empty()) Scripts.pop_front();
    // The script is registered before the base call, because that call shows the dialog and
    // returns only when it is closed.
    ScriptNextPrintDialog(script);
    return TDialogPrintQuestions::ShowPrintDialog(window, values);
  }
  std::optional<TFlashNameAnswer> AskFlashName(TMDIChild&, const QString& name, bool) override {
    FlashNameOffers << name;
    if (FlashNames.empty()) return std::nullopt;
    const QString answer = FlashNames.front();
    FlashNames.pop_front();
    // Only the name is filled in; the other members of the answer keep their defaults.
    return TFlashNameAnswer{answer};
  }
};

// Allowed is read at each call, so a test can withdraw the permission halfway, while the main form
// still holds the same object.
class TCommandPermission : public IPrintPermission {
 public:
  bool Allowed = true;
  bool MayPrint() const override { return Allowed; }
};

// Types the quantity and copies and prints.
TScript Print(const QString& quantity, const QString& copies = QStringLiteral("1"), bool inSets = false) {
  // Captures by value: the script runs long after Print has returned, when references to its
  // parameters would dangle.
  return [=](TPrintDlg& d) {
    Type(d.QuantityEdit, quantity);
    Type(d.CopiesEdit, copies);
    // A click toggles the box, and the dialog may open with it already ticked, so it is clicked
    // only when its state differs from the wanted one.
    if (d.CopiesInSetsBox->isChecked() != inSets) Click(d.CopiesInSetsBox);
    Click(d.PrintBtn);
  };
}

// The ^PQ lines of a ZPL job: quantity times copies, cuts, copies.
QStringList PrintedPqLines(const QByteArray& job) {
  QStringList lines;
  // One entry per match and in job order, so a print sent as three jobs gives three lines. For 7
  // labels in 2 copies the line is ^PQ14,0,2,Y.
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ[0-9,]+,Y)"));
  for (auto it = pq.globalMatch(QString::fromLatin1(job)); it.hasNext();) lines << it.next().captured(0);
  return lines;
}

// The ^FD data of a ZPL job, in order.
QStringList FieldData(const QByteArray& job) {
  QStringList data;
  // The lazy group stops at the first ^FS. A greedy one would run on to the last ^FS of the line
  // and merge several fields into one.
  static const QRegularExpression fd(QStringLiteral(R"(\^FD(.*?)\^FS)"));
  for (auto it = fd.globalMatch(QString::fromLatin1(job)); it.hasNext();) data << it.next().captured(1);
  return data;
}

// One fixed text and no counter or table, so every label is the same and a single ^PQ can carry
// the whole quantity. The print log test replaces the literal <Columns>1</Columns> in this text,
// so that element has to keep its exact spelling.
QByteArray TitleOnlyLabel() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
         "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
         "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Title</ObjectName><Text>shelf</Text>"
         "<Font>2</Font></Component></Components></Verolant>";
}

// A label whose counter is saved with the label file before each print.
QByteArray SavedCounterLabel() {
  // The tests find the counter by the name Serial and compare its text with 0001 to see that it
  // has not advanced. Changing either here means changing them there.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
         "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
         "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Serial</ObjectName><Text>0001</Text>"
         "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero><SaveValue>1</SaveValue>"
         "<CounterSaveBeforePrint>1</CounterSaveBeforePrint></Component></Components></Verolant>";
}

// Each test gets its own designer, folder and file port. The usual path is to open a label, bind a
// printer to it, queue a dialog script, trigger the print command and then read the job back from
// Port.
class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name. For a parameterised test that name also holds the case,
    // so its cases do not share a job file.
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Port = Folder + QStringLiteral("/job.prn");
    auto questions = std::make_unique<TDrivenQuestions>(*Designer.Dialogs);
    // The raw pointer is taken before the move. The print command owns the object from then on,
    // and Questions only looks into its queues and counters.
    Questions = questions.get();
    Designer.MainForm->Printing().SetQuestions(std::move(questions));
  }
  // Tests pass the address of a local permission object. Clearing it here covers a test that
  // leaves early through a failed ASSERT, before Designer is destroyed.
  void TearDown() override { Designer.MainForm->SetPrintPermission(nullptr); }

  // Opens a label file of the given text (or a fixture folder's label) in the designer.
  TMDIChild* Open(const QByteArray& xml) {
    // The file name matters to the storing test: the name offered for the printer's memory is this
    // one without its extension, "label".
    const QString file = Folder + QStringLiteral("/label.xml");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    // Closing flushes the buffered text to disk; the designer then reads the file by its name.
    f.close();
    return OpenFile(file);
  }
  TMDIChild* OpenFile(const QString& file) {
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a failed
    // open the caller gets whatever label is active, so tests that go on to use the window check
    // it for null.
    EXPECT_TRUE(Designer.MainForm->OpenLabel(file));
    return Designer.MainForm->ActiveLabel();
  }
  void BindZpl(TMDIChild& window, const QString& port) {
    TThermalLabel& label = window.ThermalLabel();
    // The model is set on the label as well as on the driver, so that both agree on the printer.
    label.FPrinter = pmZeb105SL200;
    auto driver = std::make_unique<TZebraPrinter>(port, &label);
    driver->SetModel(pmZeb105SL200);
    // The label takes over the driver, which was built with a pointer back to that same label.
    label.SetThPrinter(std::move(driver));
    // The menu state is worked out again for the newly bound printer before a test triggers the
    // print command.
    Designer.MainForm->UpdateMenuItems();
  }
  // The same binding as BindZpl for a printer of the other language, DPL, which has its own
  // quantity limit and job format.
  void BindCitizen(TMDIChild& window, const QString& port) {
    TThermalLabel& label = window.ThermalLabel();
    label.FPrinter = pmCLP621;
    auto driver = std::make_unique<TCitizenPrinter>(port, &label);
    driver->SetModel(pmCLP621);
    label.SetThPrinter(std::move(driver));
    Designer.MainForm->UpdateMenuItems();
  }
  void PrintItem() { Designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger(); }

  TDesignerUnderTest Designer;
  // Not owned; it points into the print command of Designer.
  TDrivenQuestions* Questions = nullptr;
  QString Folder, Port;
};

// ---- Quantity, copies and ranges reach the job ----

struct TJobCase {
  const char* Name;
  QString Quantity;
  // Kept as text because it is typed into the edit; the test converts it to a number for the
  // comparison.
  QString Copies;
  bool InSets;
  QStringList Pq;  // one line per job
};

// PrintCommand already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class PrintDialogAnswers : public PrintCommand, public ::testing::WithParamInterface<TJobCase> {};

TEST_P(PrintDialogAnswers, ReachTheJobOnTheFilePort) {
  const TJobCase c = GetParam();
  TMDIChild* window = Open(TitleOnlyLabel());
  ASSERT_NE(window, nullptr);
  BindZpl(*window, Port);
  Questions->Scripts.push_back(Print(c.Quantity, c.Copies, c.InSets));
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  // Compares the whole list, so a missing job, an extra one or a changed order fails as well as a
  // wrong number.
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)), c.Pq);
  // The copies are the label's own setting from now on.
  EXPECT_EQ(window->PrintCopies(), c.Copies.toInt());
  EXPECT_TRUE(Designer.MainForm->LabelSentToPrinter);
}

// Without sets the quantity is multiplied, 7 x 2 = 14, in one job. In sets, 4 labels in 3 copies
// become three jobs of 4 with one copy each. The last case is the top of the ZPL range, which
// PrintDialogQuantity checks from both sides. The case names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Designer, PrintDialogAnswers,
    ::testing::Values(
        TJobCase{"QuantityAndCopies", "7", "2", false, {"^PQ14,0,2,Y"}},
        TJobCase{"CopiesInSetsAreJobsOfTheWholeQuantity", "4", "3", true, {"^PQ4,0,1,Y", "^PQ4,0,1,Y", "^PQ4,0,1,Y"}},
        TJobCase{"TheLargestZplQuantity", "30000", "1", false, {"^PQ30000,0,1,Y"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrintCommand, HeadHeatChosenInTheDialogIsSentAndKeptWithTheLabel) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  // Cleared after the printer is bound, so that the modified state checked at the end can come
  // only from the head heat chosen in the dialog.
  window->SetModified(false);
  Questions->Scripts.push_back([](TPrintDlg& d) {
    ASSERT_TRUE(d.HeadHeatCBox->isVisible());
    // findText gives -1 for a missing entry, and setCurrentIndex(-1) would merely clear the
    // selection. Checking first makes a missing 21 show up here rather than as a wrong job.
    ASSERT_GE(d.HeadHeatCBox->findText(QStringLiteral("21")), 0);
    d.HeadHeatCBox->setCurrentIndex(d.HeadHeatCBox->findText(QStringLiteral("21")));
    EXPECT_GT(d.PrintSpeedCBox->count(), 0);
    Click(d.PrintBtn);
  });
  PrintItem();
  EXPECT_TRUE(ReadAll(Port).contains("~SD21")) << ReadAll(Port).toStdString();
  EXPECT_EQ(window->HeadHeat(), 21);
  EXPECT_TRUE(window->Modified());
}

TEST_F(PrintCommand, RecordRangeOfTheLabelsTablePrintsThoseRecords) {
  // Both files are copied side by side, so the test works on its own copies and the fixtures stay
  // as they are. QFile::copy does not overwrite, which is why the folder has to be fresh.
  for (const char* name : {"label.xml", "items.csv"})
    ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("labels/current_record/") + name),
                            Folder + u'/' + QString::fromLatin1(name)));
  TMDIChild* window = OpenFile(Folder + QStringLiteral("/label.xml"));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->ThermalLabel().TableActive());
  BindZpl(*window, Port);
  Questions->Scripts.push_back([](TPrintDlg& d) {
    EXPECT_TRUE(d.DatabaseGroup->isVisible());
    // Choosing the range enables its own edits only; the edit that belongs to starting from the
    // current record stays disabled.
    Click(d.RangeRBtn);
    EXPECT_TRUE(d.FromEdit->isEnabled());
    EXPECT_FALSE(d.FromCurrentEdit->isEnabled());
    Type(d.FromEdit, QStringLiteral("2"));
    Type(d.ToEdit, QStringLiteral("3"));
    Type(d.QuantityEdit, QStringLiteral("2"));
    Click(d.PrintBtn);
  });
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  const QStringList data = FieldData(ReadAll(Port));
  // Records 2 to 3 are beta and gamma. alpha is the record left out, so finding it would mean that
  // the range was ignored or counted from the wrong end. Contains is used because a label may send
  // other fields too.
  EXPECT_TRUE(data.contains(QStringLiteral("beta")) && data.contains(QStringLiteral("gamma")))
      << data.join(u'|').toStdString();
  EXPECT_FALSE(data.contains(QStringLiteral("alpha"))) << data.join(u'|').toStdString();
  EXPECT_EQ(window->RecordsRange(), rrRange);
}

// ---- The dialog's number checks ----

struct TQuantityCase {
  const char* Name;
  TPrinters Printer;
  QString Quantity;
  bool Accepted;
};

// Needs neither a label nor a port: the dialog is built directly and its Values are read after it
// closes.
class PrintDialogQuantity : public ::testing::TestWithParam<TQuantityCase> {};

TEST_P(PrintDialogQuantity, LimitFollowsThePrinterLanguage) {
  const TQuantityCase c = GetParam();
  TDesignerUnderTest designer;
  TPrintDlg dialog(nullptr, *designer.Dialogs);
  // Set before exec, since the limit the dialog applies depends on the printer in its Values.
  dialog.Values.Printer = c.Printer;
  int result = -1;
  bool openAfterPrint = false;
  // exec blocks, so the input is queued with a zero timer that fires once the dialog's event loop
  // is running. The captured locals outlive it because exec returns within this scope.
  QTimer::singleShot(0, [&] {
    Type(dialog.QuantityEdit, c.Quantity);
    Click(dialog.PrintBtn);
    // An accepted quantity closes the dialog; a refused one leaves it open for correction. In that
    // case Cancel is clicked, as exec would otherwise not return.
    openAfterPrint = dialog.isVisible();
    if (openAfterPrint) Click(dialog.CancelBtn);
  });
  result = dialog.exec();
  EXPECT_EQ(result, c.Accepted ? pwOk : pwCancel);
  EXPECT_EQ(openAfterPrint, !c.Accepted);
  // A refusal is told to the user exactly once; an accepted quantity raises no message.
  EXPECT_EQ(designer.Dialogs->Errors.size(), c.Accepted ? 0 : 1);
  if (c.Accepted) {
    EXPECT_EQ(dialog.Values.Quantity, c.Quantity.toInt());
  }
}

// Each language is tried at its limit and one above it: 30000 and 30001 for ZPL, 9999 and 10000
// for DPL. Zero and an empty edit are refused as well, so the lower end is covered too.
INSTANTIATE_TEST_SUITE_P(Designer, PrintDialogQuantity,
                         ::testing::Values(TQuantityCase{"Zpl30000", pmZeb105SL200, "30000", true},
                                           TQuantityCase{"Zpl30001", pmZeb105SL200, "30001", false},
                                           TQuantityCase{"Dpl9999", pmCLP621, "9999", true},
                                           TQuantityCase{"Dpl10000", pmCLP621, "10000", false},
                                           TQuantityCase{"Zero", pmZeb105SL200, "0", false},
                                           TQuantityCase{"Empty", pmZeb105SL200, "", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PrintDialog, EditsOfTheOtherRangesAreNotCheckedAndColumnsAreReadBackInTenths) {
  TDesignerUnderTest designer;
  TPrintDlg dialog(nullptr, *designer.Dialogs);
  dialog.Values.Printer = pmZeb105SL200;
  dialog.Values.TableOpen = true;
  // With this set, the quantity edit is disabled and its content must not be checked, so the 0 put
  // into it below does not stop the print.
  dialog.Values.QuantityFromDatabase = true;  // the quantity comes from the record
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(dialog.QuantityEdit->isEnabled());
    Type(dialog.QuantityEdit, QStringLiteral("0"));
    Type(dialog.FromEdit, QStringLiteral("99999"));  // not the chosen range
    Type(dialog.ColumnsEdit, QStringLiteral("3"));
    // Typed with a decimal comma: 2,5 is read back as 25 tenths.
    Type(dialog.ColumnGapEdit, QStringLiteral("2,5"));
    Click(dialog.PrintBtn);
  });
  EXPECT_EQ(dialog.exec(), pwOk);
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(dialog.Values.Columns, 3);
  EXPECT_EQ(dialog.Values.ColumnGap, 25);
}

// The window fits what it shows: the record ranges and database fields only with the label's
// table open, the advanced group only while its box is ticked.
TEST(PrintDialog, TheDatabasePanelShowsOnlyWithATableAndTheAdvancedBoxSizesTheWindow) {
  // Indexed by the bool table, 0 without and 1 with the table. It lives outside the loop so that
  // the two windows can be compared at the end.
  int heights[2] = {0, 0};
  for (const bool table : {false, true}) {
    SCOPED_TRACE(table ? "table open" : "no table");
    TDesignerUnderTest designer;
    TPrintDlg dialog(nullptr, *designer.Dialogs);
    dialog.Values.Printer = pmZeb105SL200;
    dialog.Values.TableOpen = table;
    QTimer::singleShot(0, [&] {
      EXPECT_EQ(dialog.DatabaseGroup->isVisible(), table);
      EXPECT_EQ(dialog.QuantityAndCopiesGroup->isVisible(), table);
      EXPECT_FALSE(dialog.AdvancedGroup->isVisible());
      const auto height = [&] {
        // Activating the layout applies pending changes at once. Otherwise the height read right
        // after a click could still be the old one.
        dialog.layout()->activate();
        return dialog.height();
      };
      heights[table] = height();
      Click(dialog.AdvancedBox);
      EXPECT_TRUE(dialog.AdvancedGroup->isVisible());
      EXPECT_GT(height(), heights[table]);
      Click(dialog.AdvancedBox);
      // Unticking has to return to exactly the height from before, so a window that only ever
      // grows fails here.
      EXPECT_EQ(height(), heights[table]);
      Click(dialog.CancelBtn);
    });
    EXPECT_EQ(dialog.exec(), pwCancel);
  }
  // The database panel takes room of its own, so the window with a table must be the taller one.
  EXPECT_GT(heights[1], heights[0]);
}

// ---- Back, and the values kept between uses ----

TEST_F(PrintCommand, BackShowsTheNewValuesAgainAndTheDialogKeepsTheUsersEdits) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  // Two answers for one print: the first before the print dialog, the second after Back has led to
  // the values again.
  Questions->ValueAnswers = {pwOk, pwOk};
  QStringList shownQuantities;
  // Capturing by reference works here because PrintItem runs the scripts before it returns, while
  // shownQuantities still exists.
  Questions->Scripts.push_back([&](TPrintDlg& d) {
    EXPECT_TRUE(d.BackBtn->isVisible());  // the new-values dialog came before
    Type(d.QuantityEdit, QStringLiteral("5"));
    Click(d.BackBtn);
  });
  Questions->Scripts.push_back([&](TPrintDlg& d) {
    // This second show belongs to the same print, so the 5 typed before Back must still be there.
    // Nothing is typed now, and the job has to carry that 5.
    shownQuantities << d.QuantityEdit->text();
    Click(d.PrintBtn);
  });
  PrintItem();
  EXPECT_EQ(Questions->ValueQuestions, 2);
  EXPECT_EQ(shownQuantities, QStringList{"5"});
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)), QStringList{"^PQ5,0,1,Y"});

  // The next print starts from the quantity of this one; without a new-values dialog there is
  // no Back.
  QFile::remove(Port);
  Questions->ValueAnswers = {pwNothingToAsk};
  Questions->Scripts.push_back([&](TPrintDlg& d) {
    shownQuantities << d.QuantityEdit->text();
    EXPECT_FALSE(d.BackBtn->isVisible());
    Click(d.PrintBtn);
  });
  PrintItem();
  EXPECT_EQ(shownQuantities, (QStringList{"5", "5"}));
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)), QStringList{"^PQ5,0,1,Y"});
}

TEST_F(PrintCommand, CancelInTheNewValuesOrThePrintDialogPrintsNothing) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  // The new values come first, so cancelling them ends the print before the print dialog is shown
  // at all.
  Questions->ValueAnswers = {pwCancel};
  PrintItem();
  EXPECT_EQ(Questions->DialogShows, 0);
  // No script is queued, so TDrivenQuestions cancels the dialog by itself.
  Questions->ValueAnswers = {pwNothingToAsk};
  PrintItem();  // the dialog is cancelled
  EXPECT_EQ(Questions->DialogShows, 1);
  // Looked at after both attempts: neither cancel may have opened the port, which for a file port
  // would have left a file behind.
  EXPECT_FALSE(QFile::exists(Port));
  EXPECT_FALSE(window->LockedRefresh());
  EXPECT_FALSE(window->ThPrinter()->PortOpen());
}

// ---- Store in printer, print to a file ----

TEST_F(PrintCommand, StoringInThePrinterSendsTheLabelUnderTheTypedName) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  // Ten characters on purpose: the 99 at the end goes beyond the eight that are kept, so the job
  // must name SHELFTAG.
  Questions->FlashNames = {QStringLiteral("SHELFTAG99")};
  Questions->Scripts.push_back([](TPrintDlg& d) {
    // The advanced part is opened first, because the box clicked next belongs to it.
    Click(d.AdvancedBox);
    Click(d.PrintToFlashBox);
    Click(d.PrintBtn);
  });
  PrintItem();
  // The offer comes from the label's file: label.xml gives "label".
  EXPECT_EQ(Questions->FlashNameOffers, QStringList{"label"});
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("^DFE:SHELFTAG.ZPL")) << job.toStdString();  // at most 8 characters
  // The user learns that the label is stored, and the next print prints again.
  ASSERT_FALSE(Designer.Dialogs->Boxes.isEmpty());
  EXPECT_EQ(Designer.Dialogs->Boxes.last().Caption, GetLangText("strInformation"));
  EXPECT_FALSE(window->PrintToFlash());

  // Cancelling the name prints nothing.
  QFile::remove(Port);
  // The one queued name has been used up, so if the name is asked for now the answer is a cancel.
  Questions->Scripts.push_back([](TPrintDlg& d) { Click(d.PrintBtn); });
  PrintItem();
  EXPECT_FALSE(QFile::exists(Port));
}

// A run that stops before its labels went (a stop asked for between labels) is no print: the
// command says so, so storing in the printer does not report the label stored and the print
// does not count as sent.
TEST_F(PrintCommand, ARunThatStopsIsReportedAsAbortedNotAsPrinted) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  TThermalLabel& label = window->ThermalLabel();
  // Label by label (asked before each), where a stop is read before the question.
  Designer.MainForm->GetIniFile()->WriteBool("Settings", "AskBeforeEachLabelOn", true);
  // Asks for a stop from the very start, so the run ends before its first label.
  label.FStopRequested = [] { return true; };
  // Reset first, so that a true value afterwards could come only from this print.
  Designer.MainForm->LabelSentToPrinter = false;
  Questions->FlashNames = {QStringLiteral("SHELFTAG")};
  Questions->Scripts.push_back([](TPrintDlg& d) {
    Click(d.AdvancedBox);
    Click(d.PrintToFlashBox);
    Click(d.PrintBtn);
  });
  // Boxes shown earlier are counted beforehand; only a new one would be the report of a stored
  // label.
  const int boxes = Designer.Dialogs->Boxes.size();
  PrintItem();
  EXPECT_EQ(Designer.Dialogs->Boxes.size(), boxes) << "a stopped run was reported as stored";
  EXPECT_FALSE(Designer.MainForm->LabelSentToPrinter);

  // This print takes its answers from the structure instead of from dialogs and returns its
  // outcome, which triggering the menu item does not.
  TUnattendedPrint answers;
  answers.Quantity = 2;
  EXPECT_EQ(Designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Aborted);
  // With the stop hook emptied and the question switched off, the same answers print. That shows
  // the abort came from the stop and not from the label or the port.
  label.FStopRequested = nullptr;
  Designer.MainForm->GetIniFile()->WriteBool("Settings", "AskBeforeEachLabelOn", false);
  EXPECT_EQ(Designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Printed);
}

// The program's own box for a label file that could not be saved before printing: Retry is the
// default, so Return tries the save again; Escape gives up, and nothing is printed. A print
// nobody can answer gives up at once instead of retrying for ever.
TEST_F(PrintCommand, AFailedCounterSaveOffersRetryFirstAndEscapeGivesUp) {
  TMDIChild* window = Open(SavedCounterLabel());
  BindZpl(*window, Port);
  TThermalLabel& label = window->ThermalLabel();
  // A disk too full for the label file: the save cannot succeed.
  ASSERT_GT(ReadAll(label.FName).size(), 256);
  // Held in an optional so that the limit can be lifted partway through the test with reset;
  // std::in_place builds it there without a move.
  std::optional<TestEnv::TFileSizeLimit> full(std::in_place, 256);
  // Removes the handler in place and keeps it for later. The program's own handler is installed
  // next, so the box under test is a real QMessageBox and not an entry in Designer.Dialogs.
  const TMessageBoxHandler previous = SetMessageBoxHandler({});
  InstallMessageBoxHandler();
  int shown = 0;
  const auto check = [&](QMessageBox& box) {
    ++shown;
    EXPECT_TRUE(box.text().contains(label.FName)) << box.text().toStdString();
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Retry));
  };
  // The key alone has to close the box. If it does not, the failure is recorded and Abort is
  // clicked, because an open modal box would hang the test.
  const auto pressOrGiveUp = [](QMessageBox& box, Qt::Key key) {
    QTest::keyClick(&box, key);
    if (box.isVisible()) {
      ADD_FAILURE() << "the box stayed open";
      box.button(QMessageBox::Abort)->click();
    }
  };
  // The watcher for the second box is set up while the first is still open. Pressing Return
  // retries the save, which fails again and brings up the second box, so setting it up after the
  // key press could be too late.
  WhenModal<QMessageBox>([&](QMessageBox& first) {
    check(first);
    WhenModal<QMessageBox>([&](QMessageBox& again) {
      check(again);
      pressOrGiveUp(again, Qt::Key_Escape);
    });
    pressOrGiveUp(first, Qt::Key_Return);
  });
  Questions->Scripts.push_back(Print("2"));
  PrintItem();
  // One box for the first failure and one for the retry; Escape in the second ends the attempts.
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(ReadAll(Port).isEmpty()) << ReadAll(Port).toStdString();
  // The counter keeps its value, since no label was printed with it.
  EXPECT_EQ(label.GetModel("Serial")->GetText(), "0001");

  {
    // Confined to this block so that the variable covers just the unattended print. No watcher is
    // set up here: a box that opened would find nobody to close it.
    ScopedEnv env;
    env.Set("VEROLANT_NONINTERACTIVE", QStringLiteral("1"));
    TUnattendedPrint answers;
    answers.Quantity = 2;
    EXPECT_EQ(Designer.MainForm->Printing().PrintWithoutWindows(*window, answers), TPrintOutcome::Aborted);
  }
  // The limit goes first, so that files can be written in full again before the handler is put
  // back.
  full.reset();
  SetMessageBoxHandler(previous);
  EXPECT_TRUE(ReadAll(Port).isEmpty()) << ReadAll(Port).toStdString();
  EXPECT_EQ(label.GetModel("Serial")->GetText(), "0001");
  // Marks the label as unchanged, so it is not left with unsaved changes when the fixture is torn
  // down.
  label.SetModified(false);
}

// A print log the window's print cannot write (a folder stands at its file's name) does not stop
// the print: the labels go out, and one box after the print says why the log is missing them
// and how many of its records.
TEST_F(PrintCommand, APrintLogThatCannotBeWrittenIsToldInTheWindowWithTheRecordsItMissed) {
  // A directory cannot be opened as a file for writing, so each attempt to write the log fails.
  const QString logFolder = Folder + QStringLiteral("/print.log");
  ASSERT_TRUE(QDir().mkpath(logFolder));
  Designer.MainForm->GetIniFile()->WriteString("SavingToLog", "Filename", logFolder);
  QByteArray xml = TitleOnlyLabel();
  // Adds the log settings by replacing an element of the base label. Were that text not found,
  // replace would change nothing and the label would log nothing.
  xml.replace("<Columns>1</Columns>",
              "<Columns>1</Columns><SaveToLog><Active>1</Active><LogToTextFile>1</LogToTextFile>"
              "<UseGlobalFilename>1</UseGlobalFilename><UseGlobalSettings>0</UseGlobalSettings>"
              "<Elements><Count>1</Count><Element ID=\"0\"><ID>0</ID></Element></Elements></SaveToLog>");
  TMDIChild* window = Open(xml);
  BindZpl(*window, Port);
  // As in the counter test, the program's own handler takes over for the print, and the previous
  // one is put back afterwards.
  const TMessageBoxHandler previous = SetMessageBoxHandler({});
  InstallMessageBoxHandler();
  QStringList told;
  const auto answer = [&](QMessageBox& box) {
    told << box.text();
    box.button(QMessageBox::Ok)->click();
  };
  // Set up before the print and for one box only, as the message is expected once, after the
  // labels have gone out.
  WhenModal<QMessageBox>(answer);
  Questions->Scripts.push_back(Print("2"));
  PrintItem();
  SetMessageBoxHandler(previous);
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)).size(), 1) << ReadAll(Port).toStdString();
  // ASSERT, because the lines below index the first entry.
  ASSERT_EQ(told.size(), 1);
  // The message shows the path with the platform's separators, so the expected text is converted
  // in the same way.
  EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(logFolder))) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("log records not written: 1")) << told[0].toStdString();  // one job of two labels
  window->ThermalLabel().SetModified(false);
}

// The real name box: a TSPL printer's two choices come unticked and come back as ticked; the
// other printers get the name alone, cut to what their memory keeps.
TEST_F(PrintCommand, TheFlashNameBoxOffersTheTsplChoicesOnlyToTspl) {
  TMDIChild* window = Open(TitleOnlyLabel());
  // The dialog-based class itself, not TDrivenQuestions, since the name box is what is tested
  // here.
  TDialogPrintQuestions questions(*Designer.Dialogs);
  const auto answer = [&](bool tspl, const std::function<void(TInputQueryForm&)>& act) {
    // Queued before AskFlashName, which blocks in the box's event loop. The function is copied
    // into the timer's lambda, so it does not depend on the reference passed in.
    QTimer::singleShot(0, [act] {
      // Gives null when some other widget is the active modal one, which is then reported as a
      // missing name box.
      auto* form = qobject_cast<TInputQueryForm*>(QApplication::activeModalWidget());
      if (!form) return ADD_FAILURE() << "no name box";
      act(*form);
      // The action is expected to close the box. Rejecting one that stayed open lets AskFlashName
      // return and the test carry on.
      if (form->isVisible()) {
        ADD_FAILURE() << "the name box stayed open";
        form->reject();
      }
    });
    return questions.AskFlashName(*window, QStringLiteral("shelf"), tspl);
  };

  const auto tspl = answer(true, [](TInputQueryForm& form) {
    ASSERT_NE(form.CheckBox1(), nullptr);
    ASSERT_NE(form.CheckBox2(), nullptr);
    EXPECT_EQ(form.CheckBox1()->text(), GetLangText("strAskAboutLabelsQuantity"));
    EXPECT_EQ(form.CheckBox2()->text(), GetLangText("strDisplayLabelImage"));
    EXPECT_FALSE(form.CheckBox1()->isChecked());
    EXPECT_FALSE(form.CheckBox2()->isChecked());
    EXPECT_EQ(form.Edit()->text(), QStringLiteral("shelf"));
    // Clicks near the left edge, on the tick mark. A check box reacts only over its mark and text,
    // so the middle of a wide one may do nothing.
    QTest::mouseClick(form.CheckBox2(), Qt::LeftButton, {}, QPoint(5, form.CheckBox2()->height() / 2));
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
  });
  ASSERT_TRUE(tspl.has_value());
  EXPECT_EQ(tspl->Name, QStringLiteral("shelf"));
  // Only the second box was ticked, so an answer with the two choices swapped would fail here.
  EXPECT_FALSE(tspl->AskAboutQuantity);
  EXPECT_TRUE(tspl->DisplayImage);

  const auto other = answer(false, [](TInputQueryForm& form) {
    EXPECT_EQ(form.CheckBox1(), nullptr);
    // The box opens with the proposed name in it, so it is emptied before typing; otherwise the
    // new text would be added to shelf.
    form.Edit()->clear();
    QTest::keyClicks(form.Edit(), QStringLiteral("SHELFTAG99"));
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
  });
  ASSERT_TRUE(other.has_value());
  // SHELFTAG99 has ten characters and comes back cut to eight.
  EXPECT_EQ(other->Name, QStringLiteral("SHELFTAG"));
  EXPECT_FALSE(other->AskAboutQuantity || other->DisplayImage);

  // Cancel gives no answer at all, even though a choice was ticked before it.
  EXPECT_FALSE(answer(true, [](TInputQueryForm& form) {
                 QTest::mouseClick(form.CheckBox1(), Qt::LeftButton, {}, QPoint(5, form.CheckBox1()->height() / 2));
                 QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
               }).has_value());
}

TEST_F(PrintCommand, PrintToAFileWritesTheJobThereAndTheNextPrintUsesThePortAgain) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  const QString chosen = Folder + QStringLiteral("/chosen.prn");
  // Queues the answer to the file dialog that printing to a file brings up.
  Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{chosen, 0});
  Questions->Scripts.push_back([](TPrintDlg& d) {
    Click(d.AdvancedBox);
    Click(d.PrintToFileBox);
    Type(d.QuantityEdit, QStringLiteral("3"));
    Click(d.PrintBtn);
  });
  PrintItem();
  EXPECT_EQ(PrintedPqLines(ReadAll(chosen)), QStringList{"^PQ3,0,1,Y"});
  EXPECT_FALSE(QFile::exists(Port));
  // Printing to a file holds for that one job; the printer itself is back on its port afterwards.
  EXPECT_FALSE(window->ThPrinter()->ToFile);

  Questions->Scripts.push_back([](TPrintDlg& d) {
    EXPECT_TRUE(d.AdvancedBox->isChecked());  // the advanced part stays open
    // The tick is still there from the last print, so one click removes it.
    Click(d.PrintToFileBox);                  // off again
    Click(d.PrintBtn);
  });
  PrintItem();
  // The quantity was not typed again: the 3 is carried over from the print to the file.
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)), QStringList{"^PQ3,0,1,Y"});
}

// The dialog keeps its advanced part and print to a file from one print to the next; the file
// proposed is the one chosen for the same label, and another label's own name in that folder.
TEST_F(PrintCommand, PrintToAFileStaysTickedAndProposesTheFileOfThePrintedLabel) {
  TMDIChild* first = Open(TitleOnlyLabel());
  BindZpl(*first, Port);
  const QString chosen = Folder + QStringLiteral("/mine.prn");
  Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{chosen, 0});
  Questions->Scripts.push_back([](TPrintDlg& d) {
    Click(d.AdvancedBox);
    Click(d.PrintToFileBox);
    Click(d.PrintBtn);
  });
  PrintItem();
  ASSERT_EQ(PrintedPqLines(ReadAll(chosen)).size(), 1);

  bool shownTicked = false;
  // Notes the state and prints without touching the boxes, so the file printing that follows rests
  // on the remembered ticks alone. Visibility is checked too, as a ticked box inside a closed
  // advanced part would not do.
  const auto printAgain = [&](TPrintDlg& d) {
    shownTicked = d.AdvancedBox->isChecked() && d.PrintToFileBox->isChecked() && d.PrintToFileBox->isVisible();
    Click(d.PrintBtn);
  };
  Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{chosen, 0});
  Questions->Scripts.push_back(printAgain);
  PrintItem();
  EXPECT_TRUE(shownTicked);
  ASSERT_EQ(Designer.Dialogs->SaveRequests.size(), 2);
  // The request holds what was proposed, not what was answered, so it shows that the file chosen
  // last time was remembered.
  EXPECT_EQ(Designer.Dialogs->SaveRequests.back().FileName, chosen);

  const QString otherFile = Folder + QStringLiteral("/other shelf.xml");
  WriteAll(otherFile, TitleOnlyLabel());
  TMDIChild* other = OpenFile(otherFile);
  ASSERT_NE(other, first);
  BindZpl(*other, Port);
  // Cleared so that the value from the previous dialog cannot satisfy the check below.
  shownTicked = false;
  // The answer differs from the proposal on purpose: the proposal must be other shelf.prn, after
  // the label, while the job must land in other.prn, as answered.
  Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{Folder + QStringLiteral("/other.prn"), 0});
  Questions->Scripts.push_back(printAgain);
  PrintItem();
  EXPECT_TRUE(shownTicked);
  ASSERT_EQ(Designer.Dialogs->SaveRequests.size(), 3);
  EXPECT_EQ(Designer.Dialogs->SaveRequests.back().FileName, Folder + QStringLiteral("/other shelf.prn"));
  EXPECT_EQ(PrintedPqLines(ReadAll(Folder + QStringLiteral("/other.prn"))).size(), 1);
}

TEST_F(PrintCommand, EmptyLabelAfterPrintingFollowsTheJob) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, Port);
  Questions->Scripts.push_back([](TPrintDlg& d) {
    Click(d.AdvancedBox);
    Click(d.EmptyLabelAfterPrintBox);
    Click(d.PrintBtn);
  });
  PrintItem();
  const QByteArray job = ReadAll(Port);
  ASSERT_EQ(PrintedPqLines(job), QStringList{"^PQ1,0,1,Y"});
  // The blank label has to come after the quantity line. lastIndexOf gives -1 when the text is
  // missing, so a job without the blank label fails as well.
  EXPECT_GT(job.lastIndexOf("^XA^PH^XZ"), job.lastIndexOf("^PQ1,0,1,Y")) << job.toStdString();
  EXPECT_FALSE(window->ThPrinter()->PortOpen());
}

// ---- A failing port ----

TEST_F(PrintCommand, RefusedPortLeavesThePrinterAndTheWindowCleanAndTheNextPrintWorks) {
  // Nothing listens on this port, so connecting to it is refused.
  const int closedPort = TestEnv::UnusedLoopbackPort();
  ASSERT_GT(closedPort, 0);

  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, QStringLiteral("TCP_127.0.0.1:%1").arg(closedPort));
  // The same printer object is used again for the second print, so any state left over from the
  // failure would show there.
  TThermalPrinter* printer = window->ThPrinter();
  Questions->Scripts.push_back(Print(QStringLiteral("2")));
  PrintItem();
  ASSERT_EQ(Designer.Dialogs->Errors.size(), 1);
  EXPECT_FALSE(printer->PortOpen());
  EXPECT_FALSE(printer->InBatchPrinting);
  EXPECT_FALSE(printer->ToFile);
  EXPECT_FALSE(window->LockedRefresh());

  printer->SetPortName(Port);
  Questions->Scripts.push_back(Print(QStringLiteral("2")));
  PrintItem();
  // Still the one error from the refused port: the second print adds none.
  EXPECT_EQ(Designer.Dialogs->Errors.size(), 1);
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)), QStringList{"^PQ2,0,1,Y"});
}

TEST_F(PrintCommand, WriteFailingInTheMiddleOfTheJobClosesThePortAndEndsTheBatch) {
  // Opening /dev/full succeeds but each write to it fails as on a full disk. The failure therefore
  // comes once the port is open, unlike a refused connection. Systems without the device skip the
  // test.
  if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  TMDIChild* window = Open(TitleOnlyLabel());
  BindZpl(*window, QStringLiteral("/dev/full"));
  TThermalPrinter* printer = window->ThPrinter();
  Questions->Scripts.push_back(Print(QStringLiteral("1")));
  PrintItem();
  ASSERT_EQ(Designer.Dialogs->Errors.size(), 1);
  // The port had been opened here, so the failure path has to close it and end the batch as well
  // as report the error.
  EXPECT_FALSE(printer->PortOpen());
  EXPECT_FALSE(printer->InBatchPrinting);
  EXPECT_FALSE(window->LockedRefresh());

  printer->SetPortName(Port);
  Questions->Scripts.push_back(Print(QStringLiteral("1")));
  PrintItem();
  EXPECT_EQ(PrintedPqLines(ReadAll(Port)), QStringList{"^PQ1,0,1,Y"});
}

// ---- The print permission ----

TEST_F(PrintCommand, UserWhoMayNotPrintPrintsNothingFromTheMenuOrWithF9) {
  TMDIChild* window = Open(TitleOnlyLabel());
  BindCitizen(*window, Port);
  TCommandPermission permission;
  Designer.MainForm->SetPrintPermission(&permission);
  QAction* print = Designer.MainForm->Action(QStringLiteral("LabelPrintItem"));
  // Enabled at first, so the disabled state at the end must come from the withdrawn permission.
  EXPECT_TRUE(print->isEnabled());

  // F9 repeats the last label while printing is allowed.
  QTest::keyClick(window, Qt::Key_F9);
  EXPECT_TRUE(ReadAll(Port).contains("E0001")) << ReadAll(Port).toStdString();
  EXPECT_FALSE(window->ThPrinter()->PortOpen());
  QFile::remove(Port);

  // The level changes while the menu still shows the command enabled: the command asks itself.
  permission.Allowed = false;
  print->trigger();
  QTest::keyClick(window, Qt::Key_F9);
  // Called directly because the outcome is needed, which neither the menu item nor the key
  // returns.
  EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::NotPermitted);
  // Both counts at zero mean that the permission is checked before the first question, so the user
  // is not led through dialogs for nothing.
  EXPECT_EQ(Questions->DialogShows, 0);
  EXPECT_EQ(Questions->ValueQuestions, 0);
  EXPECT_FALSE(QFile::exists(Port));
  // The refusal raises no error message.
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty());

  Designer.MainForm->UpdateMenuItems();
  EXPECT_FALSE(print->isEnabled());
  // Detached while the local permission object still exists.
  Designer.MainForm->SetPrintPermission(nullptr);
}

// ---- The graphics output name ----

TEST(GraphicsOutputName, WithoutAnOpenTableTheDatabaseChoiceShowsButCannotBeChanged) {
  TDesignerUnderTest designer;
  TGraphicsNameForm form;
  form.AGraphicsFilename = gfFromDatabase;
  form.AFieldName = QStringLiteral("Code");
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(form.FromDatabaseRBtn->isChecked());
    EXPECT_FALSE(form.FromDatabaseRBtn->isEnabled());
    EXPECT_FALSE(form.DatabaseFieldBtn->isEnabled());
    EXPECT_EQ(form.FieldNameLbl->text(), QStringLiteral("Code"));
    // Although the stored database choice is greyed out, the user can still move to another one.
    Click(form.AsLabelNameRBtn);
    Click(form.OKBtn);
  });
  EXPECT_EQ(form.exec(), mrOk);
  EXPECT_EQ(form.AGraphicsFilename, gfLabelName);
}

TEST_F(PrintCommand, GraphicsOutputNameTakesAFieldOfTheTableOnlyOnOk) {
  for (const char* name : {"label.xml", "items.csv"})
    ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("labels/current_record/") + name),
                            Folder + u'/' + QString::fromLatin1(name)));
  TMDIChild* window = OpenFile(Folder + QStringLiteral("/label.xml"));
  ASSERT_TRUE(window->ThermalLabel().TableActive());
  QStringList offered;
  // Each run builds a new form, so the choices of the first cannot carry over into the second.
  const auto run = [&](bool ok) {
    TGraphicsNameForm form(window);
    form.AThLabel = window;
    // Stands in for the field picker: it notes the fields offered and picks Code.
    form.ChooseField = [&](const QStringList& fields, const QString&) -> std::optional<QString> {
      offered = fields;
      return QStringLiteral("Code");
    };
    QTimer::singleShot(0, [&] {
      // The field button depends on the database choice, which is not the initial one; it becomes
      // usable only after that choice is clicked.
      EXPECT_FALSE(form.DatabaseFieldBtn->isEnabled());
      Click(form.FromDatabaseRBtn);
      EXPECT_TRUE(form.DatabaseFieldBtn->isEnabled());
      Click(form.DatabaseFieldBtn);
      EXPECT_EQ(form.FieldNameLbl->text(), QStringLiteral("Code"));
      Click(ok ? form.OKBtn : form.CancelBtn);
    });
    const int result = form.exec();
    // The values are copied out here because the form is destroyed when the lambda returns.
    return std::make_pair(result, std::make_pair(form.AGraphicsFilename, form.AFieldName));
  };
  const auto [okResult, okValues] = run(true);
  EXPECT_EQ(okResult, mrOk);
  EXPECT_EQ(okValues.first, gfFromDatabase);
  EXPECT_EQ(okValues.second, QStringLiteral("Code"));
  EXPECT_EQ(offered, (QStringList{"Name", "Code"}));
  EXPECT_EQ(run(false).first, mrCancel);
}

}  // namespace
