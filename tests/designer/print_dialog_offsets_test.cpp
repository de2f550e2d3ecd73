// The print dialog's printer-bound part: the after-print add-on with its offset and cut
// settings, the print-out offsets and their limits per printer language, the list of defined
// printers to print on, and the system printer's controls. Driven with Qt Test, through the
// print command where the answer must reach the job and the label.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "document/thermal_label.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/th_printer_info.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "support/print_dialog_script.h"
#include "support/test_files.h"

namespace {

// Typing into an offset edit: the user enters it first, which sets its limits, then types.
void TypeOffset(QDoubleSpinBox* edit, const QString& text) {
  edit->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
}

// Values as the print command fills them for a label on a ZPL II printer that has a cutter,
// a peeler and a tear-off edge; no add-on in use.
TPrintDialogValues ZplValues() {
  TPrintDialogValues v;
  v.Printer = pmZeb105SL200;
  v.AfterPrintOptions = {GetLangText("strNothing"), GetLangText("strTearOff"), GetLangText("strCutter"),
                         GetLangText("strPeeler")};
  v.AddOnOffsets[addCutter] = {30, false};
  v.AddOnOffsets[addPeeler] = {-12, false};
  v.AddOnOffsets[addTear] = {5, false};
  v.ActiveAddOn = addNone;
  v.WhenToCut = cutAfterJob;
  v.CutNumber = 1;
  return v;
}

// Shows the dialog, runs the script while it is open and returns the modal result; a script
// whose last click left the dialog open closes it without an answer.
int ShowWith(TPrintDlg& dialog, const std::function<void(TPrintDlg&)>& script) {
  QTimer::singleShot(0, [&] {
    script(dialog);
    if (dialog.isVisible()) dialog.reject();
  });
  return dialog.exec();
}

// ---- The after-print choice ----

struct TAfterPrintCase {
  const char* Name;
  const char* Option;  // the add-on chosen
  bool AfterLabels;    // the cut option (cutter only)
  QString CutCount;    // typed into the cut count when it takes input
  QString Offset;      // typed into the add-on's offset when it takes input
  bool Accepted;
  TAddOns Active;
  TCutting WhenToCut;
  int CutNumber;
  TOffsetSetting ActiveOffset;
};

class PrintDialogAfterPrint : public ::testing::TestWithParam<TAfterPrintCase> {};

TEST_P(PrintDialogAfterPrint, ChoiceDecidesTheEditsAndWhatIsStored) {
  const TAfterPrintCase c = GetParam();
  TDesignerUnderTest designer;
  TPrintDlg dialog(nullptr, *designer.Dialogs);
  dialog.Values = ZplValues();
  const int result = ShowWith(dialog, [&](TPrintDlg& d) {
    EXPECT_EQ(d.AfterPrintCBox->currentText(), GetLangText("strNothing"));
    EXPECT_FALSE(d.AfterPrintOffsetEdit->isEnabled());
    Choose(d.AfterPrintCBox, GetLangText(c.Option));
    const bool cutter = c.Active == addCutter;
    const bool withOffset = c.Active != addNone && c.Active != addRewinder;
    EXPECT_EQ(d.AfterJobRBtn->isVisibleTo(&d), cutter);
    EXPECT_EQ(d.CutCountEdit->isVisibleTo(&d), cutter);
    EXPECT_EQ(d.AfterPrintOffsetEdit->isEnabled(), withOffset);
    EXPECT_EQ(d.AfterPrintDontSendBox->isEnabled(), withOffset);
    if (cutter) {
      // The label's cutter cuts after the job: that option, and no count to type.
      EXPECT_TRUE(d.AfterJobRBtn->isChecked());
      EXPECT_FALSE(d.CutCountEdit->isEnabled());
      if (c.AfterLabels) Click(d.AfterLabelsRBtn);
      EXPECT_EQ(d.CutCountEdit->isEnabled(), c.AfterLabels);
      if (d.CutCountEdit->isEnabled())
        Type(d.CutCountEdit, c.CutCount);
      else
        d.CutCountEdit->setText(c.CutCount);  // a disabled edit is neither read nor checked
    }
    if (withOffset && !c.Offset.isEmpty()) TypeOffset(d.AfterPrintOffsetEdit, c.Offset);
    Click(d.PrintBtn);
  });
  EXPECT_EQ(result == pwOk, c.Accepted);
  EXPECT_EQ(designer.Dialogs->Errors.size(), c.Accepted ? 0 : 1) << designer.Dialogs->Errors.join(u'\n').toStdString();
  if (!c.Accepted) {
    EXPECT_TRUE(designer.Dialogs->Errors.value(0).contains(GetLangText("strCutting")));
    return;
  }
  const TPrintDialogValues& v = dialog.Values;
  EXPECT_EQ(v.ActiveAddOn, c.Active);
  EXPECT_EQ(v.WhenToCut, c.WhenToCut);
  EXPECT_EQ(v.CutNumber, c.CutNumber);
  EXPECT_EQ(v.AddOnOffsets[c.Active], c.ActiveOffset);
  // A changed choice is a changed add-on offset; choosing the add-on already in use is none.
  EXPECT_EQ(v.ChangedAddOns, c.Active == addNone ? 0u : 1u << c.Active);
}

INSTANTIATE_TEST_SUITE_P(
    Designer, PrintDialogAfterPrint,
    ::testing::Values(
        TAfterPrintCase{
            "CutterAfterLabels", "strCutter", true, "5", "", true, addCutter, cutAfterLabels, 5, {30, false}},
        TAfterPrintCase{"CutterAfterJobLeavesTheCountUnchecked",
                        "strCutter",
                        false,
                        "0",
                        "-2,5",
                        true,
                        addCutter,
                        cutAfterJob,
                        1,
                        {-25, false}},
        TAfterPrintCase{"CutCountMissing", "strCutter", true, "", "", false, addCutter, cutAfterLabels, 1, {}},
        TAfterPrintCase{"CutCountZero", "strCutter", true, "0", "", false, addCutter, cutAfterLabels, 1, {}},
        TAfterPrintCase{"PeelerOffset", "strPeeler", false, "", "1.7", true, addPeeler, cutAfterJob, 1, {17, false}},
        TAfterPrintCase{
            "TearOffKeepsItsOffset", "strTearOff", false, "", "", true, addTear, cutAfterJob, 1, {5, false}},
        TAfterPrintCase{"NothingHasNoOffset", "strNothing", false, "", "", true, addNone, cutAfterJob, 1, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PrintDialog, DontSendBoxesDisableTheirOffsetEdits) {
  TDesignerUnderTest designer;
  TPrintDlg dialog(nullptr, *designer.Dialogs);
  dialog.Values = ZplValues();
  dialog.Values.ActiveAddOn = addTear;
  dialog.Values.PrintOutOffset = {12, true};  // the label sends no print-out offset
  const int result = ShowWith(dialog, [](TPrintDlg& d) {
    EXPECT_TRUE(d.VerticalDontSendBox->isChecked());
    EXPECT_FALSE(d.VerticalOffsetEdit->isEnabled());
    EXPECT_EQ(d.VerticalOffsetEdit->text(), QStringLiteral("1.2"));
    EXPECT_TRUE(d.HorizontalOffsetEdit->isEnabled());
    Click(d.HorizontalDontSendBox);
    EXPECT_FALSE(d.HorizontalOffsetEdit->isEnabled());
    EXPECT_TRUE(d.AfterPrintOffsetEdit->isEnabled());
    Click(d.AfterPrintDontSendBox);
    EXPECT_FALSE(d.AfterPrintOffsetEdit->isEnabled());
    Click(d.DontSendAfterPrintBox);
    Click(d.PrintBtn);
  });
  ASSERT_EQ(result, pwOk);
  const TPrintDialogValues& v = dialog.Values;
  EXPECT_EQ(v.PrintOutOffset, (TOffsetSetting{12, true}));
  EXPECT_TRUE(v.ColumnOffset.DontSend);
  EXPECT_EQ(v.AddOnOffsets[addTear], (TOffsetSetting{5, true}));
  EXPECT_TRUE(v.DontSendAfterPrintSettings);
  EXPECT_EQ(v.ChangedAddOns, 1u << addTear);  // the don't-send box changed the tear-off's settings
}

// ---- The limits of the offsets ----

TEST(PrintDialog, OffsetLimitsFollowThePrinterLanguage) {
  EnsureDesignerModules();  // the printer-model catalogue
  // ZPL II: 128 printer dots either way, at the model's resolution.
  for (const TPrinters model : {pmZeb105SL200, pmZeb140XiIIIPlus}) {
    const TThPrinterInfo* info = GetPrinterModelInfo(model);
    ASSERT_TRUE(info && info->DPI > 0);
    for (const TOffsetEdit edit : {TOffsetEdit::Vertical, TOffsetEdit::Horizontal}) {
      const TOffsetLimits limits = OffsetLimits(model, edit);
      EXPECT_NEAR(limits.High * info->DPI / 25.4, 128.0, 1e-9);
      EXPECT_EQ(limits.Low, -limits.High);
    }
    EXPECT_LT(OffsetLimits(model, TOffsetEdit::AfterPrint).Low, -1000);
  }
  // TSPL: 25.4 mm either way for every offset.
  for (const TOffsetEdit edit : {TOffsetEdit::Vertical, TOffsetEdit::Horizontal, TOffsetEdit::AfterPrint}) {
    const TOffsetLimits limits = OffsetLimits(pmTSCTE210, edit);
    EXPECT_EQ(limits.Low, -25.4);
    EXPECT_EQ(limits.High, 25.4);
  }
  // Other printers: no horizontal offset below 0, anything else free.
  EXPECT_EQ(OffsetLimits(pmCLP621, TOffsetEdit::Horizontal).Low, 0);
  EXPECT_LT(OffsetLimits(pmCLP621, TOffsetEdit::Vertical).Low, -1000);
  EXPECT_GT(OffsetLimits(pmCLP621, TOffsetEdit::AfterPrint).High, 1000);
}

struct TLimitCase {
  const char* Name;
  TPrinters Printer;
  QString Vertical, Horizontal;
  int VerticalTenths, HorizontalTenths;
};

class PrintDialogOffsetLimits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(PrintDialogOffsetLimits, TypedOffsetSettlesInsideTheLimits) {
  const TLimitCase c = GetParam();
  TDesignerUnderTest designer;
  TPrintDlg dialog(nullptr, *designer.Dialogs);
  dialog.Values = ZplValues();
  dialog.Values.Printer = c.Printer;
  dialog.Values.ColumnOffset = {-30, false};  // a stored value outside the limits stays until edited
  const int result = ShowWith(dialog, [&](TPrintDlg& d) {
    EXPECT_EQ(d.HorizontalOffsetEdit->text(), QStringLiteral("-3.0"));
    TypeOffset(d.VerticalOffsetEdit, c.Vertical);
    TypeOffset(d.HorizontalOffsetEdit, c.Horizontal);
    Click(d.PrintBtn);
  });
  ASSERT_EQ(result, pwOk);
  EXPECT_EQ(dialog.Values.PrintOutOffset.Value, c.VerticalTenths);
  EXPECT_EQ(dialog.Values.ColumnOffset.Value, c.HorizontalTenths);
}

INSTANTIATE_TEST_SUITE_P(Designer, PrintDialogOffsetLimits,
                         ::testing::Values(TLimitCase{"CitizenHorizontalNotNegative", pmCLP621, "-40", "-2,5", -400, 0},
                                           TLimitCase{"CitizenInside", pmCLP621, "3,5", "2.5", 35, 25},
                                           TLimitCase{"TsplBothWays", pmTSCTE210, "-30", "26", -254, 254},
                                           TLimitCase{"Zpl128Dots", pmZeb105SL200, "20", "-20", 160, -160}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- The system printer ----

TEST(PrintDialog, SystemPrinterHidesHeatSpeedAndAfterPrintAndKeepsTheLabelsValues) {
  TDesignerUnderTest designer;
  TPrintDlg dialog(nullptr, *designer.Dialogs);
  dialog.Values = ZplValues();
  dialog.Values.Printer = pmDriver;
  dialog.Values.HeadHeat = 7;
  dialog.Values.PrintSpeed = spd6in;
  const int result = ShowWith(dialog, [](TPrintDlg& d) {
    for (QWidget* hidden : std::initializer_list<QWidget*>{d.HeadHeatCBox, d.DontSendHeadHeatBox, d.PrintSpeedCBox,
                                                           d.DontSendPrintSpeedBox, d.AfterPrintGroup,
                                                           d.DontSendAfterPrintBox, d.ClearMemoryBtn})
      EXPECT_FALSE(hidden->isVisibleTo(&d)) << hidden->objectName().toStdString();
    Click(d.AdvancedBox);
    EXPECT_FALSE(d.ClearMemoryBtn->isVisible());
    Click(d.PrinterSetupBtn);
    Click(d.PrintBtn);
  });
  ASSERT_EQ(result, pwOk);
  EXPECT_EQ(dialog.Values.HeadHeat, 7);
  EXPECT_EQ(dialog.Values.PrintSpeed, spd6in);
  ASSERT_EQ(designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(designer.Dialogs->Boxes[0].Caption, GetLangText("strPrinterSetup"));
  EXPECT_TRUE(designer.Dialogs->Boxes[0].Text.contains(QStringLiteral("CUPS")));
}

// ---- Through the print command ----

QByteArray OffsetsTitleLabel() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
         "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
         "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Title</ObjectName><Text>shelf</Text>"
         "<Font>2</Font></Component></Components></Verolant>";
}

// The real print dialog, driven by one script per show.
class TScriptedPrintDialog : public TDialogPrintQuestions {
 public:
  using TDialogPrintQuestions::TDialogPrintQuestions;
  std::function<void(TPrintDlg&)> Script;

  int AskForValues(TMDIChild&, bool, bool&) override { return pwNothingToAsk; }
  int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override {
    ScriptNextPrintDialog(Script);
    return TDialogPrintQuestions::ShowPrintDialog(window, values);
  }
};

class PrintDialogCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    auto questions = std::make_unique<TScriptedPrintDialog>(*Designer.Dialogs);
    Questions = questions.get();
    Designer.MainForm->Printing().SetQuestions(std::move(questions));
    const QString file = Folder + QStringLiteral("/label.xml");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(OffsetsTitleLabel());
    f.close();
    EXPECT_TRUE(Designer.MainForm->OpenLabel(file));
    Window = Designer.MainForm->ActiveLabel();
  }
  void TearDown() override {
    if (Window && Window->IniFile())
      Window->IniFile()->WriteBool(QStringLiteral("Settings"), QStringLiteral("ChoosePrinterBeforePrint"), false);
  }
  std::unique_ptr<TPrinterInfo> Defined(const QString& name, TPrinters model, const QString& port) {
    auto info = std::make_unique<TPrinterInfo>();
    info->PrinterName = name;
    info->Model = model;
    info->PortName = port;
    if (const TThPrinterInfo* catalogue = GetPrinterModelInfo(model)) info->PrinterDPI = catalogue->DPI;
    return info;
  }
  void PrintItem() { Designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger(); }

  TPrinterInfoList Printers;  // outlives the designer, whose label points into it
  TDesignerUnderTest Designer;
  TScriptedPrintDialog* Questions = nullptr;
  TMDIChild* Window = nullptr;
  QString Folder;
};

TEST_F(PrintDialogCommand, CutterAndOffsetsChosenInTheDialogReachTheJobAndTheLabel) {
  ASSERT_NE(Window, nullptr);
  const QString port = Folder + QStringLiteral("/job.prn");
  TPrinterInfoList& printers = Printers;
  printers.push_back(Defined(QStringLiteral("Dock"), pmZeb105SL200, port));
  Window->ThermalLabel().SetDefinedPrintersList(&printers);
  Window->ThermalPrinterChange(*printers[0], false);
  Window->SetModified(false);
  Questions->Script = [](TPrintDlg& d) {
    Choose(d.AfterPrintCBox, GetLangText("strCutter"));
    Click(d.AfterLabelsRBtn);
    Type(d.CutCountEdit, QStringLiteral("5"));
    TypeOffset(d.VerticalOffsetEdit, QStringLiteral("2,5"));
    Type(d.QuantityEdit, QStringLiteral("7"));
    Click(d.PrintBtn);
  };
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  const QByteArray job = ReadAll(port);
  EXPECT_TRUE(job.contains("^PQ7,5,1,Y")) << job.toStdString();
  EXPECT_TRUE(job.contains("^MMC")) << job.toStdString();
  EXPECT_TRUE(job.contains("^LT20")) << job.toStdString();  // 2.5 mm at 203 dots per inch
  TThermalLabel& label = Window->ThermalLabel();
  EXPECT_EQ(label.ActiveAddOn(), addCutter);
  EXPECT_EQ(label.CutterOffset().WhenToCut, cutAfterLabels);
  EXPECT_EQ(label.CutterOffset().CutNumber, 5);
  EXPECT_EQ(label.PrintOutOffset().Value, 25);
  EXPECT_EQ(label.FChangedOffsetInPrintDlg, 1u << addCutter);
  EXPECT_TRUE(Window->Modified());
}

// A label whose offsets come from its printer stores an add-on's offset only when the print
// dialog changed it. A later print that changes nothing must not make it forget the change.
TEST_F(PrintDialogCommand, AnOffsetChangedInOnePrintIsStillStoredAfterTheNext) {
  ASSERT_NE(Window, nullptr);
  const QString port = Folder + QStringLiteral("/job.prn");
  Printers.push_back(Defined(QStringLiteral("Dock"), pmZeb105SL200, port));
  Printers[0]->CurrentAddOnOffset = addCutter;
  TThermalLabel& label = Window->ThermalLabel();
  label.SetDefinedPrintersList(&Printers);
  label.FPrinterShift = true;
  Window->ThermalPrinterChange(*Printers[0], true);
  Questions->Script = [](TPrintDlg& d) {
    EXPECT_EQ(d.AfterPrintCBox->currentText(), GetLangText("strCutter"));
    TypeOffset(d.AfterPrintOffsetEdit, QStringLiteral("4,2"));
    Click(d.PrintBtn);
  };
  PrintItem();
  Questions->Script = [](TPrintDlg& d) { Click(d.PrintBtn); };
  PrintItem();
  EXPECT_EQ(label.FChangedOffsetInPrintDlg, 1u << addCutter);
  ASSERT_TRUE(Window->SaveLabelFile());
  const QByteArray saved = ReadAll(Folder + QStringLiteral("/label.xml"));
  static const QRegularExpression cutter(QStringLiteral("<CutterOffsetExt>.*?<Value>(-?[0-9]+)</Value>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  EXPECT_EQ(cutter.match(QString::fromUtf8(saved)).captured(1), QStringLiteral("42")) << saved.toStdString();
  EXPECT_EQ(label.FChangedOffsetInPrintDlg, 0u);
}

TEST_F(PrintDialogCommand, PrinterPickedFromTheListPrintsTheJobWithItsOffsets) {
  ASSERT_NE(Window, nullptr);
  const QString dockPort = Folder + QStringLiteral("/dock.prn");
  const QString shelfPort = Folder + QStringLiteral("/shelf.prn");
  TPrinterInfoList& printers = Printers;
  printers.push_back(Defined(QStringLiteral("Dock"), pmZeb105SL200, dockPort));
  printers.push_back(Defined(QStringLiteral("Shelf"), pmZeb105SL200, shelfPort));
  printers.push_back(Defined(QStringLiteral("Office"), pmDriver, QString()));
  printers.back()->PrinterDriver = QStringLiteral("PDF");
  printers.push_back(Defined(QStringLiteral("Bench"), pmCLP621, Folder + QStringLiteral("/bench.prn")));
  printers[1]->PrintOutOffsetValue = 15;  // the shelf printer's own offsets
  printers[1]->PeelerOffsetValue = -8;
  printers[1]->CurrentAddOnOffset = addPeeler;
  TThermalLabel& label = Window->ThermalLabel();
  label.SetDefinedPrintersList(&printers);
  label.FPrinterShift = true;
  Window->ThermalPrinterChange(*printers[0], true);
  Window->IniFile()->WriteBool(QStringLiteral("Settings"), QStringLiteral("ChoosePrinterBeforePrint"), true);

  const QString zplName = GetPrinterModelInfo(pmZeb105SL200)->Name;
  QStringList items;
  Questions->Script = [&](TPrintDlg& d) {
    EXPECT_TRUE(d.PrinterCBox->isVisible());
    EXPECT_FALSE(d.PrinterLbl->isVisible());
    for (int i = 0; i < d.PrinterCBox->count(); ++i) items << d.PrinterCBox->itemText(i);
    EXPECT_EQ(d.PrinterCBox->currentText(), QStringLiteral("Dock (%1, %2)").arg(zplName, dockPort));
    EXPECT_EQ(d.AfterPrintCBox->currentText(), GetLangText("strTearOff"));  // the definition's add-on
    Choose(d.PrinterCBox, QStringLiteral("Shelf (%1, %2)").arg(zplName, shelfPort));
    // The new printer's offsets and add-on show at once.
    EXPECT_EQ(d.VerticalOffsetEdit->text(), QStringLiteral("1.5"));
    EXPECT_EQ(d.AfterPrintCBox->currentText(), GetLangText("strPeeler"));
    EXPECT_EQ(d.AfterPrintOffsetEdit->text(), QStringLiteral("-0.8"));
    EXPECT_GT(d.HeadHeatCBox->count(), 0);
    Type(d.QuantityEdit, QStringLiteral("30000"));  // still a ZPL II printer
    Click(d.PrintBtn);
  };
  PrintItem();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[0].startsWith(QStringLiteral("Bench (")));
  EXPECT_EQ(items[2], QStringLiteral("Office (%1: PDF)").arg(GetLangText("strDriver")));
  EXPECT_TRUE(items[3].startsWith(QStringLiteral("Shelf (")));
  EXPECT_EQ(label.FPrinterInfoObj, printers[1].get());
  EXPECT_FALSE(QFile::exists(dockPort));
  const QByteArray job = ReadAll(shelfPort);
  EXPECT_TRUE(job.contains("^PQ30000,0,1,Y")) << job.toStdString();
  EXPECT_TRUE(job.contains("^MMP")) << job.toStdString();
  EXPECT_TRUE(job.contains("^LT12")) << job.toStdString();  // 1.5 mm at 203 dots per inch
}

// ---- What the dialog shows ----

// The decimal numbers among the texts of the dialog's edits and lists.
QStringList DecimalTexts(const TPrintDlg& d) {
  static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+[.,][0-9]+$"));
  QStringList texts;
  for (const QLineEdit* edit : d.findChildren<QLineEdit*>()) texts << edit->text();
  for (const QComboBox* list : d.findChildren<QComboBox*>())
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts.filter(decimal);
}

// A printer the label made for itself carries a mark in memory that the user never gave it;
// and the offsets, column gaps and print speeds share the locale's one decimal separator.
TEST_F(PrintDialogCommand, ThePrinterShowsAsNamedAndEveryNumberWithTheLocalesSeparator) {
  ASSERT_NE(Window, nullptr);
  Printers.push_back(Defined(QStringLiteral("~Citizen CLP-621"), pmCLP621, Folder + QStringLiteral("/bench.prn")));
  Printers[0]->IsChanged = true;
  Window->ThermalLabel().SetDefinedPrintersList(&Printers);
  Window->ThermalPrinterChange(*Printers[0], false);
  const struct {
    const char* Case;
    QLocale Locale;
    QChar Separator;
  } cases[] = {{"a decimal point", QLocale::c(), u'.'}, {"a decimal comma", QLocale(QLocale::German), u','}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QLocale::setDefault(c.Locale);
    QStringList numbers;
    QString printer;
    Questions->Script = [&](TPrintDlg& d) {
      printer = d.PrinterLbl->text();
      numbers = DecimalTexts(d);
      Click(d.CancelBtn);
    };
    PrintItem();
    EXPECT_TRUE(printer.startsWith(QStringLiteral("Citizen CLP-621 ("))) << printer.toStdString();
    EXPECT_FALSE(printer.contains(u'~')) << printer.toStdString();
    // The speeds (76.2 mm/s among them) and the offsets and column gaps (0.0) are there.
    EXPECT_TRUE(numbers.contains(QStringLiteral("76") + c.Separator + u'2')) << numbers.join(u' ').toStdString();
    EXPECT_TRUE(numbers.contains(QStringLiteral("0") + c.Separator + u'0')) << numbers.join(u' ').toStdString();
    for (const QString& number : numbers) EXPECT_TRUE(number.contains(c.Separator)) << number.toStdString();
  }
  QLocale::setDefault(QLocale::c());
}

}  // namespace
