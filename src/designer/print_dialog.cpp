/*
 * Shows a label's print settings in a window and takes the user's changes back, with
 * TPrintDialogValues as the hand-over between the label and the controls. The Fill functions copy
 * the label's printer data into the values, showEvent loads the controls from them, and done or
 * SaveSettingsClick brings the edits back through ReadBack. SavePrintSettings then writes the
 * settings into the label. The printer, the after-print add-on and the graphics name go into the
 * values the moment they are chosen. FFormShowDefault is up while controls are being loaded, so
 * the signals they send do not count as the user's changes. The values must be filled before the
 * dialog is shown.
 */
#include "designer/print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "app/ui/edit_checks.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/text_numbers.h"
#include "designer/database_field_choice.h"
#include "designer/designer_dialogs.h"
#include "designer/graphics_output_name_dialog.h"
#include "designer/mdi_child.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "printers/printer_offset.h"
#include "printers/th_printer_info.h"
#include "printers/thermal_printer.h"

// The limit belongs to the model, so a quantity of 12000 fits a model in ZebraModels and is too
// high for another one.
int MaxPrintQuantity(TPrinters model) { return ZebraModels.Contains(model) ? 30000 : 9999; }

namespace {

// Wide enough for any offset a label can hold; the edits show it as "no limit".
constexpr double kNoLimit = 99999.9;

// Every number of the dialog shows the decimal separator of the user's locale; what the user
// types may hold "," or ".".
QChar LocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  // front() on an empty string is undefined, so a locale without a decimal point falls back to the
  // dot.
  return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// A number written with "." or "," (the program's own texts, the speeds' table) in the locale's
// form.
QString InLocaleForm(QString number) {
  // Both signs become the locale's one, so the text must not hold thousands separators: "1,234.5"
  // would come out with two decimal points. The parameter is a copy, changed in place and handed
  // back.
  const QChar separator = LocaleDecimalSeparator();
  for (QChar& c : number)
    if (c == u'.' || c == u',') c = separator;
  return number;
}

// An offset in millimetres with one decimal. It takes "," as well as "." and, left with a
// number outside its limits, settles on the nearest limit.
class TMillimetreSpin : public QDoubleSpinBox {
 public:
  // The decimals come before the range because QDoubleSpinBox rounds its limits to the decimals it
  // has at that moment. A limit of 16.016 mm set later through setRange therefore becomes 16.0.
  // The wide range lets a stored offset be shown whole until eventFilter sets the printer's
  // limits.
  explicit TMillimetreSpin(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(1);
    setSingleStep(0.1);
    setRange(-kNoLimit, kNoLimit);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccelerated(true);
  }
  // asprintf writes a dot whatever the locale is, so the text still has to be turned into the
  // locale's form. Without this override the box would format the number by its own rules, apart
  // from the plain edits filled through Millimetres.
  QString textFromValue(double value) const override { return InLocaleForm(QString::asprintf("%.1f", value)); }
  double valueFromText(const QString& text) const override { return StrToFloatAnySep(text); }
  // Decides while the user types. Invalid refuses the keystroke, Intermediate lets the text stand
  // for now, Acceptable makes it a value. "12,3" is accepted, "12,34" is refused for its second
  // decimal, and "30" under a limit of 25.4 stays Intermediate until fixup brings it down.
  QValidator::State validate(QString& text, int&) const override {
    const QString number = text.trimmed();
    static const QRegularExpression form(QStringLiteral(R"(^-?[0-9]*([.,][0-9]?)?$)"));
    if (!form.match(number).hasMatch()) return QValidator::Invalid;
    // An empty text, "-" or "-," matches the form but holds no digit yet. It has to be allowed as
    // a step towards a number, and it must not reach the conversion below.
    if (number.isEmpty() || number == u'-' || !number.contains(QRegularExpression(QStringLiteral("[0-9]"))))
      return QValidator::Intermediate;
    const double value = StrToFloatAnySep(number);
    // The small slack keeps a value equal to the limit from being turned down over a
    // floating-point difference. Outside the limits the answer is Intermediate and not Invalid,
    // since Invalid would block the key and fixup would never get a number to clamp.
    return value < minimum() - 1e-9 || value > maximum() + 1e-9 ? QValidator::Intermediate : QValidator::Acceptable;
  }
  // Called by the spin box for a text that is not acceptable when editing ends or interpretText
  // runs. With limits of -25.4 and 25.4, "30" becomes 25.4 and "-40" becomes -25.4. A text without
  // a digit is left as it is, because there is no number to clamp.
  void fixup(QString& text) const override {
    if (!text.contains(QRegularExpression(QStringLiteral("[0-9]")))) return;
    text = textFromValue(std::clamp(StrToFloatAnySep(text), minimum(), maximum()));
  }
};

// The label keeps lengths as whole tenths of a millimetre: 125 is shown as "12.5", or "12,5" where
// the locale has a comma. Tenths is the way back.
QString Millimetres(int tenths) { return InLocaleForm(QString::asprintf("%.1f", tenths / 10.0)); }

// Rounds instead of casting alone: the product can land a hair below the whole number, and a plain
// cast would then lose a tenth of a millimetre.
int Tenths(const QString& text) { return static_cast<int>(Delphi::Round(StrToFloatAnySep(text) * 10.0)); }

// For the spin boxes. Reading the text first also runs fixup on it, so a number typed beyond the
// limits is clamped before it is read. That step can send valueChanged, which for the after-print
// offset reaches AddOnsChanged.
int Tenths(QDoubleSpinBox* edit) {
  edit->interpretText();  // a number still being typed counts
  return static_cast<int>(Delphi::Round(edit->value() * 10.0));
}

// The order matters, as setValue clamps to the range in force. An offset of 300 tenths shown while
// the range is still -25.4 to 25.4 would turn into 25.4, and ReadBack would then hand back 254
// although nobody edited it.
void ShowOffset(QDoubleSpinBox* edit, int tenths) {
  // Limits of another printer must not cut the value: they return when the edit is entered.
  edit->setRange(-kNoLimit, kNoLimit);
  edit->setValue(tenths / 10.0);
}

TOffsetSetting OffsetSetting(const TPrinterOffset& offset) { return {offset.Value, offset.DontSend}; }

// The after-print add-ons and their option texts.
constexpr std::pair<TAddOns, const char*> kAddOnKeys[] = {
    {addNone, "strNothing"}, {addCutter, "strCutter"},     {addPeeler, "strPeeler"},
    {addTear, "strTearOff"}, {addRewinder, "strRewinder"}, {addApplicator, "strApplicator"}};

// The pattern also matches an empty text, so an empty edit is possible and is dealt with later:
// CheckEdits judges it before a print or a save, and ReadBack turns it into a number. A maxLength
// of 0 sets no length limit. The validator belongs to the edit and is deleted with it.
QLineEdit* DigitsEdit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  static const QRegularExpression digits(QStringLiteral("[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(digits, edit));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

// Unlike the offset spin boxes it has no validator and no range of its own; the range is judged in
// CheckEdits when the user prints or saves.
QLineEdit* MillimetreEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Sets the object name and passes the widget on, so it can be created and named in one expression.
// The names are more than labels: LocalizeFromRes finds "PrintParametersGroup" and
// "PrinterCaptionLbl" by them and uses the result without a null test, so a name changed in the
// constructor has to change there too.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QString GroupCaption(const char* key) { return QStringLiteral(" ") + GetLangText(key) + QStringLiteral(" "); }

QString Caption(const char* key) { return GetLangText(key) + QStringLiteral(":"); }

// Copies, columns and graphics upload are the printing user's choices: a designer changes
// them only where designers may print.
bool MayChangePrintSettings() {
  // Without application settings nothing is restricted. A user level not listed in the switch may
  // not change anything. LoadPrinterControls and EnableControls both ask here, and an edit
  // disabled for this reason is also skipped by CheckEdits.
  const TMyApplication* settings = MyApplication();
  if (!settings) return true;
  switch (settings->UserLevel) {
    case ulAdmin:
    case ulPrinter:
      return true;
    case ulDesigner:
      return settings->DesignerMayPrint;
    default:
      return false;
  }
}

}  // namespace

// The range an offset edit gets when the user enters it. The tests run from special to general:
// the ZebraModels rule covers the vertical and horizontal offsets but not the after-print one, the
// TSCModels range covers all three, and what remains is a horizontal offset that cannot be
// negative and otherwise no limit. A Zebra model whose resolution is not known falls through to
// the general cases.
TOffsetLimits OffsetLimits(TPrinters model, TOffsetEdit edit) {
  if (ZebraModels.Contains(model) && edit != TOffsetEdit::AfterPrint) {
    // 128 printer dots at the model's resolution.
    const TThPrinterInfo* info = GetPrinterModelInfo(model);
    if (info && info->DPI > 0) {
      // 128 dots times 25.4 mm per inch is 3251.2, so dividing by the dots per inch gives
      // millimetres. At 203 DPI that is about 16.016, which the spin box rounds to 16.0; at 300
      // DPI it is about 10.84, rounded to 10.8.
      const double limit = 3251.2 / info->DPI;
      return {-limit, limit};
    }
  }
  if (TSCModels.Contains(model)) return {-25.4, 25.4};
  if (edit == TOffsetEdit::Horizontal) return {0, kNoLimit};
  return {-kNoLimit, kNoLimit};
}

// Finds the add-on by its translated text, so the option must have been written in the language
// that is active now. A text that matches none of the six counts as no add-on.
TAddOns AddOnOfOption(const QString& text) {
  for (const auto& [addOn, key] : kAddOnKeys)
    if (text == GetLangText(key)) return addOn;
  return addNone;
}

// Copies what depends on the label's printer and leaves the other values alone, so it can run
// again after another printer was picked. It then replaces the print-out offset, the add-on and
// its offsets and the cut settings with the label's own; the horizontal offset in ColumnOffset
// stays. Without a printer object the DPI is 0 and the name empty, and FillHeatAndSpeed takes a
// DPI of 0 as not known.
void FillPrinterValues(TPrintDialogValues& values, TThermalLabel& label) {
  TThermalPrinter* printer = label.ThPrinter();
  values.Printer = label.FPrinter;
  values.PrinterDPI = printer ? printer->DPI() : 0;
  const QString printerName = printer ? printer->PrinterName() : QString();
  values.PrinterCaption = label.FPrinterInfoObj ? QStringLiteral("%1 (%2, %3)")
                                                      .arg(PrinterNameAsGiven(label.FPrinterInfoObj->PrinterName),
                                                           printerName, label.FPrinterInfoObj->PortName)
                                                : printerName;
  // Emptied before the question, so a label without a printer ends up with no options and not with
  // those of the printer before.
  values.AfterPrintOptions.clear();
  if (printer) printer->GetOptions(values.AfterPrintOptions);
  values.PrintOutOffset = OffsetSetting(label.PrintOutOffset());
  // Each add-on has an offset of its own, stored at the position of its enum value.
  // AfterPrintChanged can therefore switch between add-ons without going back to the label.
  for (const auto& [addOn, key] : kAddOnKeys)
    values.AddOnOffsets[static_cast<std::size_t>(addOn)] = OffsetSetting(label.WorkingOffset(addOn));
  values.ActiveAddOn = label.ActiveAddOn();
  values.WhenToCut = label.CutterOffset().WhenToCut;
  values.CutNumber = label.CutterOffset().CutNumber;
}

// Builds the sorted list for the printer box. Two kinds of position must be kept apart:
// TPrinterChoice::Index is the place in the label's DefinedPrinters, ChosenPrinter the place in
// the sorted list, or -1 for none. With "Office" at 0, a deleted printer at 1 and "Dock" at 2, the
// list is Dock (Index 2), Office (Index 0). A label that prints on Office gets ChosenPrinter 1.
void FillPrinterChoices(TPrintDialogValues& values, TThermalLabel& label, bool choosePrinter) {
  values.ChoosePrinter = choosePrinter;
  values.PrinterChoices.clear();
  values.ChosenPrinter = -1;
  if (!choosePrinter) return;
  const TPrinterInfoList& printers = label.DefinedPrinters();
  for (std::size_t i = 0; i < printers.size(); ++i) {
    const TPrinterInfo* info = printers[i].get();
    // Skipped entries still count in i, which keeps the stored index valid for DefinedPrinters.
    if (!info || info->IsDeleted) continue;
    QString text;
    if (DriverModels.Contains(info->Model)) {
      text = QStringLiteral("%1 (%2: %3)")
                 .arg(PrinterNameAsGiven(info->PrinterName), GetLangText("strDriver"), info->PrinterDriver);
    } else {
      const TThPrinterInfo* model = GetPrinterModelInfo(info->Model);
      text = QStringLiteral("%1 (%2, %3)")
                 .arg(PrinterNameAsGiven(info->PrinterName), model ? model->Name : QString(), info->PortName);
    }
    values.PrinterChoices.append({text, static_cast<int>(i)});
  }
  // Stable, so printers whose texts differ in nothing but case keep the order in which they were
  // defined.
  std::stable_sort(values.PrinterChoices.begin(), values.PrinterChoices.end(),
                   [](const TPrinterChoice& a, const TPrinterChoice& b) {
                     return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
                   });
  // Runs after the sort, since a position found earlier would point at another line. The label's
  // printer is recognised by its address and not by its name, so two printers with the same name
  // are not mixed up.
  for (int i = 0; i < values.PrinterChoices.size(); ++i) {
    const int index = values.PrinterChoices[i].Index;
    if (label.FPrinterInfoObj && printers[static_cast<std::size_t>(index)].get() == label.FPrinterInfoObj)
      values.ChosenPrinter = i;
  }
}

// Creates the controls, lays them out and connects them, but does not load the label's settings;
// that happens in showEvent. The widgets have the dialog or one of its groups as parent, so Qt
// deletes them with it. FinishCreate stays last, when the controls that LocalizeFromRes writes to
// exist.
TPrintDlg::TPrintDlg(TMDIChild* window, TDesignerDialogs& dialogs, QWidget* parent)
    : TLocalizedForm(parent), FWindow(window), FDialogs(dialogs) {
  setObjectName(QStringLiteral("PrintDlg"));
  setProperty("Tag", 1);  // laid out by its layouts

  auto* printerCaption = Named(new QLabel(this), "PrinterCaptionLbl");
  PrinterLbl = Named(new QLabel(this), "PrinterLbl");
  PrinterCBox = Named(new QComboBox(this), "PrinterCBox");
  // LoadPrinterControls decides whether this list or the plain caption is seen; the two are never
  // shown together.
  PrinterCBox->setVisible(false);
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(printerCaption);
  printerRow->addWidget(PrinterLbl, 1);
  printerRow->addWidget(PrinterCBox, 1);

  auto* parameters = Named(new QGroupBox(this), "PrintParametersGroup");
  QuantityLbl = new QLabel(parameters);
  // No length limit here, because the highest quantity depends on the printer and is checked by
  // CheckEdits. The other number edits are cut to the digits of their highest value there: 4 for
  // 9999 copies, 3 for 999 labels per cut and for 100 columns, 5 for record number 10000.
  QuantityEdit = DigitsEdit(parameters, "QuantityEdit");
  CopiesLbl = new QLabel(parameters);
  CopiesEdit = DigitsEdit(parameters, "CopiesEdit", 4);
  CopiesInSetsBox = Named(new QCheckBox(parameters), "CopiesInSetsBox");
  auto* parametersLayout = new QGridLayout(parameters);
  parametersLayout->addWidget(QuantityLbl, 0, 0);
  parametersLayout->addWidget(QuantityEdit, 0, 1);
  parametersLayout->addWidget(CopiesLbl, 1, 0);
  parametersLayout->addWidget(CopiesEdit, 1, 1);
  parametersLayout->addWidget(CopiesInSetsBox, 2, 0, 1, 2);
  HeadHeatLbl = new QLabel(parameters);
  HeadHeatCBox = Named(new QComboBox(parameters), "HeadHeatCBox");
  DontSendHeadHeatBox = Named(new QCheckBox(parameters), "DontSendHeadHeatBox");
  PrintSpeedLbl = new QLabel(parameters);
  PrintSpeedCBox = Named(new QComboBox(parameters), "PrintSpeedCBox");
  SpeedUnitLbl = new QLabel(QStringLiteral("mm/s"), parameters);
  DontSendPrintSpeedBox = Named(new QCheckBox(parameters), "DontSendPrintSpeedBox");
  parametersLayout->addWidget(HeadHeatLbl, 3, 0);
  parametersLayout->addWidget(HeadHeatCBox, 3, 1);
  parametersLayout->addWidget(DontSendHeadHeatBox, 3, 2, 1, 2);
  parametersLayout->addWidget(PrintSpeedLbl, 4, 0);
  parametersLayout->addWidget(PrintSpeedCBox, 4, 1);
  parametersLayout->addWidget(SpeedUnitLbl, 4, 2);
  parametersLayout->addWidget(DontSendPrintSpeedBox, 4, 3);
  PrinterSetupBtn = Named(new QPushButton(parameters), "PrinterSetupBtn");
  parametersLayout->addWidget(PrinterSetupBtn, 5, 0, 1, 2);

  AfterPrintGroup = Named(new QGroupBox(this), "AfterPrintGroup");
  AfterPrintCBox = Named(new QComboBox(AfterPrintGroup), "AfterPrintCBox");
  AfterPrintOffsetLbl = new QLabel(AfterPrintGroup);
  AfterPrintOffsetEdit = Named(new TMillimetreSpin(AfterPrintGroup), "AfterPrintOffsetEdit");
  AfterPrintDontSendBox = Named(new QCheckBox(AfterPrintGroup), "AfterPrintDontSendBox");
  AfterJobRBtn = Named(new QRadioButton(AfterPrintGroup), "AfterJobRBtn");
  AfterLabelsRBtn = Named(new QRadioButton(AfterPrintGroup), "AfterLabelsRBtn");
  CutCountEdit = DigitsEdit(AfterPrintGroup, "CutCountEdit", 3);
  auto* afterPrintLayout = new QGridLayout(AfterPrintGroup);
  afterPrintLayout->addWidget(AfterPrintCBox, 0, 0, 1, 3);
  afterPrintLayout->addWidget(AfterPrintOffsetLbl, 1, 0);
  afterPrintLayout->addWidget(AfterPrintOffsetEdit, 1, 1);
  afterPrintLayout->addWidget(AfterPrintDontSendBox, 1, 2);
  afterPrintLayout->addWidget(AfterJobRBtn, 2, 0, 1, 3);
  afterPrintLayout->addWidget(AfterLabelsRBtn, 3, 0);
  afterPrintLayout->addWidget(CutCountEdit, 3, 1);
  DontSendAfterPrintBox = Named(new QCheckBox(this), "DontSendAfterPrintBox");

  PrintOutOffsetsGroup = Named(new QGroupBox(this), "PrintOutOffsetsGroup");
  VerticalOffsetLbl = new QLabel(PrintOutOffsetsGroup);
  VerticalOffsetEdit = Named(new TMillimetreSpin(PrintOutOffsetsGroup), "VerticalOffsetEdit");
  VerticalDontSendBox = Named(new QCheckBox(PrintOutOffsetsGroup), "VerticalDontSendBox");
  HorizontalOffsetLbl = new QLabel(PrintOutOffsetsGroup);
  HorizontalOffsetEdit = Named(new TMillimetreSpin(PrintOutOffsetsGroup), "HorizontalOffsetEdit");
  HorizontalDontSendBox = Named(new QCheckBox(PrintOutOffsetsGroup), "HorizontalDontSendBox");
  auto* offsetsLayout = new QGridLayout(PrintOutOffsetsGroup);
  offsetsLayout->addWidget(VerticalOffsetLbl, 0, 0);
  offsetsLayout->addWidget(VerticalOffsetEdit, 0, 1);
  offsetsLayout->addWidget(VerticalDontSendBox, 0, 2);
  offsetsLayout->addWidget(HorizontalOffsetLbl, 1, 0);
  offsetsLayout->addWidget(HorizontalOffsetEdit, 1, 1);
  offsetsLayout->addWidget(HorizontalDontSendBox, 1, 2);

  ColumnsGroup = Named(new QGroupBox(this), "ColumnsGroup");
  ColumnsLbl = new QLabel(ColumnsGroup);
  ColumnsEdit = DigitsEdit(ColumnsGroup, "ColumnsEdit", 3);
  ColumnGapLbl = new QLabel(ColumnsGroup);
  ColumnGapEdit = MillimetreEdit(ColumnsGroup, "ColumnGapEdit");
  ColumnYShiftLbl = new QLabel(ColumnsGroup);
  ColumnYShiftEdit = MillimetreEdit(ColumnsGroup, "ColumnYShiftEdit");
  auto* columnsLayout = new QGridLayout(ColumnsGroup);
  columnsLayout->addWidget(ColumnsLbl, 0, 0);
  columnsLayout->addWidget(ColumnsEdit, 0, 1);
  columnsLayout->addWidget(ColumnGapLbl, 1, 0);
  columnsLayout->addWidget(ColumnGapEdit, 1, 1);
  columnsLayout->addWidget(ColumnYShiftLbl, 2, 0);
  columnsLayout->addWidget(ColumnYShiftEdit, 2, 1);

  DirectionGroup = Named(new QGroupBox(this), "DirectionGroup");
  // The four directions exclude one another because they share this parent, and Qt makes radio
  // buttons of one parent exclusive. Moving one into another widget would break that. The two cut
  // options in AfterPrintGroup rely on the same rule.
  TopDownRBtn = Named(new QRadioButton(DirectionGroup), "TopDownRBtn");
  DownTopRBtn = Named(new QRadioButton(DirectionGroup), "DownTopRBtn");
  LeftRightRBtn = Named(new QRadioButton(DirectionGroup), "LeftRightRBtn");
  RightLeftRBtn = Named(new QRadioButton(DirectionGroup), "RightLeftRBtn");
  auto* directionLayout = new QVBoxLayout(DirectionGroup);
  for (QRadioButton* option : {TopDownRBtn, DownTopRBtn, LeftRightRBtn, RightLeftRBtn})
    directionLayout->addWidget(option);

  DatabaseGroup = Named(new QGroupBox(this), "DatabaseGroup");
  CurrentRecordRBtn = Named(new QRadioButton(DatabaseGroup), "CurrentRecordRBtn");
  AllRecordsRBtn = Named(new QRadioButton(DatabaseGroup), "AllRecordsRBtn");
  AllFromCurrentRBtn = Named(new QRadioButton(DatabaseGroup), "AllFromCurrentRBtn");
  RangeRBtn = Named(new QRadioButton(DatabaseGroup), "RangeRBtn");
  FromLbl = new QLabel(DatabaseGroup);
  FromEdit = DigitsEdit(DatabaseGroup, "FromEdit", 5);
  ToLbl = new QLabel(DatabaseGroup);
  ToEdit = DigitsEdit(DatabaseGroup, "ToEdit", 5);
  ChosenRecordsRBtn = Named(new QRadioButton(DatabaseGroup), "ChosenRecordsRBtn");
  FromCurrentRBtn = Named(new QRadioButton(DatabaseGroup), "FromCurrentRBtn");
  FromCurrentEdit = DigitsEdit(DatabaseGroup, "FromCurrentEdit", 5);
  PiecesLbl = new QLabel(DatabaseGroup);
  auto* ranges = new QButtonGroup(this);
  for (QRadioButton* option :
       {CurrentRecordRBtn, AllRecordsRBtn, AllFromCurrentRBtn, RangeRBtn, ChosenRecordsRBtn, FromCurrentRBtn})
    ranges->addButton(option);
  auto* databaseLayout = new QGridLayout(DatabaseGroup);
  databaseLayout->addWidget(CurrentRecordRBtn, 0, 0, 1, 5);
  databaseLayout->addWidget(AllRecordsRBtn, 1, 0, 1, 5);
  databaseLayout->addWidget(AllFromCurrentRBtn, 2, 0, 1, 5);
  databaseLayout->addWidget(RangeRBtn, 3, 0);
  databaseLayout->addWidget(FromLbl, 3, 1);
  databaseLayout->addWidget(FromEdit, 3, 2);
  databaseLayout->addWidget(ToLbl, 3, 3);
  databaseLayout->addWidget(ToEdit, 3, 4);
  databaseLayout->addWidget(ChosenRecordsRBtn, 4, 0, 1, 5);
  databaseLayout->addWidget(FromCurrentRBtn, 5, 0);
  databaseLayout->addWidget(FromCurrentEdit, 5, 2);
  databaseLayout->addWidget(PiecesLbl, 5, 3);

  QuantityAndCopiesGroup = Named(new QGroupBox(this), "QuantityAndCopiesGroup");
  QuantityFromDatabaseBox = Named(new QCheckBox(QuantityAndCopiesGroup), "QuantityFromDatabaseBox");
  QuantityFieldLbl = Named(new QLabel(QuantityAndCopiesGroup), "QuantityFieldLbl");
  QuantityFieldBtn = Named(new QPushButton(QuantityAndCopiesGroup), "QuantityFieldBtn");
  CopiesFromDatabaseBox = Named(new QCheckBox(QuantityAndCopiesGroup), "CopiesFromDatabaseBox");
  CopiesFieldLbl = Named(new QLabel(QuantityAndCopiesGroup), "CopiesFieldLbl");
  CopiesFieldBtn = Named(new QPushButton(QuantityAndCopiesGroup), "CopiesFieldBtn");
  auto* fieldsLayout = new QGridLayout(QuantityAndCopiesGroup);
  fieldsLayout->addWidget(QuantityFromDatabaseBox, 0, 0);
  fieldsLayout->addWidget(QuantityFieldLbl, 0, 1);
  fieldsLayout->addWidget(QuantityFieldBtn, 0, 2);
  fieldsLayout->addWidget(CopiesFromDatabaseBox, 1, 0);
  fieldsLayout->addWidget(CopiesFieldLbl, 1, 1);
  fieldsLayout->addWidget(CopiesFieldBtn, 1, 2);

  AdvancedBox = Named(new QCheckBox(this), "AdvancedBox");
  AdvancedGroup = Named(new QGroupBox(this), "AdvancedGroup");
  SendBitmapsBox = Named(new QCheckBox(AdvancedGroup), "SendBitmapsBox");
  SendConstantBitmapsBox = Named(new QCheckBox(AdvancedGroup), "SendConstantBitmapsBox");
  DontClearMemoryBox = Named(new QCheckBox(AdvancedGroup), "DontClearMemoryBox");
  PrintToFlashBox = Named(new QCheckBox(AdvancedGroup), "PrintToFlashBox");
  EmptyLabelAfterPrintBox = Named(new QCheckBox(AdvancedGroup), "EmptyLabelAfterPrintBox");
  WaitForPeelOffBox = Named(new QCheckBox(AdvancedGroup), "WaitForPeelOffBox");
  SaveToGraphicsBox = Named(new QCheckBox(AdvancedGroup), "SaveToGraphicsBox");
  FilenameBtn = Named(new QPushButton(AdvancedGroup), "FilenameBtn");
  PrintToFileBox = Named(new QCheckBox(AdvancedGroup), "PrintToFileBox");
  SendAndDontPrintBox = Named(new QCheckBox(AdvancedGroup), "SendAndDontPrintBox");
  ClearMemoryBtn = Named(new QPushButton(AdvancedGroup), "ClearMemoryBtn");
  auto* advancedLayout = new QGridLayout(AdvancedGroup);
  // SaveToGraphicsBox and FilenameBtn share a row, so the counter moves on after the second of
  // them.
  int row = 0;
  for (QCheckBox* box : {SendBitmapsBox, SendConstantBitmapsBox, DontClearMemoryBox, PrintToFlashBox,
                         EmptyLabelAfterPrintBox, WaitForPeelOffBox})
    advancedLayout->addWidget(box, row++, 0, 1, 2);
  advancedLayout->addWidget(SaveToGraphicsBox, row, 0);
  advancedLayout->addWidget(FilenameBtn, row++, 1);
  advancedLayout->addWidget(PrintToFileBox, row++, 0, 1, 2);
  advancedLayout->addWidget(SendAndDontPrintBox, row++, 0, 1, 2);
  advancedLayout->addWidget(ClearMemoryBtn, row++, 0);

  BackBtn = Named(new QPushButton(this), "BackBtn");
  SaveSettingsBtn = Named(new QPushButton(this), "SaveSettingsBtn");
  PrintBtn = Named(new QPushButton(this), "PrintBtn");
  PrintBtn->setDefault(true);
  CancelBtn = Named(new QPushButton(this), "CancelBtn");

  auto* left = new QVBoxLayout;
  left->addWidget(parameters);
  left->addWidget(ColumnsGroup);
  left->addWidget(AfterPrintGroup);
  left->addWidget(DontSendAfterPrintBox);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(DirectionGroup);
  right->addWidget(PrintOutOffsetsGroup);
  right->addWidget(DatabaseGroup);
  right->addWidget(QuantityAndCopiesGroup);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BackBtn);
  buttons->addWidget(SaveSettingsBtn);
  buttons->addStretch();
  buttons->addWidget(PrintBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(printerRow);
  layout->addLayout(columns);
  layout->addWidget(AdvancedBox);
  layout->addWidget(AdvancedGroup);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  for (QRadioButton* option :
       {CurrentRecordRBtn, AllRecordsRBtn, AllFromCurrentRBtn, RangeRBtn, ChosenRecordsRBtn, FromCurrentRBtn})
    connect(option, &QRadioButton::toggled, this, [this] { EnableControls(); });
  for (QCheckBox* box : {QuantityFromDatabaseBox, CopiesFromDatabaseBox})
    connect(box, &QCheckBox::toggled, this, [this] { EnableControls(); });
  connect(AdvancedBox, &QCheckBox::toggled, AdvancedGroup, &QWidget::setVisible);
  // A print goes either to graphics files or to a file.
  connect(SaveToGraphicsBox, &QCheckBox::toggled, this, [this](bool on) {
    // Unchecking the other box sends its toggled signal with false, and that handler then does
    // nothing to this box, so the two cannot call each other in a loop.
    if (on) PrintToFileBox->setChecked(false);
    EnableControls();
  });
  connect(PrintToFileBox, &QCheckBox::toggled, this, [this](bool on) {
    // This needs no call of EnableControls: when SaveToGraphicsBox really changes, its own handler
    // makes it and FilenameBtn follows.
    if (on) SaveToGraphicsBox->setChecked(false);
  });
  connect(FilenameBtn, &QPushButton::clicked, this, [this] {
    // The question works on copies, so a cancelled window leaves the former answer. The result
    // goes straight into Values, because no control of the dialog holds it for ReadBack to
    // collect.
    TGraphicsFilename kind = Values.GraphicsFilename;
    QString field = Values.GraphicsFieldName;
    if (ChooseGraphicsName && ChooseGraphicsName(kind, field)) {
      Values.GraphicsFilename = kind;
      Values.GraphicsFieldName = field;
    }
  });
  // The label beside the button is where the chosen field is kept: it is offered as the current
  // choice, takes the new name, and ReadBack stores its text. Nothing happens without a window, an
  // open table or a ChooseField function.
  const auto fieldChoice = [this](QLabel* caption) {
    if (!FWindow || !TableOpen() || !ChooseField) return;
    TLabelDataSet* table = FWindow->ThermalLabel().Database().Table();
    if (!table) return;
    if (const auto chosen = ChooseField(table->FieldNames(), caption->text())) caption->setText(*chosen);
  };
  connect(QuantityFieldBtn, &QPushButton::clicked, this, [this, fieldChoice] { fieldChoice(QuantityFieldLbl); });
  connect(CopiesFieldBtn, &QPushButton::clicked, this, [this, fieldChoice] { fieldChoice(CopiesFieldLbl); });
  connect(ClearMemoryBtn, &QPushButton::clicked, this, [this] { ClearMemoryClick(); });
  connect(PrinterSetupBtn, &QPushButton::clicked, this, [this] { PrinterSetupClick(); });
  connect(PrinterCBox, &QComboBox::currentIndexChanged, this, [this](int index) { PrinterChosen(index); });
  connect(AfterPrintCBox, &QComboBox::currentIndexChanged, this, [this] { AfterPrintChanged(); });
  for (QCheckBox* box : {VerticalDontSendBox, HorizontalDontSendBox})
    connect(box, &QCheckBox::toggled, this, [this] { EnableOffsetEdits(); });
  // Any change to the after-print settings counts as a change of the add-on's offset.
  connect(AfterPrintDontSendBox, &QCheckBox::toggled, this, [this] {
    EnableOffsetEdits();
    AddOnsChanged();
  });
  // One connection is enough for both cut options, since AfterJobRBtn toggles whichever of the two
  // is chosen.
  connect(AfterJobRBtn, &QRadioButton::toggled, this, [this] {
    EnableOffsetEdits();
    AddOnsChanged();
  });
  // valueChanged is also sent when the program sets the value, so this connection depends on
  // FFormShowDefault being up during loading. The textEdited signal of CutCountEdit below comes
  // from the user's typing and not from setText.
  connect(AfterPrintOffsetEdit, &QDoubleSpinBox::valueChanged, this, [this] { AddOnsChanged(); });
  connect(CutCountEdit, &QLineEdit::textEdited, this, [this] { AddOnsChanged(); });
  // The limits of an offset follow the printer; they apply once the user enters the edit.
  for (QDoubleSpinBox* edit : {VerticalOffsetEdit, HorizontalOffsetEdit, AfterPrintOffsetEdit}) {
    // Both the spin box and the line edit inside it are watched, as the focus event may reach
    // either; eventFilter accepts both.
    edit->installEventFilter(this);
    for (QLineEdit* line : edit->findChildren<QLineEdit*>()) line->installEventFilter(this);
  }
  connect(SaveSettingsBtn, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(BackBtn, &QPushButton::clicked, this, [this] { done(pwBack); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { done(pwOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(pwCancel); });

  // Default action behind the printer list. It switches the label's printer at once, not when
  // Print is pressed, and then refills the values, because options, offsets and resolution now
  // come from the new printer. FillPrinterValues must follow the change, or it would copy the old
  // printer's data. An index outside the defined printers, or an empty entry, changes nothing.
  SwitchPrinter = [this](const TPrinterChoice& choice, TPrintDialogValues& values) {
    if (!FWindow) return;
    TThermalLabel& label = FWindow->ThermalLabel();
    TPrinterInfoList& printers = label.DefinedPrinters();
    if (choice.Index < 0 || choice.Index >= static_cast<int>(printers.size()) || !printers[choice.Index]) return;
    FWindow->ThermalPrinterChange(*printers[choice.Index], values.PrinterShift);
    FillPrinterValues(values, label);
  };
  ChooseGraphicsName = [this](TGraphicsFilename& kind, QString& field) {
    return ChooseGraphicsOutputName(this, FWindow, kind, field);
  };
  ChooseField = [this](const QStringList& fields, const QString& current) {
    return AskDatabaseField(this, fields, current);
  };
  QuantityEdit->setText(QStringLiteral("1"));
  FromEdit->setText(QStringLiteral("1"));
  ToEdit->setText(QStringLiteral("1"));
  // Must agree with AdvancedBox, which starts unchecked: toggled is sent on a change only, so a
  // group left visible here would stay visible until the box had been switched on and off.
  AdvancedGroup->setVisible(false);
  FinishCreate();
}

// Holds texts and nothing else, so it can run without touching what the user entered. Two widgets
// have no field of their own and are found by object name; a name that does not match would mean
// calling a method on null.
void TPrintDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strPrint"));
  findChild<QGroupBox*>(QStringLiteral("PrintParametersGroup"))->setTitle(GroupCaption("strPrintParameters"));
  // The wording depends on whether a kit is printed, which is read from Values. showEvent sets it
  // again for the values in force at that moment.
  SetQuantityDescription(Values.KitQuantity);
  CopiesLbl->setText(Caption("strCopies"));
  CopiesInSetsBox->setText(GetLangText("strCopiesInSets"));
  HeadHeatLbl->setText(Caption("strHeadHeat"));
  PrintSpeedLbl->setText(Caption("strPrintSpeed"));
  DontSendHeadHeatBox->setText(GetLangText("strDontSend"));
  DontSendPrintSpeedBox->setText(GetLangText("strDontSend"));
  findChild<QLabel*>(QStringLiteral("PrinterCaptionLbl"))->setText(Caption("strPrinter"));
  PrinterSetupBtn->setText(GetLangText("strPrinterSetup"));
  AfterPrintGroup->setTitle(GroupCaption("strAfterPrint"));
  AfterPrintOffsetLbl->setText(GetLangText("strOffset") + QStringLiteral(" (mm):"));
  AfterPrintDontSendBox->setText(GetLangText("strDontSend"));
  AfterJobRBtn->setText(GetLangText("strAfterJob"));
  AfterLabelsRBtn->setText(GetLangText("strAfterLabels"));
  DontSendAfterPrintBox->setText(GetLangText("strDontSend"));
  PrintOutOffsetsGroup->setTitle(GroupCaption("strPrintoutOffsets"));
  VerticalOffsetLbl->setText(GetLangText("strVertical") + QStringLiteral(" (mm):"));
  HorizontalOffsetLbl->setText(GetLangText("strHorizontal") + QStringLiteral(" (mm):"));
  VerticalDontSendBox->setText(GetLangText("strDontSend"));
  HorizontalDontSendBox->setText(GetLangText("strDontSend"));
  ColumnsGroup->setTitle(GroupCaption("strColumns"));
  ColumnsLbl->setText(Caption("strNumberOfColumns"));
  ColumnGapLbl->setText(GetLangText("strDistanceBetweenColumns") + QStringLiteral(" (mm):"));
  ColumnYShiftLbl->setText(GetLangText("strVerticalMove") + QStringLiteral(" (mm):"));
  DirectionGroup->setTitle(GroupCaption("strPrintOrientation"));
  TopDownRBtn->setText(GetLangText("strTopDown"));
  DownTopRBtn->setText(GetLangText("strDownTop"));
  LeftRightRBtn->setText(GetLangText("strLeftRight"));
  RightLeftRBtn->setText(GetLangText("strRightLeft"));
  DatabaseGroup->setTitle(GroupCaption("strPrint"));
  CurrentRecordRBtn->setText(GetLangText("strCurrentRecord"));
  AllRecordsRBtn->setText(GetLangText("strAllRecords"));
  AllFromCurrentRBtn->setText(GetLangText("strAllFromCurrent"));
  RangeRBtn->setText(GetLangText("strRange"));
  FromLbl->setText(Caption("strFrom"));
  ToLbl->setText(Caption("strTo"));
  ChosenRecordsRBtn->setText(GetLangText("strChosenRecords"));
  FromCurrentRBtn->setText(GetLangText("strFromCurrent"));
  PiecesLbl->setText(GetLangText("strPieces"));
  QuantityAndCopiesGroup->setTitle(GroupCaption("strQuantityAndCopies"));
  QuantityFromDatabaseBox->setText(GetLangText("strQuantityFromDatabase"));
  CopiesFromDatabaseBox->setText(GetLangText("strLabelCopiesFromDatabase"));
  QuantityFieldBtn->setText(GetLangText("strChange"));
  CopiesFieldBtn->setText(GetLangText("strChange"));
  AdvancedBox->setText(GetLangText("strAdvancedPrintParams"));
  AdvancedGroup->setTitle(GroupCaption("strAdvancedPrintParams"));
  SendBitmapsBox->setText(GetLangText("strSendBitmaps"));
  SendConstantBitmapsBox->setText(GetLangText("strSendConstantBitmaps"));
  DontClearMemoryBox->setText(GetLangText("strDontClearPrinterMemory"));
  PrintToFlashBox->setText(GetLangText("strPrintToFlash"));
  EmptyLabelAfterPrintBox->setText(GetLangText("strEmptyLabelAfterPrint"));
  WaitForPeelOffBox->setText(GetLangText("strWaitForPeelOff"));
  SaveToGraphicsBox->setText(GetLangText("strSaveToGraphics"));
  FilenameBtn->setText(GetLangText("strFilename"));
  PrintToFileBox->setText(GetLangText("strPrintToFile"));
  SendAndDontPrintBox->setText(GetLangText("strSendAndDontPrint"));
  ClearMemoryBtn->setText(GetLangText("strClearMemory"));
  BackBtn->setText(GetLangText("strBack"));
  SaveSettingsBtn->setText(GetLangText("strSaveSettings"));
  PrintBtn->setText(GetLangText("strPrint"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TPrintDlg::SetQuantityDescription(bool kitPrint) {
  QuantityLbl->setText(Caption(kitPrint ? "strKitQuantity" : "strLabelsQuantity"));
}

// Loads everything while FFormShowDefault is up, so the signals of the load leave
// FFormAddOnsChanged at false. EnableControls follows LoadControls and ShowRanges because it works
// from the boxes they set, and the focus comes after it because a disabled quantity cannot take
// it.
void TPrintDlg::showEvent(QShowEvent* event) {
  FFormShowDefault = true;
  FFormAddOnsChanged = false;
  // The bits collect the add-ons changed during one print command. After Back, FirstShow is false,
  // so changes made before Back are still known when the dialog appears again.
  if (Values.FirstShow) Values.ChangedAddOns = 0;
  Values.ColorIndex = AllColours;
  // The dialog is made for each show: the values hold what a Back kept of the user's edits.
  LoadControls();
  ShowRanges();
  SetQuantityDescription(Values.KitQuantity);
  BackBtn->setVisible(Values.BackVisible);
  // The record ranges and database fields only with the label's table open; the fixed-size
  // layout fits the window to what is shown, here and whenever the advanced box is toggled.
  DatabaseGroup->setVisible(TableOpen());
  QuantityAndCopiesGroup->setVisible(TableOpen());
  EnableControls();
  PrintBtn->setDefault(true);
  // The quantity is disabled when it comes from a database field; the focus then goes to the Print
  // button, so Enter prints straight away.
  if (QuantityEdit->isEnabled()) {
    QuantityEdit->setFocus();
    QuantityEdit->selectAll();
  } else {
    PrintBtn->setFocus();
  }
  FFormShowDefault = false;
  TLocalizedForm::showEvent(event);
}

// Puts the values into the controls, apart from the record ranges and database fields, which
// ShowRanges handles. LoadPrinterControls has to run before the stored heat and speed are
// selected, since it fills the two lists they are searched in.
void TPrintDlg::LoadControls() {
  const TPrintDialogValues& v = Values;
  // The constant graphics go with the first print of a command only.
  SendConstantBitmapsBox->setChecked(!v.FirstShow && v.SendConstantBitmaps);
  SendBitmapsBox->setChecked(v.SendBitmaps);
  QuantityEdit->setText(QString::number(v.Quantity < 1 ? 1 : v.Quantity));
  CopiesEdit->setText(QString::number(v.Copies));
  CopiesInSetsBox->setChecked(v.CopiesInSets);
  ColumnsEdit->setText(QString::number(v.Columns < 1 ? 1 : v.Columns));
  ColumnGapEdit->setText(Millimetres(v.ColumnGap));
  ColumnYShiftEdit->setText(Millimetres(v.ColumnYShift));
  switch (v.PrintDirection) {
    case pdTopDown:
      TopDownRBtn->setChecked(true);
      break;
    case pdLeftRight:
      LeftRightRBtn->setChecked(true);
      break;
    case pdDownTop:
      DownTopRBtn->setChecked(true);
      break;
    case pdRightLeft:
      RightLeftRBtn->setChecked(true);
      break;
    default:
      break;
  }
  DontClearMemoryBox->setChecked(v.DontClearPrinterMemory);
  PrintToFlashBox->setChecked(v.ToFlash);
  EmptyLabelAfterPrintBox->setChecked(v.EmptyLabelAfterPrint);
  WaitForPeelOffBox->setChecked(v.WaitForPeelOff);
  WaitForPeelOffBox->setEnabled(v.WaitForPeelOffEnabled);
  SaveToGraphicsBox->setChecked(v.SaveToGraphics);
  // With both settings stored, the graphics win. Without the second condition, checking this box
  // would run its handler and uncheck SaveToGraphicsBox again.
  PrintToFileBox->setChecked(v.PrintToFile && !v.SaveToGraphics);
  AdvancedBox->setChecked(v.AdvancedShown);
  DontSendAfterPrintBox->setChecked(v.DontSendAfterPrintSettings);
  // The horizontal offset is loaded here and not in LoadPrinterControls, because it does not come
  // from the printer: a switch to another one leaves what the user typed. The wide range comes
  // first for the reason given at ShowOffset.
  HorizontalOffsetEdit->setRange(-kNoLimit, kNoLimit);
  HorizontalOffsetEdit->setValue(v.ColumnOffset.Value / 10.0);
  HorizontalDontSendBox->setChecked(v.ColumnOffset.DontSend);
  LoadPrinterControls();
  if (!DriverModels.Contains(v.Printer)) {
    const int heat = HeadHeatCBox->findData(v.HeadHeat);
    // A heat the model does not offer falls back to the middle of the list.
    HeadHeatCBox->setCurrentIndex(heat >= 0 ? heat : HeadHeatCBox->count() / 2);
    const int speed = PrintSpeedCBox->findData(static_cast<int>(v.PrintSpeed));
    // A speed the model does not offer falls back to the second entry, to the first if there is
    // just one, and to no selection (-1) if the list is empty.
    PrintSpeedCBox->setCurrentIndex(speed >= 0 ? speed : std::min(1, PrintSpeedCBox->count() - 1));
  }
  DontSendHeadHeatBox->setChecked(v.DontSendHeadHeat);
  DontSendPrintSpeedBox->setChecked(v.DontSendPrintSpeed);
  SendAndDontPrintBox->setChecked(v.SendAndDontPrint);
  EnableOffsetEdits();
}

// Shows what depends on the printer; used on loading and again after another printer was picked.
// The former state of FFormShowDefault is put back at the end and not simply cleared, as showEvent
// has it raised around this call and still has work to do under it.
void TPrintDlg::LoadPrinterControls() {
  const bool showDefault = FFormShowDefault;
  FFormShowDefault = true;
  TPrintDialogValues& v = Values;
  // The printer: a caption, or the list of defined printers to pick from.
  const bool list = v.ChoosePrinter && !v.PrinterChoices.isEmpty();
  PrinterLbl->setText(v.PrinterCaption);
  PrinterLbl->setVisible(!list);
  PrinterCBox->setVisible(list);
  if (list) {
    // Filling an empty combo box selects its first item and sends currentIndexChanged. Unblocked,
    // that would reach PrinterChosen and switch the label to the first printer of the list just by
    // opening the dialog.
    const QSignalBlocker quiet(PrinterCBox);
    PrinterCBox->clear();
    for (const TPrinterChoice& choice : v.PrinterChoices) PrinterCBox->addItem(choice.Text);
    PrinterCBox->setCurrentIndex(v.ChosenPrinter);
  }
  // A driver printer shows no heat, speed or after-print settings; it gets the setup button
  // instead, which tells where those settings live.
  const bool driver = DriverModels.Contains(v.Printer);
  FillHeatAndSpeed();
  const bool heatShown = !driver && !EpsonModels.Contains(v.Printer);
  HeadHeatLbl->setVisible(heatShown);
  HeadHeatCBox->setVisible(heatShown);
  DontSendHeadHeatBox->setVisible(heatShown);
  for (QWidget* control :
       std::initializer_list<QWidget*>{PrintSpeedLbl, PrintSpeedCBox, SpeedUnitLbl, DontSendPrintSpeedBox})
    control->setVisible(!driver);
  SendAndDontPrintBox->setVisible(TecModels.Contains(v.Printer));
  ClearMemoryBtn->setVisible(!driver && !AveryEltronModels.Contains(v.Printer));
  PrinterSetupBtn->setVisible(driver);
  AfterPrintGroup->setVisible(!driver);
  DontSendAfterPrintBox->setVisible(!driver);
  const bool mayChange = MayChangePrintSettings();
  for (QWidget* control : std::initializer_list<QWidget*>{PrinterCBox, CopiesEdit, ColumnsEdit, ColumnGapEdit,
                                                          ColumnYShiftEdit, SendBitmapsBox, HeadHeatCBox,
                                                          DontSendHeadHeatBox, PrintSpeedCBox, DontSendPrintSpeedBox})
    control->setEnabled(mayChange);

  // The offsets the printer starts from, and its after-print add-ons.
  ShowOffset(VerticalOffsetEdit, v.PrintOutOffset.Value);
  VerticalDontSendBox->setChecked(v.PrintOutOffset.DontSend);
  {
    // Blocked for the same reason: the first added option would run AfterPrintChanged and
    // overwrite Values.ActiveAddOn before it is looked up below. The one call after this block
    // does the work once, with the right selection.
    const QSignalBlocker quiet(AfterPrintCBox);
    AfterPrintCBox->clear();
    for (const QString& option : v.AfterPrintOptions) AfterPrintCBox->addItem(option, AddOnOfOption(option));
    int selected = AfterPrintCBox->findData(static_cast<int>(v.ActiveAddOn));
    // An add-on this printer does not offer becomes "nothing". If that is missing from the options
    // too, the selection stays empty and AfterPrintChanged takes addNone.
    if (selected < 0) selected = AfterPrintCBox->findData(static_cast<int>(addNone));
    AfterPrintCBox->setCurrentIndex(selected);
  }
  AfterPrintChanged();
  FFormShowDefault = showDefault;
}

// Answers the user's pick in the printer list. An empty selection or the printer already chosen is
// ignored, so the label's printer is not changed needlessly. The controls are reloaded after an
// error as well, so they show what the values hold at that point.
void TPrintDlg::PrinterChosen(int index) {
  if (index < 0 || index >= Values.PrinterChoices.size() || index == Values.ChosenPrinter) return;
  Values.ChosenPrinter = index;
  try {
    if (SwitchPrinter) SwitchPrinter(Values.PrinterChoices[index], Values);
  } catch (...) {
    FDialogs.ShowCurrentError(this);
  }
  LoadPrinterControls();
  EnableOffsetEdits();
}

// Decides both whether the count is seen and whether it is enabled. A hidden count is thus
// disabled too, so CheckEdits does not complain about it and ReadBack leaves the stored number.
bool TPrintDlg::CutCountShown() const {
  return Values.ActiveAddOn == addCutter && !DriverModels.Contains(Values.Printer) &&
         !AveryEltronModels.Contains(Values.Printer);
}

// Takes over the chosen add-on and shows its offset and cut settings. Values.ActiveAddOn has to be
// set first, because CutCountShown and ActiveOffset both go by it.
void TPrintDlg::AfterPrintChanged() {
  const TAddOns addOn =
      AfterPrintCBox->currentIndex() >= 0 ? static_cast<TAddOns>(AfterPrintCBox->currentData().toInt()) : addNone;
  const bool showDefault = FFormShowDefault;
  FFormShowDefault = true;  // what follows shows the choice, it is no change of its own
  Values.ActiveAddOn = addOn;
  // Nothing and the rewinder stop the media where the printer does: no offset to edit.
  const bool withOffset = addOn == addCutter || addOn == addPeeler || addOn == addTear || addOn == addApplicator;
  const bool cutter = addOn == addCutter;
  AfterJobRBtn->setVisible(cutter);
  AfterLabelsRBtn->setVisible(cutter);
  CutCountEdit->setVisible(CutCountShown());
  if (cutter) {
    (Values.WhenToCut == cutAfterJob ? AfterJobRBtn : AfterLabelsRBtn)->setChecked(true);
    CutCountEdit->setText(QString::number(Values.CutNumber));
  }
  // Set before EnableOffsetEdits runs, which reads this box's enabled state to decide whether the
  // offset can be edited.
  AfterPrintDontSendBox->setEnabled(withOffset);
  const TOffsetSetting& offset = Values.ActiveOffset();
  ShowOffset(AfterPrintOffsetEdit, offset.Value);
  AfterPrintDontSendBox->setChecked(offset.DontSend);
  EnableOffsetEdits();
  FFormShowDefault = showDefault;
  // Called after the flag is back to its former state. If the user picked the add-on, the flag is
  // down and the choice counts as a change; if LoadPrinterControls called, it is still up and
  // nothing is recorded.
  AddOnsChanged();
}

// Works out each state from the boxes alone, so it can be called at any time and in any order. An
// offset that is not sent cannot be edited, but its value stays and is still read back.
void TPrintDlg::EnableOffsetEdits() {
  VerticalOffsetEdit->setEnabled(!VerticalDontSendBox->isChecked());
  HorizontalOffsetEdit->setEnabled(!HorizontalDontSendBox->isChecked());
  AfterPrintOffsetEdit->setEnabled(AfterPrintDontSendBox->isEnabled() && !AfterPrintDontSendBox->isChecked());
  // A cut after the job needs no count.
  CutCountEdit->setEnabled(CutCountShown() && AfterLabelsRBtn->isChecked());
}

// Records just that something changed. Which add-on it belongs to is settled in ReadBack, by the
// one active then.
void TPrintDlg::AddOnsChanged() {
  if (!FFormShowDefault) FFormAddOnsChanged = true;
}

// Sets the printer's limits when an offset edit gets the focus. The spin box clamps its value at
// once: an offset of 30.0 on a printer limited to 25.4 becomes 25.4 as the user enters the edit,
// while an edit never entered keeps its 30.0. The event is passed on in every case, as the edit
// needs it to take the focus.
bool TPrintDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (const auto& [edit, kind] : {std::pair{VerticalOffsetEdit, TOffsetEdit::Vertical},
                                     std::pair{HorizontalOffsetEdit, TOffsetEdit::Horizontal},
                                     std::pair{AfterPrintOffsetEdit, TOffsetEdit::AfterPrint}}) {
      // The second test matches the line edit inside the spin box, whose parent is the spin box.
      if (watched != edit && watched->parent() != edit) continue;
      const TOffsetLimits limits = OffsetLimits(Values.Printer, kind);
      edit->setRange(limits.Low, limits.High);
    }
  }
  return TLocalizedForm::eventFilter(watched, event);
}

void TPrintDlg::PrinterSetupClick() {
  // A system printer takes its page from the label and everything else from its queue: show
  // where the job goes and where its settings live.
  TThermalPrinter* printer = FWindow ? FWindow->ThPrinter() : nullptr;
  const QString name = printer ? printer->PrinterName() : Values.PrinterCaption;
  FDialogs.MessageBox(
      this, {GetLangText("strPrinterSetup"), name + QStringLiteral("\n\n") + GetLangText("strSystemPrinterSetupNote"),
             TMsgIcon::Information, mbOK, mrOk});
}

// Refills both lists for the model and resolution in Values and tries to keep what was selected.
// The old texts must be read before clear() drops them. A model without an entry in the printer
// table leaves both lists empty, and ReadBack then keeps the stored heat and speed.
void TPrintDlg::FillHeatAndSpeed() {
  const QString heatText = HeadHeatCBox->currentText();
  const QString speedText = PrintSpeedCBox->currentText();
  HeadHeatCBox->clear();
  PrintSpeedCBox->clear();
  const TThPrinterInfo* info = GetPrinterModelInfo(Values.Printer);
  if (!info) return;
  // One model starts at 0, so a list position and a heat can differ. The number is therefore
  // stored as the item's data, and LoadControls and ReadBack go by that data and not by the index.
  for (int heat = Values.Printer == pmCLP9301 ? 0 : 1; heat <= info->TempRange; ++heat)
    HeadHeatCBox->addItem(QString::number(heat), heat);
  if (!info->DPIandSpeedsList.empty()) {
    // The speeds depend on the resolution. The first entry serves when the printer's DPI is not
    // known or not listed.
    const TPrnDPIandSpeedList* option = &info->DPIandSpeedsList.front();
    for (const TPrnDPIandSpeedList& candidate : info->DPIandSpeedsList)
      if (Values.PrinterDPI > 0 && candidate.DPIValue == Values.PrinterDPI) option = &candidate;
    for (const TPrintSpeed speed : option->PrintSpeeds)
      PrintSpeedCBox->addItem(ShownSpeedText(static_cast<int>(speed)), static_cast<int>(speed));
  }
  const auto reselect = [](QComboBox* list, const QString& text) {
    const int kept = list->findText(text);
    // If the old text is gone, the middle of the list is taken. With heats 1 to 15 there are 15
    // entries, 15 / 2 gives index 7, and that is heat 8.
    list->setCurrentIndex(kept >= 0 ? kept : list->count() / 2);
  };
  reselect(HeadHeatCBox, heatText);
  reselect(PrintSpeedCBox, speedText);
}

// Runs even when no table is open and the group is hidden. ReadBack reads these controls in any
// case, so leaving them unset would replace the stored range and field names with whatever the
// controls held.
void TPrintDlg::ShowRanges() {
  const TPrintDialogValues& v = Values;
  switch (v.RecordsRange) {
    case rrAll:
      AllRecordsRBtn->setChecked(true);
      break;
    case rrFromCurrentAll:
      AllFromCurrentRBtn->setChecked(true);
      break;
    case rrRange:
      RangeRBtn->setChecked(true);
      break;
    case rrChosen:
      ChosenRecordsRBtn->setChecked(true);
      break;
    case rrFromCurrentQty:
      FromCurrentRBtn->setChecked(true);
      break;
    default:
      CurrentRecordRBtn->setChecked(true);
      break;
  }
  FromEdit->setText(QString::number(v.RangeFrom));
  ToEdit->setText(QString::number(v.RangeTo));
  FromCurrentEdit->setText(QString::number(v.FromCurrentQuantity));
  QuantityFromDatabaseBox->setChecked(v.QuantityFromDatabase);
  CopiesFromDatabaseBox->setChecked(v.LabelCopiesFromDatabase);
  QuantityFieldLbl->setText(v.QuantityField);
  CopiesFieldLbl->setText(v.LabelCopiesField);
}

// Works from the current state of the boxes, so it does not matter that choosing another range
// calls it twice, once for the button going off and once for the one going on. The enabled state
// has a second use: CheckEdits skips a disabled edit.
void TPrintDlg::EnableControls() {
  FromEdit->setEnabled(RangeRBtn->isChecked());
  ToEdit->setEnabled(RangeRBtn->isChecked());
  FromCurrentEdit->setEnabled(FromCurrentRBtn->isChecked());
  QuantityFieldLbl->setEnabled(QuantityFromDatabaseBox->isChecked());
  QuantityFieldBtn->setEnabled(QuantityFromDatabaseBox->isChecked());
  CopiesFieldLbl->setEnabled(CopiesFromDatabaseBox->isChecked());
  CopiesFieldBtn->setEnabled(CopiesFromDatabaseBox->isChecked());
  // A number read from the record needs no edit.
  QuantityEdit->setEnabled(!(TableOpen() && QuantityFromDatabaseBox->isChecked()));
  CopiesEdit->setEnabled(MayChangePrintSettings() && !(TableOpen() && CopiesFromDatabaseBox->isChecked()));
  FilenameBtn->setEnabled(SaveToGraphicsBox->isChecked());
}

// Checks the edits in turn; the first one that fails raises an error, which done and
// SaveSettingsClick catch and show. A disabled edit is skipped, so an unused range or a number
// taken from the database cannot stop a print.
void TPrintDlg::CheckEdits() {
  const auto checkInt = [](QLineEdit* edit, const char* key, int low, int high) {
    if (edit->isEnabled()) CheckIntEdit(edit->text(), GetLangText(key), edit, low, high);
  };
  const auto checkFloat = [](QLineEdit* edit, const char* key, double low, double high) {
    if (edit->isEnabled()) CheckFloatEdit(edit->text(), GetLangText(key), edit, low, high);
  };
  // The upper limit may have changed since the number was typed, because the user can pick another
  // printer in this dialog.
  checkInt(QuantityEdit, "strLabelsQuantity", 1, MaxQuantity());
  checkInt(CopiesEdit, "strCopies", 1, 9999);
  checkInt(ColumnsEdit, "strNumberOfColumns", 1, 100);
  checkFloat(ColumnGapEdit, "strDistanceBetweenColumns", 0, 1000);
  checkFloat(ColumnYShiftEdit, "strVerticalMove", 0, 1000);
  checkInt(CutCountEdit, "strCutting", 1, 999);
  // Needed besides the enabled test: without a table the group is hidden, but its edits may still
  // be enabled, and an error would point at an edit nobody can see.
  if (TableOpen()) {
    checkInt(FromEdit, "strRange", 1, 10000);
    checkInt(ToEdit, "strRange", 1, 10000);
    checkInt(FromCurrentEdit, "strFromCurrent", 1, 10000);
  }
}

// Asks for the file of a print to a file. True means the print may go on, which includes the case
// that no file is wanted; false sends the user back to the open dialog. The name is kept in Values
// together with the label it was chosen for.
bool TPrintDlg::ChoosePrintToFile() {
  if (!PrintToFileBox->isChecked() || Values.Printer == pmSatoCX200) return true;
  TFileDialogRequest request;
  request.Caption = GetLangText("strPrintToFile");
  request.Filters = {GetLangText("strPrintoutFiles") + QStringLiteral(" (*.prn)"),
                     GetLangText("strAllFiles") + QStringLiteral(" (*)")};
  request.DefaultSuffix = QStringLiteral("prn");
  const TMyIniFile* ini = FWindow ? FWindow->IniFile() : nullptr;
  // The folder of the last file comes first, then the one from the ini file. If "/jobs/a.prn" was
  // chosen for label "a", a print of "a" proposes the same file again, while label "b" gets
  // "/jobs/b.prn".
  request.Folder = Values.PrintToFileName.isEmpty()
                       ? (ini ? ini->ReadString("Settings", "PrintToFileDefaultDir", QString()) : QString())
                       : QFileInfo(Values.PrintToFileName).absolutePath();
  // The file chosen for this label before; another label proposes its own name in that folder.
  if (!Values.PrintToFileName.isEmpty() && Values.PrintToFileLabel == Values.LabelName)
    request.FileName = Values.PrintToFileName;
  else if (!Values.LabelName.isEmpty())
    request.FileName = request.Folder.isEmpty()
                           ? Values.LabelName + QStringLiteral(".prn")
                           : QDir(request.Folder).filePath(Values.LabelName + QStringLiteral(".prn"));
  const auto choice = FDialogs.ChooseFileToSave(this, request);
  if (!choice || choice->FileName.isEmpty()) return false;
  // The folder must exist; the file dialog asks before an existing file is overwritten.
  if (!QFileInfo(QFileInfo(choice->FileName).absolutePath()).isDir()) return false;
  Values.PrintToFileName = choice->FileName;
  Values.PrintToFileLabel = Values.LabelName;
  return true;
}

// Collects the controls into Values. Back calls it without CheckEdits, so it has to cope with
// empty and odd numbers itself. The chosen printer and add-on are not read here, as they were
// stored when they were picked.
void TPrintDlg::ReadBack() {
  TPrintDialogValues& v = Values;
  v.ColorIndex = v.MaxColorIndex > 0 ? AllColours : 0;
  v.SendBitmaps = SendBitmapsBox->isChecked();
  // toInt returns 0 for an empty text and for a number too large for an int, and both become 1.
  // The other counts get the same lower bound through std::max.
  v.Quantity = QuantityEdit->text().toInt();
  if (v.Quantity < 1) v.Quantity = 1;
  v.Copies = std::max(1, CopiesEdit->text().toInt());
  v.CopiesInSets = CopiesInSetsBox->isChecked();
  if (!DriverModels.Contains(v.Printer)) {
    // The number shown, so a list that starts at 0 keeps its meaning.
    if (HeadHeatCBox->currentIndex() >= 0) v.HeadHeat = HeadHeatCBox->currentData().toInt();
    v.DontSendHeadHeat = DontSendHeadHeatBox->isChecked();
    if (PrintSpeedCBox->currentIndex() >= 0)
      v.PrintSpeed = static_cast<TPrintSpeed>(PrintSpeedCBox->currentData().toInt());
    v.DontSendPrintSpeed = DontSendPrintSpeedBox->isChecked();
  }
  // The offsets: the vertical and horizontal print-out offsets and the add-on's.
  v.PrintOutOffset = {Tenths(VerticalOffsetEdit), VerticalDontSendBox->isChecked()};
  v.ColumnOffset = {Tenths(HorizontalOffsetEdit), HorizontalDontSendBox->isChecked()};
  if (AfterPrintCBox->currentIndex() >= 0)
    v.ActiveOffset() = {Tenths(AfterPrintOffsetEdit), AfterPrintDontSendBox->isChecked()};
  if (v.ActiveAddOn == addCutter) {
    v.WhenToCut = AfterJobRBtn->isChecked() ? cutAfterJob : cutAfterLabels;
    // The count is disabled when the cut comes after the job; the number used before is then kept
    // for the next time.
    if (CutCountEdit->isEnabled()) v.CutNumber = CutCountEdit->text().toInt();
  }
  v.DontSendAfterPrintSettings = DontSendAfterPrintBox->isChecked();
  // The bit position is the add-on's enum value: value 2 adds 4 to the mask. The test must stay
  // behind the reading of the after-print offset, because interpreting a number still being typed
  // can send valueChanged and set the flag only then.
  if (FFormAddOnsChanged) v.ChangedAddOns |= 1u << v.ActiveAddOn;
  v.Columns = std::max(1, ColumnsEdit->text().toInt());
  v.ColumnGap = Tenths(ColumnGapEdit->text());
  v.ColumnYShift = Tenths(ColumnYShiftEdit->text());
  if (TopDownRBtn->isChecked()) v.PrintDirection = pdTopDown;
  if (DownTopRBtn->isChecked()) v.PrintDirection = pdDownTop;
  if (LeftRightRBtn->isChecked()) v.PrintDirection = pdLeftRight;
  if (RightLeftRBtn->isChecked()) v.PrintDirection = pdRightLeft;
  // The six options exclude one another, so the order of the tests has no effect. The current
  // record is also the answer when none is checked.
  v.RecordsRange = AllRecordsRBtn->isChecked()       ? rrAll
                   : AllFromCurrentRBtn->isChecked() ? rrFromCurrentAll
                   : RangeRBtn->isChecked()          ? rrRange
                   : FromCurrentRBtn->isChecked()    ? rrFromCurrentQty
                   : ChosenRecordsRBtn->isChecked()  ? rrChosen
                                                     : rrCurrent;
  v.RangeFrom = std::max(1, FromEdit->text().toInt());
  v.RangeTo = std::max(1, ToEdit->text().toInt());
  v.FromCurrentQuantity = std::max(1, FromCurrentEdit->text().toInt());
  v.QuantityFromDatabase = QuantityFromDatabaseBox->isChecked();
  v.LabelCopiesFromDatabase = CopiesFromDatabaseBox->isChecked();
  v.QuantityField = QuantityFieldLbl->text();
  v.LabelCopiesField = CopiesFieldLbl->text();
  v.SendConstantBitmaps = SendConstantBitmapsBox->isChecked();
  v.DontClearPrinterMemory = DontClearMemoryBox->isChecked();
  v.ToFlash = PrintToFlashBox->isChecked();
  v.EmptyLabelAfterPrint = EmptyLabelAfterPrintBox->isChecked();
  v.WaitForPeelOffEnabled = WaitForPeelOffBox->isEnabled();
  v.WaitForPeelOff = WaitForPeelOffBox->isChecked();
  v.SaveToGraphics = SaveToGraphicsBox->isChecked();
  v.PrintToFile = PrintToFileBox->isChecked();
  v.AdvancedShown = AdvancedBox->isChecked();
  v.SendAndDontPrint = SendAndDontPrintBox->isChecked();
}

// Every way out through the buttons passes here. Print checks the edits, asks for the file and
// then reads back; a failure in one of the first two returns before the base class closes the
// window. Back reads without checking, so a half-filled dialog can be left. Cancel reads nothing,
// though a printer, add-on or graphics name picked earlier is already in Values.
void TPrintDlg::done(int result) {
  if (result == pwOk) {
    try {
      CheckEdits();
    } catch (...) {
      FDialogs.ShowCurrentError(this);
      return;  // the dialog stays open at the edit to correct
    }
    // Asked before ReadBack, so turning the file window down leaves the values as they were. It
    // can come first because it looks at the check box itself and not at Values.
    if (!ChoosePrintToFile()) return;
    ReadBack();
  } else if (result == pwBack) {
    // After Back the controls keep what the user set.
    ReadBack();
    // On the next show this keeps the changed add-ons and the choice of constant graphics, both of
    // which a first show resets.
    Values.FirstShow = false;
  }
  TLocalizedForm::done(result);
}

// Goes through the same checks as Print but asks for no file and leaves the dialog open. ReadBack
// has to run first, since SavePrintSettings sees the values and not the controls. Without a window
// the values are updated and nothing is stored.
void TPrintDlg::SaveSettingsClick() {
  try {
    CheckEdits();
  } catch (...) {
    FDialogs.ShowCurrentError(this);
    return;
  }
  ReadBack();
  if (FWindow) SavePrintSettings(*FWindow, Values);
}

void TPrintDlg::ClearMemoryClick() {
  try {
    TThermalPrinter* printer = FWindow ? FWindow->ThPrinter() : nullptr;
    if (!printer) return;
    // Opened before the guard below exists: if the port cannot be opened, the error is shown and
    // no close is tried. Once it is open, the guard closes it on both ways out, also when
    // ClearMemory fails.
    printer->OpenPort();
    struct TClose {
      TThermalPrinter& P;
      ~TClose() {
        // A destructor that lets an exception out ends the program, so an error while closing is
        // dropped. The error of ClearMemory itself still reaches the user.
        try {
          P.ClosePort();
        } catch (...) {
        }
      }
    } close{*printer};
    printer->ClearMemory();
  } catch (...) {
    FDialogs.ShowCurrentError(this);
  }
}

// Writes the values into the label and marks it modified if at least one setting differs.
// Quantity, record range and database fields are not stored here. The values must be current, so
// the dialog calls ReadBack before this.
void SavePrintSettings(TMDIChild& window, const TPrintDialogValues& v) {
  TThermalLabel& label = window.ThermalLabel();
  bool changed = false;
  // Comparing before assigning is what keeps "changed" meaningful: saving settings identical to
  // the label's does not make it ask to be saved.
  const auto store = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  store(label.FPrintCopies, v.Copies);
  // ReadBack does not read heat and speed for a driver printer, so the label keeps the ones it has
  // for other printers.
  if (!DriverModels.Contains(v.Printer)) {
    store(label.FHeadHeat, v.HeadHeat);
    store(label.FDontSendHeadHeat, v.DontSendHeadHeat);
    store(label.FPrintSpeed, v.PrintSpeed);
    store(label.FDontSendPrintSpeed, v.DontSendPrintSpeed);
  }
  store(label.FPrintDirection, v.PrintDirection);
  store(label.FColumns, v.Columns);
  store(label.FColumnGap, v.ColumnGap);
  store(label.FColumnYShift, v.ColumnYShift);
  store(label.FGraphicsFilename, v.GraphicsFilename);
  store(label.FGraphicsFieldName, v.GraphicsFieldName);
  store(label.FSendAndDontPrint, v.SendAndDontPrint);
  store(label.FSaveToGraphics, v.SaveToGraphics);
  // The offsets, and the add-on the printer has.
  const auto storeOffset = [&store](TPrinterOffset& offset, const TOffsetSetting& setting) {
    store(offset.Value, setting.Value);
    store(offset.DontSend, setting.DontSend);
  };
  // Must come before ActivePrinterOffset() is used below. In the other order the new add-on's
  // offset would be written over that of the add-on active until now.
  if (label.ActiveAddOn() != v.ActiveAddOn) {
    label.SetActivePrinterOffset(v.ActiveAddOn);
    changed = true;
  }
  storeOffset(label.PrintOutOffset(), v.PrintOutOffset);
  storeOffset(label.ColumnOffset(), v.ColumnOffset);
  // The offset of the active add-on is the one stored; the other entries of AddOnOffsets are not
  // written to the label.
  storeOffset(label.ActivePrinterOffset(), v.AddOnOffsets[static_cast<std::size_t>(v.ActiveAddOn)]);
  // Without the cutter the cut settings in the values are not the user's answer, so the label's
  // own stay.
  if (v.ActiveAddOn == addCutter) {
    store(label.CutterOffset().WhenToCut, v.WhenToCut);
    store(label.CutterOffset().CutNumber, v.CutNumber);
  }
  store(label.FDontSendAfterPrintSettings, v.DontSendAfterPrintSettings);
  // Kept until the label is saved, which decides by them what it stores of a printer's offsets.
  label.FChangedOffsetInPrintDlg |= v.ChangedAddOns;
  // The settings stored with the label are edits; the records chosen are not.
  if (changed) label.SetModified(true);
}
