// The tools page of the defined-printers window and its two small dialogs, driven through
// their controls: the bytes a printer on a file port receives from each tool, what is left
// alone when a family has no command, and the serial transmission settings.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <deque>
#include <gtest/gtest.h>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "printers/factory_printers.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"
#include "printers/ui/calibrate_warning_form.h"
#include "printers/ui/printer_options_form.h"
#include "printers/ui/printer_tools_tab.h"
#include "printers/ui/transmission_setup_dlg.h"
#include "support/test_env.h"

namespace {

// A file that cannot be opened reads as "<missing>", so a test can tell a port that was never
// written from one that exists but is empty.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE leaves only this helper, not the calling test, which runs on although it is already
// marked as failed. The file closes when f goes out of scope, so the bytes are on disk once the
// call returns.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class PrinterTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static local is initialised once per process, so the tables and drivers are registered by
    // the first test that runs and then shared by the later ones. The language and the folder
    // below are set again for every test.
    static const bool tables = [] {
      RegisterPrinterTables();
      InitGlobalTables();
      RegisterPrinterDrivers();
      return true;
    }();
    (void)tables;
    InitLanguageLists();
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Port = Folder + "/port.prn";
    Ini = std::make_unique<TMyIniFile>(Folder + "/printers.ini");
    Ini->SetAutoSave(false);
    // Message boxes are recorded and answered with their default result, so no test waits for a
    // user. The handler captures this fixture, so TearDown has to put the previous one back before
    // the fixture is destroyed.
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Boxes << request.Text;
      return request.DefaultResult;
    });
  }
  void TearDown() override { SetMessageBoxHandler(Previous); }

  // The window on one printer of the model whose port is the test's file.
  std::unique_ptr<TThermalPrinterOptions> Open(TPrinters model, bool as400 = false) {
    auto p = std::make_unique<TPrinterInfo>();
    p->PrinterName = "Shelf";
    p->Model = model;
    p->PortName = Port;
    p->UseAS400 = as400;
    // The resolution comes from the model table; a model without an entry there keeps the default
    // of TPrinterInfo.
    if (const TThPrinterInfo* entry = GetPrinterModelInfo(model)) p->PrinterDPI = entry->DPI;
    // Each call appends another printer to Defined. A test that wants its next printer at the
    // front has to clear the list first.
    Defined.push_back(std::move(p));
    auto form = std::make_unique<TThermalPrinterOptions>(Defined, *Ini);
    auto port = std::make_unique<TCommunicationPortInfo>();
    port->PortName = Port;
    // The test's file is offered as a port before Prepare runs, so the printer's own port is
    // already in the list when the window is set up.
    form->Ports.push_back(std::move(port));
    form->Prepare();
    form->Tools->PrinterWasReset = [this] { ++Resets; };
    return form;
  }

  QString Folder, Port;
  std::unique_ptr<TMyIniFile> Ini;
  // Held by the fixture, so the list outlives the windows that the test bodies build on it.
  TPrinterInfoList Defined;
  QStringList Boxes;
  TMessageBoxHandler Previous;
  int Resets = 0;
};

struct TToolCase {
  const char* Name;
  TPrinters Model;
  bool AS400;
  // A pointer to member lets the table name a button before any window exists; the test applies it
  // to its own tools page with ->*.
  QPushButton* TPrinterToolsTab::*Button;
  QByteArray Expected;  // empty: the button is disabled and the port file stays as it was
};

class PrinterToolButtons : public PrinterTools, public ::testing::WithParamInterface<TToolCase> {};

TEST_P(PrinterToolButtons, SendTheFamilysCommandOrLeaveThePortAlone) {
  const TToolCase& c = GetParam();
  // The old content makes both outcomes visible: an untouched port still reads "earlier job",
  // while a sent command must have replaced it completely, not been appended.
  WriteBytes(Port, "earlier job");
  auto form = Open(c.Model, c.AS400);
  QPushButton* button = form->Tools->*c.Button;
  EXPECT_EQ(button->isEnabled(), !c.Expected.isEmpty());
  // SendControl is called directly because a click on a disabled button would do nothing. For
  // CutZebra the Cut control therefore really reaches the page, which must itself leave the port
  // alone. Pause is the fallback of this chain, so a case for a further button needs its own
  // branch here.
  form->Tools->SendControl(button == form->Tools->ResetBtn  ? TPrinterControl::Reset
                           : button == form->Tools->FeedBtn ? TPrinterControl::Feed
                           : button == form->Tools->CutBtn  ? TPrinterControl::Cut
                                                            : TPrinterControl::Pause);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
  EXPECT_EQ(ReadBytes(Port), c.Expected.isEmpty() ? QByteArray("earlier job") : c.Expected);
}

// The FeedCitizen bytes are split into two literals because F is a hex digit: written together,
// \x02F would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Tools, PrinterToolButtons,
    ::testing::Values(TToolCase{"ResetZebra", pmZeb105SL, false, &TPrinterToolsTab::ResetBtn, "~JR\r\n"},
                      TToolCase{"CutZebra", pmZeb105SL, false, &TPrinterToolsTab::CutBtn, ""},
                      TToolCase{"FeedSato", pmSatoCL408e, false, &TPrinterToolsTab::FeedBtn, ""},
                      TToolCase{"ResetCitizen", pmCLP621, false, &TPrinterToolsTab::ResetBtn, "\x01#"},
                      TToolCase{"ResetCitizenAS400", pmCLP621, true, &TPrinterToolsTab::ResetBtn, "^#"},
                      TToolCase{"FeedCitizen", pmCLP621, false, &TPrinterToolsTab::FeedBtn,
                                "\x02"
                                "F\r\n"},
                      TToolCase{"PauseTec", pmTecBSX4T, false, &TPrinterToolsTab::PauseBtn, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrinterTools, ResetClearsThePrintedLabelsOnlyWhenItWentOut) {
  auto form = Open(pmZeb105SL);
  // The folder "missing" does not exist, so opening this port fails and the first click must end
  // in a message box without counting a reset.
  Defined.front()->PortName = Folder + "/missing/port.prn";
  // The page is handed the entry in Defined itself, so changing its PortName between the two
  // clicks is enough to turn the failure into a success.
  form->Tools->StoreSelected = [&] { return Defined.front().get(); };
  QTest::mouseClick(form->Tools->ResetBtn, Qt::LeftButton);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes.first().startsWith(GetLangText("strCannotOpenPort"))) << Boxes.first().toStdString();
  EXPECT_EQ(Resets, 0);
  Defined.front()->PortName = Port;
  QTest::mouseClick(form->Tools->ResetBtn, Qt::LeftButton);
  EXPECT_EQ(ReadBytes(Port), QByteArray("~JR\r\n"));
  EXPECT_EQ(Resets, 1);
}

TEST_F(PrinterTools, SelfTestNeedsALabelWindowAndUsesItsMedia) {
  WriteBytes(Port, "earlier job");
  auto form = Open(pmCLP521);
  // No label media is supplied yet, so this click must send nothing.
  QTest::mouseClick(form->Tools->TestBtn, Qt::LeftButton);
  EXPECT_EQ(ReadBytes(Port), QByteArray("earlier job"));
  form->Tools->ActiveLabelMedia = [] { return TTestMedia{1, pdTopDown, 500, 400}; };
  QTest::mouseClick(form->Tools->TestBtn, Qt::LeftButton);
  EXPECT_EQ(ReadBytes(Port), QByteArray("\x02"
                                        "c0157\r\n\x02T\x02Z"));
}

TEST_F(PrinterTools, DoubleHeatIsSwitchedByTheUserNotByShowingThePrinter) {
  // The temporary window is gone at the end of this statement, before the list is cleared for the
  // second printer.
  EXPECT_FALSE(Open(pmZeb105SL)->DoubleHeatCheck->isEnabled());
  Defined.clear();

  auto p = std::make_unique<TPrinterInfo>();
  p->PrinterName = "Heat";
  p->Model = pmCLP621Z;
  p->PortName = Port;
  // Stored as on, so Prepare has to tick the box. That change of state in code must not be taken
  // for a user's click.
  p->DoubleHeat = true;
  Defined.push_back(std::move(p));
  TThermalPrinterOptions form(Defined, *Ini);
  auto port = std::make_unique<TCommunicationPortInfo>();
  port->PortName = Port;
  form.Ports.push_back(std::move(port));
  form.Prepare();
  EXPECT_TRUE(form.DoubleHeatCheck->isEnabled());
  EXPECT_TRUE(form.DoubleHeatCheck->isChecked());
  EXPECT_FALSE(QFile::exists(Port));  // showing the printer sent nothing
  form.Tabs->setCurrentWidget(form.Tools);
  // The box starts ticked, so one click switches it off, which is why the expected bytes carry OFF
  // for both the menu and the setting.
  QTest::mouseClick(form.DoubleHeatCheck, Qt::LeftButton);
  EXPECT_EQ(ReadBytes(Port), QByteArray("~!!\r\n\x02\x1b~A\r\nDOUBLE HEAT MENU:OFF\r\nDOUBLE HEAT:OFF\r\nEND\r\n"));
  EXPECT_FALSE(form.WorkingCopies().front()->DoubleHeat);
  EXPECT_TRUE(form.WorkingCopies().front()->IsChanged);
}

TEST_F(PrinterTools, ClearingMemoryTellsSoInTheStatusLines) {
  auto form = Open(pmZeb105SL);
  // Filled beforehand so that the empty text expected below proves the line was cleared.
  form->Tools->Status2->setText("old");
  QTest::mouseClick(form->Tools->ClearMemBtn, Qt::LeftButton);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
  EXPECT_EQ(form->Tools->Status1->text(), GetLangText("strKorvoMemCleared"));
  EXPECT_TRUE(form->Tools->Status2->text().isEmpty());
  EXPECT_FALSE(ReadBytes(Port).isEmpty());
}

TEST_F(PrinterTools, SendingLabelsGoesOnAfterADamagedOneThenSendsTheAdditionalFiles) {
  const QString extra = Folder + "/setup.txt";
  // The mixed line ends are deliberate: the port must receive \r\n between the lines and nothing
  // after the last one.
  WriteBytes(extra, "^XA\n^MD5\r\n^XZ\n");
  // One entry is in quotes and exists, the other names a missing file. The quotes must be stripped
  // for the first to be found, and the second must be passed over without a message box.
  Ini->WriteString("AdditionalFiles", "Filename_1", '"' + extra + '"');
  Ini->WriteString("AdditionalFiles", "Filename_2", Folder + "/missing.txt");
  auto form = Open(pmZeb105SL);
  QStringList sent;
  form->Tools->ChooseLabelFiles = [&] { return QStringList{Folder + "/a.vlx", Folder + "/b.vlx", Folder + "/c.vlx"}; };
  form->Tools->SendLabelToMemory = [&](const QString& file, TPrinterInfo& printer) {
    EXPECT_EQ(printer.PrinterName, "Shelf");
    // Only the second label throws. Its text must reach the user as the single message box, and
    // c.vlx must still be sent after it.
    if (file.endsWith("b.vlx")) throw EMyException("damaged label");
    sent << QFileInfo(file).fileName();
  };
  // The model is shown again once both callbacks are set, and only then is the button's state
  // checked.
  form->Tools->ShowModel(pmZeb105SL);
  ASSERT_TRUE(form->Tools->SendLabelsBtn->isEnabled());
  QTest::mouseClick(form->Tools->SendLabelsBtn, Qt::LeftButton);
  EXPECT_EQ(sent, (QStringList{"a.vlx", "c.vlx"}));
  EXPECT_EQ(Boxes, QStringList{"damaged label"});
  EXPECT_EQ(ReadBytes(Port), QByteArray("^XA\r\n^MD5\r\n^XZ"));
  EXPECT_TRUE(form->Tools->Status1->text().isEmpty());
  EXPECT_EQ(form->Tools->Status2->text(), GetLangText("strKorvoSendFinished"));
}

TEST_F(PrinterTools, CalibrationWarningCancelsOnEnterAndCalibratesOnConfirmation) {
  WriteBytes(Port, "earlier job");
  std::unique_ptr<TThermalPrinter> driver = FactoryPrinters().CreateThermalPrinter(pmCLP621, Port, nullptr);
  const auto answer = [](bool confirm) {
    // The dialog blocks its caller, so the answer is queued first and runs when the dialog's own
    // event loop starts. The flag is captured by value because the timer fires after this lambda
    // has returned.
    QTimer::singleShot(0, [confirm] {
      auto* warning = qobject_cast<TCalibrateWarningForm*>(QApplication::activeModalWidget());
      ASSERT_NE(warning, nullptr);
      if (confirm)
        QTest::mouseClick(warning->CalibrateBtn, Qt::LeftButton);
      else
        QTest::keyClick(warning, Qt::Key_Return);
    });
  };
  answer(false);
  EXPECT_FALSE(CalibrateSensorWithWarning(*driver));
  EXPECT_EQ(ReadBytes(Port), QByteArray("earlier job"));
  answer(true);
  EXPECT_TRUE(CalibrateSensorWithWarning(*driver));
  // The port must not be left open once the calibration is done.
  EXPECT_FALSE(driver->PortOpen());
}

TEST_F(PrinterTools, APortTheListDoesNotOfferIsKept) {
  for (const char* name : {"Net", "Local"}) {
    auto p = std::make_unique<TPrinterInfo>();
    p->PrinterName = name;
    p->Model = pmZeb105SL;
    p->PortName = QString::fromLatin1(name) == "Net" ? "TCP_10.0.0.5:9100" : Port;
    Defined.push_back(std::move(p));
  }
  TThermalPrinterOptions form(Defined, *Ini);
  auto port = std::make_unique<TCommunicationPortInfo>();
  port->PortName = Port;
  form.Ports.push_back(std::move(port));
  // Set before Prepare so that the window opens on the printer whose port is missing from the
  // offered list.
  form.CurrentPrinter = Defined[0].get();
  form.Prepare();
  ASSERT_EQ(form.SelectedPrinter()->PrinterName, "Net");
  // Storing without any edit must not replace the network port with the only one on offer.
  ASSERT_TRUE(form.ValidateAndStoreControls());
  EXPECT_EQ(form.SelectedPrinter()->PortName, "TCP_10.0.0.5:9100");
  form.SelectPrinterOnList(form.WorkingCopies()[1].get());
  EXPECT_EQ(form.PortCombo->count(), 1);  // the other printer's own port is not offered here
  ASSERT_TRUE(form.ValidateAndStoreControls());
  EXPECT_EQ(form.WorkingCopies()[1]->PortName, Port);
  EXPECT_EQ(form.WorkingCopies()[0]->PortName, "TCP_10.0.0.5:9100");
}

TEST_F(PrinterTools, TheToolsPageIsPainted) {
  auto form = Open(pmCLP621);
  form->Tabs->setCurrentWidget(form->Tools);
  form->show();
  const QImage page = form->Tools->grab().toImage();
  ASSERT_FALSE(page.isNull());
  page.save(Folder + "/tools.png");
  QSet<QRgb> colours;
  // Every second pixel in both directions is enough to count colours.
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) colours.insert(page.pixel(x, y));
  // Buttons, frames and captions, not one plain surface.
  EXPECT_GT(colours.size(), 8);
}

struct TSpeedCase {
  const char* Name;
  TPrinters Model;
  // The stored speed may be one the model does not offer: Citizen200 holds 38400, its list ends at
  // 19200, and 19200 is what is shown.
  std::uint32_t Stored;
  QStringList Speeds;
  QString Shown;
};

class TransmissionSpeeds : public PrinterTools, public ::testing::WithParamInterface<TSpeedCase> {};

TEST_P(TransmissionSpeeds, FollowTheModelAndComeBackOnlyWithOK) {
  const TSpeedCase& c = GetParam();
  TTransmissionSetupDlg dialog;
  dialog.AModel = c.Model;
  dialog.ABaudRate = c.Stored;
  dialog.AByteSize = 7;
  dialog.AParity = 2;
  dialog.Prepare();
  QStringList speeds;
  for (int i = 0; i < dialog.SpeedCombo->count(); ++i) speeds << dialog.SpeedCombo->itemText(i);
  EXPECT_EQ(speeds, c.Speeds);
  EXPECT_EQ(dialog.SpeedCombo->currentText(), c.Shown);
  EXPECT_TRUE(dialog.Bits7->isChecked());
  EXPECT_TRUE(dialog.ParityEven->isChecked());

  // Index 0 is 300, which differs from the stored speed of every case, so a value leaking through
  // reject would be noticed.
  dialog.SpeedCombo->setCurrentIndex(0);
  QTest::mouseClick(dialog.ParityOdd, Qt::LeftButton);
  dialog.reject();
  EXPECT_EQ(dialog.ABaudRate, c.Stored);
  EXPECT_EQ(dialog.AParity, 2);
  // Loads the controls again from the unchanged fields, dropping the rejected edits.
  dialog.Prepare();
  dialog.SpeedCombo->setCurrentIndex(dialog.SpeedCombo->count() - 1);
  QTest::mouseClick(dialog.Bits8, Qt::LeftButton);
  dialog.accept();
  EXPECT_EQ(dialog.ABaudRate, c.Speeds.last().toUInt());
  EXPECT_EQ(dialog.AByteSize, 8);
}

// The cases append their faster speeds in rising order. Order matters, because the test compares
// whole lists and expects the last entry after accept.
const QStringList BaseSpeeds{"300", "600", "1200", "2400", "4800", "9600", "19200"};

INSTANTIATE_TEST_SUITE_P(Tools, TransmissionSpeeds,
                         ::testing::Values(TSpeedCase{"Citizen200", pmCitizen200, 38400, BaseSpeeds, "19200"},
                                           TSpeedCase{"CLP9001", pmCLP9001, 57600,
                                                      BaseSpeeds + QStringList{"57600", "115200"}, "57600"},
                                           TSpeedCase{"Zeb105SL", pmZeb105SL, 115200,
                                                      BaseSpeeds + QStringList{"38400", "57600", "115200"}, "115200"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrinterTools, TransmissionSettingsOfASerialPrinterAreKeptWithIt) {
  auto form = Open(pmZeb105SL);
  // Stands in for running the dialog on screen. Prepare has to fill the speeds before 57600 can be
  // chosen, accept writes the choice to the dialog's fields, and true reports that it was
  // confirmed.
  form->RunTransmissionDialog = [](TTransmissionSetupDlg& dialog) {
    EXPECT_EQ(dialog.AModel, pmZeb105SL);
    dialog.Prepare();
    dialog.SpeedCombo->setCurrentText("57600");
    dialog.accept();
    return true;
  };
  // Enabled by hand because the port here is a plain file, and a disabled button would ignore the
  // click.
  form->TransmissionButton->setEnabled(true);
  QTest::mouseClick(form->TransmissionButton, Qt::LeftButton);
  EXPECT_EQ(form->WorkingCopies().front()->PortBaudRate, 57600u);
  EXPECT_TRUE(form->WorkingCopies().front()->IsChanged);
}

}  // namespace
