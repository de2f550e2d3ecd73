// A printer-font text and a date/time text edited through their dialogs from the label window,
// saved in the three label formats and opened again: the files hold what the dialogs wrote.

#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/counter_frame.h"
#include "dialogs/date_time_setup_dialog.h"
#include "dialogs/text_setup_dialog.h"
#include "document/thermal_label.h"
#include "model/ob_model_text_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "support/dialog_test_env.h"
#include "support/round_trip.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"

namespace {

// The text properties both dialogs and files must agree on, gathered so that one EXPECT_EQ
// compares them together. TextValuesOf and titleWritten fill it by position, so a new or moved
// member has to be changed there and in the output operator too; several members share the type
// int, and a swap would still compile.
struct TTextValues {
  QString Text;
  int Font, Height, Gap, Orientation, Step, Left;
  bool Counter;
  bool operator==(const TTextValues&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints both values when a
// comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TTextValues& v) {
  return out << v.Text.toStdString() << ' ' << v.Font << ' ' << v.Height << ' ' << v.Gap << ' ' << v.Orientation << ' '
             << v.Step << ' ' << v.Left << ' ' << v.Counter;
}

// Text, orientation, step, left edge and counter flag come from the object itself; font, height
// and gap come from its model through the text interface. The object must therefore be a
// printer-font text.
TTextValues TextValuesOf(const TThermalObject* object) {
  const auto* text = ModelAs<IObModelText>(object->ObiektModel());
  return {object->GetText(),        text->GetPrinterFont(), text->GetFontHeight(), text->GetGap(),
          object->GetOrientation(), object->GetStep(),      object->GetLeftMM(),   object->GetIsCounter()};
}

TEST(TextSetupRoundTrip, WhatTheTextAndDateDialogsWriteIsSavedInEveryFormatAndOpensAgain) {
  const QString folder = TestEnv::FreshFolder("text_round_trip");
  TScriptedBoxes boxes;
  TDrawnLabelInDesigner drawn;
  ASSERT_NE(drawn.Window, nullptr);
  TDesignerUnderTest& designer = drawn.Designer;
  TMDIChild* window = drawn.Window;
  TThermalObject* title = window->GetObject("Title");
  TThermalObject* packed = window->GetObject("Packed");
  ASSERT_TRUE(designer.Dialogs->HasObjectSetup(title));

  // Cancel first changes nothing.
  const TTextValues before = TextValuesOf(title);
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              // Something is typed before Cancel, so the comparison below shows
                              // that an edit is dropped and not merely that nothing was entered.
                              Type(dialog.TextEdit, "changed");
                              Click(dialog.CancelBtn);
                            });
  EXPECT_EQ(TextValuesOf(title), before);

  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              EXPECT_EQ(dialog.TextEdit->text(), "Lot 42 / Żółć");
                              Type(dialog.TextEdit, "0042");
                              const int font = dialog.FontCBox->findText("System 3");
                              // In Qt, setCurrentIndex does not emit activated, which is reserved
                              // for a user's choice. The signal is emitted by hand so that
                              // whatever the dialog does on a choice runs here as well.
                              dialog.FontCBox->setCurrentIndex(font);
                              emit dialog.FontCBox->activated(font);
                              Type(dialog.GapEdit, "2");
                              // Typed with a decimal comma, while the date dialog below gets a
                              // decimal point; both have to be read as millimetres with one
                              // decimal.
                              Type(dialog.LeftEdit, "1,5");
                              Click(dialog.OrientationBtns[1]);
                              Click(dialog.CounterFrame->CounterChBox);
                              Type(dialog.CounterFrame->StepEdit, "5");
                              Click(dialog.OKBtn);
                            });
  // What the inputs above amount to: "System 3" is pf3, the second orientation button is fo90, and
  // 1,5 mm is 15 because lengths are kept in tenths of a millimetre. The height was not touched,
  // so it stays as it was read before. The text keeps its leading zeros.
  const TTextValues titleWritten{"0042", pf3, before.Height, 2, fo90, 5, 15, true};
  EXPECT_EQ(TextValuesOf(title), titleWritten);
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

  // The check runs once for each reopened label, with the extension of the file it came from. The
  // same titleWritten is expected each time, so a format that lost one of the values would fail
  // here.
  SaveInEveryFormatAndReopen(designer, *window, folder + "/texts", [&](TMDIChild& reopened, const QString& extension) {
    EXPECT_EQ(TextValuesOf(reopened.GetObject("Title")), titleWritten);
    TThermalObject* date = reopened.GetObject("Packed");
    // The fixture's date/time text also takes a kept date, from which the older template
    // format rebuilds its text; the other formats keep the text as written.
    if (extension != ".vlt") {
      EXPECT_EQ(date->GetText(), "%d.%m.%Y");
    }
    EXPECT_EQ(date->GetTopMM(), 125);
  });
  // Reads the XML file outside the program's own loader, so an error that saving and loading
  // shared could not hide. The values come back joined by bars in the order asked for.
  EXPECT_EQ(SavedByPython(folder + "/texts.xml", "Title", {"Text", "Font", "FontHeight", "Gap", "LeftMM"}),
            QStringLiteral("0042|3|%1|2|15").arg(before.Height));
}

}  // namespace

namespace {

TEST(TextSetupRoundTrip, ACounterEditedForAZplIIPrinterPrintsItsFontLetterTextAndStep) {
  // The port is a plain file path: the driver writes its job there and the test reads it back at
  // the end.
  const QString port = TestEnv::FreshFolder("text_zpl_job") + "/job.prn";
  TScriptedBoxes boxes;
  TDrawnLabelInDesigner drawn;
  ASSERT_NE(drawn.Window, nullptr);
  TMDIChild* window = drawn.Window;
  TThermalLabel& label = window->ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto owned = std::make_unique<TZebraPrinter>(port, &label);
  owned->SetModel(pmZeb105SL200);
  // The raw pointer is taken before ownership moves to the label. It stays usable as long as the
  // label keeps this driver, hence through the rest of the test.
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
  // The list names the font by its ZPL letter while the model stores a number: "System D" is kept
  // as pf3, and the job must turn it back into D.
  EXPECT_EQ(ModelAs<IObModelText>(serial->ObiektModel())->GetPrinterFont(), pf3);

  // The job is sent in the driver's own steps: open, both headers, the elements, the end of the
  // label, close. The file is read after ClosePort, when the whole job has been handed over.
  driver->OpenPort();
  ASSERT_TRUE(driver->SendLabelHeader1(false, 1, 1, 1));
  driver->SendLabelHeader2(false, QString());
  driver->SendLabelElements(1, 1, 1, 32767);
  driver->FinishLabel(1, 1, false, QString(), false);
  driver->ClosePort();
  const QString job = QString::fromLatin1(ReadAll(port));
  // In ZPL the letter after the font name is the orientation, and any of the four is accepted,
  // since the test is about the font.
  EXPECT_TRUE(job.contains(QRegularExpression(R"(\^AD[NRIB])"))) << job.toStdString();  // font 3 prints D
  // ^SN takes the start value and then the increment: the counter's text 000777 keeps its zeros
  // and the 3 is the step typed above.
  EXPECT_TRUE(job.contains("^SN000777,3,")) << job.toStdString();
  EXPECT_TRUE(job.contains("^FDLot 42")) << job.toStdString();
}

}  // namespace
