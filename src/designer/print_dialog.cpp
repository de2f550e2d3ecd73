#include "designer/print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/edit_checks.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/text_numbers.h"
#include "designer/designer_dialogs.h"
#include "designer/graphics_output_name_dialog.h"
#include "designer/mdi_child.h"
#include "document/label_database.h"
#include "printers/th_printer_info.h"
#include "printers/thermal_printer.h"

int MaxPrintQuantity(TPrinters model) { return ZebraModels.Contains(model) ? 30000 : 9999; }

namespace {

QString Millimetres(int tenths) { return QString::asprintf("%.1f", tenths / 10.0); }

int Tenths(const QString& text) { return static_cast<int>(Delphi::Round(StrToFloatAnySep(text) * 10.0)); }

QLineEdit* DigitsEdit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  static const QRegularExpression digits(QStringLiteral("[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(digits, edit));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

QLineEdit* MillimetreEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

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

TPrintDlg::TPrintDlg(TMDIChild* window, TDesignerDialogs& dialogs, QWidget* parent)
    : TLocalizedForm(parent), FWindow(window), FDialogs(dialogs) {
  setObjectName(QStringLiteral("PrintDlg"));
  setProperty("Tag", 1);  // laid out by its layouts

  PrinterLbl = Named(new QLabel(this), "PrinterLbl");

  auto* parameters = Named(new QGroupBox(this), "PrintParametersGroup");
  QuantityLbl = new QLabel(parameters);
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
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(DirectionGroup);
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
  layout->addWidget(PrinterLbl);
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
    if (on) PrintToFileBox->setChecked(false);
    EnableControls();
  });
  connect(PrintToFileBox, &QCheckBox::toggled, this, [this](bool on) {
    if (on) SaveToGraphicsBox->setChecked(false);
  });
  connect(FilenameBtn, &QPushButton::clicked, this, [this] {
    TGraphicsFilename kind = Values.GraphicsFilename;
    QString field = Values.GraphicsFieldName;
    if (ChooseGraphicsName && ChooseGraphicsName(kind, field)) {
      Values.GraphicsFilename = kind;
      Values.GraphicsFieldName = field;
    }
  });
  const auto fieldChoice = [this](QLabel* caption) {
    if (!FWindow || !TableOpen() || !ChooseField) return;
    TLabelDataSet* table = FWindow->ThermalLabel().Database().Table();
    if (!table) return;
    if (const auto chosen = ChooseField(table->FieldNames(), caption->text())) caption->setText(*chosen);
  };
  connect(QuantityFieldBtn, &QPushButton::clicked, this, [this, fieldChoice] { fieldChoice(QuantityFieldLbl); });
  connect(CopiesFieldBtn, &QPushButton::clicked, this, [this, fieldChoice] { fieldChoice(CopiesFieldLbl); });
  connect(ClearMemoryBtn, &QPushButton::clicked, this, [this] { ClearMemoryClick(); });
  connect(SaveSettingsBtn, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(BackBtn, &QPushButton::clicked, this, [this] { done(pwBack); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { done(pwOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(pwCancel); });

  ChooseGraphicsName = [this](TGraphicsFilename& kind, QString& field) {
    return ChooseGraphicsOutputName(this, FWindow, kind, field);
  };
  ChooseField = [this](const QStringList& fields, const QString& current) -> std::optional<QString> {
    if (IsNonInteractive() || fields.isEmpty()) return std::nullopt;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, GetLangText("strField"), Caption("strField"), fields,
                                                 std::max(0, static_cast<int>(fields.indexOf(current))), false, &ok);
    if (!ok) return std::nullopt;
    return chosen;
  };
  QuantityEdit->setText(QStringLiteral("1"));
  FromEdit->setText(QStringLiteral("1"));
  ToEdit->setText(QStringLiteral("1"));
  AdvancedGroup->setVisible(false);
  FinishCreate();
}

void TPrintDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strPrint"));
  findChild<QGroupBox*>(QStringLiteral("PrintParametersGroup"))->setTitle(GroupCaption("strPrintParameters"));
  SetQuantityDescription(Values.KitQuantity);
  CopiesLbl->setText(Caption("strCopies"));
  CopiesInSetsBox->setText(GetLangText("strCopiesInSets"));
  HeadHeatLbl->setText(Caption("strHeadHeat"));
  PrintSpeedLbl->setText(Caption("strPrintSpeed"));
  DontSendHeadHeatBox->setText(GetLangText("strDontSend"));
  DontSendPrintSpeedBox->setText(GetLangText("strDontSend"));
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

void TPrintDlg::showEvent(QShowEvent* event) {
  FFormShowDefault = true;
  Values.ColorIndex = AllColours;
  // The dialog is made for each show: the values hold what a Back kept of the user's edits.
  LoadControls();
  ShowRanges();
  SetQuantityDescription(Values.KitQuantity);
  BackBtn->setVisible(Values.BackVisible);
  DatabaseGroup->setVisible(TableOpen());
  QuantityAndCopiesGroup->setVisible(TableOpen());
  EnableControls();
  PrintBtn->setDefault(true);
  if (QuantityEdit->isEnabled()) {
    QuantityEdit->setFocus();
    QuantityEdit->selectAll();
  } else {
    PrintBtn->setFocus();
  }
  FFormShowDefault = false;
  TLocalizedForm::showEvent(event);
}

void TPrintDlg::LoadControls() {
  const TPrintDialogValues& v = Values;
  // The constant graphics go with the first print of a command only.
  SendConstantBitmapsBox->setChecked(!v.FirstShow && v.SendConstantBitmaps);
  PrinterLbl->setText(v.PrinterCaption);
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
  PrintToFileBox->setChecked(v.PrintToFile && !v.SaveToGraphics);
  // Printer-dependent controls.
  const bool driver = DriverModels.Contains(v.Printer);
  FillHeatAndSpeed();
  if (!driver) {
    const int heat = HeadHeatCBox->findData(v.HeadHeat);
    HeadHeatCBox->setCurrentIndex(heat >= 0 ? heat : HeadHeatCBox->count() / 2);
    const int speed = PrintSpeedCBox->findData(static_cast<int>(v.PrintSpeed));
    PrintSpeedCBox->setCurrentIndex(speed >= 0 ? speed : std::min(1, PrintSpeedCBox->count() - 1));
  }
  DontSendHeadHeatBox->setChecked(v.DontSendHeadHeat);
  DontSendPrintSpeedBox->setChecked(v.DontSendPrintSpeed);
  const bool heatShown = !driver && !EpsonModels.Contains(v.Printer);
  HeadHeatLbl->setVisible(heatShown);
  HeadHeatCBox->setVisible(heatShown);
  DontSendHeadHeatBox->setVisible(heatShown);
  for (QWidget* control :
       std::initializer_list<QWidget*>{PrintSpeedLbl, PrintSpeedCBox, SpeedUnitLbl, DontSendPrintSpeedBox})
    control->setVisible(!driver);
  SendAndDontPrintBox->setVisible(TecModels.Contains(v.Printer));
  SendAndDontPrintBox->setChecked(v.SendAndDontPrint);
  ClearMemoryBtn->setVisible(!driver && !AveryEltronModels.Contains(v.Printer));
  const bool mayChange = MayChangePrintSettings();
  for (QWidget* control :
       std::initializer_list<QWidget*>{CopiesEdit, ColumnsEdit, ColumnGapEdit, ColumnYShiftEdit, SendBitmapsBox,
                                       HeadHeatCBox, DontSendHeadHeatBox, PrintSpeedCBox, DontSendPrintSpeedBox})
    control->setEnabled(mayChange);
}

void TPrintDlg::FillHeatAndSpeed() {
  const QString heatText = HeadHeatCBox->currentText();
  const QString speedText = PrintSpeedCBox->currentText();
  HeadHeatCBox->clear();
  PrintSpeedCBox->clear();
  const TThPrinterInfo* info = GetPrinterModelInfo(Values.Printer);
  if (!info) return;
  for (int heat = Values.Printer == pmCLP9301 ? 0 : 1; heat <= info->TempRange; ++heat)
    HeadHeatCBox->addItem(QString::number(heat), heat);
  if (!info->DPIandSpeedsList.empty()) {
    const TPrnDPIandSpeedList* option = &info->DPIandSpeedsList.front();
    for (const TPrnDPIandSpeedList& candidate : info->DPIandSpeedsList)
      if (Values.PrinterDPI > 0 && candidate.DPIValue == Values.PrinterDPI) option = &candidate;
    for (const TPrintSpeed speed : option->PrintSpeeds)
      PrintSpeedCBox->addItem(SpeedTexts.value(static_cast<int>(speed)), static_cast<int>(speed));
  }
  const auto reselect = [](QComboBox* list, const QString& text) {
    const int kept = list->findText(text);
    list->setCurrentIndex(kept >= 0 ? kept : list->count() / 2);
  };
  reselect(HeadHeatCBox, heatText);
  reselect(PrintSpeedCBox, speedText);
}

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

void TPrintDlg::CheckEdits() {
  const auto checkInt = [](QLineEdit* edit, const char* key, int low, int high) {
    if (edit->isEnabled()) CheckIntEdit(edit->text(), GetLangText(key), edit, low, high);
  };
  const auto checkFloat = [](QLineEdit* edit, const char* key, double low, double high) {
    if (edit->isEnabled()) CheckFloatEdit(edit->text(), GetLangText(key), edit, low, high);
  };
  checkInt(QuantityEdit, "strLabelsQuantity", 1, MaxQuantity());
  checkInt(CopiesEdit, "strCopies", 1, 9999);
  checkInt(ColumnsEdit, "strNumberOfColumns", 1, 100);
  checkFloat(ColumnGapEdit, "strDistanceBetweenColumns", 0, 1000);
  checkFloat(ColumnYShiftEdit, "strVerticalMove", 0, 1000);
  if (TableOpen()) {
    checkInt(FromEdit, "strRange", 1, 10000);
    checkInt(ToEdit, "strRange", 1, 10000);
    checkInt(FromCurrentEdit, "strFromCurrent", 1, 10000);
  }
}

bool TPrintDlg::ChoosePrintToFile() {
  if (!PrintToFileBox->isChecked() || Values.Printer == pmSatoCX200) return true;
  TFileDialogRequest request;
  request.Caption = GetLangText("strPrintToFile");
  request.Filters = {GetLangText("strPrintoutFiles") + QStringLiteral(" (*.prn)"),
                     GetLangText("strAllFiles") + QStringLiteral(" (*)")};
  request.DefaultSuffix = QStringLiteral("prn");
  const TMyIniFile* ini = FWindow ? FWindow->IniFile() : nullptr;
  request.Folder = Values.PrintToFileName.isEmpty()
                       ? (ini ? ini->ReadString("Settings", "PrintToFileDefaultDir", QString()) : QString())
                       : QFileInfo(Values.PrintToFileName).absolutePath();
  request.FileName = Values.PrintToFileName;
  const auto choice = FDialogs.ChooseFileToSave(this, request);
  if (!choice || choice->FileName.isEmpty()) return false;
  // The folder must exist; the file dialog asks before an existing file is overwritten.
  if (!QFileInfo(QFileInfo(choice->FileName).absolutePath()).isDir()) return false;
  Values.PrintToFileName = choice->FileName;
  return true;
}

void TPrintDlg::ReadBack() {
  TPrintDialogValues& v = Values;
  v.ColorIndex = v.MaxColorIndex > 0 ? AllColours : 0;
  v.SendBitmaps = SendBitmapsBox->isChecked();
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
  v.Columns = std::max(1, ColumnsEdit->text().toInt());
  v.ColumnGap = Tenths(ColumnGapEdit->text());
  v.ColumnYShift = Tenths(ColumnYShiftEdit->text());
  if (TopDownRBtn->isChecked()) v.PrintDirection = pdTopDown;
  if (DownTopRBtn->isChecked()) v.PrintDirection = pdDownTop;
  if (LeftRightRBtn->isChecked()) v.PrintDirection = pdLeftRight;
  if (RightLeftRBtn->isChecked()) v.PrintDirection = pdRightLeft;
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
  v.SendAndDontPrint = SendAndDontPrintBox->isChecked();
}

void TPrintDlg::done(int result) {
  if (result == pwOk) {
    try {
      CheckEdits();
    } catch (...) {
      FDialogs.ShowCurrentError(this);
      return;  // the dialog stays open at the edit to correct
    }
    if (!ChoosePrintToFile()) return;
    ReadBack();
  } else if (result == pwBack) {
    // After Back the controls keep what the user set.
    ReadBack();
    Values.FirstShow = false;
  }
  TLocalizedForm::done(result);
}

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
    printer->OpenPort();
    struct TClose {
      TThermalPrinter& P;
      ~TClose() {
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

void SavePrintSettings(TMDIChild& window, const TPrintDialogValues& v) {
  TThermalLabel& label = window.ThermalLabel();
  bool changed = false;
  const auto store = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  store(label.FPrintCopies, v.Copies);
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
  // The settings stored with the label are edits; the records chosen are not.
  if (changed) label.SetModified(true);
}
