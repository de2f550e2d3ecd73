// The date form and the date/time text dialog driven as a user drives them, under a fixed
// clock; the clock button sends to a file port or to a loopback port that refuses.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "app/date_codes.h"
#include "app/language.h"
#include "dialogs/date_time_form.h"
#include "dialogs/date_time_setup_dialog.h"
#include "printers/thermal_printer.h"
#include "support/dialog_test_env.h"
#include "support/shown_dialog.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

// The clock every date code reads, for the life of the object.
class TFixedClock {
 public:
  explicit TFixedClock(const QDateTime& moment) : FPrevious(SetDateClock([moment] { return moment; })) {}
  ~TFixedClock() { SetDateClock(FPrevious); }
  TFixedClock(const TFixedClock&) = delete;
  TFixedClock& operator=(const TFixedClock&) = delete;

 private:
  TDateClock FPrevious;
};

const QDateTime Moment(QDate(2024, 1, 31), QTime(10, 20, 30));

// An owner's date fields, and a form bound to them (both printer options offered).
struct TDateOwner {
  bool IsDate = true;
  bool DontUpdate = false;
  bool SendAsPrinterFormat = false;
  bool ZebraDateFormat = false;
  QString OffsetField = QStringLiteral("Shelf life");
  QChar OffsetKind = u'd';
  int Offset = 3;
  QString DateFormat = QStringLiteral("dd.MM.yyyy");
};

struct TShownDateForm {
  bool Modules = (EnsureDesignerModules(), true);
  TDateOwner Owner;
  TDateTimeForm Form{nullptr,
                     Owner.IsDate,
                     Owner.DontUpdate,
                     &Owner.SendAsPrinterFormat,
                     &Owner.ZebraDateFormat,
                     Owner.OffsetField,
                     Owner.OffsetKind,
                     Owner.Offset,
                     Owner.DateFormat};
  TShownDateForm() { Form.show(); }
  void SetFormat(const QString& format) { Form.FormatCombo->setEditText(format); }
  void SetKind(QChar kind) { Form.OffsetTypeCombo->setCurrentIndex(TDateTimeForm::OffsetKinds.indexOf(kind)); }
};

TEST(DateTimeForm, TheExampleAppliesPatternOffsetAndKindToTheClockAndOKStoresThem) {
  const TFixedClock clock(Moment);
  const struct {
    const char* Format;
    const char* Offset;
    QChar Kind;
    const char* Example;
    int Stored;
  } cases[] = {
      {"yyyy-MM-dd", "1", u'd', "2024-02-01", 1}, {"yyyy-MM-dd", "-1", u'm', "2023-12-31", -1},
      {"yyyy-MM-dd", "", u'd', "2024-01-31", 0},  {"hh:mm", "90", u'n', "11:50", 90},
      {"yyyy-MM-dd", "1", u'r', "2025-01-31", 1}, {"yyyy-MM-dd", "100000", u's', "2024-02-01", 100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Format) + " " + c.Offset + " " + char(c.Kind.unicode()));
    TScriptedBoxes boxes;
    TShownDateForm shown;
    shown.SetFormat(c.Format);
    shown.SetKind(c.Kind);
    Type(shown.Form.OffsetEdit, c.Offset);
    EXPECT_EQ(shown.Form.Example->text(), c.Example);
    QTest::keyClick(shown.Form.OffsetEdit, Qt::Key_Return);
    EXPECT_EQ(shown.Form.result(), QDialog::Accepted);
    EXPECT_EQ(shown.Owner.Offset, c.Stored);
    EXPECT_EQ(shown.Owner.OffsetKind, c.Kind);
    EXPECT_EQ(shown.Owner.DateFormat, c.Format);
    EXPECT_TRUE(boxes.Asked.isEmpty());
  }
}

TEST(DateTimeForm, AnOffsetBeyondItsRangeOrNoWholeNumberKeepsTheFormOpenAndTheOwnerUnchanged) {
  const TFixedClock clock(Moment);
  for (const char* typed : {"100001", "-100001", "1.5", "abc"}) {
    SCOPED_TRACE(typed);
    TScriptedBoxes boxes;
    TShownDateForm shown;
    Type(shown.Form.OffsetEdit, typed);
    Click(shown.Form.OKBtn);
    EXPECT_TRUE(shown.Form.isVisible());
    ASSERT_EQ(boxes.Asked.size(), 1);
    EXPECT_EQ(shown.Form.focusWidget(), shown.Form.OffsetEdit);
    EXPECT_EQ(shown.Owner.Offset, 3);
  }
  // Not in use, the offset is not checked and a non-number is stored as 0.
  TScriptedBoxes boxes;
  TShownDateForm shown;
  Click(shown.Form.ActiveBox);
  Type(shown.Form.OffsetEdit, "abc");
  Click(shown.Form.OKBtn);
  EXPECT_EQ(shown.Form.result(), QDialog::Accepted);
  EXPECT_FALSE(shown.Owner.IsDate);
  EXPECT_EQ(shown.Owner.Offset, 0);
}

TEST(DateTimeForm, AChosenOffsetFieldIsStoredOnlyOnOK) {
  const TFixedClock clock(Moment);
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    TScriptedBoxes boxes;
    TShownDateForm shown;
    QString offered;
    shown.Form.SelectField = [&](const QString& field) {
      offered = field;
      return std::optional<TChosenField>(TChosenField{"Days", "7"});
    };
    shown.Form.hide();
    shown.Form.show();  // the button is enabled on the show
    Click(shown.Form.FieldBtn);
    EXPECT_EQ(offered, "Shelf life");
    EXPECT_EQ(shown.Form.OffsetEdit->text(), "7");
    if (confirm)
      Click(shown.Form.OKBtn);
    else
      QTest::keyClick(&shown.Form, Qt::Key_Escape);
    EXPECT_EQ(shown.Owner.OffsetField, confirm ? "Days" : "Shelf life");
    EXPECT_EQ(shown.Owner.Offset, confirm ? 7 : 3);
  }
}

TEST(DateTimeForm, PrinterOptionsWithoutAnOwnerFieldAreHiddenAndAnUnknownKindSelectsSeconds) {
  EnsureDesignerModules();
  TDateOwner owner;
  owner.OffsetKind = u'x';
  TDateTimeForm form(nullptr, owner.IsDate, owner.DontUpdate, nullptr, &owner.ZebraDateFormat, owner.OffsetField,
                     owner.OffsetKind, owner.Offset, owner.DateFormat);
  form.show();
  EXPECT_FALSE(form.SendAsPrinterFormatChBox->isVisible());
  EXPECT_TRUE(form.ZebraDateFormatChBox->isVisible());
  EXPECT_FALSE(form.FieldBtn->isEnabled());  // no table
  EXPECT_EQ(form.OffsetTypeCombo->currentIndex(), 0);
  EXPECT_EQ(form.OffsetTypeCombo->currentText(), GetLangText("strSeconds"));
}

// A date/time text of 20 x 5 mm at (1, 2) on the printer model given.
struct TShownDateTimeDlg : TShownDialog<TDateTimeSetupDlg> {
  explicit TShownDateTimeDlg(int model, TPrinterFonts font = pf1, bool slashZero = true, TDPI dpi = dpi200) {
    Place(model, dpi);
    Dialog.EOrientation = fo90;
    Dialog.EFont = font;
    Dialog.ESize = 14;
    Dialog.ESlashZero = slashZero;
    Dialog.TextEdit->setText("%d.%m.%Y");
    Dialog.show();
  }
};

TEST(DateTimeSetupDialog, SlashedZeroAndSizeFollowTheFamilyAndTheFont) {
  TScriptedBoxes boxes;
  {
    TShownDateTimeDlg zebra(pmZeb105SL200, pf4);  // "System E": no size
    EXPECT_FALSE(zebra.Dialog.SlashZeroChBox->isVisible());
    EXPECT_FALSE(zebra.Dialog.FontSizeCBox->isEnabled());
    zebra.ChooseFont("True Type");
    EXPECT_TRUE(zebra.Dialog.FontSizeCBox->isEnabled());
    EXPECT_EQ(zebra.Dialog.focusWidget(), zebra.Dialog.TextEdit);
    Click(zebra.Dialog.OKBtn);
    EXPECT_FALSE(zebra.Dialog.ESlashZero);  // cleared on ZPL II
    EXPECT_EQ(zebra.Dialog.EFont, pfTrueType);
    EXPECT_EQ(zebra.Dialog.ESize, 14);
    EXPECT_EQ(zebra.Dialog.EOrientation, fo90);
  }
  {
    TShownDateTimeDlg citizen(pmCLP631, pf2);
    EXPECT_TRUE(citizen.Dialog.SlashZeroChBox->isChecked());
    EXPECT_FALSE(citizen.Dialog.FontSizeCBox->isEnabled());
    citizen.ChooseFont("CG Triumvirate");
    EXPECT_FALSE(citizen.Dialog.SlashZeroChBox->isEnabled());
    EXPECT_FALSE(citizen.Dialog.SlashZeroChBox->isChecked());
    EXPECT_EQ(citizen.Dialog.FontSizeCBox->currentText(), "14");
    Click(citizen.Dialog.OKBtn);
    EXPECT_EQ(citizen.Dialog.EFont, pfSansSerif);
    EXPECT_FALSE(citizen.Dialog.ESlashZero);
  }
  {
    TShownDateTimeDlg citizen(pmCitizen200, pfSerif);
    EXPECT_EQ(citizen.Dialog.FontCBox->findText("True Type"), -1);  // not on this model
    citizen.Dialog.FontSizeCBox->setEditText("abc");
    Click(citizen.Dialog.OKBtn);
    EXPECT_EQ(citizen.Dialog.ESize, 12);
  }
  const struct {
    TDPI Dpi;
    const char* First;
  } sizes[] = {{dpi200, "6"}, {dpi300, "4"}, {dpi400, "3"}};
  for (const auto& s : sizes) {
    TShownDateTimeDlg shown(pmCitizen200, pfSerif, false, s.Dpi);
    EXPECT_EQ(shown.Dialog.FontSizeCBox->itemText(0), s.First);
  }
  EXPECT_TRUE(boxes.Asked.isEmpty());
}

TEST(DateTimeSetupDialog, TheFontStoredIsTheNumberTheItemNames) {
  TScriptedBoxes boxes;
  {
    // The older TSC models have no "System 0": "System 1" is font 1, shown as itself again.
    TShownDateTimeDlg tsc(pmTSCTTP243, pf1);
    EXPECT_EQ(tsc.Dialog.FontCBox->currentText(), "System 1");
    tsc.ChooseFont("System 1");
    Click(tsc.Dialog.OKBtn);
    EXPECT_EQ(tsc.Dialog.EFont, pf1);
  }
  {
    TShownDateTimeDlg tsc(pmTSCTTP243, pf1);
    tsc.ChooseFont("System 4");
    Click(tsc.Dialog.OKBtn);
    EXPECT_EQ(tsc.Dialog.EFont, pf4);
  }
  {
    // A number the list lacks is kept while the list is left alone.
    TShownDateTimeDlg tsc(pmTSCTTP243, pf0);
    Click(tsc.Dialog.OKBtn);
    EXPECT_EQ(tsc.Dialog.EFont, pf0);
  }
  {
    TShownDateTimeDlg zebra(pmZeb105SL200, pf3);
    EXPECT_EQ(zebra.Dialog.FontCBox->currentText(), "System D");
  }
}

TEST(DateTimeSetupDialog, LengthsTakeEitherSeparatorAndOutOfRangeKeepsTheDialogOpen) {
  const struct {
    const char* Edit;
    const char* Typed;
    bool Closes;
    int TDateTimeSetupDlg::*Field;
    int Expected;
  } cases[] = {
      {"WidthEdit", "12,34", true, &TDateTimeSetupDlg::FWidthMM, 123},
      {"WidthEdit", "12.35", true, &TDateTimeSetupDlg::FWidthMM, 124},
      {"LeftEdit", "0", true, &TDateTimeSetupDlg::FLeftMM, 0},
      {"WidthEdit", "0.4", false, &TDateTimeSetupDlg::FWidthMM, 200},
      {"HeightEdit", "abc", false, &TDateTimeSetupDlg::FHeightMM, 50},
      {"TopEdit", "-1", false, &TDateTimeSetupDlg::FTopMM, 20},
      {"LeftEdit", "1501", false, &TDateTimeSetupDlg::FLeftMM, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " " + c.Typed);
    TScriptedBoxes boxes;
    TShownDateTimeDlg shown(pmCitizen200);
    auto* edit = shown.Dialog.findChild<QLineEdit*>(c.Edit);
    Type(edit, c.Typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(shown.Dialog.result() == QDialog::Accepted, c.Closes);
    EXPECT_EQ(boxes.Asked.size(), c.Closes ? 0 : 1);
    if (!c.Closes) {
      EXPECT_EQ(shown.Dialog.focusWidget(), edit);
    }
    EXPECT_EQ(shown.Dialog.*c.Field, c.Expected);
  }
}

TEST(DateTimeSetupDialog, TheClockButtonSendsTheFamilysClockCommandThroughThePort) {
  const TFixedClock clock(Moment);  // a Wednesday
  const struct {
    int Model;
    QByteArray Bytes;
    bool ForAS400 = false;  // the printer set up for AS/400 hosts starts its commands with "~"
  } cases[] = {
      {pmZeb105SL200, "^XA\r\n^ST01,31,2024,10,20,30,M^FS\r\n^XZ\r\n"},
      {pmCLP631,
       "\x02"
       "A3013120241020000\r\n"},
      {pmCLP631, "~A3013120241020000\r\n", true},
      {pmTSCTTP243, ""},
  };
  const QString folder = TestEnv::FreshFolder("DateTimeClockButton");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Model);
    SCOPED_TRACE(c.ForAS400);
    TScriptedBoxes boxes;
    const QString file = folder + QStringLiteral("/clock%1_%2.prn").arg(c.Model).arg(c.ForAS400);
    TThermalPrinter printer(file, nullptr);
    printer.SetModel(static_cast<TPrinters>(c.Model));
    if (c.ForAS400) printer.RebuildDPLCommands(true);
    TShownDateTimeDlg shown(c.Model);
    shown.Dialog.Printer = &printer;
    Click(shown.Dialog.SetPrinterTimeBtn);
    EXPECT_FALSE(printer.PortOpen());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));  // the port was opened also for nothing to send
    EXPECT_EQ(written.readAll(), c.Bytes);
    EXPECT_TRUE(boxes.Asked.isEmpty());
    EXPECT_TRUE(shown.Dialog.isVisible());
  }
}

TEST(DateTimeSetupDialog, ARefusedPortShowsItsErrorAndLeavesThePortClosed) {
  const TFixedClock clock(Moment);
  TScriptedBoxes boxes;
  TThermalPrinter printer(QStringLiteral("TCP_127.0.0.1:1"), nullptr);
  printer.SetModel(pmZeb105SL200);
  TShownDateTimeDlg shown(pmZeb105SL200);
  shown.Dialog.Printer = &printer;
  Click(shown.Dialog.SetPrinterTimeBtn);
  ASSERT_EQ(boxes.Asked.size(), 1);
  // The port and the reason, not a bare error number.
  EXPECT_TRUE(boxes.Asked[0].Text.contains("TCP_127.0.0.1:1") &&
              boxes.Asked[0].Text.contains(QString::fromLocal8Bit(std::strerror(ECONNREFUSED))))
      << boxes.Asked[0].Text.toStdString();
  EXPECT_FALSE(printer.PortOpen());
  EXPECT_TRUE(shown.Dialog.isVisible());
}

}  // namespace
