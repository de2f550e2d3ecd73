// The defined-printers window driven through its controls: the working copies, the checks
// before another printer is shown, and what closing writes back to the settings object's
// list and to the INI file (read back by Python's configparser).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "designer/print_dialog.h"
#include "app/vlo_string_list.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"
#include "printers/ui/printer_options_form.h"
#include "printers/ui/printer_tools_tab.h"
#include "printers/ui/transmission_setup_dlg.h"
#include "support/loopback_listener.h"
#include "support/modal_dialog_script.h"
#include "support/queueless_cups_server.h"
#include "support/scoped_cups_server.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

QJsonObject ParsedIni(const QString& path) {
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import configparser,json,sys\n"
                                   "p=configparser.RawConfigParser(strict=False,interpolation=None)\n"
                                   "p.read(sys.argv[1],encoding='latin-1')\n"
                                   "print(json.dumps({s:dict(p[s]) for s in p.sections()}))",
                                   path});
  EXPECT_TRUE(python.waitForFinished(60000));
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

std::unique_ptr<TPrinterInfo> Printer(const QString& name, TPrinters model, const QString& port = "/dev/null") {
  auto p = std::make_unique<TPrinterInfo>();
  p->PrinterName = name;
  p->Model = model;
  p->PortName = port;
  if (const TThPrinterInfo* entry = GetPrinterModelInfo(model)) p->PrinterDPI = entry->DPI;
  return p;
}

class PrinterOptionsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool tables = [] {
      RegisterPrinterTables();
      InitGlobalTables();
      return true;
    }();
    (void)tables;
    InitLanguageLists();
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Ini = std::make_unique<TMyIniFile>(Folder + "/printers.ini");
    Ini->SetAutoSave(false);
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Boxes << request.Text;
      if (Answers.empty()) return request.DefaultResult;
      const TModalResult answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  void TearDown() override { SetMessageBoxHandler(Previous); }

  std::unique_ptr<TThermalPrinterOptions> Open(TPrinterInfo* current = nullptr) {
    auto form = std::make_unique<TThermalPrinterOptions>(Defined, *Ini);
    auto port = std::make_unique<TCommunicationPortInfo>();
    port->PortName = "/dev/null";
    form->Ports.push_back(std::move(port));
    auto serial = std::make_unique<TCommunicationPortInfo>();
    serial->PortName = "/dev/ttyS0";
    form->Ports.push_back(std::move(serial));
    form->SystemPrinters = {"Office", "Labels"};
    form->CurrentPrinter = current;
    form->Prepare();
    return form;
  }
  // Closes through the close query; true when the window would close.
  bool Close(TThermalPrinterOptions& form) {
    form.show();
    form.reject();
    const bool closed = !form.isVisible();
    Ini->UpdateFile();
    return closed;
  }
  // The window as the program runs it: exec() fills it and act works on it as the user would.
  void Run(const std::function<void(TThermalPrinterOptions&)>& act, TPrinterInfo* current = nullptr) {
    TThermalPrinterOptions form(Defined, *Ini);
    auto port = std::make_unique<TCommunicationPortInfo>();
    port->PortName = "/dev/null";
    form.Ports.push_back(std::move(port));
    form.CurrentPrinter = current;
    WithModalDialog<TThermalPrinterOptions>([&] { form.exec(); }, act);
  }
  QJsonObject Stored() { return ParsedIni(Folder + "/printers.ini"); }
  static void Click(TThermalPrinterOptions& form, const QString& name) {
    const auto items = form.PrinterList->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    form.PrinterList->setCurrentItem(items.first());
    emit form.PrinterList->itemClicked(items.first());
  }
  static void ChooseModel(TThermalPrinterOptions& form, TPrinters model) {
    const TThPrinterInfo* entry = GetPrinterModelInfo(model);
    form.ProducerCombo->setCurrentIndex(form.ProducerCombo->findText(entry->Producer, Qt::MatchFixedString));
    emit form.ProducerCombo->activated(form.ProducerCombo->currentIndex());
    form.ModelCombo->setCurrentIndex(form.ModelCombo->findText(entry->Name));
    ASSERT_GE(form.ModelCombo->currentIndex(), 0);
    emit form.ModelCombo->activated(form.ModelCombo->currentIndex());
  }

  QString Folder;
  std::unique_ptr<TMyIniFile> Ini;
  TPrinterInfoList Defined;
  std::deque<TModalResult> Answers;
  QStringList Boxes;
  TMessageBoxHandler Previous;
};

TEST_F(PrinterOptionsForm, EmptyListYesDefinesANewPrinterNoLeavesItEmpty) {
  const QString newName = "<" + GetLangText("strDefaultNewPrnName") + ">";
  {
    Answers = {mrYes};
    auto form = Open();
    ASSERT_EQ(form->PrinterList->count(), 1);
    EXPECT_EQ(form->PrinterList->item(0)->text(), newName);
    EXPECT_TRUE(form->PrinterList->item(0)->font().italic());
    EXPECT_EQ(form->SelectedPrinter()->Model, DefaultPrinterInfoModel);
    Answers = {mrYes};
    EXPECT_TRUE(Close(*form));
    ASSERT_EQ(Defined.size(), 1u);
    EXPECT_EQ(form->CurrentPrinter, Defined[0].get());
  }
  // Closing checks the new printer: still unnamed, it takes its model's name.
  const QJsonObject ini = Stored();
  EXPECT_EQ(ini["PrinterOptions_001"].toObject()["name"].toString(), GetPrinterModelInfo(pmCLP521)->Name);
  EXPECT_EQ(ini["PrinterOptions_001"].toObject()["model"].toString(), QString::number(DefaultPrinterInfoModel));

  Defined.clear();
  Answers = {mrNo};
  auto form = Open();
  EXPECT_EQ(form->PrinterList->count(), 0);
  EXPECT_TRUE(Close(*form));
  EXPECT_TRUE(Defined.empty());
  EXPECT_EQ(form->CurrentPrinter, nullptr);
}

// Closing with Yes updates the printers in place and frees a deleted one only after the
// labels bound to it were moved: a label's pointer never dangles.
TEST_F(PrinterOptionsForm, DeletingTheFirstOfThreeKeepsTheOthersAliveAndRebindsFirst) {
  Defined.push_back(Printer("A", pmZeb105SL));
  Defined.push_back(Printer("B", pmCLP621));
  Defined.push_back(Printer("C", pmZeb105SL));
  TPrinterInfo* const a = Defined[0].get();
  TPrinterInfo* const b = Defined[1].get();
  TPrinterInfo* const c = Defined[2].get();
  auto form = Open(b);
  std::vector<TPrinterInfo*> rebound;
  form->Rebind = [&](TPrinterInfo* removed) {
    rebound.push_back(removed);
    EXPECT_EQ(TPrinterInfo::SearchForPrinter(Defined, "A"), nullptr) << "still in the list while rebinding";
    EXPECT_EQ(removed->PrinterName, "A") << "freed before the labels were moved";
  };
  form->PrinterList->clearSelection();
  form->PrinterList->item(0)->setSelected(true);
  Answers = {mrYes};
  form->DeleteButton->click();
  EXPECT_EQ(form->PrinterList->count(), 2);
  Click(*form, "B");
  form->NameEdit->setText("B2");
  emit form->NameEdit->textEdited("B2");
  Answers = {mrYes};
  ASSERT_TRUE(Close(*form));
  EXPECT_EQ(rebound, std::vector<TPrinterInfo*>{a});
  ASSERT_EQ(Defined.size(), 2u);
  EXPECT_EQ(Defined[0].get(), b);
  EXPECT_EQ(Defined[1].get(), c);
  EXPECT_EQ(b->PrinterName, "B2");
  EXPECT_EQ(form->CurrentPrinter, b);
  const QJsonObject ini = Stored();
  EXPECT_EQ(ini["PrinterOptions_001"].toObject()["name"].toString(), "B2");
  EXPECT_EQ(ini["PrinterOptions_002"].toObject()["name"].toString(), "C");
  EXPECT_FALSE(ini.contains("PrinterOptions_003"));
}

TEST_F(PrinterOptionsForm, NamesMustBeGivenAndUniqueAlsoAmongDeletedPrinters) {
  Defined.push_back(Printer("A", pmCLP621));
  Defined.push_back(Printer("B", pmCLP621));
  Defined.push_back(Printer("C", pmCLP621));
  auto form = Open();
  Click(*form, "A");
  Answers = {mrYes};
  form->DeleteButton->click();
  Click(*form, "B");
  for (const QString& name : {QString("C"), QString("A"), QString()}) {
    Boxes.clear();
    form->NameEdit->setText(name);
    emit form->NameEdit->textEdited(name);
    Click(*form, "C");
    ASSERT_EQ(Boxes.size(), 1) << name.toStdString();
    EXPECT_EQ(Boxes[0], GetLangText(name.isEmpty() ? "strMsgPrnNameEmpty" : "strMsgPrnAlreadyExists"));
    EXPECT_EQ(form->SelectedPrinter()->PrinterName, "B") << "the shown printer stays selected";
  }
  Boxes.clear();
  form->PrinterList->selectAll();
  form->DeleteButton->click();
  EXPECT_EQ(Boxes, QStringList{GetLangText("strMsgMinDefPrn")});
  EXPECT_EQ(form->PrinterList->count(), 2);
}

TEST_F(PrinterOptionsForm, ANewPrinterIsNamedAfterTheChosenModel) {
  Defined.push_back(Printer("A", pmCLP621));
  auto form = Open();
  form->AddButton->click();
  ChooseModel(*form, pmZeb110Xi4);
  Click(*form, "A");
  const QString modelName = GetPrinterModelInfo(pmZeb110Xi4)->Name;
  ASSERT_EQ(form->WorkingCopies().size(), 2u);
  EXPECT_EQ(form->WorkingCopies()[1]->PrinterName, modelName);
  EXPECT_EQ(form->WorkingCopies()[1]->Model, pmZeb110Xi4);
  EXPECT_FALSE(form->PrinterList->findItems(modelName, Qt::MatchExactly).isEmpty());
}

TEST_F(PrinterOptionsForm, ControlsFollowTheModel) {
  Defined.push_back(Printer("Tec", pmTecBSX4T));
  Defined.push_back(Printer("Zebra", pmZeb105SL));
  auto form = Open(Defined[0].get());
  EXPECT_TRUE(form->SetInPrinterRadio->isHidden());
  EXPECT_FALSE(form->RibbonSaverCheck->isHidden());
  Click(*form, "Zebra");
  EXPECT_FALSE(form->SetInPrinterRadio->isHidden());
  EXPECT_TRUE(form->RibbonSaverCheck->isHidden());
  EXPECT_FALSE(form->TransmissionButton->isEnabled());
  form->PortCombo->setCurrentIndex(1);
  emit form->PortCombo->activated(1);
  EXPECT_TRUE(form->TransmissionButton->isEnabled()) << "a serial device";

  form->ProducerCombo->setCurrentIndex(form->ProducerCombo->findText(GetLangText("strDriver")));
  emit form->ProducerCombo->activated(form->ProducerCombo->currentIndex());
  EXPECT_EQ(form->ModelCombo->count(), 2);
  EXPECT_EQ(form->ModelCombo->itemText(0), "Office");
  EXPECT_TRUE(form->ResolutionGroup->isHidden());
  EXPECT_TRUE(form->AfterPrintCombo->isHidden());
  EXPECT_FALSE(form->PortCombo->isEnabled());
}

// A model no model list offers stays that model: shown as an item of its own, stored as is.
TEST_F(PrinterOptionsForm, AModelWithoutListEntryIsKept) {
  std::optional<TPrinters> unlisted;
  const TVloStringList& catalogue = PrinterModelList();
  for (int m = 0; m < PrinterModelCount && !unlisted; ++m) {
    bool listed = DriverModels.Contains(m);
    for (int i = 0; i < catalogue.Count() && !listed; ++i) {
      const auto* entry = static_cast<const TThPrinterInfo*>(catalogue.GetObject(i).get());
      listed = entry->Model == m && !entry->MapToNewPrinter;
    }
    if (!listed) unlisted = static_cast<TPrinters>(m);
  }
  if (!unlisted) GTEST_SKIP() << "every model is offered";
  Defined.push_back(Printer("Old", *unlisted));
  auto form = Open();
  EXPECT_NE(form->ModelCombo->currentText(), GetPrinterModelInfo(pmCLP521)->Name);
  form->ApplyButton->setEnabled(true);
  form->ApplyButton->click();
  EXPECT_EQ(Defined[0]->Model, *unlisted);
}

TEST_F(PrinterOptionsForm, OffsetsAreReadInTenthsOrRefused) {
  struct Case {
    TPrinters Model;
    QString Text;
    std::optional<int> Tenths;  // none: refused
  };
  const Case cases[] = {{pmCLP621, "1.25", 12}, {pmCLP621, "1,5", 15},  {pmCLP621, " 2 ,0", 20},
                        {pmCLP621, "abc", {}},  {pmCLP621, "", {}},     {pmZeb105SL, "-1.0", -10},
                        {pmZeb105SL, "30", {}}, {pmZeb105SL, "-30", {}}};
  for (const Case& c : cases) {
    Defined.clear();
    Defined.push_back(Printer("P", c.Model));
    Defined[0]->PrintOutOffsetValue = 7;
    auto form = Open();
    Boxes.clear();
    form->HeadOffsetEdit->setText(c.Text);
    emit form->HeadOffsetEdit->textEdited(c.Text);
    form->ApplyButton->click();
    if (c.Tenths) {
      EXPECT_TRUE(Boxes.isEmpty()) << c.Text.toStdString();
      EXPECT_EQ(Defined[0]->PrintOutOffsetValue, *c.Tenths) << c.Text.toStdString();
    } else {
      ASSERT_EQ(Boxes.size(), 1) << c.Text.toStdString();
      EXPECT_TRUE(Boxes[0].startsWith(FillPlaceholders(GetLangText("strValueOutsideOfRange"), {QString()})))
          << Boxes[0].toStdString();
      EXPECT_FALSE(Boxes[0].contains("%s")) << Boxes[0].toStdString();
      EXPECT_EQ(Defined[0]->PrintOutOffsetValue, 7) << c.Text.toStdString();
      EXPECT_FALSE(Close(*form)) << "the window stays open: " << c.Text.toStdString();
    }
  }
  Defined.clear();
  Defined.push_back(Printer("P", pmCLP621));
  Defined[0]->PrintOutOffsetValue = 12;
  auto form = Open();
  EXPECT_EQ(form->HeadOffsetEdit->text(), "1.2");
}

TEST_F(PrinterOptionsForm, TheGlobalPrinterAndTheChoiceBeforePrintAreStored) {
  Defined.push_back(Printer("A", pmCLP621));
  Defined.push_back(Printer("B", pmCLP621));
  auto form = Open();
  form->GlobalGroup->setChecked(true);
  form->GlobalCombo->setCurrentIndex(1);
  emit form->GlobalCombo->activated(1);
  form->ChoosePrinterCheck->setChecked(true);
  const QListWidgetItem* b = form->PrinterList->findItems("B", Qt::MatchExactly).first();
  EXPECT_TRUE(b->font().bold() && b->font().underline());
  Answers = {mrYes};
  ASSERT_TRUE(Close(*form));
  const QJsonObject settings = Stored()["Settings"].toObject();
  EXPECT_EQ(settings["useglobalprinter"].toString(), "1");
  EXPECT_EQ(settings["globalprinterdefinedidx"].toString(), "1");
  EXPECT_EQ(settings["chooseprinterbeforeprint"].toString(), "1");
}

// What each page sets reaches the printer's INI section: the transmission dialog's speed,
// data bits and parity, the sensor, an offset and its don't-send choice, the print mode and a
// command text (with "%", which the file keeps as it is), and the double heat of the tools page.
TEST_F(PrinterOptionsForm, EveryPageIsStoredInThePrintersSection) {
  Defined.push_back(Printer("Line", pmCLP7201e, "/dev/ttyS0"));
  Defined.push_back(Printer("Heat", pmCLP621Z));
  auto form = Open(Defined[0].get());
  form->RunTransmissionDialog = [](TTransmissionSetupDlg& dialog) {
    dialog.Prepare();
    dialog.SpeedCombo->setCurrentText("19200");
    dialog.Bits7->setChecked(true);
    dialog.ParityEven->setChecked(true);
    dialog.accept();
    return true;
  };
  ASSERT_TRUE(form->TransmissionButton->isEnabled());
  form->TransmissionButton->click();
  ASSERT_FALSE(form->SensorGroup->isHidden());
  form->SensorRear->setChecked(true);
  form->DirectThermalRadio->setChecked(true);
  form->PeelerEdit->setText("1.5");
  emit form->PeelerEdit->textEdited("1.5");
  form->PeelerDontSend->setChecked(true);
  form->BeforePrintEdit->setText("~%Z^");
  emit form->BeforePrintEdit->textEdited("~%Z^");
  Click(*form, "Heat");
  ASSERT_TRUE(form->Tools->DoubleHeatCheck->isEnabled());
  form->Tools->DoubleHeatCheck->setChecked(true);  // also sends the switch to the printer's port
  Answers = {mrYes};
  ASSERT_TRUE(Close(*form));

  const QJsonObject ini = Stored();
  const QJsonObject line = ini["PrinterOptions_001"].toObject();
  EXPECT_EQ(line["name"].toString(), "Line");
  EXPECT_EQ(line["portname"].toString(), "/dev/ttyS0");
  EXPECT_EQ(line["portspeed"].toString(), "19200");
  EXPECT_EQ(line["portsize"].toString(), "7");
  EXPECT_EQ(line["portparity"].toString(), "2");
  EXPECT_EQ(line["sensortype"].toString(), QString::number(stRear));
  EXPECT_EQ(line["printmode"].toString(), QString::number(pmDirectThermal));
  EXPECT_EQ(line["peeloffval"].toString(), "15");
  EXPECT_EQ(line["peeloffnosend"].toString(), "1");
  EXPECT_EQ(line["sendbeforeprint"].toString(), "~%Z^");
  EXPECT_EQ(line["doubleheat"].toString(), "0");
  const QJsonObject heat = ini["PrinterOptions_002"].toObject();
  EXPECT_EQ(heat["name"].toString(), "Heat");
  EXPECT_EQ(heat["model"].toString(), QString::number(pmCLP621Z));
  EXPECT_EQ(heat["doubleheat"].toString(), "1");
}

}  // namespace

// The port box offers the devices found and takes a typed port, checked by the port-name
// rules before anything is stored (a queue name the CUPS server does not have among them); a
// new printer is given no port rather than the first serial device found.
TEST_F(PrinterOptionsForm, APortIsChosenOrTypedAndCheckedBeforeItIsStored) {
  TestEnv::TQueuelessCupsServer server;
  ASSERT_TRUE(server.Listening());
  const TestEnv::TScopedCupsServer asked(server.Address());
  Answers = {mrYes};
  auto form = Open();
  ASSERT_NE(form->SelectedPrinter(), nullptr);
  EXPECT_EQ(form->PortCombo->currentText(), QString()) << "a new printer shows no port";
  ASSERT_TRUE(form->ValidateAndStoreControls());
  EXPECT_EQ(form->SelectedPrinter()->PortName, QString()) << "not /dev/ttyS0";

  struct Case {
    QString typed;
    QString stored;  // empty: refused with a message, the port stays as it was
  } cases[] = {
      {Folder + "/job.prn", Folder + "/job.prn"},
      {"TCP_127.0.0.1:9101", "TCP_127.0.0.1:9101"},
      {"TCP_[::1]", "TCP_[::1]"},
      {"/dev/ttyS0", "/dev/ttyS0"},  // the list's entry, typed
      {"job.prn", ""},               // no queue, and as a file it would land beside the program
      {"labelq", ""},                // no queue of the server's
      {"TCP_printer:70000", ""},
      {"TCP_printer:abc", ""},
      {Folder, ""},  // a folder is no file
  };
  for (const Case& c : cases) {
    form->SelectedPrinter()->PortName = "/dev/null";
    Boxes.clear();
    form->PortCombo->setEditText(c.typed);
    const bool stored = form->ValidateAndStoreControls();
    EXPECT_EQ(stored, !c.stored.isEmpty()) << c.typed.toStdString();
    EXPECT_EQ(form->SelectedPrinter()->PortName, c.stored.isEmpty() ? "/dev/null" : c.stored) << c.typed.toStdString();
    if (c.stored.isEmpty()) {
      ASSERT_EQ(Boxes.size(), 1) << c.typed.toStdString();
      EXPECT_TRUE(Boxes.first().contains(c.typed)) << Boxes.first().toStdString();
    }
  }
}

// A queue name typed while its CUPS server cannot be reached (nothing listens there) or does
// not answer is kept as typed, with a warning that says so and where, and Close closes the
// window storing it; the box says what may be typed, beside the list.
TEST_F(PrinterOptionsForm, AQueueTypedWhileCupsIsAwayIsKeptWithAWarning) {
  TestEnv::TScriptedCupsServer silent([](int, int) { return std::optional<int>(); });
  ASSERT_TRUE(silent.Listening());
  const TestEnv::TCupsServerCase cases[] = {
      {"nothing listens", TestEnv::UnusedLoopbackAddress(), "could not be reached"},
      {"the server does not answer", silent.Address(), "did not answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TestEnv::TScopedCupsServer asked(c.Server);
    Defined.clear();
    Defined.push_back(Printer("A", pmZeb105SL, "/dev/ttyS0"));
    Boxes.clear();
    Answers = {mrOk, mrYes};  // the warning, then Yes to saving
    bool closed = false;
    Run(
        [&](TThermalPrinterOptions& d) {
          EXPECT_TRUE(d.PortHint->text().contains("TCP_host:port") && d.PortHint->isVisible());
          d.PortCombo->setEditText("labelq");
          ::Click(d.CloseButton);
          closed = !d.isVisible();
        },
        Defined[0].get());
    EXPECT_TRUE(closed);
    ASSERT_EQ(Boxes.size(), 2) << Boxes.join('\n').toStdString();
    EXPECT_TRUE(Boxes[0].contains("\"labelq\"") && Boxes[0].contains("CUPS server at " + c.Server) &&
                Boxes[0].contains(c.Told) && Boxes[0].contains("kept"))
        << Boxes[0].toStdString();
    EXPECT_FALSE(Boxes[0].contains("cannot be used")) << Boxes[0].toStdString();
    EXPECT_EQ(Defined[0]->PortName, "labelq");
    EXPECT_EQ(Ini->ReadString("PrinterOptions_001", "PortName", QString()), "labelq");
  }
}

// The question on closing comes only when a printer was changed or deleted, or the choices for
// all labels were: filling the controls (opening, showing another printer, after Apply) is no
// change, also where the settings file already has a global printer and the choice before print.
TEST_F(PrinterOptionsForm, ClosingAsksOnlyAboutChangesNotYetStored) {
  const auto clickItem = [](TThermalPrinterOptions& d, const QString& name) {
    QListWidgetItem* item = d.PrinterList->findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(d.PrinterList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      d.PrinterList->visualItemRect(item).center());
  };
  const auto rename = [](TThermalPrinterOptions& d) {
    QTest::keyClicks(d.NameEdit, "2");
    ASSERT_EQ(d.NameEdit->text(), "B2");
  };
  struct Case {
    const char* Name;
    std::function<void(TThermalPrinterOptions&)> Act;  // before Close
    std::optional<TModalResult> Answer;                // none: no question may come
    QString Stored;                                    // the second printer's name afterwards
  };
  const Case cases[] = {
      {"closed at once", [](TThermalPrinterOptions&) {}, {}, "B"},
      {"another printer shown", [&](TThermalPrinterOptions& d) { clickItem(d, "A"); }, {}, "B"},
      {"renamed and applied",
       [&](TThermalPrinterOptions& d) {
         rename(d);
         ::Click(d.ApplyButton);
       },
       {},
       "B2"},
      {"renamed, applied, another shown",
       [&](TThermalPrinterOptions& d) {
         rename(d);
         ::Click(d.ApplyButton);
         clickItem(d, "A");
       },
       {},
       "B2"},
      {"renamed, Yes", rename, mrYes, "B2"},
      {"renamed, No", rename, mrNo, "B"},
  };
  for (const bool configured : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (configured ? ", settings file with the choices for all labels" : ""));
      Defined.clear();
      Defined.push_back(Printer("A", pmCLP621));
      Defined.push_back(Printer("B", pmZeb105SL));
      Ini->EraseSection("PrinterOptions_002");
      Ini->WriteBool("Settings", "UseGlobalPrinter", configured);
      Ini->WriteBool("Settings", "ChoosePrinterBeforePrint", configured);
      Ini->WriteInteger("Settings", "GlobalPrinterDefinedIdx", configured ? 1 : 0);
      Boxes.clear();
      Answers.clear();
      if (c.Answer) Answers = {*c.Answer};
      Run(
          [&](TThermalPrinterOptions& d) {
            c.Act(d);
            ::Click(d.CloseButton);
          },
          Defined[1].get());
      EXPECT_EQ(Boxes, c.Answer ? QStringList{GetLangText("strMsgPrnSettChanged")} : QStringList());
      EXPECT_EQ(Defined[1]->PrinterName, c.Stored);
      EXPECT_EQ(Ini->ReadString("PrinterOptions_002", "Name", QString()), c.Stored);
      EXPECT_EQ(Ini->ReadBool("Settings", "UseGlobalPrinter", !configured), configured);
      EXPECT_EQ(Ini->ReadBool("Settings", "ChoosePrinterBeforePrint", !configured), configured);
      EXPECT_EQ(Ini->ReadInteger("Settings", "GlobalPrinterDefinedIdx", -1), configured ? 1 : 0);
    }
  }
}

namespace {

// The caption a message box's icon stands for.
QString CaptionOfIcon(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Question:
      return GetLangText("strConfirmation");
    case QMessageBox::Warning:
      return GetLangText("strWarning");
    case QMessageBox::Critical:
      return GetLangText("strError");
    default:
      return GetLangText("strInformation");
  }
}

// Answers every message box the window shows, as the program shows it, with No, else OK, and
// records its text and whether its caption says what its icon does.
struct TRealBoxes {
  QStringList Texts;
  QStringList Disagreeing;
  QTimer User;
  TRealBoxes() {
    InstallMessageBoxHandler();
    QObject::connect(&User, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      Texts << box->text();
      if (box->windowTitle() != CaptionOfIcon(box->icon()))
        Disagreeing << box->text() + " (caption " + box->windowTitle() + ")";
      QAbstractButton* answer = box->button(QMessageBox::No);
      (answer ? answer : box->button(QMessageBox::Ok))->click();
    });
    User.start(5);
  }
};

}  // namespace

// The window's message boxes, shown as the program shows them, have the caption their icon
// stands for: a question asks for a confirmation, a warning is captioned a warning, an error
// an error (the question about changed settings was an "Information" over a warning icon).
TEST_F(PrinterOptionsForm, EveryMessageBoxIsCaptionedAsItsIconSays) {
  for (const char* language : {"EN", "DE"}) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    TRealBoxes boxes;
    // No printer yet: the question whether to add one.
    Defined.clear();
    EXPECT_TRUE(Close(*Open()));
    Defined.push_back(Printer("A", pmCLP621));
    Defined.push_back(Printer("B", pmCLP621));
    Run(
        [](TThermalPrinterOptions& d) {
          const auto typeName = [&](const QString& name) {
            d.NameEdit->setText(name);
            emit d.NameEdit->textEdited(name);
          };
          typeName("");  // no name
          Click(d, "A");
          typeName("A");  // another printer's name
          Click(d, "A");
          typeName("B");
          d.HeadOffsetEdit->setText("abc");  // no offset
          emit d.HeadOffsetEdit->textEdited("abc");
          Click(d, "A");
          d.HeadOffsetEdit->setText("0.0");
          emit d.HeadOffsetEdit->textEdited("0.0");
          const QString port = d.PortCombo->currentText();
          d.PortCombo->setEditText("TCP_printer:70000");  // a port that cannot be used
          Click(d, "A");
          d.PortCombo->setEditText(port);
          d.PrinterList->selectAll();  // the last printer may not go
          d.DeleteButton->click();
          d.PrinterList->clearSelection();
          Click(d, "A");  // deleting one is asked
          d.DeleteButton->click();
          ::Click(d.CloseButton);  // the changes are asked about
        },
        Defined[1].get());
    // The 99 printers there may be: one more is an error.
    Defined.clear();
    for (int i = 0; i < MaxDefinedPrinters; ++i) Defined.push_back(Printer(QString::number(i), pmCLP621));
    Run([](TThermalPrinterOptions& d) {
      d.AddButton->click();
      ::Click(d.CloseButton);
    });
    boxes.User.stop();
    const TOffsetLimits head = OffsetLimits(pmCLP621, TOffsetEdit::Vertical);
    EXPECT_EQ(boxes.Texts, (QStringList{GetLangText("strMsgNoDefinedPrn"), GetLangText("strMsgPrnNameEmpty"),
                                        GetLangText("strMsgPrnAlreadyExists"),
                                        ValueOutsideOfRangeText(QLocale().toString(head.Low, 'f', 1),
                                                                QLocale().toString(head.High, 'f', 1)),
                                        FillPlaceholders(GetLangText("strPortNameRefused"), {"TCP_printer:70000"}),
                                        GetLangText("strMsgMinDefPrn"), GetLangText("strMsgDeletePrinter"),
                                        GetLangText("strMsgPrnSettChanged"), GetLangText("strMsgMaxDefPrnLimit")}));
    EXPECT_TRUE(boxes.Disagreeing.isEmpty()) << boxes.Disagreeing.join(u'\n').toStdString();
  }
  LoadLanguage("EN");
}

namespace {

// The Port field as a user sees it on the Printer tab: its width, the remark under it and the
// hint in the empty field, with the room each has.
struct TPortLook {
  int FieldWidth = 0;
  bool RemarkWhole = false;       // every line of the remark under the field is in its room
  bool PlaceholderWhole = false;  // the hint in the empty field fits the field's text room
  bool PathWhole = false;         // a typed path of a file in a few folders fits it
  QString Seen;
};

TPortLook LookAtPort(TThermalPrinterOptions& d) {
  TPortLook look;
  QLineEdit* edit = d.PortCombo->lineEdit();
  look.FieldWidth = d.PortCombo->width();
  const QLabel* remark = d.PortHint;
  const int needed = remark->hasHeightForWidth() ? remark->heightForWidth(remark->contentsRect().width())
                                                 : remark->sizeHint().height();
  look.RemarkWhole = remark->isVisible() && remark->contentsRect().height() >= needed;
  const QString placeholder = edit->placeholderText();
  // The room the line edit gives its text: its width less its frame and text margins.
  const int room = edit->width() - 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) -
                   edit->textMargins().left() - edit->textMargins().right() - 4;
  const QFontMetrics metrics(edit->font());
  look.PlaceholderWhole = placeholder.isEmpty() || metrics.horizontalAdvance(placeholder) <= room;
  const QString path = QStringLiteral("/home/operator/labels/warehouse/outgoing/printer-job.prn");
  look.PathWhole = metrics.horizontalAdvance(path) <= room;
  look.Seen = QStringLiteral("field %1 wide, remark %2x%3 needs %4, hint \"%5\" in %6")
                  .arg(look.FieldWidth)
                  .arg(remark->width())
                  .arg(remark->height())
                  .arg(needed)
                  .arg(placeholder)
                  .arg(room);
  return look;
}

}  // namespace

// The Port field takes the room of the Printer tab in every language (a long caption of the
// Transmission parameters button beside it made it half as wide in German), and the remark on
// what may be typed there is whole under it.
TEST_F(PrinterOptionsForm, ThePortFieldIsAsWideInEveryLanguageAndItsRemarkWhole) {
  Defined.push_back(Printer("A", pmZeb105SL, "/dev/ttyS0"));
  const char* languages[] = {"EN", "BG", "CR", "CZ", "DE", "DK", "ES", "FR", "IT", "PL", "RO", "RU", "SK"};
  int english = 0;
  for (const char* language : languages) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    TPortLook look;
    Run(
        [&](TThermalPrinterOptions& d) {
          look = LookAtPort(d);
          d.reject();
        },
        Defined[0].get());
    // The captions of the list's buttons beside the tabs take more or less room in a language.
    if (english == 0) english = look.FieldWidth;
    EXPECT_GE(look.FieldWidth * 5, english * 4) << "English " << english << ", " << look.Seen.toStdString();
    EXPECT_TRUE(look.RemarkWhole) << look.Seen.toStdString();
    EXPECT_TRUE(look.PlaceholderWhole) << look.Seen.toStdString();
    EXPECT_TRUE(look.PathWhole) << look.Seen.toStdString();
  }
  LoadLanguage("EN");
}
