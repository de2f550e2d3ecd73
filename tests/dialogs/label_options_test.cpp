// The label options dialog alone (show, checks, the INI it writes, read back by Python's
// RawConfigParser) and through a label window (the opener, the print-log copy, the printer
// dialog that makes the printer list anew, a new label without defined printers, and a
// size, media and printer set here that a saved and reopened label prints with).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/label_options_page.h"
#include "designer/mdi_child.h"
#include "designer/object_factory.h"
#include "designer/thermal_object.h"
#include "designer/print_command.h"
#include "designer/support/print_dialog_script.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/label_options_opener.h"
#include "dialogs/printer_options_opener.h"
#include "document/scales/weight_thread.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/rectangle_model.h"
#include "model/text_model.h"
#include "model/truetype/text_tt_model.h"
#include "production/ui/save_to_log_setup_form.h"
#include "printers/printer_models.h"
#include "printers/ui/printer_options_form.h"
#include "support/dialog_test_env.h"
#include "support/modal_dialog_script.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

// Sets just the name, model and port; everything else keeps the default of TPrinterInfo unless a
// test changes it. The caller owns the result and moves it into a printer list.
std::unique_ptr<TPrinterInfo> Printer(const QString& name, TPrinters model, const QString& port) {
  auto printer = std::make_unique<TPrinterInfo>();
  printer->PrinterName = name;
  printer->Model = model;
  printer->PortName = port;
  return printer;
}

// The sections and keys of an INI file as Python's RawConfigParser reads them: "section.key=value" lines.
QStringList ReadByPython(const QString& file) {
  QProcess python;
  // strict=False lets a file with repeated sections or keys be read instead of failing.
  // RawConfigParser lowers the case of keys but not of sections, so Paper under [Label] comes back
  // as "Label.paper", the spelling the tests look for.
  python.start(TestEnv::Python(), {"-c",
                                   "import sys,configparser\n"
                                   "c=configparser.RawConfigParser(strict=False)\n"
                                   "c.read(sys.argv[1],encoding='utf-8')\n"
                                   "for s in c.sections():\n"
                                   "  for k,v in c.items(s): print(s+'.'+k+'='+v)\n",
                                   file});
  // A timeout, a failed start or a Python error becomes a single line of the result, so the
  // comparison that follows fails and shows the reason.
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A dialog shown without a window, on an INI file of its own and a list of defined printers.
struct TDialogUnderTest {
  TScriptedBoxes Boxes;
  QString IniPath;
  std::unique_ptr<TMyIniFile> Ini;
  TPrinterInfoList Printers;
  // Declared last, so it is destroyed first: the dialog holds a plain pointer to Ini and a
  // callback that reads Printers, and both must still exist while it goes.
  TLabelOptionsDlg Dialog;

  explicit TDialogUnderTest(const QString& name, const QByteArray& ini = {}) {
    // The file gets its contents before TMyIniFile is made on it, so the object starts from the
    // given bytes.
    IniPath = TestEnv::FreshFolder("label_options_" + name) + "/program.ini";
    QFile file(IniPath);
    if (file.open(QIODevice::WriteOnly)) file.write(ini);
    file.close();
    Ini = std::make_unique<TMyIniFile>(IniPath, false);
    Dialog.IniFile = Ini.get();
    // The list is fetched through a call, not copied here, so a test can add printers after
    // construction as long as it does so before showing the dialog.
    Dialog.DefinedPrinters = [this]() -> const TPrinterInfoList* { return &Printers; };
    // Sizes are in tenths of a millimetre: the label is 100.0 mm wide and 50.0 mm high.
    Dialog.ELabelWidth = 1000;
    Dialog.ELabelHeight = 500;
  }
  QStringList ListedPrinters() const {
    QStringList names;
    for (int i = 0; i < Dialog.lbDefinedPrinters->count(); ++i) names << Dialog.lbDefinedPrinters->item(i)->text();
    return names;
  }
  void SelectRow(const QString& name) {
    const auto items = Dialog.lbDefinedPrinters->findItems(name, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper; the calling test goes on with its old selection.
    ASSERT_EQ(items.size(), 1);
    Dialog.lbDefinedPrinters->setCurrentItem(items.first());
  }
  bool Ok() {
    Click(Dialog.OKBtn);
    // Both conditions are needed: a refused OK leaves the dialog visible, and a dialog that was
    // merely hidden would not have the Accepted result.
    return Dialog.result() == QDialog::Accepted && !Dialog.isVisible();
  }
};

// Each case shows the dialog on a prepared INI, compares the controls, presses OK unchanged and
// reads the file back with an independent parser. With SizeFromIni the size and media come from
// [Label] and go back there; without it the label's own size is shown and [Label] stays as it was.
TEST(LabelOptionsDialog, SizeAndMediaOfNewLabelsComeFromAndGoToTheIni) {
  struct TCase {
    const char* Name;
    QByteArray Ini;
    bool SizeFromIni;
    const char* Width;
    const char* Height;
    const char* CheckedMedia;
    const char* WrittenPaper;  // [Label] Paper after OK; null: [Label] untouched
  };
  // INI sizes are tenths, so Width=1234 shows as "123.4". Missing sizes give 60.0 x 40.0. The
  // paper name is matched with its case: "holes" is not recognised, falls back to labels with gaps
  // and is written back as "Label".
  const TCase cases[] = {
      {"empty", "", true, "60.0", "40.0", "LabelsWithGapsRBtn", "Label"},
      {"holes", "[Label]\r\nWidth=1234\r\nHeight=567\r\nPaper=Holes\r\n", true, "123.4", "56.7", "LabelsWithHolesRBtn",
       "Holes"},
      {"lowercase", "[Label]\r\nPaper=holes\r\n", true, "60.0", "40.0", "LabelsWithGapsRBtn", "Label"},
      {"continuous", "[Label]\r\nPaper=Continuous\r\n", true, "60.0", "40.0", "ContinuousRBtn", "Continuous"},
      {"reflective", "[Label]\r\nPaper=Reflective\r\n", true, "60.0", "40.0", "BlackMarkRBtn", "Reflective"},
      {"notnew", "[Label]\r\nWidth=1234\r\nPaper=Holes\r\n", false, "100.0", "50.0", "LabelsWithGapsRBtn", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDialogUnderTest t(c.Name, c.Ini);
    t.Printers.push_back(Printer("Zebra", pmZebZT410, "/tmp/none.prn"));
    t.Dialog.SizeFromIni = c.SizeFromIni;
    t.Dialog.show();
    EXPECT_EQ(t.Dialog.WidthEdit->text(), c.Width);
    EXPECT_EQ(t.Dialog.HeightEdit->text(), c.Height);
    EXPECT_TRUE(t.Dialog.findChild<QRadioButton*>(c.CheckedMedia)->isChecked());
    ASSERT_TRUE(t.Ok());
    // Python reads the file on disk, not the object in memory, so the values must be written out
    // first.
    t.Ini->UpdateFile();
    const QStringList read = ReadByPython(t.IniPath);
    if (c.WrittenPaper) {
      EXPECT_TRUE(read.contains(QStringLiteral("Label.paper=") + c.WrittenPaper)) << read.join(' ').toStdString();
      EXPECT_TRUE(read.contains(QStringLiteral("Label.width=") + QString::number(t.Dialog.ELabelWidth)));
    } else {
      // The file still says 1234 and Holes although the dialog showed 100.0 and labels with gaps,
      // which proves that OK left this section alone.
      EXPECT_TRUE(read.contains("Label.width=1234")) << read.join(' ').toStdString();
      EXPECT_TRUE(read.contains("Label.paper=Holes"));
      EXPECT_EQ(t.Dialog.ELabelWidth, 1000);
    }
  }
}

TEST(LabelOptionsDialog, CancelWritesNothing) {
  TDialogUnderTest t("cancel", "[Label]\r\nPaper=Holes\r\n");
  t.Printers.push_back(Printer("Zebra", pmZebZT410, "/tmp/none.prn"));
  t.Dialog.SizeFromIni = true;
  t.Dialog.show();
  Type(t.Dialog.WidthEdit, "77");
  Click(t.Dialog.ContinuousRBtn);
  Click(t.Dialog.CancelBtn);
  EXPECT_EQ(t.Dialog.result(), QDialog::Rejected);
  EXPECT_EQ(t.Dialog.ESelectedPrinter, nullptr);
  t.Ini->UpdateFile();
  // The whole file is compared, so a stray key from the typed width, the clicked media or the
  // printer choice would also fail the test.
  EXPECT_EQ(ReadByPython(t.IniPath), QStringList({"Label.paper=Holes"}));
}

TEST(LabelOptionsDialog, ASizeThatIsNoLabelSizeKeepsTheDialogOpen) {
  struct TCase {
    const char* Width;
    int Tenths;  // 0: refused
  };
  // Both a comma and a point count as the decimal sign: "12,5" gives 125 tenths. The accepted
  // range runs from 0.1 to 10000 mm, that is 1 to 100000 tenths; "10000.1" is just past it.
  const TCase cases[] = {{"abc", 0},     {"", 0},       {"0", 0},   {"-5", 0},
                         {"10000.1", 0}, {"12,5", 125}, {"0.1", 1}, {"10000", 100000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    TDialogUnderTest t("size");
    t.Printers.push_back(Printer("Zebra", pmZebZT410, "/tmp/none.prn"));
    t.Dialog.show();
    // Starting on another page makes it visible that a refusal brings the user back to the page
    // with the size edits.
    t.Dialog.PageControl->setCurrentWidget(t.Dialog.SheetPage);
    Type(t.Dialog.WidthEdit, c.Width);
    const bool closed = t.Ok();
    EXPECT_EQ(closed, c.Tenths != 0);
    if (c.Tenths) {
      EXPECT_EQ(t.Dialog.ELabelWidth, c.Tenths);
    } else {
      // A refusal shows exactly one message, naming the upper limit, and leaves the label width at
      // its starting 1000.
      ASSERT_EQ(t.Boxes.Asked.size(), 1);
      EXPECT_TRUE(t.Boxes.Asked[0].Text.contains("10000.0"));
      EXPECT_EQ(t.Dialog.ELabelWidth, 1000);
      EXPECT_EQ(t.Dialog.PageControl->currentWidget(), t.Dialog.BasicPage);
    }
  }
}

// The list is shown in alphabetical order while the INI stores a position in the unsorted defined
// list. Citizen is the first row but the second defined printer, so a mix-up of the two orders
// would write 0 instead of 1.
TEST(LabelOptionsDialog, PrinterListIsSortedAndTheIniNamesThePlaceInTheDefinedList) {
  TDialogUnderTest t("printers");
  t.Printers.push_back(Printer("Zebra", pmZebZT410, "TCP_10.0.0.1"));
  t.Printers.push_back(Printer("Citizen", pmCLP621, "COM2"));
  t.Printers.push_back(Printer("Office", pmDriver, "SYSTEM"));
  t.Printers[1]->PortBaudRate = 19200;
  t.Printers[1]->PortParity = 2;
  t.Printers[1]->CurrentAddOnOffset = addCutter;
  t.Printers[1]->SensorType = stRear;
  t.Printers[2]->PrinterDriver = "PDF";
  // A printer set before show decides the selected row: Zebra is defined first but shown last, and
  // must still be the one selected.
  t.Dialog.ESelectedPrinter = t.Printers[0].get();
  t.Dialog.show();
  EXPECT_EQ(t.ListedPrinters(), QStringList({"Citizen", "Office", "Zebra"}));
  EXPECT_EQ(t.Dialog.SelectedPrinter(), t.Printers[0].get());
  // A ZPL II printer: no symbol sets, no sheet.
  EXPECT_FALSE(!t.Dialog.CodePageCBox->isHidden());
  EXPECT_FALSE(t.Dialog.SheetPageVisible());
  EXPECT_TRUE(t.Dialog.PrinterInfoMemo->toPlainText().endsWith("Port: TCP_10.0.0.1; Tear-off"))
      << t.Dialog.PrinterInfoMemo->toPlainText().toStdString();

  t.SelectRow("Citizen");
  // isHidden tells whether the control itself was hidden. isVisible would also be false when
  // merely its page is not the current one.
  EXPECT_TRUE(!t.Dialog.CodePageCBox->isHidden());
  EXPECT_EQ(t.Dialog.CodePageCBox->count(), 41);
  EXPECT_FALSE(t.Dialog.SheetPageVisible());
  // Only settings that apply are described: the cutter takes the place of the tear-off text seen
  // for Zebra, and the rear sensor is added.
  EXPECT_TRUE(t.Dialog.PrinterInfoMemo->toPlainText().endsWith("COM2; Cutter; Sensor: rear"))
      << t.Dialog.PrinterInfoMemo->toPlainText().toStdString();

  t.SelectRow("Office");
  EXPECT_FALSE(!t.Dialog.CodePageCBox->isHidden());
  // A printer driven through the system has a sheet of labels to lay out, so this page appears for
  // it and its driver name is shown in place of a port.
  EXPECT_TRUE(t.Dialog.SheetPageVisible());
  const QString office = t.Dialog.PrinterInfoMemo->toPlainText();
  EXPECT_TRUE(office.contains("PDF")) << office.toStdString();
  EXPECT_FALSE(office.contains("Port")) << office.toStdString();

  t.SelectRow("Citizen");
  ASSERT_TRUE(t.Ok());
  // The result is the object from the defined list itself, not a copy, so the pointers can be
  // compared.
  EXPECT_EQ(t.Dialog.ESelectedPrinter, t.Printers[1].get());
  t.Ini->UpdateFile();
  const QStringList read = ReadByPython(t.IniPath);
  // Parity and baud rate are the values set above; the byte size of 8 was not set by the test and
  // comes from the printer's defaults.
  for (const char* line : {"Settings.printerdefinedidx=1", "Settings.portname=COM2", "PortSettings.baudrate=19200",
                           "PortSettings.bytesize=8", "PortSettings.parity=2"})
    EXPECT_TRUE(read.contains(line)) << line << ": " << read.join(' ').toStdString();
}

TEST(LabelOptionsDialog, NumberEditsKeepTheirRanges) {
  TDialogUnderTest t("numbers");
  t.Printers.push_back(Printer("Office", pmDriver, "SYSTEM"));
  t.Dialog.EActiveKit = true;
  t.Dialog.ENoOfItems = 12;
  t.Dialog.show();
  t.Dialog.PageControl->setCurrentWidget(t.Dialog.KitPage);
  TSetSpinEdit* items = t.Dialog.seNoOfItems;
  items->setFocus();
  // The cursor goes behind the 12, so typed characters are appended: "x" is rejected and "34"
  // would make 1234.
  QTest::keyClick(items, Qt::Key_End);
  QTest::keyClicks(items, "x");
  EXPECT_EQ(items->text(), "12");
  QTest::keyClicks(items, "34");  // 1234: above the largest
  EXPECT_EQ(items->value(), 1000);
  // Emptying the inner line edit skips the spin box's own checks and leaves it without a number.
  items->findChild<QLineEdit*>()->clear();
  t.Dialog.seSummaryCopies->setFocus();  // leaving the empty edit
  // Forces the empty text to be interpreted even if the change of focus did not do so; the result
  // is the lowest value, 1.
  items->interpretText();
  EXPECT_EQ(items->value(), 1);

  t.Dialog.PageControl->setCurrentWidget(t.Dialog.SheetPage);
  // Values outside the range are pulled to the nearest limit rather than refused: 250 rows become
  // 100 and 0 columns become 1.
  t.Dialog.RowsCountEdit->setValue(250);
  t.Dialog.ColumnsCountEdit->setValue(0);
  t.Dialog.RowsGapEdit->setValue(-500.0);  // back at most as far as the 50 mm label is high
  t.Dialog.ColumnsGapEdit->setValue(500.0);
  ASSERT_TRUE(t.Ok());
  EXPECT_EQ(t.Dialog.ERows, 100);
  EXPECT_EQ(t.Dialog.EColumns, 1);
  // The controls work in millimetres and the fields in tenths: -500.0 is first limited to -50.0 mm
  // and then stored as -500, while 500.0 mm is stored as 5000.
  EXPECT_EQ(t.Dialog.ERowGap, -500);
  EXPECT_EQ(t.Dialog.EColumnGap, 5000);
  EXPECT_EQ(t.Dialog.ENoOfItems, 1);

  // Every gap of one decimal comes back as its tenths, without the binary error of a tenth.
  TDialogUnderTest u("gaps");
  u.Dialog.ELabelHeight = 5000;  // a label high enough for the whole range
  u.Dialog.show();
  // A step of 37 brings up every last digit, since 37 and 10 share no factor. It also never lands
  // on 0, the value the field is reset to below, so a gap that was not written cannot pass. For
  // -496.3 the result must be exactly -4963, which plain truncation of the product could miss by
  // one.
  for (int tenths = -5000; tenths <= 5000; tenths += 37) {
    u.Dialog.RowsGapEdit->setValue(tenths / 10.0);
    // Cleared so that the value checked below can only have come from pressing OK.
    u.Dialog.ERowGap = 0;
    u.Dialog.ERows = u.Dialog.RowsCountEdit->value();
    // WriteFields is what OK runs; the gap is read as OK reads it.
    Click(u.Dialog.OKBtn);
    ASSERT_EQ(u.Dialog.ERowGap, tenths);
    u.Dialog.ERowGap = tenths;
    // OK has hidden the dialog, so it is shown again for the next value, with the field holding
    // the gap just checked.
    u.Dialog.show();
  }
}

// ---- Through a label window ----

struct TWindowUnderTest {
  TScriptedBoxes Boxes;
  TDesignerUnderTest Designer;
  // This is the program's own list, shared by all tests in the process. It is emptied before and
  // after each test so that no printer is carried over to the next.
  TPrinterInfoList& Defined = MyApplication()->DefinedPrintersList;

  TWindowUnderTest() {
    Defined.clear();
    // Only the label options dialog is registered here. A test that needs the printer dialog or
    // the print-log editor adds it itself; without them the matching buttons stay disabled.
    RegisterLabelOptionsDialog(*Designer.Dialogs);
  }
  ~TWindowUnderTest() { Defined.clear(); }
  TMDIChild* NewLabel(const std::function<void(TLabelOptionsDlg&)>& act) {
    // The menu command does not return until the options dialog has closed, so act runs while the
    // command is still in progress. A cancelled new label is closed, so the label returned is then
    // not the one act saw.
    WithModalDialog<TLabelOptionsDlg>([&] { Designer.MainForm->LabelNewItemClick(); }, act);
    return Designer.MainForm->ActiveLabel();
  }
};

// The dialog edits a copy of the print-log settings. The first round confirms the editor but
// cancels the options, the second confirms both, and only the second may change the label.
TEST(LabelOptionsWindow, PrintLogEditedThenCancelledLeavesTheLabelsSettings) {
  TWindowUnderTest t;
  t.Defined.push_back(Printer("Zebra", pmZebZT410, TestEnv::FreshFolder("log_cancel") + "/job.prn"));
  int edits = 0;
  // This editor always changes the settings and reports them as confirmed, so whatever is lost
  // afterwards was dropped by the options dialog.
  t.Designer.Dialogs->SetSaveToLogEditor([&](QWidget*, TMDIChild*, TSaveToLogSettings& settings, bool labelMode) {
    EXPECT_TRUE(labelMode);
    ++edits;
    settings.FSaveToLogEnabled = true;
    settings.FLogFilename = "edited.log";
    return true;
  });
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) { Click(d.OKBtn); });
  ASSERT_NE(window, nullptr);
  const TSaveToLogSettings before = window->SaveToLogSettings();
  WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                    [](TLabelOptionsDlg& d) {
                                      EXPECT_TRUE(d.SaveToLogBtn->isEnabled());
                                      d.PageControl->setCurrentWidget(d.AdvancedPage);
                                      Click(d.SaveToLogBtn);
                                      Click(d.CancelBtn);
                                    });
  // The editor did run once, so the unchanged settings below come from Cancel and not from a
  // button that did nothing.
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(window->SaveToLogSettings().FLogFilename, before.FLogFilename);
  EXPECT_EQ(window->SaveToLogSettings().FSaveToLogEnabled, before.FSaveToLogEnabled);
  WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                    [](TLabelOptionsDlg& d) {
                                      d.PageControl->setCurrentWidget(d.AdvancedPage);
                                      Click(d.SaveToLogBtn);
                                      Click(d.OKBtn);
                                    });
  EXPECT_EQ(window->SaveToLogSettings().FLogFilename, "edited.log");
  EXPECT_TRUE(window->SaveToLogSettings().FSaveToLogEnabled);
}

// Places a new object of the model's kind on the label, named.
template <class TModel>
void AddObject(TMDIChild& window, const QString& name) {
  auto owned = std::make_unique<TModel>(&window.ThermalLabel());
  owned->SetBoundsMM(10, 10, 100, 50);
  // Kept because InsertObject takes over the ownership: owned is empty afterwards, while the model
  // lives on in the window.
  TModel* model = owned.get();
  TThermalObject* object = TObiektFabryka::ObFactory(model, &window, window.PaintBoxPanel());
  object->SetObjectName(name);
  window.InsertObject(object, std::move(owned));
  // The ID is given once the object belongs to the label; the print log refers to objects by this
  // number.
  window.ThermalLabel().SetObjectID(*model);
}

// The print-log button opens the print-log dialog in label mode with the label's texts, TrueType
// texts and barcodes to log (a rectangle is not one); the logged object, confirmed there, is the
// label's once the options are confirmed, and not when they are cancelled.
TEST(LabelOptionsWindow, PrintLogButtonOpensTheLogDialogForTheLabelsObjects) {
  TWindowUnderTest t;
  t.Defined.push_back(Printer("Zebra", pmZebZT410, TestEnv::FreshFolder("log_objects") + "/job.prn"));
  RegisterSaveToLogSetup(*t.Designer.Dialogs);
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) { Click(d.OKBtn); });
  ASSERT_NE(window, nullptr);
  AddObject<TTextModel>(*window, "Name");
  AddObject<TTextTTModel>(*window, "Title");
  AddObject<TBarcodeModel>(*window, "Code");
  AddObject<TRectangleModel>(*window, "Frame");
  // "Name" was inserted first, so it is the front object; its ID is what the log list must contain
  // later.
  const int nameID = window->Objects().front()->GetID();
  // Cancel goes first, so the confirming round starts from settings that are still untouched.
  for (const bool confirm : {false, true}) {
    QStringList offered;
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [&](TLabelOptionsDlg& d) {
                                        d.PageControl->setCurrentWidget(d.AdvancedPage);
                                        // The click below blocks inside the log dialog's own event
                                        // loop. A zero timer set beforehand fires in that loop,
                                        // when the log dialog is the active modal window, and can
                                        // fill it in and close it.
                                        QTimer::singleShot(0, [&] {
                                          auto* log =
                                              qobject_cast<TSaveToLogSetupForm*>(QApplication::activeModalWidget());
                                          if (!log) return;
                                          EXPECT_TRUE(log->GlobalFilename->isVisibleTo(log));  // label mode
                                          for (int i = 0; i < log->ComponentsListBox->count(); ++i)
                                            offered << log->ComponentsListBox->item(i)->text();
                                          log->SavingEnabled->setChecked(true);
                                          // AddComponent works on the selected row, so the row is
                                          // looked up by its text rather than by a fixed position.
                                          for (int i = 0; i < log->ComponentsListBox->count(); ++i)
                                            if (log->ComponentsListBox->item(i)->text() == "Name")
                                              log->ComponentsListBox->setCurrentRow(i);
                                          log->AddComponent();
                                          log->accept();
                                        });
                                        Click(d.SaveToLogBtn);
                                        Click(confirm ? d.OKBtn : d.CancelBtn);
                                      });
    EXPECT_TRUE(offered.contains("Name") && offered.contains("Title") && offered.contains("Code"))
        << offered.join(", ").toStdString();
    EXPECT_FALSE(offered.contains("Frame"));
    const TSaveToLogSettings& kept = window->SaveToLogSettings();
    if (confirm) {
      EXPECT_TRUE(kept.FSaveToLogEnabled);
      // Exactly one entry, the object chosen by its text and stored by its ID.
      ASSERT_EQ(kept.FSaveToLogList.size(), 1u);
      EXPECT_EQ(kept.FSaveToLogList[0].ID, nameID);
    } else {
      EXPECT_FALSE(kept.FSaveToLogEnabled);
      EXPECT_TRUE(kept.FSaveToLogList.empty());
    }
  }
}

// Printers may be rebuilt while the options dialog is open, which invalidates every pointer it had
// to them. The choice must therefore be found again by name, and the label must end up on the new
// object.
TEST(LabelOptionsWindow, APrinterDialogThatMakesEveryPrinterAnewKeepsTheChoiceByName) {
  TWindowUnderTest t;
  const QString folder = TestEnv::FreshFolder("printers_anew");
  t.Defined.push_back(Printer("Alpha", pmZebZT410, folder + "/a.prn"));
  t.Defined.push_back(Printer("Beta", pmZebZT410, folder + "/b.prn"));
  int runs = 0;
  t.Designer.Dialogs->Register(TDesignerDialog::PrinterOptions, [&](const TDesignerDialogContext& context) {
    ++runs;
    EXPECT_NE(context.PrinterName, nullptr);
    // EXPECT_NE does not stop the function, so the pointer is tested again before it is used.
    if (context.PrinterName) {
      EXPECT_EQ(*context.PrinterName, "Beta");
    }
    // Every printer object is made anew, as the printer options dialog rebuilds its list.
    TPrinterInfoList fresh;
    for (const auto& old : t.Defined) fresh.push_back(Printer(old->PrinterName, old->Model, old->PortName));
    // After the swap the old printers belong to fresh and are destroyed when this function
    // returns, so a pointer kept from before would dangle.
    t.Defined.swap(fresh);
    // The name is handed back empty, so the dialog gets no new printer to select and has to return
    // to its earlier choice, Beta.
    if (context.PrinterName) context.PrinterName->clear();
    return true;
  });
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) {
    EXPECT_TRUE(d.PrintersSettingsBtn->isEnabled());
    d.lbDefinedPrinters->setCurrentRow(1);
    Click(d.PrintersSettingsBtn);
    EXPECT_EQ(d.lbDefinedPrinters->currentItem()->text(), "Beta");
    Click(d.OKBtn);
  });
  EXPECT_EQ(runs, 1);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(t.Defined.size(), 2u);
  // Compared with the list as it is now: the label refers to the rebuilt Beta.
  EXPECT_EQ(window->PrinterInfoObj(), t.Defined[1].get());
}

TEST(LabelOptionsWindow, ThePrinterLastChosenIsOfferedToALabelWithoutOneAndTakenOnlyOnOK) {
  TWindowUnderTest t;
  ASSERT_TRUE(t.Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = t.Designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  window->SetPrinterInfoObj(nullptr);  // its printer is none of the defined ones
  t.Defined.push_back(Printer("Zebra", pmZebZT410, TestEnv::FreshFolder("options_ini_printer") + "/job.prn"));
  // Index 0 is the only defined printer, as if it had been chosen last. It is offered in the
  // dialog although the label has no printer of its own.
  window->IniFile()->WriteInteger("Settings", "PrinterDefinedIdx", 0);
  // Cancel first: the label must still have no printer after the offer was merely shown. OK on the
  // same offer then assigns it.
  for (const bool ok : {false, true}) {
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [&](TLabelOptionsDlg& d) { Click(ok ? d.OKBtn : d.CancelBtn); });
    EXPECT_EQ(window->PrinterInfoObj(), ok ? t.Defined[0].get() : nullptr) << (ok ? "OK" : "Cancel");
  }
}

TEST(LabelOptionsWindow, WithoutDefinedPrintersAndPrinterDialogTheLabelKeepsItsPrinter) {
  TWindowUnderTest t;
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) {
    // The defined list is empty, so the single row is the label's own printer.
    EXPECT_EQ(d.lbDefinedPrinters->count(), 1);
    // Neither a printer dialog nor a print-log editor was registered in this test, so both buttons
    // have nothing to open.
    EXPECT_FALSE(d.PrintersSettingsBtn->isEnabled());
    EXPECT_FALSE(d.SaveToLogBtn->isEnabled());
    Type(d.WidthEdit, "80");
    Type(d.HeightEdit, "30,5");
    Click(d.OKBtn);
  });
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(t.Designer.MainForm->LabelWindows().contains(window));
  // 80 mm and "30,5" mm arrive as 800 and 305 tenths.
  EXPECT_EQ(window->WidthMM(), 800);
  EXPECT_EQ(window->HeightMM(), 305);
  // Cancel on a new label closes it.
  QPointer<TMDIChild> cancelled;
  t.NewLabel([&](TLabelOptionsDlg& d) {
    // The window already exists while its options are open, so it can be noted here, before Cancel
    // closes it. The QPointer turns null if the window is deleted.
    cancelled = t.Designer.MainForm->ActiveLabel();
    Click(d.CancelBtn);
  });
  // Lets posted events run, so that a close which is not carried out at once has taken effect
  // before the window list is read.
  QApplication::processEvents();
  ASSERT_NE(cancelled.data(), window);
  EXPECT_FALSE(t.Designer.MainForm->LabelWindows().contains(cancelled.data()));
  EXPECT_TRUE(t.Designer.MainForm->LabelWindows().contains(window));
}

// Answers the modal windows a command opens, in the order they come up, and keeps their
// class names; one that is left open is cancelled so the test ends.
class TModalWindowsAnswered {
 public:
  // Polls for the active modal window instead of waiting for a known dialog, so an unexpected
  // window is recorded as well, and the order in which windows open can be compared as a whole.
  explicit TModalWindowsAnswered(std::function<void(QWidget&)> answer) : FAnswer(std::move(answer)) {
    FPoll.setInterval(5);
    QObject::connect(&FPoll, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // Each window is answered once. FLast is a QPointer, so it becomes null when the window is
      // deleted, and a later window at the same address is still taken as a new one.
      if (!modal || modal == FLast.data()) return;
      FLast = modal;
      Seen << QString::fromLatin1(modal->metaObject()->className());
      FAnswer(*modal);
      // A window that is still up after its answer would block the command for good, so it counts
      // as a failure and is rejected to let the command continue.
      if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
        ADD_FAILURE() << "left open: " << Seen.last().toStdString();
        dialog->reject();
      }
    });
    FPoll.start();
  }
  QStringList Seen;
  // Must be called before a test opens further dialogs by other means, or the polling would answer
  // those too.
  void Stop() { FPoll.stop(); }

 private:
  std::function<void(QWidget&)> FAnswer;
  QTimer FPoll;
  QPointer<QWidget> FLast;
};

// A new label while no printer is defined asks once whether to define one. No: no printer
// window, the label's properties show the label's own printer and OK keeps the label (a later
// Cancel of its properties does not close it). Yes:
// the printer window opens on the new printer, and the label takes the printer saved there; a
// new printer the window closed without saving is gone again, from the list and the label.
TEST(LabelOptionsWindow, ANewLabelWithoutPrintersAsksOnceAndNoKeepsTheLabelWithoutThePrinterWindow) {
  // Answer replies to the question whether to define a printer, SaveAnswer to the question whether
  // to save it. In the "No" case the printer window never opens, so the second answer goes unused.
  struct TCase {
    const char* Name;
    TModalResult Answer, SaveAnswer;
    QStringList Windows;
    int DefinedAfter;
  } cases[] = {
      {"No", mrNo, mrYes, {"TLabelOptionsDlg"}, 0},
      {"Yes, saved", mrYes, mrYes, {"TThermalPrinterOptions", "TLabelOptionsDlg"}, 1},
      {"Yes, not saved", mrYes, mrNo, {"TThermalPrinterOptions", "TLabelOptionsDlg"}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindowUnderTest t;
    RegisterPrinterOptionsDialog(*t.Designer.Dialogs, *t.Designer.MainForm);
    const QString job = TestEnv::FreshFolder("new_label_no_printer") + "/job.prn";
    t.Boxes.Answers = {c.Answer, c.SaveAnswer};  // define a printer?; then (Yes) save the printer settings?
    QStringList listed;
    bool printersButton = false;
    TModalWindowsAnswered answered([&](QWidget& modal) {
      if (auto* printers = qobject_cast<TThermalPrinterOptions*>(&modal)) {
        // The printer window opens with the new printer already in its list, even though none was
        // defined before.
        EXPECT_EQ(printers->PrinterList->count(), 1);
        printers->PortCombo->setEditText(job);
        Click(printers->CloseButton);
      } else if (auto* options = qobject_cast<TLabelOptionsDlg*>(&modal)) {
        for (int i = 0; i < options->lbDefinedPrinters->count(); ++i)
          listed << options->lbDefinedPrinters->item(i)->text();
        printersButton = options->PrintersSettingsBtn->isEnabled();
        Click(options->OKBtn);
      }
    });
    t.Designer.MainForm->LabelNewItemClick();
    // The options dialog opened further down has its own script and must not be answered by the
    // polling as well.
    answered.Stop();
    EXPECT_EQ(answered.Seen, c.Windows);
    ASSERT_GE(t.Boxes.Asked.size(), 1);
    // Other messages may have been shown, but this question exactly once, however many steps of
    // creating the label notice the empty list.
    EXPECT_EQ(t.Boxes.Texts().count(GetLangText("strMsgNoDefinedPrn")), 1) << t.Boxes.Texts().join('\n').toStdString();
    QApplication::processEvents();
    TMDIChild* window = t.Designer.MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr) << "the new label is gone";
    EXPECT_EQ(t.Designer.MainForm->LabelWindows().size(), 1);
    // In all three cases the options show one row: the saved printer, or the label's own when none
    // is defined.
    EXPECT_EQ(listed.size(), 1) << listed.join(", ").toStdString();
    EXPECT_TRUE(printersButton) << "a printer can still be defined from the label's properties";
    // The label is kept for good: its properties cancelled later close nothing.
    EXPECT_FALSE(window->NewLabel);
    // Replaces what is left of the earlier answers. If a printer was saved, the question does not
    // come up and this one is not needed.
    t.Boxes.Answers = {mrNo};  // asked again while no printer is defined
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [](TLabelOptionsDlg& d) { Click(d.CancelBtn); });
    QApplication::processEvents();
    EXPECT_TRUE(t.Designer.MainForm->LabelWindows().contains(window)) << "closed by a later Cancel";
    ASSERT_EQ(static_cast<int>(t.Defined.size()), c.DefinedAfter);
    // Covers both "No" and "not saved": the label may not keep a pointer to a printer that is not
    // in the list. There is no printer to compare further.
    if (c.DefinedAfter == 0) {
      EXPECT_EQ(window->PrinterInfoObj(), nullptr) << "the label is on a printer nobody defined";
      continue;
    }
    EXPECT_EQ(window->PrinterInfoObj(), t.Defined[0].get());
    // The saved printer has the port typed into the printer window, so it is that printer and not
    // one with default settings.
    EXPECT_EQ(t.Defined[0]->PortName, job);
  }
}

// The weighing thread is stopped while the options are open and started again after OK, but only
// for a label that weighs. The second round makes sure that closing the dialog does not start a
// thread for a label that has no use for one.
TEST(LabelOptionsWindow, TheLabelsScaleRestsWhileTheDialogIsOpenAndRunsAgainWhenTheLabelWeighs) {
  TWindowUnderTest t;
  t.Defined.push_back(Printer("Zebra", pmZebZT410, TestEnv::FreshFolder("options_scale") + "/job.prn"));
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) { Click(d.OKBtn); });
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  // A scale on a port this computer does not have: the thread runs and keeps trying it.
  label.FScalesPort = 99;
  for (const bool weighs : {true, false}) {
    SCOPED_TRACE(weighs ? "weighing" : "not weighing");
    label.FWeighingConfig.FWeighing = weighs;
    // Brings the thread in line with the flag just set; the check below confirms the starting
    // state, since the rest of the round depends on it.
    label.ChangeWeightThread(false);
    ASSERT_EQ(label.WeightThread() != nullptr, weighs);
    bool restedWhileOpen = false;
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [&](TLabelOptionsDlg& d) {
                                        // Read while the dialog is open; after it has closed, this
                                        // state can no longer be observed.
                                        restedWhileOpen = label.WeightThread() == nullptr;
                                        Click(d.OKBtn);
                                      });
    EXPECT_TRUE(restedWhileOpen);
    EXPECT_EQ(label.WeightThread() != nullptr, weighs);
  }
}

// Follows the settings all the way: typed in the options, saved to a file, read back into a new
// window and printed to a file port, whose bytes are then checked for the ZPL commands.
TEST(LabelOptionsWindow, SizeMediaAndPrinterSetHereReachTheZplJobOfTheReopenedLabel) {
  TWindowUnderTest t;
  const QString folder = TestEnv::FreshFolder("options_round_trip");
  const QString job = folder + "/job.prn";
  t.Defined.push_back(Printer("Office", pmDriver, "SYSTEM"));
  t.Defined.push_back(Printer("Zebra", pmZebZT410, job));
  // 203 dots per inch are about 8 dots per millimetre, the factor behind the expected numbers
  // below.
  t.Defined[1]->PrinterDPI = 203;
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) {
    Type(d.WidthEdit, "50");
    Type(d.HeightEdit, "25.1");
    Click(d.ContinuousRBtn);
    d.lbDefinedPrinters->setCurrentRow(1);
    Click(d.OKBtn);
  });
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->PrinterInfoObj(), t.Defined[1].get());
  // The file name is queued before the save command runs, since that command asks for it right
  // away.
  t.Designer.Dialogs->SaveAnswers.push_back({folder + "/sized.vlx", 0});
  window->LabelSaveAsClick(false);
  ASSERT_TRUE(QFile::exists(folder + "/sized.vlx"));
  // The label sits in a frame window of its own; closing that frame removes the label, so the
  // values checked next can only come from the saved file.
  window->parentWidget()->close();
  QApplication::processEvents();

  ASSERT_TRUE(t.Designer.MainForm->OpenLabel(folder + "/sized.vlx"));
  TMDIChild* reopened = t.Designer.MainForm->ActiveLabel();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->WidthMM(), 500);
  EXPECT_EQ(reopened->HeightMM(), 251);
  // The continuous media chosen above, as the label stores it.
  EXPECT_EQ(reopened->PaperKind(), 1);

  // The printing questions are answered by a script, so the job is written without anyone at the
  // screen.
  t.Designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*t.Designer.Dialogs));
  t.Designer.MainForm->Printing().Print(*reopened);
  QFile file(job);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << t.Designer.Dialogs->Errors.join('\n').toStdString();
  const QByteArray zpl = file.readAll();
  // 50 mm and 25.1 mm at 8 dots per millimetre; continuous media.
  EXPECT_TRUE(zpl.contains("^PW400")) << zpl.toStdString();
  // 25.1 x 8 = 200.8 dots, so both the rounded 201 and the cut 200 are accepted. ^MNN is the ZPL
  // command for continuous media.
  EXPECT_TRUE(zpl.contains("^LL201") || zpl.contains("^LL200")) << zpl.toStdString();
  EXPECT_TRUE(zpl.contains("^MNN")) << zpl.toStdString();
}

// A size typed into its edit and entered by moving on to the next control.
void EnterSize(QLineEdit* edit, const QString& text, QWidget* next) {
  QApplication::setActiveWindow(edit->window());  // the offscreen platform activates no window
  edit->setFocus();
  Type(edit, text);
  // A line edit reports that editing is finished when it loses the focus; merely typed text has
  // not been entered yet.
  next->setFocus();
}

// The sheet's gaps reach back at most one label: as far as the label is high between rows and
// wide between columns (turned for a sideways print), following the size once it is entered
// (typing 20 passes through 2, which must not cut the gap). A gap set further back stops at
// the label, and OK gives the label that gap.
TEST(LabelOptionsWindow, TheSheetGapsReachBackAtMostOneLabel) {
  TWindowUnderTest t;
  t.Defined.push_back(Printer("Office", pmDriver, "SYSTEM"));
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) {
    Type(d.WidthEdit, "50");
    Type(d.HeightEdit, "30");
    Click(d.OKBtn);
  });
  ASSERT_NE(window, nullptr);
  struct TCase {
    TPrintDirection Direction;
    double RowLimit, ColumnLimit;  // the least gaps for the 50 x 30 mm label
  };
  // Printing top down, the height of 30 limits the rows and the width of 50 the columns. Printing
  // sideways, the two change places.
  for (const TCase& c : {TCase{pdTopDown, -30.0, -50.0}, TCase{pdLeftRight, -50.0, -30.0}}) {
    window->ThermalLabel().FPrintDirection = c.Direction;
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [&](TLabelOptionsDlg& d) {
                                        d.PageControl->setCurrentWidget(d.SheetPage);
                                        EXPECT_EQ(d.RowsGapEdit->minimum(), c.RowLimit);
                                        EXPECT_EQ(d.ColumnsGapEdit->minimum(), c.ColumnLimit);
                                        EXPECT_EQ(d.RowsGapEdit->maximum(), 500.0);
                                        // Further back than either limit, so it stops at -30.0 or
                                        // -50.0 depending on the direction.
                                        d.RowsGapEdit->setValue(-60.0);
                                        EXPECT_EQ(d.RowsGapEdit->value(), c.RowLimit);
                                        // A smaller label narrows the range, and the gap with it.
                                        d.PageControl->setCurrentWidget(d.BasicPage);
                                        // One side at a time; once both are 20 the print direction
                                        // makes no difference, and a row gap of -30.0 or -50.0 has
                                        // been pulled to -20.0.
                                        EnterSize(d.HeightEdit, "20", d.WidthEdit);
                                        EnterSize(d.WidthEdit, "20", d.HeightEdit);
                                        EXPECT_EQ(d.RowsGapEdit->minimum(), -20.0);
                                        EXPECT_EQ(d.ColumnsGapEdit->minimum(), -20.0);
                                        EXPECT_EQ(d.RowsGapEdit->value(), -20.0);
                                        EnterSize(d.HeightEdit, "30", d.WidthEdit);
                                        EnterSize(d.WidthEdit, "", d.HeightEdit);  // no size keeps the range
                                        // The empty width leaves its last valid value of 20 in
                                        // force, while the height is already back at 30. Columns
                                        // follow the width top down, giving -20.0, and the height
                                        // sideways, giving -30.0.
                                        EXPECT_EQ(d.ColumnsGapEdit->minimum(),
                                                  c.Direction == pdTopDown ? -20.0 : -30.0);
                                        // OK needs a valid width, and the next case expects the
                                        // label at 50 x 30 again.
                                        EnterSize(d.WidthEdit, "50", d.HeightEdit);
                                        Click(d.OKBtn);
                                      });
    // The range is wide again by now, but the gap does not grow back with it: -20.0 mm is stored
    // as -200 tenths.
    EXPECT_EQ(window->RowGap(), -200) << c.Direction;
    // Puts the label back to no gap, so the next direction does not start from this result.
    window->SetRowGap(0);
  }
}

// OK puts the label under the program's print log and its archive, or keeps it out of both.
TEST(LabelOptionsWindow, OkPutsTheLabelUnderTheProgramsLogAndArchiveOrOutOfBoth) {
  TWindowUnderTest t;
  t.Defined.push_back(Printer("Zebra", pmZebZT410, TestEnv::FreshFolder("log_and_archive") + "/job.prn"));
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) { Click(d.OKBtn); });
  ASSERT_NE(window, nullptr);
  // A new label starts under both program settings, so the first round below has something to
  // switch off.
  EXPECT_TRUE(window->SaveToLogSettings().FUseGlobalSettings);
  EXPECT_TRUE(window->SaveToLogSettings().FUseGlobalArchive);
  // Excluding comes first and including second, so each round has to change both flags; a checkbox
  // that only worked one way would be caught.
  for (const bool excluded : {true, false}) {
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [&](TLabelOptionsDlg& d) {
                                        d.PageControl->setCurrentWidget(d.AdvancedPage);
                                        d.ExcludeLabelFromGlobalSettingsChBox->setChecked(excluded);
                                        Click(d.OKBtn);
                                      });
    EXPECT_EQ(window->SaveToLogSettings().FUseGlobalSettings, !excluded);
    EXPECT_EQ(window->SaveToLogSettings().FUseGlobalArchive, !excluded);
  }
}

// A page of another module: counts its calls.
struct TPageCalls {
  // Kept apart from the page, because the page goes away with its dialog while the counts are read
  // after both dialogs have closed.
  int Loads = 0, Stores = 0, Stops = 0;
};
class TCountingPage : public ILabelOptionsPage {
 public:
  // The widget belongs to its Qt parent, not to this object, so the plain pointer is never deleted
  // here. The counters must outlive the page.
  TCountingPage(QWidget* parent, TPageCalls& calls) : FWidget(new QWidget(parent)), FCalls(calls) {}
  QString Caption() const override { return QStringLiteral("Counted"); }
  QWidget* Widget() override { return FWidget; }
  void Load(TMDIChild&) override { ++FCalls.Loads; }
  void Store(TMDIChild&) override { ++FCalls.Stores; }
  void Stop() override { ++FCalls.Stops; }

 private:
  QWidget* FWidget;
  TPageCalls& FCalls;
};

TEST(LabelOptionsWindow, PagesOfOtherModulesLoadStoreOnOkAndStopOnEveryHide) {
  TWindowUnderTest t;
  t.Defined.push_back(Printer("Zebra", pmZebZT410, TestEnv::FreshFolder("pages") + "/job.prn"));
  TMDIChild* window = t.NewLabel([](TLabelOptionsDlg& d) {
    EXPECT_EQ(d.PageControl->count(), 5);  // nothing registered: no page of another module
    Click(d.OKBtn);
  });
  ASSERT_NE(window, nullptr);
  TPageCalls calls;
  // Registers a function that makes the page, not the page itself, so each dialog can create one
  // under its own parent. The first dialog above was opened before this and therefore shows just
  // its five own pages.
  t.Designer.Dialogs->RegisterLabelOptionsPage(
      [&calls](QWidget* parent) { return std::make_unique<TCountingPage>(parent, calls); });
  for (const bool ok : {false, true})
    WithModalDialog<TLabelOptionsDlg>([&] { window->LabelOptionsClick(); },
                                      [ok](TLabelOptionsDlg& d) {
                                        EXPECT_EQ(d.PageControl->count(), 6);
                                        // The added page takes the fourth place, ahead of the last
                                        // two of the dialog's own pages, so code that finds those
                                        // by a fixed index would go wrong.
                                        EXPECT_EQ(d.PageControl->tabText(3), "Counted");
                                        Click(ok ? d.OKBtn : d.CancelBtn);
                                      });
  // Two openings load twice, the single OK stores once, and Stop runs for Cancel as well as for
  // OK, so a page can end its work there whichever way the dialog closes.
  EXPECT_EQ(calls.Loads, 2);
  EXPECT_EQ(calls.Stores, 1);
  EXPECT_EQ(calls.Stops, 2);
}

}  // namespace
