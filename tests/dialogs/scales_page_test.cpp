// The Scales page inside the label options dialog: what OK writes to [Scales] (read back by
// Python's configparser) and to the label, what OK refuses, Cancel writing nothing, and the
// test read of a scale played on a pseudo-terminal pair mapped to COM12.
#include "dialogs/scales_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "printers/printer_models.h"
#include <QFile>
#include "designer/mdi_child.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/label_options_opener.h"
#include "document/thermal_label.h"
#include "platform/serial_port.h"
#include "printers/ports/port_test_helpers.h"
#include "support/dialog_test_env.h"
#include "support/modal_dialog_script.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

// Drives the Scales page of the label options dialog in a real designer window and checks what its
// buttons leave behind. The fixture opens a label from a file and empties [Scales], so a test
// starts without stored settings. Each test opens the dialog through the label window, has the
// page brought to the front, works its controls and closes the dialog again. Stored settings are
// looked at from two sides, as text by a separate Python parser and as fields of the label, so a
// mistake shared by the program's own writer and reader would show. Python sees only the file on
// disk, so UpdateFile has to come before it.
QStringList ScalesByPython(const QString& file) {
  QProcess python;
  // RawConfigParser lower-cases the option names, so callers compare with "port" where the program
  // writes "Port". It also leaves percent signs in values alone, and strict=False lets a repeated
  // key through instead of raising an error.
  python.start(TestEnv::Python(), {"-c",
                                   "import sys,configparser\n"
                                   "c=configparser.RawConfigParser(strict=False)\n"
                                   "c.read(sys.argv[1],encoding='utf-8')\n"
                                   "if c.has_section('Scales'):\n"
                                   "  for k,v in c.items('Scales'): print(k+'='+v)\n",
                                   file});
  // A failure comes back as a line of text, not as an empty list. Otherwise a test that expects no
  // keys would pass just because Python did not run.
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Returns null when the dialog has no widget of that name or when it is of another type, so
// callers assert the result before they use it. Finding the page also changes the current tab,
// which matters to a test that checks which tab is shown.
TScalesPage* PageOf(TLabelOptionsDlg& d) {
  auto* page = dynamic_cast<TScalesPage*>(d.findChild<QWidget*>(QStringLiteral("ScalesPage")));
  if (page) d.PageControl->setCurrentWidget(page);
  return page;
}

// Members are destroyed in reverse order, so the scripted message boxes outlive the designer that
// may still ask something while it closes. Ini and Window are plain pointers filled in by SetUp;
// nothing here deletes them.
class ScalesPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The printer list belongs to the application object and outlives a single test, so it is
    // emptied here and again in TearDown.
    MyApplication()->DefinedPrintersList.clear();
    RegisterLabelOptionsDialog(*Designer.Dialogs);
    Ini = Designer.MainForm->GetIniFile();
    ASSERT_TRUE(Ini);
    Ini->EraseSection("Scales");
    // Writes the erased section through to disk, because the tests judge the file as well as the
    // object in memory.
    Ini->UpdateFile();
    auto printer = std::make_unique<TPrinterInfo>();
    printer->PrinterName = QStringLiteral("Zebra");
    printer->Model = pmZebZT410;
    const QString folder = TestEnv::FreshFolder(QStringLiteral("scales_page_label"));
    // The printer's port is a file in the test's own folder, so the label has a printer without
    // any device being named.
    printer->PortName = folder + QStringLiteral("/job.prn");
    MyApplication()->DefinedPrintersList.push_back(std::move(printer));
    // A label opened from its file: cancelling its options keeps its window.
    const QString file = folder + QStringLiteral("/label.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
        "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
        "<Columns>1</Columns><Components><Count>0</Count></Components></Verolant>");
    // QFile buffers its writes; closing it puts the whole label on disk before OpenLabel reads it.
    f.close();
    ASSERT_TRUE(Designer.MainForm->OpenLabel(file));
    Window = Designer.MainForm->ActiveLabel();
    ASSERT_TRUE(Window);
    // As for a new label: its weighing settings were never edited, so the page shows [Scales].
    Window->ThermalLabel().FWeightFirstTime = true;
    InstallScalesPage(*Designer.Dialogs);
  }
  void TearDown() override {
    Ini->EraseSection("Scales");
    MyApplication()->DefinedPrintersList.clear();
  }
  TScriptedBoxes Boxes;
  TDesignerUnderTest Designer;
  TMyIniFile* Ini = nullptr;
  TMDIChild* Window = nullptr;
};

TEST_F(ScalesPage, OkWritesScalesAndTheLabelsConfiguration) {
  const QString folder = TestEnv::FreshFolder("scales_page_ok");
  PortTest::ComMapping com;
  // COM12 has to be mapped before the dialog opens, for the page to have a port to offer. That is
  // also why the NoPortLbl text must be hidden further down.
  ASSERT_TRUE(com.Map(folder + "/scale12", "COM12"));
  // The first callable opens the dialog and the second works it while it is open. A failed ASSERT
  // inside the second leaves only that lambda, so the checks after the call still run.
  WithModalDialog<TLabelOptionsDlg>([&] { Window->LabelOptionsClick(); },
                                    [](TLabelOptionsDlg& d) {
                                      TScalesPage* page = PageOf(d);
                                      ASSERT_TRUE(page);
                                      EXPECT_FALSE(page->NoPortLbl->isVisibleTo(page));
                                      page->WeightPortCombo->setCurrentText("COM12");
                                      // setCurrentText on a combo box that is not editable changes
                                      // nothing when the text is not in the list, so the choice is
                                      // confirmed before anything depends on it.
                                      ASSERT_EQ(page->WeightPortCombo->currentText(), "COM12");
                                      page->ThresholdsChBox->setChecked(true);
                                      // One threshold is typed with a comma and the other with a
                                      // point. The ini file keeps the text as typed, "1,5", while
                                      // the label receives the number 1.5.
                                      Type(page->LowerThresholdEdit, "1,5");
                                      Type(page->UpperThresholdEdit, "2.5");
                                      page->MessageAfterCheckRBtn->setChecked(true);
                                      Type(page->LabelsNumberEdit, "3");
                                      // A first character above the last one is accepted and
                                      // stored in that order, 9 and 3, not swapped.
                                      page->seFirstChar->setValue(9);
                                      page->seLastChar->setValue(3);
                                      Type(page->edMustContain, "kg");
                                      Type(page->ButtonWeighingCommandEdit, "W<CR>");
                                      Click(d.OKBtn);
                                    });
  Ini->UpdateFile();
  const QStringList keys = ScalesByPython(Ini->FileName());
  // on=0 and filenameauto=1 were not set above: OK writes the settings the user left alone as
  // well. The port is stored as the bare number, 12 for COM12.
  for (const char* expected :
       {"port=12", "on=0", "thresholds=1", "lowerthreshold=1,5", "upperthreshold=2.5", "aftercheck=1", "labelsnumber=3",
        "firstchar=9", "lastchar=3", "resultmustcontain=kg", "buttonweighingcommand=W<CR>", "filenameauto=1"})
    EXPECT_TRUE(keys.contains(QString::fromLatin1(expected))) << expected << " in " << keys.join(' ').toStdString();
  const TThermalLabel& label = Window->ThermalLabel();
  EXPECT_EQ(label.FScalesPort, 12);
  EXPECT_DOUBLE_EQ(label.FWeighingConfig.FLowerThreshold, 1.5);
  EXPECT_DOUBLE_EQ(label.FWeighingConfig.FUpperThreshold, 2.5);
  EXPECT_TRUE(label.FWeighingConfig.FCheckThresholds);
  // The choice of a message after the check appears as aftercheck=1 in the ini file but as false
  // in this field, so the two have opposite senses.
  EXPECT_FALSE(label.FWeighingConfig.FPrintAfterCheck);
  EXPECT_EQ(label.FWeighingConfig.FLabelsNumber, 3);
  EXPECT_FALSE(label.FWeightFirstTime);

  // From now on the page shows the label's own configuration, whatever [Scales] says.
  Ini->WriteInteger("Scales", "Port", 1);
  Ini->WriteString("Scales", "LowerThreshold", "0");
  WithModalDialog<TLabelOptionsDlg>([&] { Window->LabelOptionsClick(); },
                                    [](TLabelOptionsDlg& d) {
                                      TScalesPage* page = PageOf(d);
                                      ASSERT_TRUE(page);
                                      EXPECT_EQ(page->WeightPortCombo->currentText(), "COM12");
                                      // The text is made anew from the label's number, hence "1.5"
                                      // although "1,5" was typed. The port 1 and threshold 0 just
                                      // written to [Scales] would show here if the page still read
                                      // that section.
                                      EXPECT_EQ(page->LowerThresholdEdit->text(), "1.5");
                                      Click(d.CancelBtn);
                                    });
}

TEST_F(ScalesPage, OkRefusesWhatIsNoNumberAndCancelWritesNothing) {
  struct TCase {
    const char* Lower;
    const char* Upper;
    bool Check;
    const char* Labels;
    const char* Told;
  };
  // The first two rows leave the threshold check unticked, yet a text that is no number is refused
  // all the same. The order of the limits counts only when the box is ticked: 1 and 1 are refused
  // then, while 0 and 0 pass unticked, so the last three rows get as far as the number of labels.
  const TCase cases[] = {
      {"0", "abc", false, "1", "The threshold is not a number: abc"},
      {"", "2", false, "1", "The threshold is not a number: "},
      {"2", "1", true, "1", "The lower threshold must be below the upper threshold."},
      {"1", "1", true, "1", "The lower threshold must be below the upper threshold."},
      {"0", "0", false, "0", "whole number from 1 up: 0"},
      {"0", "0", false, "1.5", "whole number from 1 up: 1.5"},
      {"0", "0", false, "many", "whole number from 1 up: many"},
  };
  for (const TCase& c : cases) {
    // The recorded messages pile up over the cases; without this a message from an earlier row
    // could satisfy a later one.
    Boxes.Asked.clear();
    WithModalDialog<TLabelOptionsDlg>([&] { Window->LabelOptionsClick(); },
                                      [&](TLabelOptionsDlg& d) {
                                        TScalesPage* page = PageOf(d);
                                        ASSERT_TRUE(page);
                                        page->ThresholdsChBox->setChecked(c.Check);
                                        Type(page->LowerThresholdEdit, c.Lower);
                                        Type(page->UpperThresholdEdit, c.Upper);
                                        Type(page->LabelsNumberEdit, c.Labels);
                                        // Leaves the Scales page first, because PageOf has made it
                                        // current. Only then does finding it current after OK
                                        // prove that the refusal brought it back.
                                        d.PageControl->setCurrentIndex(0);
                                        Click(d.OKBtn);
                                        EXPECT_TRUE(d.isVisible()) << c.Told;
                                        EXPECT_EQ(d.PageControl->currentWidget(), page) << "the page at fault is shown";
                                        Click(d.CancelBtn);
                                      });
    QStringList told;
    for (const TMessageBoxRequest& box : Boxes.Asked) told << box.Text;
    EXPECT_TRUE(told.join('\n').contains(QString::fromUtf8(c.Told))) << told.join('\n').toStdString();
  }
  // Flushes first, so that a stray write still held in memory would reach the file and be caught
  // by both checks below.
  Ini->UpdateFile();
  EXPECT_FALSE(Ini->SectionExists("Scales"));
  EXPECT_TRUE(ScalesByPython(Ini->FileName()).isEmpty());
  EXPECT_TRUE(Window->ThermalLabel().FWeightFirstTime);
}

TEST_F(ScalesPage, TheTestReadShowsTheScalesWeightUntilUnticked) {
  const QString folder = TestEnv::FreshFolder("scales_page_test_read");
  PortTest::PtyPair pty(folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair (scripts/deps.sh installs socat)";
  PortTest::ComMapping com;
  // End A of the pair plays the port the page opens, and end B is the scale's side: what the test
  // writes to B arrives at A.
  ASSERT_TRUE(com.Map(pty.A, "COM12"));
  // The label still counts as never weighed, so the page takes its port from [Scales]; this makes
  // it open with COM12 chosen.
  Ini->WriteInteger("Scales", "Port", 12);
  Ini->UpdateFile();
  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  WithModalDialog<TLabelOptionsDlg>([&] { Window->LabelOptionsClick(); },
                                    [&](TLabelOptionsDlg& d) {
                                      TScalesPage* page = PageOf(d);
                                      ASSERT_TRUE(page);
                                      ASSERT_EQ(page->WeightPortCombo->currentText(), "COM12");
                                      EXPECT_FALSE(page->TestThread());
                                      Click(page->WeightOnStartChBox);
                                      ASSERT_TRUE(page->TestThread());
                                      QDeadlineTimer guard(60000);
                                      // The frame is sent again in each round, so it does not
                                      // matter when the reading thread begins to listen. The guard
                                      // ends the loop after 60 seconds, and the check after it
                                      // then reports the text that was left.
                                      while (page->TestLbl->text() != "1.250" && !guard.hasExpired()) {
                                        const QByteArray frame = "ST,GS,   1.250 kg\r\n";
                                        scale.Write(frame.constData(), frame.size());
                                        // This loop holds the GUI thread, so events have to be
                                        // handled here; a weight passed over from another thread
                                        // as a queued event would otherwise never reach the label.
                                        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
                                        QThread::msleep(100);
                                      }
                                      EXPECT_EQ(page->TestLbl->text(), "1.250");
                                      // Another page does not stop it; unticking does.
                                      d.PageControl->setCurrentIndex(0);
                                      EXPECT_TRUE(page->TestThread());
                                      d.PageControl->setCurrentWidget(page);
                                      Click(page->WeightOnStartChBox);
                                      EXPECT_FALSE(page->TestThread());
                                      Click(d.CancelBtn);
                                    });
  EXPECT_TRUE(Boxes.Asked.isEmpty());
}

}  // namespace
