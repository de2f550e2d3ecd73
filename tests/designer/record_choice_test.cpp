// The record choice the print command shows for a label bound to a table, driven with Qt
// Test: the grid shows the records, the search shows only those it finds, the navigation
// moves the label, and the records chosen (a range, the selected rows, from the current one)
// are the records the printer receives. Cancel and No to the GS1-128 question print nothing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "designer/record_choice_form.h"
#include "designer/record_grid_model.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

using TChoiceScript = std::function<void(TViewDatabaseForm&)>;
using TDialogScript = std::function<void(TPrintDlg&)>;

// Runs a script on the modal window a call opens; a window the script leaves open fails.
template <typename TForm, typename TScript>
void OnModal(TScript script) {
  // A modal window blocks its caller in its own event loop, so the script is queued with a zero
  // timer first and runs once that loop is turning. Call this before opening the window, not
  // after.
  QTimer::singleShot(0, [script] {
    // The cast gives null both when no modal window is up and when the topmost one is of another
    // type, so a wrong window is reported instead of driven.
    auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
    if (!form) return ADD_FAILURE() << "no window to drive";
    script(*form);
    // Rejecting the window ends its event loop. Without that the blocking call would not return
    // and the test would hang instead of failing.
    if (form->isVisible()) {
      ADD_FAILURE() << "the window stayed open";
      form->reject();
    }
  });
}

// The real record choice and print dialog, each driven by one script per show.
class TChoiceQuestions : public TDialogPrintQuestions {
 public:
  using TDialogPrintQuestions::TDialogPrintQuestions;

  // Each show takes one script from the front, so a test that goes Back pushes one entry per show,
  // in order. With an empty queue the record choice is cancelled and the print dialog is printed.
  std::deque<TChoiceScript> Choices;
  std::deque<TDialogScript> Dialogs;
  int ChoiceShows = 0;
  int DialogShows = 0;

  // Hands the next script to the real window. The script is copied out and popped before the
  // window opens, so the queue already stands at the next show while this one runs.
  int ChooseRecords(TMDIChild& window, TPrintDialogValues& values, QList<int>& selectedRows) override {
    ++ChoiceShows;
    TChoiceScript script =
        Choices.empty() ? TChoiceScript([](TViewDatabaseForm& f) { f.CancelBtn->click(); }) : Choices.front();
    if (!Choices.empty()) Choices.pop_front();
    // Must come before the base call, which does not return until the window is closed.
    OnModal<TViewDatabaseForm>(script);
    return TDialogPrintQuestions::ChooseRecords(window, values, selectedRows);
  }
  // Answers that there is nothing to ask, so no third window appears between the record choice and
  // the print dialog.
  int AskForValues(TMDIChild&, bool, bool&) override { return pwNothingToAsk; }
  int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override {
    ++DialogShows;
    // Printing is the default here, unlike the record choice, so a test that only cares about the
    // records needs no dialog script.
    TDialogScript script = Dialogs.empty() ? TDialogScript([](TPrintDlg& d) { d.PrintBtn->click(); }) : Dialogs.front();
    if (!Dialogs.empty()) Dialogs.pop_front();
    OnModal<TPrintDlg>(script);
    return TDialogPrintQuestions::ShowPrintDialog(window, values);
  }
};

// The row is the zero-based row of the view, not a record number. visualRect gives viewport
// coordinates, so the click goes to the viewport and not to the table widget, whose headers would
// shift it.
void ClickRow(TViewDatabaseForm& f, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QRect cell = f.DBGrid->visualRect(f.DBGrid->model()->index(row, 0));
  QTest::mouseClick(f.DBGrid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Reads the display text through the model, so a cell scrolled out of sight can be checked too.
QString Cell(const TViewDatabaseForm& f, int row, int column) {
  return f.DBGrid->model()->index(row, column).data().toString();
}

QStringList Header(const TViewDatabaseForm& f) {
  QStringList names;
  for (int column = 0; column < f.DBGrid->model()->columnCount(); ++column)
    names << f.DBGrid->model()->headerData(column, Qt::Horizontal).toString();
  return names;
}

// The names the ZPL II job prints, in order (the text object "Name" is the first field).
QStringList PrintedNames(const QString& port) {
  // A job file that is missing gives an empty list, the same as a job without names. Tests that
  // expect no job at all therefore check that the file does not exist.
  QFile f(port);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList names;
  // Matches only whole fields holding one of the four names the tables use, so the codes and other
  // fields of the label are passed over. A new name in a test table has to be added here.
  static const QRegularExpression fd(QStringLiteral(R"(\^FD(alpha|beta|gamma|delta)\^FS)"));
  for (auto it = fd.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext();) names << it.next().captured(1);
  return names;
}

// Opens a label bound to a small CSV table and gives it a ZPL driver that writes to a file, so
// that each test can trigger the print command, script its windows and read the job back. Tests
// push their scripts before PrintItem and check the results after it.
class RecordChoice : public ::testing::Test {
 protected:
  // The order matters: the label and its table must be in the folder before the label is opened,
  // and the questions are replaced before anything can print.
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Port = Folder + QStringLiteral("/job.prn");
    ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("labels/current_record/label.xml")),
                            Folder + QStringLiteral("/label.xml")));
    // The empty Lot of beta is deliberate: the GS1-128 test needs a record whose linked field has
    // no value.
    WriteTable("Name,Code,Lot\nalpha,A-100,L1\nbeta,B-200,\ngamma,C-300,L3\n");
    // The raw pointer is taken before ownership moves to the print command. It stays usable for
    // the test because the designer is a member of the fixture.
    auto questions = std::make_unique<TChoiceQuestions>(*Designer.Dialogs);
    Questions = questions.get();
    Designer.MainForm->Printing().SetQuestions(std::move(questions));
    ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + QStringLiteral("/label.xml")));
    Window = Designer.MainForm->ActiveLabel();
    ASSERT_TRUE(Window->ThermalLabel().TableActive());
    TThermalLabel& label = Window->ThermalLabel();
    label.FPrinter = pmZeb105SL200;
    // The port is a plain file path, so the job ends up in the test folder, where PrintedNames
    // reads it.
    auto driver = std::make_unique<TZebraPrinter>(Port, &label);
    driver->SetModel(pmZeb105SL200);
    label.SetThPrinter(std::move(driver));
    // Called last, so the state of the menu commands is worked out with the table open and the
    // driver in place. Triggering a disabled action would do nothing.
    Designer.MainForm->UpdateMenuItems();
  }
  // Puts back the search settings that the search test changes. They live outside the label, so a
  // leftover value could alter how a later test searches.
  void TearDown() override {
    if (TMyApplication* settings = MyApplication()) settings->DatabaseIncrementalSearching = false;
    Ini().WriteBool(QStringLiteral("Settings"), QStringLiteral("DatabaseAccurateFiltering"), true);
    Ini().WriteString(QStringLiteral("DatabaseSettings"), QStringLiteral("LastSearchColumn"), QString());
  }

  // Truncates the file, so a test can call it again while the label is open to play a table
  // changed from outside. The file is closed on return, which makes the new text readable at once.
  void WriteTable(const QByteArray& csv) {
    QFile f(Folder + QStringLiteral("/items.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(csv);
  }
  TMyIniFile& Ini() { return *Window->IniFile(); }
  // Record numbers start at 1, while grid rows start at 0: with every record shown, row 2 is
  // record 3.
  int RecNo() { return Window->ThermalLabel().Database().Table()->RecNo(); }
  // Returns only after the windows it opened have been closed, since the scripts run inside this
  // call. Locals that a script captures by reference therefore live long enough.
  void PrintItem() { Designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger(); }

  TDesignerUnderTest Designer;
  // Neither this pointer nor Window owns its object; both point into what Designer holds.
  TChoiceQuestions* Questions = nullptr;
  TMDIChild* Window = nullptr;
  QString Folder, Port;
};

// With the choice left at the current record and the label on record 1, only alpha of the three
// records is printed.
TEST_F(RecordChoice, ShowsTheLabelsTableUnderItsCaptionAndLeadsToThePrintDialog) {
  Questions->Choices.push_back([](TViewDatabaseForm& f) {
    EXPECT_EQ(f.windowTitle(), GetLangText("strChooseRecordsToPrint") + QStringLiteral(" - items.csv"));
    EXPECT_EQ(f.OKBtn->text(), GetLangText("strNext"));
    EXPECT_EQ(Header(f), (QStringList{"Name", "Code", "Lot"}));
    EXPECT_EQ(f.ShownRecords(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Cell(f, 1, 0), QStringLiteral("beta"));
    EXPECT_TRUE(f.PrintCurrentRBtn->isChecked());
    EXPECT_FALSE(f.FromEdit->isEnabled());
    f.OKBtn->click();
  });
  Questions->Dialogs.push_back([](TPrintDlg& d) {
    EXPECT_TRUE(d.BackBtn->isVisible());  // back to the record choice
    d.PrintBtn->click();
  });
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(Questions->DialogShows, 1);
  EXPECT_EQ(PrintedNames(Port), QStringList{"alpha"});
}

// ---- The records chosen are the records printed ----

struct TChoiceCase {
  const char* Name;
  TChoiceScript Script;
  QStringList Printed;
  TRecordsRange Range;  // what the label keeps
};

// Joins the fixture with the parameter, so every case starts with a fresh folder, label and job
// file.
class RecordsChosen : public RecordChoice, public ::testing::WithParamInterface<TChoiceCase> {};

// Each case only makes its choice; Next is pressed here and the print dialog prints by default.
// The job and the range kept in the label are both checked, as either could be wrong alone.
TEST_P(RecordsChosen, ReachThePrinter) {
  const TChoiceCase& c = GetParam();
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    c.Script(f);
    f.OKBtn->click();
  });
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(PrintedNames(Port), c.Printed);
  EXPECT_EQ(Window->ThermalLabel().FRecordsRange, c.Range);
}

INSTANTIATE_TEST_SUITE_P(Designer, RecordsChosen,
                         ::testing::Values(TChoiceCase{"Range2To3",
                                                       [](TViewDatabaseForm& f) {
                                                         // The radio button comes first because the range
                                                         // edits are disabled while another choice is active.
                                                         f.PrintRangeRBtn->click();
                                                         EXPECT_TRUE(f.FromEdit->isEnabled());
                                                         Type(f.FromEdit, QStringLiteral("2"));
                                                         Type(f.ToEdit, QStringLiteral("3"));
                                                       },
                                                       {"beta", "gamma"},
                                                       rrRange},
                                           TChoiceCase{"SelectedRows",
                                                       [](TViewDatabaseForm& f) {
                                                         // Gamma is clicked before alpha, yet the job holds
                                                         // alpha and then gamma: selected rows print in
                                                         // record order, not in the order of the clicks.
                                                         ClickRow(f, 2);
                                                         ClickRow(f, 0, Qt::ControlModifier);
                                                         EXPECT_EQ(f.NoOfSelectedRecordsLbl->text(),
                                                                   QStringLiteral("2"));
                                                         f.PrintChosen->click();
                                                       },
                                                       {"alpha", "gamma"},
                                                       rrChosen},
                                           TChoiceCase{"CtrlASelectsEveryRowOutsideTheValueEdit",
                                                       [](TViewDatabaseForm& f) {
                                                         f.ValueEdit->setText(QStringLiteral("abc"));
                                                         QTest::keyClick(f.ValueEdit, Qt::Key_A, Qt::ControlModifier);
                                                         EXPECT_EQ(f.SelectedCount(), 0);  // the edit's text instead
                                                         EXPECT_EQ(f.ValueEdit->selectedText(), QStringLiteral("abc"));
                                                         // The same key on the grid selects all three rows,
                                                         // so the shortcut depends on which widget receives
                                                         // it.
                                                         QTest::keyClick(f.DBGrid, Qt::Key_A, Qt::ControlModifier);
                                                         EXPECT_EQ(f.NoOfSelectedRecordsLbl->text(),
                                                                   QStringLiteral("3"));
                                                         f.PrintChosen->click();
                                                       },
                                                       {"alpha", "beta", "gamma"},
                                                       rrChosen},
                                           TChoiceCase{"TwoFromTheSecond",
                                                       [](TViewDatabaseForm& f) {
                                                         // Next moves the label from record 1 to record 2,
                                                         // and a quantity of 2 counted from there covers
                                                         // records 2 and 3.
                                                         f.NextBtn->click();
                                                         f.PrintFromCurrentQtyBtn->click();
                                                         Type(f.RangeQtyEdit, QStringLiteral("2"));
                                                       },
                                                       {"beta", "gamma"},
                                                       rrFromCurrentQty},
                                           TChoiceCase{"AllFromTheLast",
                                                       [](TViewDatabaseForm& f) {
                                                         // From record 3 to the end is a single record, the
                                                         // edge case where the current record is also the
                                                         // last.
                                                         f.LastBtn->click();
                                                         f.PrintFromCurrentRBtn->click();
                                                       },
                                                       {"gamma"},
                                                       rrFromCurrentAll},
                                           TChoiceCase{"All",
                                                       [](TViewDatabaseForm& f) {
                                                         // Moving to the last record first shows that
                                                         // printing all starts at record 1 and not at the
                                                         // current one.
                                                         f.LastBtn->click();
                                                         f.PrintAllRBtn->click();
                                                       },
                                                       {"alpha", "beta", "gamma"},
                                                       rrAll}),
                         [](const auto& info) { return std::string(info.param.Name); });

// One past the limit, 10001, gives one error and leaves the window open for another try. The
// script then has to cancel, or OnModal would report the window as left open.
TEST_F(RecordChoice, RangeOutsideOneTo10000KeepsTheWindowOpen) {
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    f.PrintRangeRBtn->click();
    Type(f.ToEdit, QStringLiteral("10001"));
    f.OKBtn->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Designer.Dialogs->Errors.size(), 1);
    f.CancelBtn->click();
  });
  PrintItem();
  EXPECT_EQ(Questions->DialogShows, 0);
  EXPECT_FALSE(QFile::exists(Port));
}

// ---- Nothing printed ----

TEST_F(RecordChoice, CancelPrintsNothing) {
  // A different range is picked before Cancel, so the check that the label still has rrCurrent
  // proves that a cancelled choice is dropped.
  Questions->Choices.push_back([](TViewDatabaseForm& f) {
    f.PrintAllRBtn->click();
    f.CancelBtn->click();
  });
  PrintItem();
  EXPECT_EQ(Questions->ChoiceShows, 1);
  EXPECT_EQ(Questions->DialogShows, 0);
  EXPECT_FALSE(QFile::exists(Port));
  // Giving up must not leave the refresh of the label locked.
  EXPECT_FALSE(Window->LockedRefresh());
  EXPECT_EQ(Window->ThermalLabel().FRecordsRange, rrCurrent);  // the label keeps its choice
}

TEST_F(RecordChoice, EmptyGs1FieldOfTheRecordAsksAndNoPrintsNothing) {
  // The barcode carries the batch of the record's Lot, which beta lacks.
  auto* barcode = dynamic_cast<TBarcodeModel*>(Window->ThermalLabel().GetModel(QStringLiteral("Code")));
  ASSERT_NE(barcode, nullptr);
  barcode->SetKind(bcEAN128);
  // Assigning the whole element replaces its links as well, so the link to the Lot field can only
  // be set after it.
  barcode->GetEAN128()[iz10] = {true, false, QString(), {}, 1};
  barcode->GetEAN128()[iz10].LinkedWith[0] = {lkField, QStringLiteral("Lot")};

  // Next leads to record 2, beta, whose Lot is empty, and so brings up the question that is
  // answered with No below.
  Questions->Choices.push_back([](TViewDatabaseForm& f) {
    f.NextBtn->click();
    f.OKBtn->click();
  });
  Designer.Dialogs->BoxAnswers = {mrNo};
  PrintItem();
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(Designer.Dialogs->Boxes[0].Caption, QStringLiteral("Uwaga"));
  EXPECT_EQ(
      Designer.Dialogs->Boxes[0].Text,
      QStringLiteral("Niektóre pola przypisane do kodu EAN128 w aktualnym rekordzie są puste. Mimo to drukować?"));
  EXPECT_EQ(Questions->DialogShows, 0);
  EXPECT_FALSE(QFile::exists(Port));
  EXPECT_FALSE(Window->LockedRefresh());

  // A record whose fields are all there prints without the question.
  Questions->Choices.push_back([](TViewDatabaseForm& f) {
    // Going to the first record makes the print independent of where the refused one left the
    // label. Alpha has the Lot L1, so the number of boxes stays at one.
    f.FirstBtn->click();
    f.OKBtn->click();
  });
  PrintItem();
  EXPECT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(PrintedNames(Port), QStringList{"alpha"});
}

// ---- Search, navigation, Back ----

TEST_F(RecordChoice, SearchShowsOnlyTheRecordsFoundAndMovesTheLabelToTheFirst) {
  // Stored in lower case on purpose: the window must still find the column Name.
  Ini().WriteString(QStringLiteral("DatabaseSettings"), QStringLiteral("LastSearchColumn"), QStringLiteral("name"));
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    EXPECT_EQ(f.FieldListBox->currentText(), QStringLiteral("Name"));  // the column searched last
    // The search ignores case: GA finds gamma, record 3, which is then the only row shown and the
    // record the label moves to.
    Type(f.ValueEdit, QStringLiteral("GA"));
    EXPECT_EQ(f.ShownRecords().size(), 3);  // typing alone does not search
    f.SearchBtn->click();
    EXPECT_EQ(f.ShownRecords(), QList<int>{3});
    EXPECT_EQ(RecNo(), 3);
    EXPECT_EQ(Window->ThermalLabel().GetModel(QStringLiteral("Name"))->GetText(), QStringLiteral("gamma"));
    // An asterisk stands for every record, so the grid fills again, but the label stays on record
    // 3.
    Type(f.ValueEdit, QStringLiteral("*"));
    f.SearchBtn->click();
    EXPECT_EQ(f.ShownRecords().size(), 3);
    EXPECT_EQ(RecNo(), 3);  // showing every record again stays on the record

    // Another column drops the search at once.
    Type(f.ValueEdit, QStringLiteral("b"));
    f.SearchBtn->click();
    EXPECT_EQ(f.ShownRecords(), QList<int>{2});
    // Setting the index from code does not emit activated, which Qt sends only for a choice by the
    // user, so the signal is emitted by hand.
    const auto chooseColumn = [&f](const char* name) {
      f.FieldListBox->setCurrentIndex(f.FieldListBox->findText(QString::fromLatin1(name)));
      emit f.FieldListBox->activated(f.FieldListBox->currentIndex());
    };
    chooseColumn("Code");
    EXPECT_EQ(f.ShownRecords().size(), 3);

    // Searching while typing, and again when the column changes; a value that only some
    // text contains finds nothing accurate.
    f.IncrementalSearchChBox->click();
    // Ticking the box searches at once with the b still in the edit, and the button is disabled
    // because it has nothing left to do.
    EXPECT_FALSE(f.SearchBtn->isEnabled());
    EXPECT_EQ(f.ShownRecords(), QList<int>{2});  // "b" in Code: B-200
    chooseColumn("Name");
    Type(f.ValueEdit, QStringLiteral("et"));
    // Accurate filtering compares the beginning of a text: et lies inside beta and finds nothing,
    // while al finds alpha.
    EXPECT_TRUE(f.ShownRecords().isEmpty());
    Type(f.ValueEdit, QStringLiteral("al"));
    EXPECT_EQ(f.ShownRecords(), QList<int>{1});
    chooseColumn("Code");
    // No code begins with al, so the search repeated in the new column leaves the grid empty.
    EXPECT_TRUE(f.ShownRecords().isEmpty());
    f.OKBtn->click();
  });
  Questions->Dialogs.push_back([](TPrintDlg& d) { d.CancelBtn->click(); });
  PrintItem();
  EXPECT_EQ(Ini().ReadString(QStringLiteral("DatabaseSettings"), QStringLiteral("LastSearchColumn"), QString()),
            QStringLiteral("Code"));
  EXPECT_TRUE(MyApplication()->DatabaseIncrementalSearching);  // kept for the next search

  // Without accurate filtering a text value finds the records that contain it.
  Ini().WriteBool(QStringLiteral("Settings"), QStringLiteral("DatabaseAccurateFiltering"), false);
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    EXPECT_TRUE(f.IncrementalSearchChBox->isChecked());
    // No activated signal is needed here: searching while typing is still on from the first print,
    // so the text typed next starts the search in this column.
    f.FieldListBox->setCurrentIndex(f.FieldListBox->findText(QStringLiteral("Name")));
    Type(f.ValueEdit, QStringLiteral("et"));
    EXPECT_EQ(f.ShownRecords(), QList<int>{2});
    f.CancelBtn->click();
  });
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
}

// The grid marks the record the label is on, and each record button moves the mark with the
// label; a value searched for without a column says what is missing.
TEST_F(RecordChoice, TheCurrentRecordIsMarkedAndASearchWithoutAColumnSaysSo) {
  // Collects every row whose vertical header starts with the triangle U+25B6, so a mark left
  // behind on an earlier row would fail the comparison just as a missing one would.
  const auto marked = [](const TViewDatabaseForm& f) {
    QList<int> rows;
    for (int row = 0; row < f.DBGrid->model()->rowCount(); ++row)
      if (f.DBGrid->model()->headerData(row, Qt::Vertical).toString().startsWith(QChar(0x25B6))) rows << row;
    return rows;
  };
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    EXPECT_EQ(marked(f), QList<int>{0});
    f.NextBtn->click();
    EXPECT_EQ(RecNo(), 2);
    EXPECT_EQ(marked(f), QList<int>{1});
    EXPECT_TRUE(f.DBGrid->model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    f.LastBtn->click();
    EXPECT_EQ(marked(f), QList<int>{2});

    // The fixture stores no last searched column, so none is preselected. A failed assertion
    // leaves only this script; OnModal then closes the window.
    ASSERT_EQ(f.FieldListBox->currentIndex(), -1);
    Type(f.ValueEdit, QStringLiteral("beta"));
    f.SearchBtn->click();
    ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
    EXPECT_EQ(Designer.Dialogs->Boxes[0].Text, GetLangText("strChooseSearchColumn"));
    EXPECT_EQ(f.ShownRecords().size(), 3);
    f.CancelBtn->click();
  });
  PrintItem();
}

TEST_F(RecordChoice, BackKeepsTheRecordAndTheSelectionAndANewPrintReadsTheTableAfresh) {
  // Rows 1 and 2 are records 2 and 3. The row clicked last becomes the current record, which is
  // why the label is on record 3 when the choice is shown again after Back.
  Questions->Choices.push_back([](TViewDatabaseForm& f) {
    ClickRow(f, 1);
    ClickRow(f, 2, Qt::ControlModifier);
    f.PrintChosen->click();
    f.OKBtn->click();
  });
  Questions->Dialogs.push_back([](TPrintDlg& d) { d.BackBtn->click(); });
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    EXPECT_EQ(RecNo(), 3);
    EXPECT_EQ(f.SelectedCount(), 2);
    EXPECT_TRUE(f.PrintChosen->isChecked());
    f.OKBtn->click();
  });
  Questions->Dialogs.push_back([](TPrintDlg& d) { d.CancelBtn->click(); });
  PrintItem();
  EXPECT_EQ(Questions->ChoiceShows, 2);

  // The file changed since: the next print shows its records, on the same record number.
  WriteTable("Name,Code,Lot\nalpha,A-100,L1\nbeta,B-200,\ngamma,C-301,L3\ndelta,D-400,L4\n");
  // A fresh print differs from Back: the table is read again, giving four records and the new code
  // C-301, and the selection is dropped. Only the record number, 3, is carried over.
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    EXPECT_EQ(f.ShownRecords().size(), 4);
    EXPECT_EQ(Cell(f, 2, 1), QStringLiteral("C-301"));
    EXPECT_EQ(RecNo(), 3);
    EXPECT_EQ(f.SelectedCount(), 0);
    f.CancelBtn->click();
  });
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
}

// The file disappears after the label has read it. The failed read is reported once, and the three
// records already held remain usable, down to printing gamma.
TEST_F(RecordChoice, TableThatCannotBeReadAgainKeepsTheRecordsReadBefore) {
  ASSERT_TRUE(QFile::remove(Folder + QStringLiteral("/items.csv")));
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    EXPECT_EQ(Designer.Dialogs->Errors.size(), 1);
    EXPECT_EQ(f.ShownRecords().size(), 3);
    f.LastBtn->click();
    f.OKBtn->click();
  });
  PrintItem();
  EXPECT_TRUE(Window->ThermalLabel().TableActive());
  EXPECT_EQ(PrintedNames(Port), QStringList{"gamma"});
}

TEST_F(RecordChoice, QuantityFieldIsChosenFromTheTable) {
  QStringList offered;
  Questions->Choices.push_back([&](TViewDatabaseForm& f) {
    // Stands in for the window that asks for a field: it notes the fields offered and answers with
    // Code.
    f.ChooseField = [&](const QStringList& fields, const QString&) -> std::optional<QString> {
      offered = fields;
      return QStringLiteral("Code");
    };
    EXPECT_FALSE(f.QuantityFieldBtn->isEnabled());
    f.QuantityFromDatabaseChBox->click();
    f.QuantityFieldBtn->click();
    EXPECT_EQ(f.LabelQuantityFieldLbl->text(), QStringLiteral("Code"));
    f.OKBtn->click();
  });
  Questions->Dialogs.push_back([](TPrintDlg& d) { d.CancelBtn->click(); });
  PrintItem();
  EXPECT_EQ(offered, (QStringList{"Name", "Code", "Lot"}));
  // The choice was confirmed with Next, so the label keeps the quantity field although the print
  // dialog was cancelled afterwards.
  EXPECT_TRUE(Window->ThermalLabel().FQuantityFromDatabase);
  EXPECT_EQ(Window->ThermalLabel().FQuantityField, QStringLiteral("Code"));
}

}  // namespace

namespace {

// Checks the grid model without a window. The limit given to SetTable shortens only the TEXT
// column; the VARCHAR and INTEGER columns are shown whole, however long their values are.
TEST(RecordGridModel, LongTextsShowTheirBeginningAndASearchShowsItsRecordsOnly) {
  const QString file = TestEnv::FreshFolder(QStringLiteral("grid_model")) + QStringLiteral("/notes.sqlite");
  {
    // The inner block makes the database and query objects go out of scope before removeDatabase,
    // which Qt requires because a connection still in use must not be removed.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid_model_make"));
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE notes (name VARCHAR(60), note TEXT, qty INTEGER)"));
    ASSERT_TRUE(
        q.exec("INSERT INTO notes VALUES ('a name longer than thirty characters', "
               "'a note longer than thirty characters', 1234567)"));
    ASSERT_TRUE(q.exec("INSERT INTO notes VALUES ('short', 'short', 2)"));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("grid_model_make"));
  TMyADOConnection connection;
  connection.SetMyConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
  TLabelDataSet table = TLabelDataSet::Table(connection, QStringLiteral("notes"));
  table.Open();

  // The model is given the address of the table, so it is declared after the table and destroyed
  // before it.
  TRecordGridModel model;
  model.SetTable(&table, 30);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("a name longer than thirty characters"));
  // Exactly 30 characters of the note remain, while the equally long name above keeps all 36.
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("a note longer than thirty char"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("1234567"));
  // Setting the same table again with a limit of 4 applies the new limit: short becomes shor.
  model.SetTable(&table, 4);
  EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("shor"));

  // Once only record 2 is shown, rows and record numbers part: row 0 is record 2, and record 1 has
  // no row, which is reported as -1.
  model.ShowRecords({2});
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.RecNoOfRow(0), 2);
  EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 2);  // the record's own number
  EXPECT_EQ(model.RowOfRecNo(1), -1);
  model.ShowAllRecords();
  EXPECT_EQ(model.rowCount(), 2);
}

}  // namespace
