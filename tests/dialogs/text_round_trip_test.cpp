// A printer-font text and a date/time text edited through their dialogs from the label window,
// saved in the three label formats and opened again: the files hold what the dialogs wrote.

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/counter_frame.h"
#include "dialogs/date_time_setup_dialog.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/text_setup_dialog.h"
#include "document/thermal_label.h"
#include "model/ob_model_text_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "support/dialog_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

template <typename Dialog>
void WithDialog(const std::function<void()>& command, const std::function<void(Dialog&)>& act) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    act(*dialog);
  });
  command();
  EXPECT_TRUE(seen) << Dialog::staticMetaObject.className();
}

struct TTextValues {
  QString Text;
  int Font, Height, Gap, Orientation, Step, Left;
  bool Counter;
  bool operator==(const TTextValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TTextValues& v) {
  return out << v.Text.toStdString() << ' ' << v.Font << ' ' << v.Height << ' ' << v.Gap << ' ' << v.Orientation << ' '
             << v.Step << ' ' << v.Left << ' ' << v.Counter;
}

TTextValues ValuesOf(const TThermalObject* object) {
  const auto* text = dynamic_cast<const IObModelText*>(object->ObiektModel());
  return {object->GetText(),        text->GetPrinterFont(), text->GetFontHeight(), text->GetGap(),
          object->GetOrientation(), object->GetStep(),      object->GetLeftMM(),   object->GetIsCounter()};
}

QString SavedByPython(const QString& file, const QString& name) {
  QProcess python;
  python.start("python3", {"-c",
                           "import sys,xml.etree.ElementTree as E\n"
                           "for c in E.parse(sys.argv[1]).getroot().iter('Component'):\n"
                           "  if c.findtext('ObjectName')==sys.argv[2]:\n"
                           "    print('|'.join(c.findtext(k) or '-' for k in "
                           "('Text','Font','FontHeight','Gap','LeftMM')))\n",
                           file, name});
  if (!python.waitForFinished(30000) || python.exitCode() != 0) return QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(TextSetupRoundTrip, WhatTheTextAndDateDialogsWriteIsSavedInEveryFormatAndOpensAgain) {
  const QString folder = TestEnv::FreshFolder("text_round_trip");
  TScriptedBoxes boxes;
  TDesignerUnderTest designer;
  RegisterObjectSetupDialogs(*designer.Dialogs);
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalObject* title = window->GetObject("Title");
  TThermalObject* packed = window->GetObject("Packed");
  ASSERT_TRUE(designer.Dialogs->HasObjectSetup(title));

  // Cancel first changes nothing.
  const TTextValues before = ValuesOf(title);
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              Type(dialog.TextEdit, "changed");
                              Click(dialog.CancelBtn);
                            });
  EXPECT_EQ(ValuesOf(title), before);

  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              EXPECT_EQ(dialog.TextEdit->text(), "Lot 42 / Żółć");
                              Type(dialog.TextEdit, "0042");
                              const int font = dialog.FontCBox->findText("System 3");
                              dialog.FontCBox->setCurrentIndex(font);
                              emit dialog.FontCBox->activated(font);
                              Type(dialog.GapEdit, "2");
                              Type(dialog.LeftEdit, "1,5");
                              Click(dialog.OrientationBtns[1]);
                              Click(dialog.CounterFrame->CounterChBox);
                              Type(dialog.CounterFrame->StepEdit, "5");
                              Click(dialog.OKBtn);
                            });
  const TTextValues titleWritten{"0042", pf3, before.Height, 2, fo90, 5, 15, true};
  EXPECT_EQ(ValuesOf(title), titleWritten);
  EXPECT_TRUE(window->Modified());

  WithDialog<TDateTimeSetupDlg>([&] { window->RunObjectSetup(packed); },
                                [](TDateTimeSetupDlg& dialog) {
                                  Type(dialog.TextEdit, "%d.%m.%Y");
                                  Type(dialog.TopEdit, "12.5");
                                  Click(dialog.OKBtn);
                                });
  EXPECT_EQ(packed->GetText(), "%d.%m.%Y");
  EXPECT_EQ(packed->GetTopMM(), 125);
  EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();

  for (const auto& [filter, extension] : {std::pair{0, ".vlx"}, std::pair{1, ".vlt"}, std::pair{2, ".xml"}}) {
    SCOPED_TRACE(extension);
    const QString saved = folder + "/texts" + extension;
    designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{saved, filter});
    window->LabelSaveAsClick(false);
    TDesignerUnderTest reopened;
    ASSERT_TRUE(reopened.MainForm->OpenLabel(saved));
    EXPECT_EQ(ValuesOf(reopened.MainForm->ActiveLabel()->GetObject("Title")), titleWritten);
    TThermalObject* date = reopened.MainForm->ActiveLabel()->GetObject("Packed");
    // The fixture's date/time text also takes a kept date, from which the older template
    // format rebuilds its text; the other formats keep the text as written.
    if (QLatin1String(extension) != QLatin1String(".vlt")) {
      EXPECT_EQ(date->GetText(), "%d.%m.%Y");
    }
    EXPECT_EQ(date->GetTopMM(), 125);
  }
  EXPECT_EQ(SavedByPython(folder + "/texts.xml", "Title"), QStringLiteral("0042|3|%1|2|15").arg(before.Height));
}

}  // namespace

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TextSetupRoundTrip, ACounterEditedForAZplIIPrinterPrintsItsFontLetterTextAndStep) {
  const QString port = TestEnv::FreshFolder("text_zpl_job") + "/job.prn";
  TScriptedBoxes boxes;
  TDesignerUnderTest designer;
  RegisterObjectSetupDialogs(*designer.Dialogs);
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalLabel& label = window->ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto owned = std::make_unique<TZebraPrinter>(port, &label);
  owned->SetModel(pmZeb105SL200);
  TZebraPrinter* driver = owned.get();
  label.SetThPrinter(std::move(owned));

  TThermalObject* serial = window->GetObject("Serial");
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(serial); },
                            [](TTextSetupDlg& dialog) {
                              EXPECT_TRUE(dialog.CounterFrame->CounterChBox->isChecked());
                              const int font = dialog.FontCBox->findText("System D");
                              dialog.FontCBox->setCurrentIndex(font);
                              emit dialog.FontCBox->activated(font);
                              Type(dialog.CounterFrame->StepEdit, "3");
                              Click(dialog.OKBtn);
                            });
  EXPECT_EQ(dynamic_cast<IObModelText*>(serial->ObiektModel())->GetPrinterFont(), pf3);

  driver->OpenPort();
  ASSERT_TRUE(driver->SendLabelHeader1(false, 1, 1, 1));
  driver->SendLabelHeader2(false, QString());
  driver->SendLabelElements(1, 1, 1, 32767);
  driver->FinishLabel(1, 1, false, QString(), false);
  driver->ClosePort();
  const QString job = QString::fromLatin1(ReadBytes(port));
  EXPECT_TRUE(job.contains(QRegularExpression(R"(\^AD[NRIB])"))) << job.toStdString();  // font 3 prints D
  EXPECT_TRUE(job.contains("^SN000777,3,")) << job.toStdString();
  EXPECT_TRUE(job.contains("^FDLot 42")) << job.toStdString();
}

}  // namespace
