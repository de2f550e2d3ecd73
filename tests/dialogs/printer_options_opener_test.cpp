// The defined-printers window opened from the designer: a label whose printer is deleted is
// bound again before that printer is freed, and the edited printers stay the same objects; a
// port typed there is where the label's next print goes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "app/printer_info.h"
#include "designer/designer_dialogs.h"
#include "designer/print_command.h"
#include "designer/support/print_dialog_script.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/label_options_opener.h"
#include "dialogs/printer_options_opener.h"
#include "document/thermal_label.h"
#include "printers/printer_models.h"
#include "printers/thermal_printer.h"
#include "printers/ui/printer_options_form.h"
#include "support/dialog_test_env.h"
#include "support/loopback_listener.h"
#include "support/modal_dialog_script.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

std::unique_ptr<TPrinterInfo> OpenerPrinter(const QString& name, TPrinters model, const QString& port) {
  auto p = std::make_unique<TPrinterInfo>();
  p->PrinterName = name;
  p->Model = model;
  p->PortName = port;
  p->PrinterDPI = 203;
  return p;
}

TEST(PrinterOptionsOpener, ALabelOfADeletedPrinterIsBoundAgainAndOthersKeepTheirPrinter) {
  TScriptedBoxes boxes;
  TDesignerUnderTest designer;
  TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
  defined.clear();
  const QString folder = TestEnv::FreshFolder("printer_options_opener");
  defined.push_back(OpenerPrinter("Alpha", pmZebZT410, folder + "/a.prn"));
  defined.push_back(OpenerPrinter("Beta", pmZebZT410, folder + "/b.prn"));
  TPrinterInfo* const beta = defined[1].get();
  RegisterLabelOptionsDialog(*designer.Dialogs);
  RegisterPrinterOptionsDialog(*designer.Dialogs, *designer.MainForm);

  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<TLabelOptionsDlg*>(QApplication::activeModalWidget())) d->OKBtn->click();
  });
  designer.MainForm->LabelNewItemClick();
  TMDIChild* first = designer.MainForm->ActiveLabel();
  ASSERT_NE(first, nullptr);
  first->ThermalPrinterChange(*defined[0], false);
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<TLabelOptionsDlg*>(QApplication::activeModalWidget())) d->OKBtn->click();
  });
  designer.MainForm->LabelNewItemClick();
  TMDIChild* second = designer.MainForm->ActiveLabel();
  ASSERT_NE(second, first);
  second->ThermalPrinterChange(*beta, false);

  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TThermalPrinterOptions*>(QApplication::activeModalWidget());
    if (!d) return;
    seen = true;
    d->PrinterList->clearSelection();
    d->PrinterList->findItems("Alpha", Qt::MatchExactly).first()->setSelected(true);
    boxes.Answers = {mrYes, mrYes};  // delete, then save on closing
    d->DeleteButton->click();
    d->CloseButton->click();
  });
  QString name = "Beta";
  designer.Dialogs->Run(TDesignerDialog::PrinterOptions, {designer.MainForm.get(), second, nullptr, &name});
  ASSERT_TRUE(seen);
  EXPECT_EQ(name, "Beta");
  ASSERT_EQ(TPrinterInfo::SearchForPrinter(defined, "Alpha"), nullptr);
  EXPECT_EQ(second->PrinterInfoObj(), beta) << "an edited printer is updated in place";
  // The first label now points at a printer of the list for the same model and port.
  TPrinterInfo* rebound = first->PrinterInfoObj();
  ASSERT_NE(rebound, nullptr);
  EXPECT_TRUE(std::any_of(defined.begin(), defined.end(), [&](const auto& p) { return p.get() == rebound; }));
  EXPECT_EQ(rebound->Model, pmZebZT410);
  ASSERT_NE(first->ThermalLabel().ThPrinter(), nullptr);
  EXPECT_EQ(first->ThermalLabel().ThPrinter()->PortName(), rebound->PortName);
  defined.clear();
}

// Printer settings opened from the label's menu, a port typed into the port box, Close and
// Yes to saving; the label then prints through the print command. A file path and a TCP
// address of a listener on this computer each get the whole job, the same bytes both times.
TEST(PrinterOptionsOpener, ATypedFileOrTcpPortIsWhereTheLabelPrints) {
  const QString folder = TestEnv::FreshFolder("typed_port_prints");
  TestEnv::TLoopbackListener listener;
  ASSERT_TRUE(listener.Listening());
  struct TCase {
    QString Typed;
    std::function<QByteArray()> Received;
  } cases[] = {
      {folder + "/typed.prn",
       [&] {
         QFile file(folder + "/typed.prn");
         return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
       }},
      {listener.PortName(), [&] { return listener.Received(); }},
  };
  QList<QByteArray> jobs;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    TScriptedBoxes boxes;
    auto designer = std::make_unique<TDesignerUnderTest>();
    TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
    defined.clear();
    defined.push_back(OpenerPrinter("Zebra", pmZebZT410, "/dev/null"));
    RegisterLabelOptionsDialog(*designer->Dialogs);
    RegisterPrinterOptionsDialog(*designer->Dialogs, *designer->MainForm);
    WithModalDialog<TLabelOptionsDlg>([&] { designer->MainForm->LabelNewItemClick(); },
                                      [](TLabelOptionsDlg& d) { d.OKBtn->click(); });
    TMDIChild* window = designer->MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->PrinterInfoObj(), defined[0].get());

    QAction* printerSettings = designer->MainForm->Action(QStringLiteral("LabelPrinterSetupItem"));
    ASSERT_TRUE(printerSettings->isEnabled());
    WithModalDialog<TThermalPrinterOptions>([&] { printerSettings->trigger(); },
                                            [&](TThermalPrinterOptions& d) {
                                              d.PortCombo->setEditText(c.Typed);
                                              boxes.Answers = {mrYes};  // save the changes
                                              d.CloseButton->click();
                                            });
    ASSERT_EQ(defined.size(), 1u);
    EXPECT_EQ(defined[0]->PortName, c.Typed);
    ASSERT_NE(window->ThermalLabel().ThPrinter(), nullptr);
    EXPECT_EQ(window->ThermalLabel().ThPrinter()->PortName(), c.Typed);

    designer->MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*designer->Dialogs));
    designer->MainForm->Printing().Print(*window);
    const QByteArray job = c.Received();
    EXPECT_TRUE(job.startsWith("^XA") || job.contains("\n^XA")) << job.toStdString();
    EXPECT_TRUE(job.trimmed().endsWith("^XZ")) << job.toStdString() << boxes.Texts().join('\n').toStdString()
                                               << designer->Dialogs->Errors.join('\n').toStdString();
    jobs << job;
    window->ThermalLabel().SetModified(false);
    designer.reset();  // the label goes before its printer
    defined.clear();
  }
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_EQ(jobs[0], jobs[1]);
}

// Label properties > Printer settings > 300 dpi > Apply changes > Close > OK, as a new
// user changes the resolution of the label's printer: the open label takes it at once, and its
// next print is the 300-dpi job (the label's width in 300-dpi dots), not the 203-dpi one.
TEST(PrinterOptionsOpener, AResolutionAppliedToTheLabelsPrinterReachesTheOpenLabel) {
  TScriptedBoxes boxes;
  TDesignerUnderTest designer;
  TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
  defined.clear();
  const QString folder = TestEnv::FreshFolder("resolution_reaches_label");
  const QString port = folder + "/job.prn";
  defined.push_back(OpenerPrinter("Zebra", pmZebZT410, port));
  RegisterLabelOptionsDialog(*designer.Dialogs);
  RegisterPrinterOptionsDialog(*designer.Dialogs, *designer.MainForm);
  WithModalDialog<TLabelOptionsDlg>([&] { designer.MainForm->LabelNewItemClick(); },
                                    [](TLabelOptionsDlg& d) { d.OKBtn->click(); });
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->PrinterInfoObj(), defined[0].get());
  const auto print = [&] {
    QFile::remove(port);
    designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*designer.Dialogs));
    designer.MainForm->Printing().Print(*window);
    QFile file(port);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // The width of the label in dots of a resolution, as the job's ^PW gives it.
  const auto widthLine = [&](double dpi) {
    return "^PW" + QByteArray::number(qRound(window->ThermalLabel().FWidthMM / 254.0 * dpi));
  };
  const QByteArray before = print();
  ASSERT_TRUE(before.contains(widthLine(203))) << before.toStdString();

  bool chosen = false;
  QAction* properties = designer.MainForm->Action(QStringLiteral("LabelPropertiesItem"));
  WithModalDialog<TLabelOptionsDlg>([&] { properties->trigger(); },
                                    [&](TLabelOptionsDlg& d) {
                                      WithModalDialog<TThermalPrinterOptions>(
                                          [&] { d.PrintersSettingsBtn->click(); },
                                          [&](TThermalPrinterOptions& p) {
                                            for (QRadioButton* radio : p.ResolutionRadios)
                                              if (radio->text().contains("300")) {
                                                radio->click();
                                                chosen = true;
                                              }
                                            p.ApplyButton->click();
                                            p.CloseButton->click();  // applied: nothing to ask
                                          });
                                      d.OKBtn->click();
                                    });
  ASSERT_TRUE(chosen) << "no 300 dpi choice";
  EXPECT_EQ(qRound(defined[0]->PrinterDPI), 300);
  ASSERT_NE(window->ThermalLabel().ThPrinter(), nullptr);
  EXPECT_EQ(qRound(window->ThermalLabel().ThPrinter()->DPI()), 300);
  const QByteArray after = print();
  EXPECT_TRUE(after.contains(widthLine(300))) << after.toStdString();
  EXPECT_NE(after, before);
  window->ThermalLabel().SetModified(false);
  defined.clear();
}

// With no printer defined, a new label of the designer (its model the CLP-621 last used),
// the question whether to define a printer now answered No.
void OpenNewLabelWithoutPrinter(TDesignerUnderTest& designer, TScriptedBoxes& boxes) {
  MyApplication()->DefinedPrintersList.clear();
  MyApplication()->LastPrinter = pmCLP621;
  RegisterLabelOptionsDialog(*designer.Dialogs);
  RegisterPrinterOptionsDialog(*designer.Dialogs, *designer.MainForm);
  boxes.Answers = {mrNo};  // define a printer now?
  WithModalDialog<TLabelOptionsDlg>([&] { designer.MainForm->LabelNewItemClick(); },
                                    [](TLabelOptionsDlg& d) { d.OKBtn->click(); });
}

// A new label made for a CLP-621 while no printer is defined, kept without one (No to defining
// one): a printer added for it in Label > Printer settings (on the question of the empty list,
// or by Add after it) shows up as a CLP-621, and saved there it is what the label prints on.
// The label's properties asking the same question do the same.
TEST(PrinterOptionsOpener, APrinterAddedForALabelWithoutOneStartsWithTheLabelsModel) {
  const QString port = TestEnv::FreshFolder("added_for_label_model") + "/job.prn";
  enum class TWay { PrinterSettings, PrinterSettingsAndAdd, LabelProperties };
  struct TCase {
    const char* Name;
    TWay Way;
  } cases[] = {{"Printer settings", TWay::PrinterSettings},
               {"Printer settings, Add", TWay::PrinterSettingsAndAdd},
               {"label properties", TWay::LabelProperties}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedBoxes boxes;
    auto designer = std::make_unique<TDesignerUnderTest>();
    TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
    OpenNewLabelWithoutPrinter(*designer, boxes);
    TMDIChild* window = designer->MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Printer(), pmCLP621);
    ASSERT_EQ(window->PrinterInfoObj(), nullptr);

    QList<TPrinters> shown;
    QStringList shownModels;
    const auto defineInWindow = [&](TThermalPrinterOptions& d) {
      const auto look = [&] {
        shown << (d.SelectedPrinter() ? d.SelectedPrinter()->Model : pmDriver);
        shownModels << d.ModelCombo->currentText();
      };
      look();
      if (c.Way == TWay::PrinterSettingsAndAdd) {
        d.AddButton->click();
        look();
      }
      d.PortCombo->setEditText(port);
      boxes.Answers = {mrYes};  // save the changes
      d.CloseButton->click();
    };
    boxes.Answers = {mrYes};  // define a printer now?
    if (c.Way == TWay::LabelProperties) {
      // The printer window comes first, from the question, then the properties.
      bool properties = false;
      WhenModal<TThermalPrinterOptions>(defineInWindow);
      WhenModal<TLabelOptionsDlg>([&](TLabelOptionsDlg& d) {
        properties = true;
        d.OKBtn->click();
      });
      window->LabelOptionsClick();
      EXPECT_TRUE(properties);
    } else {
      WithModalDialog<TThermalPrinterOptions>(
          [&] { designer->MainForm->Action(QStringLiteral("LabelPrinterSetupItem"))->trigger(); }, defineInWindow);
    }
    const QList<TPrinters> expected(c.Way == TWay::PrinterSettingsAndAdd ? 2 : 1, pmCLP621);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shownModels, QStringList(expected.size(), "Citizen CLP-621"));
    TPrinterInfo* printer = window->PrinterInfoObj();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->Model, pmCLP621);
    EXPECT_EQ(printer->PortName, port);
    ASSERT_NE(window->ThermalLabel().ThPrinter(), nullptr);
    EXPECT_EQ(window->ThermalLabel().ThPrinter()->Model(), pmCLP621);
    window->ThermalLabel().SetModified(false);
    designer.reset();
    defined.clear();
  }
}

// Add in Printer settings opened for a label made for a CLP-621 that has no printer: the new
// printer takes the model the user chose in the window (on the label's printer just defined
// there, or with no printer defined at all), and the label's model where none was chosen.
TEST(PrinterOptionsOpener, AddTakesTheModelChosenInTheWindowOverTheLabelsModel) {
  struct TCase {
    const char* Name;
    TModalResult DefineNow;  // the answer to the question of the empty list
    bool ChooseAnother;      // another model picked from the model list before Add
  } const cases[] = {
      {"the label's printer defined, another model chosen", mrYes, true},
      {"no printer defined, a model chosen", mrNo, true},
      {"no printer defined, no model chosen", mrNo, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedBoxes boxes;
    auto designer = std::make_unique<TDesignerUnderTest>();
    TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
    OpenNewLabelWithoutPrinter(*designer, boxes);
    TMDIChild* window = designer->MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Printer(), pmCLP621);

    QString chosen;
    TPrinters added = pmDriver;
    QString addedShown;
    boxes.Answers = {c.DefineNow};
    WithModalDialog<TThermalPrinterOptions>(
        [&] { designer->MainForm->Action(QStringLiteral("LabelPrinterSetupItem"))->trigger(); },
        [&](TThermalPrinterOptions& d) {
          if (c.ChooseAnother) {
            // Picked as a user picks them, by the keyboard: with no printer shown the model list
            // is empty until a maker is picked; then the next model of the list.
            if (d.ModelCombo->count() == 0) QTest::keyClick(d.ProducerCombo, Qt::Key_Down);
            const int before = d.ModelCombo->currentIndex();
            QTest::keyClick(d.ModelCombo, Qt::Key_Down);
            if (d.ModelCombo->currentIndex() == before) QTest::keyClick(d.ModelCombo, Qt::Key_Up);
            chosen = d.ModelCombo->currentText();
          }
          d.AddButton->click();
          if (d.SelectedPrinter()) added = d.SelectedPrinter()->Model;
          addedShown = d.ModelCombo->currentText();
          boxes.Answers = {mrNo};  // save the changes?
          d.CloseButton->click();
        });
    if (c.ChooseAnother) {
      ASSERT_FALSE(chosen.isEmpty());
      ASSERT_NE(chosen, "Citizen CLP-621");
      EXPECT_NE(added, pmCLP621);
      EXPECT_EQ(addedShown, chosen);
    } else {
      EXPECT_EQ(added, pmCLP621);
      EXPECT_EQ(addedShown, "Citizen CLP-621");
    }
    window->ThermalLabel().SetModified(false);
    designer.reset();
    defined.clear();
  }
}

}  // namespace
