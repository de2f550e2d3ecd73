/*
 * Builds and runs the tabbed dialog that edits the properties of a label. The constructor makes
 * the fixed pages, and AddPages can put more after the kit page. ShowFields copies the E fields
 * into the controls, CheckFields tests the label size and the added pages, and WriteFields copies
 * the controls back, using the sizes that the check has stored, so the check must run first.
 * Choosing files, editing printers and similar work goes through callbacks that may be unset. Rows
 * of the printer list match FRows by index, so both are refilled together.
 */
#include "dialogs/label_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "app/string_list.h"
#include "app/system_routines.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "designer/label_options_page.h"
#include "dialogs/setup_lengths.h"
#include "printers/printer_lists.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"

namespace {

constexpr int MaxSetNumber = 1000;

// The star refers to the "* - " footnote that LocalizeFromRes writes at the foot of the advanced
// and kit pages.
QString VlxOnly(const char* key) { return GetLangText(key) + QStringLiteral(" *"); }

QPushButton* NewOptionsButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a dialog are auto-default in Qt, so without this Enter in an edit could press
  // one of them instead of the dialog's default button.
  button->setAutoDefault(false);
  return button;
}

// Returns the same widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The widest gap either way. FollowLabelSize raises the lower end to the side of the label, so
// that a negative gap never exceeds one label.
constexpr double kGapLimitMM = 500.0;

QDoubleSpinBox* NewGapEdit(QWidget* parent, const char* name) {
  auto* edit = Named(new QDoubleSpinBox(parent), name);
  edit->setRange(-kGapLimitMM, kGapLimitMM);
  edit->setDecimals(1);
  edit->setSingleStep(0.1);
  return edit;
}

// Millimetres of a gap edit in whole tenths, toward zero. The edit holds one decimal, so the
// product is a whole number but for the binary error of the tenth, which must not cost one.
int GapTenths(const QDoubleSpinBox* edit) {
  // The nudge goes away from zero and is far smaller than a tenth: 22.999999999 becomes
  // 23.000000999 and gives 23, and -22.999999999 gives -23 in the same way.
  const double tenths = edit->value() * 10.0;
  return static_cast<int>(Delphi::Trunc(tenths + (tenths < 0 ? -1e-6 : 1e-6)));
}

}  // namespace

// ---- Free helpers ----

int PaperKindFromIniText(const QString& text) {
  // The comparison is exact, including case. Any other text, the word "Label" and an empty one
  // among them, reads as 0, labels with gaps.
  if (text == QLatin1String("Continuous")) return 1;
  if (text == QLatin1String("Reflective")) return 2;
  if (text == QLatin1String("Holes")) return PaperKindHoles;
  return 0;
}

QString PaperKindIniText(int paperKind) {
  // The reverse of PaperKindFromIniText. A number without a word of its own is written as "Label"
  // and therefore reads back as 0.
  switch (paperKind) {
    case PaperKindHoles:
      return QStringLiteral("Holes");
    case 1:
      return QStringLiteral("Continuous");
    case 2:
      return QStringLiteral("Reflective");
    default:
      return QStringLiteral("Label");
  }
}

QString PrinterDescription(const TPrinterInfo& printer) {
  // A model that is not found leaves both name and producer empty, and the text then takes the
  // branch with the port, not the one with the driver.
  const TThPrinterInfo* model = GetPrinterModelInfo(static_cast<int>(printer.Model));
  const QString name = model ? model->Name : QString();
  const QString producer = model ? model->Producer : QString();
  const QString dpi = QString::number(Delphi::Round(printer.PrinterDPI));
  const QString resolution = GetLangText("strResolution") + QStringLiteral(": ") + dpi + QStringLiteral(" DPI");
  QString text;
  // Printers that work through a system driver are described by the driver's name; the others by
  // model name and port. The producer is compared without regard to case.
  if (producer.toUpper() == QLatin1String("DRIVER")) {
    text =
        GetLangText("strDriver") + QStringLiteral(": ") + printer.PrinterDriver + QStringLiteral(";\r\n") + resolution;
  } else {
    text = name + QStringLiteral(";\r\n") + resolution + QStringLiteral(";\r\n") + GetLangText("strPort") +
           QStringLiteral(": ") + printer.PortName;
  }
  // Indexed by the add-on number, so the order of the words must follow that numbering. Number 3
  // adds the text of "strTearOff"; number 0 has no word, and the test below keeps it and
  // everything above 5 away from the array.
  static const char* const addOnWords[] = {nullptr,      "strCutter",   "strPeeler",
                                           "strTearOff", "strRewinder", "strApplicator"};
  const int addOn = static_cast<int>(printer.CurrentAddOnOffset);
  if (addOn > 0 && addOn < 6) text += QStringLiteral("; ") + GetLangText(addOnWords[addOn]);
  if (printer.UseAS400) text += QStringLiteral("; AS400");
  if (printer.SensorType == stFront || printer.SensorType == stRear)
    text += QStringLiteral("; ") + GetLangText("strSensor") + QStringLiteral(": ") +
            GetLangText(printer.SensorType == stFront ? "strFront" : "strRear");
  return text;
}

// ---- The Sets page's number edits ----

TSetSpinEdit::TSetSpinEdit(QWidget* parent) : QSpinBox(parent) {
  setRange(1, MaxSetNumber);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

// Runs at each change of the text and may rewrite it: "1500" turns into "1000" while it is typed.
// An empty box and "0" count as unfinished, not wrong, so that the user can clear the number and
// type a new one.
QValidator::State TSetSpinEdit::validate(QString& input, int&) const {
  if (input.isEmpty()) return QValidator::Intermediate;
  // Four places are enough for the largest number, and with only 0 to 9 let through the toInt
  // calls below can neither fail nor overflow.
  if (input.size() > 4 || !std::all_of(input.begin(), input.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return QValidator::Invalid;
  if (input.toInt() > MaxSetNumber) input = QString::number(MaxSetNumber);
  return input.toInt() < 1 ? QValidator::Intermediate : QValidator::Acceptable;
}

// Qt calls this when editing ends on a text that validate left unfinished; an empty box, "0" or
// "000" becomes "1".
void TSetSpinEdit::fixup(QString& input) const {
  if (input.isEmpty() || input.toInt() < 1) input = QStringLiteral("1");
}

// ---- The dialog ----

TLabelOptionsDlg::TLabelOptionsDlg(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("LabelOptionsDlg"));
  auto* layout = new QVBoxLayout(this);
  PageControl = Named(new QTabWidget(this), "PageControl");
  BasicPage = NewBasicPage();
  AdvancedPage = NewAdvancedPage();
  KitPage = NewKitPage();
  VerifierPage = NewVerifierPage();
  SheetPage = NewSheetPage();
  // The tabs start without captions. LocalizeFromRes sets them and finds each tab by its page, so
  // tabs that AddPages inserts do not upset the numbering.
  PageControl->addTab(BasicPage, QString());
  PageControl->addTab(AdvancedPage, QString());
  PageControl->addTab(KitPage, QString());
  PageControl->addTab(VerifierPage, QString());
  PageControl->addTab(SheetPage, QString());
  layout->addWidget(PageControl);
  layout->addWidget(NewButtons());
  FinishCreate();
}

TLabelOptionsDlg::~TLabelOptionsDlg() = default;

QWidget* TLabelOptionsDlg::NewBasicPage() {
  auto* page = Named(new QWidget(this), "BasicPage");
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  FSizeGroup = new QGroupBox(page);
  auto* size = new QGridLayout(FSizeGroup);
  WidthEdit = NewLengthEdit(QStringLiteral("WidthEdit"));
  HeightEdit = NewLengthEdit(QStringLiteral("HeightEdit"));
  WidthEdit->setMaxLength(7);
  HeightEdit->setMaxLength(7);
  // Once a size is entered, not at each key: typing 20 passes through 2.
  for (QLineEdit* edit : {WidthEdit, HeightEdit})
    connect(edit, &QLineEdit::editingFinished, this, [this] { FollowLabelSize(); });
  FWidthLbl = new QLabel(FSizeGroup);
  FHeightLbl = new QLabel(FSizeGroup);
  size->addWidget(FWidthLbl, 0, 0);
  size->addWidget(WidthEdit, 0, 1);
  size->addWidget(new QLabel(QStringLiteral("mm"), FSizeGroup), 0, 2);
  size->addWidget(FHeightLbl, 1, 0);
  size->addWidget(HeightEdit, 1, 1);
  size->addWidget(new QLabel(QStringLiteral("mm"), FSizeGroup), 1, 2);
  left->addWidget(FSizeGroup);
  FMediaGroup = new QGroupBox(page);
  auto* media = new QVBoxLayout(FMediaGroup);
  // Radio buttons with the same parent exclude one another, so the group box is what makes these
  // four a single choice. A button made with the page as its parent would fall outside it.
  LabelsWithGapsRBtn = Named(new QRadioButton(FMediaGroup), "LabelsWithGapsRBtn");
  LabelsWithHolesRBtn = Named(new QRadioButton(FMediaGroup), "LabelsWithHolesRBtn");
  ContinuousRBtn = Named(new QRadioButton(FMediaGroup), "ContinuousRBtn");
  BlackMarkRBtn = Named(new QRadioButton(FMediaGroup), "BlackMarkRBtn");
  for (QRadioButton* button : {LabelsWithGapsRBtn, LabelsWithHolesRBtn, ContinuousRBtn, BlackMarkRBtn})
    media->addWidget(button);
  left->addWidget(FMediaGroup);
  left->addStretch();
  layout->addLayout(left);
  auto* right = new QVBoxLayout;
  FPrinterLbl = new QLabel(page);
  lbDefinedPrinters = Named(new QListWidget(page), "lbDefinedPrinters");
  PrinterInfoMemo = Named(new QPlainTextEdit(page), "PrinterInfoMemo");
  PrinterInfoMemo->setReadOnly(true);
  PrinterInfoMemo->setMaximumHeight(90);
  PrintersSettingsBtn = NewOptionsButton(page, "PrintersSettingsBtn");
  right->addWidget(FPrinterLbl);
  right->addWidget(lbDefinedPrinters);
  right->addWidget(PrinterInfoMemo);
  right->addWidget(PrintersSettingsBtn);
  layout->addLayout(right);
  // Fires for the user's choice and for setCurrentRow in code alike, but only when the row really
  // changes. FillPrinterList blocks it, which is why its callers run PrinterChoice themselves.
  connect(lbDefinedPrinters, &QListWidget::currentRowChanged, this, [this] { PrinterChoice(); });
  connect(PrintersSettingsBtn, &QPushButton::clicked, this, [this] { PrintersSettingsClick(); });
  return page;
}

QWidget* TLabelOptionsDlg::NewAdvancedPage() {
  auto* page = Named(new QWidget(this), "AdvancedPage");
  auto* layout = new QGridLayout(page);
  FPaintGroup = new QGroupBox(page);
  auto* paint = new QVBoxLayout(FPaintGroup);
  BlacknessRBtn = Named(new QRadioButton(FPaintGroup), "BlacknessRBtn");
  XorRBtn = Named(new QRadioButton(FPaintGroup), "XorRBtn");
  paint->addWidget(BlacknessRBtn);
  paint->addWidget(XorRBtn);
  layout->addWidget(FPaintGroup, 0, 0);
  auto* flags = new QVBoxLayout;
  FastFramesCheckBox = Named(new QCheckBox(page), "FastFramesCheckBox");
  ReadOnlyCBox = Named(new QCheckBox(page), "ReadOnlyCBox");
  WriteToExcelEnabledChBox = Named(new QCheckBox(page), "WriteToExcelEnabledChBox");
  PrinterShiftCBox = Named(new QCheckBox(page), "PrinterShiftCBox");
  cbDoublePixSize = Named(new QCheckBox(page), "cbDoublePixSize");
  for (QCheckBox* box : {FastFramesCheckBox, ReadOnlyCBox, WriteToExcelEnabledChBox, PrinterShiftCBox, cbDoublePixSize})
    flags->addWidget(box);
  auto* definition = new QHBoxLayout;
  ValueDefinitionChBox = Named(new QCheckBox(page), "ValueDefinitionChBox");
  ValueDefinitionBtn = NewOptionsButton(page, "ValueDefinitionBtn");
  definition->addWidget(ValueDefinitionChBox);
  definition->addWidget(ValueDefinitionBtn, 1);
  flags->addLayout(definition);
  auto* codePage = new QHBoxLayout;
  CodePageLbl = new QLabel(page);
  CodePageCBox = Named(new QComboBox(page), "CodePageCBox");
  TStringList codePages;
  FillCitizenCodePageList(codePages);
  // ECodePage holds the position in this box, not the text, so the order in which the list is
  // filled decides what a stored number means.
  for (int i = 0; i < codePages.Count(); ++i) CodePageCBox->addItem(codePages[i]);
  codePage->addWidget(CodePageLbl);
  codePage->addWidget(CodePageCBox, 1);
  flags->addLayout(codePage);
  layout->addLayout(flags, 0, 1);
  FLogGroup = Named(new QGroupBox(page), "SaveToLogGBox");
  auto* log = new QVBoxLayout(FLogGroup);
  SaveToLogBtn = NewOptionsButton(FLogGroup, "SaveToLogBtn");
  ExcludeLabelFromGlobalSettingsChBox = Named(new QCheckBox(FLogGroup), "ExcludeLabelFromGlobalSettingsChBox");
  log->addWidget(SaveToLogBtn);
  log->addWidget(ExcludeLabelFromGlobalSettingsChBox);
  layout->addWidget(FLogGroup, 1, 0);
  FBackgroundGroup = new QGroupBox(page);
  auto* background = new QGridLayout(FBackgroundGroup);
  BackgroundPictureEdit = Named(new QLineEdit(FBackgroundGroup), "BackgroundPictureEdit");
  BackgroundPictureBtn = NewOptionsButton(FBackgroundGroup, "BackgroundPictureBtn");
  BackgroundPictureBtn->setText(QStringLiteral("..."));
  BackgroundActive = Named(new QCheckBox(FBackgroundGroup), "BackgroundActive");
  BackgroundStretch = Named(new QCheckBox(FBackgroundGroup), "BackgroundStretch");
  cbBackgroundSaveInLabel = Named(new QCheckBox(FBackgroundGroup), "cbBackgroundSaveInLabel");
  background->addWidget(BackgroundPictureEdit, 0, 0);
  background->addWidget(BackgroundPictureBtn, 0, 1);
  background->addWidget(BackgroundActive, 1, 0, 1, 2);
  background->addWidget(BackgroundStretch, 2, 0, 1, 2);
  background->addWidget(cbBackgroundSaveInLabel, 3, 0, 1, 2);
  layout->addWidget(FBackgroundGroup, 1, 1);
  FVlxOnlyLbl = new QLabel(page);
  layout->addWidget(FVlxOnlyLbl, 2, 0, 1, 2);

  // The clicked signal comes only from the user, not from setChecked, so ShowFields does not set
  // it off. EParserEnabled changes here at once, because WriteFields does not copy this box.
  connect(ValueDefinitionChBox, &QCheckBox::clicked, this, [this](bool checked) {
    ValueDefinitionBtn->setEnabled(ValueDefinitionChBox->isEnabled() && checked);
    EParserEnabled = checked;
  });
  connect(ValueDefinitionBtn, &QPushButton::clicked, this, [this] { ValueDefinitionClick(); });
  connect(SaveToLogBtn, &QPushButton::clicked, this, [this] {
    // A copy: the label takes it only when the whole dialog is confirmed.
    if (EditSaveToLog) EditSaveToLog(ESaveToLog);
  });
  connect(BackgroundPictureBtn, &QPushButton::clicked, this, [this] {
    if (!ChooseFile) return;
    TFileDialogRequest request;
    request.Caption = GetLangText("strOpen");
    request.Filters = {GetLangText("strBackgndFilesFilter") + QStringLiteral(" (*.bmp *.gif *.jpg *.jpeg *.png)")};
    request.Folder = QFileInfo(BackgroundPictureEdit->text()).path();
    request.FileName = BackgroundPictureEdit->text();
    const QString file = ChooseFile(request);
    // An empty answer keeps the path that is already in the edit.
    if (!file.isEmpty()) BackgroundPictureEdit->setText(file);
  });
  return page;
}

QWidget* TLabelOptionsDlg::NewKitPage() {
  auto* page = Named(new QWidget(this), "KitPage");
  auto* layout = new QVBoxLayout(page);
  chActiveKit = Named(new QCheckBox(page), "chActiveKit");
  layout->addWidget(chActiveKit);
  // The pointers come in by reference, so that one lambda can fill the dialog's own members for
  // both file groups. It also holds page and layout by reference and must not be used after this
  // method returns.
  const auto fileGroup = [&](QGroupBox*& group, QLineEdit*& edit, QPushButton*& button, const char* editName,
                             const char* buttonName) {
    group = new QGroupBox(page);
    auto* row = new QHBoxLayout(group);
    edit = Named(new QLineEdit(group), editName);
    button = NewOptionsButton(group, buttonName);
    button->setText(QStringLiteral("..."));
    row->addWidget(edit, 1);
    row->addWidget(button);
    layout->addWidget(group);
  };
  fileGroup(FSwapGroup, fnEditFileName, fnFileNameBtn, "fnEditFileName", "fnFileNameBtn");
  fileGroup(FSummaryGroup, fnEditSummaryLabel, fnSummaryLabelBtn, "fnEditSummaryLabel", "fnSummaryLabelBtn");
  auto* numbers = new QGridLayout;
  FNoOfItemsLbl = new QLabel(page);
  FSummaryCopiesLbl = new QLabel(page);
  seNoOfItems = Named(new TSetSpinEdit(page), "seNoOfItems");
  seSummaryCopies = Named(new TSetSpinEdit(page), "seSummaryCopies");
  numbers->addWidget(FNoOfItemsLbl, 0, 0);
  numbers->addWidget(seNoOfItems, 0, 1);
  numbers->addWidget(FSummaryCopiesLbl, 1, 0);
  numbers->addWidget(seSummaryCopies, 1, 1);
  layout->addLayout(numbers);
  chTryKitsFastPrint = Named(new QCheckBox(page), "chTryKitsFastPrint");
  chIncompleteKit = Named(new QCheckBox(page), "chIncompleteKit");
  chConfirmKitPrint = Named(new QCheckBox(page), "chConfirmKitPrint");
  for (QCheckBox* box : {chTryKitsFastPrint, chIncompleteKit, chConfirmKitPrint}) layout->addWidget(box);
  FVlxOnly2Lbl = new QLabel(page);
  layout->addWidget(FVlxOnly2Lbl);
  layout->addStretch();
  // Everything on the page that depends on an active kit; chActiveKit itself is left out, or it
  // could not be switched on again. A control added to the page has to be listed here as well,
  // otherwise it stays enabled while the kit is off.
  FKitControls = {FSwapGroup,         FSummaryGroup,   fnEditFileName,   fnEditSummaryLabel, fnFileNameBtn,
                  fnSummaryLabelBtn,  seNoOfItems,     seSummaryCopies,  FNoOfItemsLbl,      FSummaryCopiesLbl,
                  chTryKitsFastPrint, chIncompleteKit, chConfirmKitPrint};
  // Here toggled is used, which follows setChecked too, so the controls also adapt when ShowFields
  // changes the box.
  connect(chActiveKit, &QCheckBox::toggled, this, [this] { SetRuleOfKits(); });
  // The two connections below capture this lambda by value, because the local one is gone by the
  // time a button is clicked.
  const auto choose = [this](QLineEdit* edit, const QString& filter, const QString& suffix) {
    if (!ChooseFile) return;
    TFileDialogRequest request;
    request.Caption = GetLangText("strOpen");
    request.Filters = {filter};
    request.FileName = edit->text();
    request.Folder = QFileInfo(edit->text()).path();
    request.DefaultSuffix = suffix;
    const QString file = ChooseFile(request);
    if (!file.isEmpty()) edit->setText(file.trimmed());
  };
  connect(fnFileNameBtn, &QPushButton::clicked, this,
          [this, choose] { choose(fnEditFileName, QStringLiteral("pliki (*.csv)"), QStringLiteral("csv")); });
  connect(fnSummaryLabelBtn, &QPushButton::clicked, this,
          [this, choose] { choose(fnEditSummaryLabel, QStringLiteral("pliki (*.vlt *.vlx)"), QStringLiteral("vlx")); });
  return page;
}

QWidget* TLabelOptionsDlg::NewVerifierPage() {
  auto* page = Named(new QWidget(this), "VerifierPage");
  auto* layout = new QVBoxLayout(page);
  VerifyingEnabledChBox = Named(new QGroupBox(page), "VerifyingEnabledChBox");
  // A checkable group box disables its contents while it is unchecked, so this page needs no
  // counterpart of SetRuleOfKits.
  VerifyingEnabledChBox->setCheckable(true);
  auto* grid = new QGridLayout(VerifyingEnabledChBox);
  FNumberOfCodesLbl = new QLabel(VerifyingEnabledChBox);
  NumberOfCodesToVerifyEdit = Named(new QSpinBox(VerifyingEnabledChBox), "NumberOfCodesToVerifyEdit");
  // Zero is a valid entry with a meaning of its own, which the "0 - auto" label beside the edit
  // explains.
  NumberOfCodesToVerifyEdit->setRange(0, 200);
  FTriggerLbl = new QLabel(VerifyingEnabledChBox);
  FEndLbl = new QLabel(VerifyingEnabledChBox);
  VerifyTriggerEdit = Named(new QLineEdit(VerifyingEnabledChBox), "VerifyTriggerEdit");
  VerifyEndEdit = Named(new QLineEdit(VerifyingEnabledChBox), "VerifyEndEdit");
  FullPageModeCheckBox = Named(new QCheckBox(VerifyingEnabledChBox), "FullPageModeCheckBox");
  PrintPatternInCaseOfErrorCheckBox = Named(new QCheckBox(VerifyingEnabledChBox), "PrintPatternInCaseOfErrorCheckBox");
  grid->addWidget(FNumberOfCodesLbl, 0, 0);
  grid->addWidget(NumberOfCodesToVerifyEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("0 - auto"), VerifyingEnabledChBox), 0, 2);
  grid->addWidget(FTriggerLbl, 1, 0);
  grid->addWidget(VerifyTriggerEdit, 1, 1, 1, 2);
  grid->addWidget(FEndLbl, 2, 0);
  grid->addWidget(VerifyEndEdit, 2, 1, 1, 2);
  grid->addWidget(FullPageModeCheckBox, 3, 0, 1, 3);
  grid->addWidget(PrintPatternInCaseOfErrorCheckBox, 4, 0, 1, 3);
  layout->addWidget(VerifyingEnabledChBox);
  layout->addStretch();
  return page;
}

QWidget* TLabelOptionsDlg::NewSheetPage() {
  auto* page = Named(new QWidget(this), "SheetPage");
  auto* grid = new QGridLayout(page);
  FRowsLbl = new QLabel(page);
  FColumnsLbl = new QLabel(page);
  FRowGapLbl = new QLabel(page);
  FColumnGapLbl = new QLabel(page);
  RowsCountEdit = Named(new QSpinBox(page), "RowsCountEdit");
  ColumnsCountEdit = Named(new QSpinBox(page), "ColumnsCountEdit");
  // At least one row and one column, so that a sheet always holds a label.
  for (QSpinBox* edit : {RowsCountEdit, ColumnsCountEdit}) edit->setRange(1, 100);
  RowsGapEdit = NewGapEdit(page, "RowsGapEdit");
  ColumnsGapEdit = NewGapEdit(page, "ColumnsGapEdit");
  grid->addWidget(FRowsLbl, 0, 0);
  grid->addWidget(RowsCountEdit, 0, 1);
  grid->addWidget(FColumnsLbl, 1, 0);
  grid->addWidget(ColumnsCountEdit, 1, 1);
  grid->addWidget(FRowGapLbl, 2, 0);
  grid->addWidget(RowsGapEdit, 2, 1);
  grid->addWidget(FColumnGapLbl, 3, 0);
  grid->addWidget(ColumnsGapEdit, 3, 1);
  grid->setRowStretch(4, 1);
  return page;
}

void TLabelOptionsDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strLabelProperties"));
  PageControl->setTabText(PageControl->indexOf(BasicPage), GetLangText("strBasicSettings"));
  PageControl->setTabText(PageControl->indexOf(AdvancedPage), GetLangText("strAdvancedSettings"));
  PageControl->setTabText(PageControl->indexOf(KitPage), VlxOnly("strKitSettings"));
  PageControl->setTabText(PageControl->indexOf(VerifierPage), VlxOnly("strCodesVerifier"));
  PageControl->setTabText(PageControl->indexOf(SheetPage), GetLangText("strSheet"));
  CancelBtn->setText(GetLangText("strCancel"));
  FSizeGroup->setTitle(GroupCaption("strLabelDimensions"));
  FWidthLbl->setText(EditCaption("strWidth"));
  FHeightLbl->setText(EditCaption("strHeight"));
  FMediaGroup->setTitle(GroupCaption("strMediaKind"));
  LabelsWithGapsRBtn->setText(GetLangText("strLabelsWithGaps"));
  LabelsWithHolesRBtn->setText(GetLangText("strLabelsWithHoles"));
  ContinuousRBtn->setText(GetLangText("strContinuous"));
  BlackMarkRBtn->setText(GetLangText("strBlackMark"));
  FPrinterLbl->setText(EditCaption("strPrinter"));
  PrintersSettingsBtn->setText(GetLangText("strChangePrnSett"));
  FPaintGroup->setTitle(GroupCaption("strOverlaidComponentsDevelopmentMethod"));
  BlacknessRBtn->setText(GetLangText("strBlackness"));
  XorRBtn->setText(GetLangText("strXOR"));
  FastFramesCheckBox->setText(VlxOnly("strFastFrames"));
  ReadOnlyCBox->setText(GetLangText("strReadOnly"));
  ValueDefinitionBtn->setText(QStringLiteral("Definicja Wartości"));
  FLogGroup->setTitle(GroupCaption("mnuSaveToLogSetup"));
  SaveToLogBtn->setText(GetLangText("strSettings"));
  ExcludeLabelFromGlobalSettingsChBox->setText(GetLangText("strExcludeLabelFromGlobalSettings"));
  WriteToExcelEnabledChBox->setText(VlxOnly("strWriteToExcelEnabled"));
  PrinterShiftCBox->setText(VlxOnly("strPrinterShift"));
  cbDoublePixSize->setText(GetLangText("strPixelDoubleSize"));
  CodePageLbl->setText(GetLangText("strCodePage") + QStringLiteral(" *:"));
  FBackgroundGroup->setTitle(u' ' + GetLangText("strBackground") + QStringLiteral(" * "));
  BackgroundPictureEdit->setPlaceholderText(GetLangText("strGraphics"));
  BackgroundActive->setText(GetLangText("strBackgroundActive"));
  BackgroundStretch->setText(GetLangText("strBackgroundStretch"));
  cbBackgroundSaveInLabel->setText(GetLangText("strBackgroundSaveInLabel"));
  const QString vlxOnly = QStringLiteral("* - ") + GetLangText("strVLXOnly");
  FVlxOnlyLbl->setText(vlxOnly);
  FVlxOnly2Lbl->setText(vlxOnly);
  chActiveKit->setText(GetLangText("strActiveKit"));
  FSwapGroup->setTitle(GroupCaption("strFileSwap"));
  FSummaryGroup->setTitle(GroupCaption("strSummaryLabel"));
  FNoOfItemsLbl->setText(EditCaption("strNoOfItem"));
  FSummaryCopiesLbl->setText(EditCaption("strSummaryCopies"));
  chTryKitsFastPrint->setText(GetLangText("strTryKitsFastPrint"));
  chIncompleteKit->setText(GetLangText("strIncompleteKit"));
  chConfirmKitPrint->setText(GetLangText("strAskBeforePrintKit"));
  VerifyingEnabledChBox->setTitle(GetLangText("strEnableVerifying"));
  FNumberOfCodesLbl->setText(EditCaption("strNumberOfCodes"));
  FTriggerLbl->setText(EditCaption("strVerifyTrigger"));
  FEndLbl->setText(EditCaption("strVerifyEnd"));
  FullPageModeCheckBox->setText(GetLangText("strFullPageMode"));
  PrintPatternInCaseOfErrorCheckBox->setText(GetLangText("strPrintPatternInCaseOfError"));
  FRowsLbl->setText(EditCaption("strRowsCount"));
  FColumnsLbl->setText(EditCaption("strNumberOfColumns"));
  FRowGapLbl->setText(EditCaption("strDistanceBetweenRows"));
  FColumnGapLbl->setText(EditCaption("strDistanceBetweenColumns"));
}

void TLabelOptionsDlg::AddPages(const std::vector<TLabelOptionsPageFactory>& factories, TMDIChild* window) {
  // Kept as a plain pointer and passed to the pages by ShowFields and WriteFields, so the window
  // has to live as long as the dialog is in use. Pages must be added before ShowFields runs if
  // they are to be loaded.
  FPagesWindow = window;
  // Each page goes directly after the kit page, so factories A and B give the tabs kit, B, A,
  // while FPages keeps the order A, B for loading, checking and storing.
  for (const TLabelOptionsPageFactory& factory : factories) {
    std::unique_ptr<ILabelOptionsPage> page = factory(PageControl);
    // A factory may decline by returning no page, or one without a widget; it then gets neither a
    // tab nor a place in FPages.
    if (!page || !page->Widget()) continue;
    // After the Sets page, where the scale page belongs.
    PageControl->insertTab(PageControl->indexOf(KitPage) + 1, page->Widget(), page->Caption());
    FPages.push_back(std::move(page));
  }
}

// ---- Printers ----

void TLabelOptionsDlg::FillPrinterList() {
  // Decides only how the global printer is drawn below. Without an ini file it counts as off.
  FUseGlobalPrn = IniFile && IniFile->ReadBool("Settings", "UseGlobalPrinter", false);
  FRows.clear();
  // The rows borrow pointers to the printers in this list and do not own them, so they are good
  // only until the list is made anew; then this method has to run again.
  const TPrinterInfoList* defined = DefinedPrinters ? DefinedPrinters() : nullptr;
  if (defined)
    for (const auto& printer : *defined) FRows.push_back({printer->PrinterName, printer.get()});
  // No printer defined: the label keeps the printer it has, unless one is defined here first.
  if (FRows.empty() && !OwnPrinterName.isEmpty()) FRows.push_back({OwnPrinterName, nullptr});
  // Sorted by the rules of the user's language; printers with equal names keep the order in which
  // they were defined. After this a row number is no longer an index into the defined list, and
  // WriteFields has to look that index up.
  std::stable_sort(FRows.begin(), FRows.end(), [](const TPrinterRow& a, const TPrinterRow& b) {
    return QString::localeAwareCompare(a.Name, b.Name) < 0;
  });
  // Clearing and filling would otherwise call PrinterChoice while list and rows are out of step.
  // The refilled list has no current row, so the caller has to select one and then call
  // PrinterChoice.
  const QSignalBlocker blocker(lbDefinedPrinters);
  lbDefinedPrinters->clear();
  for (const TPrinterRow& row : FRows) {
    auto* item = new QListWidgetItem(row.Name, lbDefinedPrinters);
    QFont font = lbDefinedPrinters->font();
    // Italic marks a printer with changed settings; bold and underlined marks the global one, as
    // long as the global printer is in use.
    if (row.Info && row.Info->IsChanged) font.setItalic(true);
    if (row.Info && row.Info->IsGlobal && FUseGlobalPrn) {
      font.setBold(true);
      font.setUnderline(true);
    }
    item->setFont(font);
  }
}

// Takes the first row with this name. Rows without printer data are passed over, and when nothing
// matches the current row stays as it is.
void TLabelOptionsDlg::SelectPrinterNamed(const QString& name) {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Info && FRows[i].Info->PrinterName == name) {
      lbDefinedPrinters->setCurrentRow(static_cast<int>(i));
      return;
    }
}

// Null has two meanings here: no row is selected, or the row stands for the label's own printer,
// which has no entry in the defined list. WriteFields checks the row itself to tell them apart.
TPrinterInfo* TLabelOptionsDlg::SelectedPrinter() const {
  const int row = lbDefinedPrinters->currentRow();
  return row >= 0 && row < static_cast<int>(FRows.size()) ? FRows[row].Info : nullptr;
}

bool TLabelOptionsDlg::SheetPageVisible() const { return PageControl->isTabVisible(PageControl->indexOf(SheetPage)); }

// Fits the dialog to the selected printer: its description, the code page box and the sheet tab.
// Without printer data the description is empty and the other two are hidden.
void TLabelOptionsDlg::PrinterChoice() {
  PrinterInfoMemo->clear();
  const TPrinterInfo* printer = SelectedPrinter();
  if (printer) PrinterInfoMemo->setPlainText(PrinterDescription(*printer));
  const bool codePages = printer && CitizenCodePageModels.Contains(static_cast<int>(printer->Model));
  CodePageLbl->setVisible(codePages);
  CodePageCBox->setVisible(codePages);
  const bool sheet = printer && DriverModels.Contains(static_cast<int>(printer->Model));
  // Hiding the tab does not reset its edits; WriteFields still stores the rows, columns and gaps
  // they hold.
  PageControl->setTabVisible(PageControl->indexOf(SheetPage), sheet);
}

void TLabelOptionsDlg::PrintersSettingsClick() {
  if (!EditPrinters) return;
  // Names, not the printer objects: the printer options dialog may make the list anew.
  const TPrinterInfo* before = SelectedPrinter();
  const QString nameBefore = before ? before->PrinterName : QString();
  const QString current = EditPrinters(nameBefore);
  // Has to come before any use of the rows, since their pointers may belong to a list that
  // EditPrinters has replaced.
  FillPrinterList();
  // An empty answer means going back to the printer selected before; if that name is gone too, the
  // next line falls back to the first row.
  SelectPrinterNamed(current.isEmpty() ? nameBefore : current);
  if (lbDefinedPrinters->currentRow() < 0 && !FRows.empty()) lbDefinedPrinters->setCurrentRow(0);
  // Needed even though a row change calls it: with an empty list no row changes, and the old
  // description would stay on the screen.
  PrinterChoice();
}

// ---- Other controls ----

void TLabelOptionsDlg::SetRuleOfKits() {
  const bool active = chActiveKit->isChecked();
  for (QWidget* control : FKitControls) control->setEnabled(active);
}

void TLabelOptionsDlg::ValueDefinitionClick() {
  if (!EditDefinition) return;
  // The editor works on copies, so that when it returns false both fields keep their values.
  QString definition = EValueDefinition;
  bool parser = EParserEnabled;
  if (!EditDefinition(definition, parser)) return;
  EValueDefinition = definition;
  EParserEnabled = parser;
  // Switching the parser off in the editor must show on the page. As setChecked does not emit
  // clicked, the button is disabled here by hand.
  if (!parser) {
    ValueDefinitionChBox->setChecked(false);
    ValueDefinitionBtn->setEnabled(false);
  }
}

// Sets how far the sheet gaps may go below zero: rows or columns may overlap by one whole label
// side at most. An edit that holds no valid size leaves the former limit in place.
void TLabelOptionsDlg::FollowLabelSize() {
  if (!RowsGapEdit || !ColumnsGapEdit) return;  // the sheet page is made after the size edits
  const auto tenths = [](const QLineEdit* edit) -> std::optional<int> {
    const std::optional<double> mm = ReadMillimetres(edit->text());
    // Infinite, undefined and huge values are dropped before they are turned into a whole number
    // of tenths.
    if (!mm || !std::isfinite(*mm) || std::abs(*mm) >= 1e9) return std::nullopt;
    const int value = TenthsOf(*mm);
    if (value < MinLabelSideTenths || value > MaxLabelSideTenths) return std::nullopt;
    return value;
  };
  std::optional<int> across = tenths(WidthEdit);
  std::optional<int> down = tenths(HeightEdit);
  // In these two directions the sides change places: the width edit limits the gap between rows,
  // and the height edit the gap between columns.
  if (EPrintDirection == pdLeftRight || EPrintDirection == pdRightLeft) std::swap(across, down);
  // A side of 40.0 mm is 400 tenths and gives a minimum of -40.0; a side over 500 mm is held at
  // -500. The spin box itself raises a value that lies below its new minimum.
  if (down) RowsGapEdit->setMinimum(std::max(-kGapLimitMM, -*down / 10.0));
  if (across) ColumnsGapEdit->setMinimum(std::max(-kGapLimitMM, -*across / 10.0));
}

// ---- Show, check, hide ----

void TLabelOptionsDlg::ShowFields() {
  PageControl->setCurrentWidget(BasicPage);
  // With this switch the size and paper kind come from the ini file and replace what the caller
  // put into the fields. The numbers are tenths of a millimetre: the defaults 600 and 400 mean
  // 60.0 by 40.0 mm.
  if (SizeFromIni && IniFile) {
    ELabelWidth = IniFile->ReadInteger("Label", "Width", 600);
    ELabelHeight = IniFile->ReadInteger("Label", "Height", 400);
    EPaperKind = PaperKindFromIniText(IniFile->ReadString("Label", "Paper", QStringLiteral("Label")));
  }
  FillPrinterList();
  // The first row is the fallback. The loop below moves on only if ESelectedPrinter is one of the
  // listed objects; it compares pointers, not names, so the caller must pass a printer from the
  // current list.
  if (!FRows.empty()) lbDefinedPrinters->setCurrentRow(0);
  if (ESelectedPrinter)
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].Info == ESelectedPrinter) lbDefinedPrinters->setCurrentRow(static_cast<int>(i));
  // Called outright, because an empty list signals no row change and the code page box and sheet
  // tab would stay visible.
  PrinterChoice();
  PrintersSettingsBtn->setEnabled(static_cast<bool>(EditPrinters));
  // A code page number outside the list shows the first entry, and WriteFields then stores 0.
  CodePageCBox->setCurrentIndex(ECodePage >= 0 && ECodePage < CodePageCBox->count() ? ECodePage : 0);
  WidthEdit->setText(LengthText(ELabelWidth));
  HeightEdit->setText(LengthText(ELabelHeight));
  switch (EPaperKind) {
    case PaperKindHoles:
      LabelsWithHolesRBtn->setChecked(true);
      break;
    case 1:
      ContinuousRBtn->setChecked(true);
      break;
    case 2:
      BlackMarkRBtn->setChecked(true);
      break;
    default:
      LabelsWithGapsRBtn->setChecked(true);
  }
  (EPaintMode == pmXOR ? XorRBtn : BlacknessRBtn)->setChecked(true);
  ReadOnlyCBox->setChecked(EReadOnly);
  FastFramesCheckBox->setChecked(EFastFrames);
  PrinterShiftCBox->setChecked(EPrinterShift);
  chActiveKit->setChecked(EActiveKit);
  fnEditFileName->setText(ESwapFileName.trimmed());
  fnEditSummaryLabel->setText(ESummaryLabel.trimmed());
  seNoOfItems->setValue(ENoOfItems);
  seSummaryCopies->setValue(ESummaryCopies);
  chTryKitsFastPrint->setChecked(ETryKitsFastPrint);
  chIncompleteKit->setChecked(EIncompleteKit);
  chConfirmKitPrint->setChecked(EConfirmKitPrint);
  // A check box emits toggled only when its state changes. One that starts unchecked and is set to
  // unchecked emits nothing, and without this call the kit controls would stay enabled.
  SetRuleOfKits();
  // Without a window the added pages are neither loaded here nor stored by WriteFields.
  for (const auto& page : FPages)
    if (FPagesWindow) page->Load(*FPagesWindow);
  BackgroundActive->setChecked(EBackGndActive);
  BackgroundStretch->setChecked(EBackGndStretch);
  BackgroundPictureEdit->setText(EBackGndFilename);
  cbBackgroundSaveInLabel->setChecked(EBackGndSaveInLabel);
  // One box stands for both dot sizes and is checked when either is above 1. WriteFields sets both
  // alike, so 2 by 1 comes back as 2 by 2.
  cbDoublePixSize->setChecked(EHDotSize > 1 || EVDotSize > 1);
  ValueDefinitionChBox->setChecked(EParserEnabled);
  ValueDefinitionBtn->setEnabled(EParserEnabled);
  WriteToExcelEnabledChBox->setChecked(EWriteToExcelEnabled);
  RowsCountEdit->setValue(ERows);
  ColumnsCountEdit->setValue(EColumns);
  // Needs the size edits filled and has to come before the gaps are set. A minimum of -10.0 left
  // from a smaller label would turn a gap of -15.0 into -10.0.
  FollowLabelSize();
  RowsGapEdit->setValue(ERowGap / 10.0);
  ColumnsGapEdit->setValue(EColumnGap / 10.0);
  // The box says the opposite of the field: checked means that the label does not follow the
  // global settings.
  ExcludeLabelFromGlobalSettingsChBox->setChecked(!ESaveToLog.FUseGlobalSettings);
  SaveToLogBtn->setEnabled(static_cast<bool>(EditSaveToLog));
  NumberOfCodesToVerifyEdit->setValue(EVerifying.NumberOfCodesToVerify);
  VerifyTriggerEdit->setText(EVerifying.VerifyTrigger);
  VerifyEndEdit->setText(EVerifying.VerifyEnd);
  FullPageModeCheckBox->setChecked(EVerifying.FullPageMode);
  PrintPatternInCaseOfErrorCheckBox->setChecked(EVerifying.PrintPatternInCaseOfError);
  VerifyingEnabledChBox->setChecked(EVerifying.Enabled);
  WidthEdit->setFocus(Qt::OtherFocusReason);
}

void TLabelOptionsDlg::CheckFields() {
  // A label of no size, or of a size no reader takes back, is never made.
  const auto side = [this](QLineEdit* edit) {
    const std::optional<double> mm = ReadMillimetres(edit->text());
    // Text that is no usable number becomes -1, which lies below the smallest side, so it ends in
    // the same message as a size out of range.
    const int tenths = mm && std::isfinite(*mm) && std::abs(*mm) < 1e9 ? TenthsOf(*mm) : -1;
    if (tenths < MinLabelSideTenths || tenths > MaxLabelSideTenths) {
      // The page has to be in front before its edit can take the focus, as the user may have
      // confirmed from another tab.
      PageControl->setCurrentWidget(BasicPage);
      edit->setFocus(Qt::OtherFocusReason);
      // The limits are kept in tenths but shown in millimetres with one decimal, the unit the user
      // types.
      throw EMyException(FillPlaceholders(GetLangText("strValueOutsideOfRange") + QStringLiteral(": %s - %s."),
                                          {QString(), QString::number(MinLabelSideTenths / 10.0, 'f', 1),
                                           QString::number(MaxLabelSideTenths / 10.0, 'f', 1)}));
    }
    return tenths;
  };
  // The checked numbers are kept for WriteFields, so that exactly what passed the check is stored,
  // without reading the text a second time.
  FCheckedWidth = side(WidthEdit);
  FCheckedHeight = side(HeightEdit);
  FollowLabelSize();  // a size typed last may not have been entered
  for (const auto& page : FPages) {
    // The page that objects is brought to the front, and the same exception goes on to the caller.
    // The pages after it are not checked in this round.
    try {
      page->Check();
    } catch (...) {
      PageControl->setCurrentWidget(page->Widget());
      throw;
    }
  }
}

// Copies the controls back into the E fields and, where an ini file is set, saves some of them
// there. It tests nothing itself and relies on CheckFields having passed.
void TLabelOptionsDlg::WriteFields() {
  EFastFrames = FastFramesCheckBox->isChecked();
  ELabelWidth = FCheckedWidth;
  ELabelHeight = FCheckedHeight;
  // Uses the same numbers as PaperKindIniText. The continuous button is not asked for: it is the
  // case left over, 1, when none of the other three is checked.
  EPaperKind = LabelsWithGapsRBtn->isChecked()    ? 0
               : LabelsWithHolesRBtn->isChecked() ? PaperKindHoles
               : BlackMarkRBtn->isChecked()       ? 2
                                                  : 1;
  EPaintMode = XorRBtn->isChecked() ? pmXOR : pmOR;
  EReadOnly = ReadOnlyCBox->isChecked();
  ECodePage = CodePageCBox->currentIndex();
  // The counterpart of the reading in ShowFields, under the same condition and keys, so the next
  // label starts with this size and paper.
  if (SizeFromIni && IniFile) {
    IniFile->WriteInteger("Label", "Width", ELabelWidth);
    IniFile->WriteInteger("Label", "Height", ELabelHeight);
    IniFile->WriteString("Label", "Paper", PaperKindIniText(EPaperKind));
  }
  EWriteToExcelEnabled = WriteToExcelEnabledChBox->isChecked();
  ESelectedPrinter = nullptr;
  EOwnPrinterChosen = false;
  // If nothing is selected although there are printers, the first one is taken, so a list with
  // rows always yields a choice.
  if (lbDefinedPrinters->currentRow() < 0 && !FRows.empty()) lbDefinedPrinters->setCurrentRow(0);
  const int row = lbDefinedPrinters->currentRow();
  if (row >= 0 && row < static_cast<int>(FRows.size())) {
    // A row without printer data is the label's own printer: the pointer stays null and
    // EOwnPrinterChosen is set. With no rows at all the pointer is null and the flag false, which
    // lets the caller tell the two cases apart.
    ESelectedPrinter = FRows[row].Info;
    EOwnPrinterChosen = !ESelectedPrinter;
  }
  // Only a defined printer is remembered in the ini file; when the label keeps its own printer,
  // the former entries stay as they were.
  if (ESelectedPrinter && IniFile) {
    const TPrinterInfoList* defined = DefinedPrinters ? DefinedPrinters() : nullptr;
    // The index stored is the one in the defined list, not the row on the screen. With C and A
    // defined in that order, A is shown in row 0 but stored as 1.
    for (size_t i = 0; defined && i < defined->size(); ++i)
      if ((*defined)[i].get() == ESelectedPrinter)
        IniFile->WriteInteger("Settings", "PrinterDefinedIdx", static_cast<int>(i));
    IniFile->WriteString("Settings", "PortName", ESelectedPrinter->PortName);
    IniFile->WriteInteger("PortSettings", "BaudRate", static_cast<int>(ESelectedPrinter->PortBaudRate));
    IniFile->WriteInteger("PortSettings", "ByteSize", ESelectedPrinter->PortByteSize);
    IniFile->WriteInteger("PortSettings", "Parity", ESelectedPrinter->PortParity);
  }
  EPrinterShift = PrinterShiftCBox->isChecked();
  EActiveKit = chActiveKit->isChecked();
  ESwapFileName = fnEditFileName->text().trimmed();
  ESummaryLabel = fnEditSummaryLabel->text().trimmed();
  ENoOfItems = seNoOfItems->value();
  ESummaryCopies = seSummaryCopies->value();
  ETryKitsFastPrint = chTryKitsFastPrint->isChecked();
  EIncompleteKit = chIncompleteKit->isChecked();
  EConfirmKitPrint = chConfirmKitPrint->isChecked();
  // Runs in the order in which the pages were added, after CheckFields has let all of them pass.
  for (const auto& page : FPages)
    if (FPagesWindow) page->Store(*FPagesWindow);
  EBackGndActive = BackgroundActive->isChecked();
  EBackGndStretch = BackgroundStretch->isChecked();
  EBackGndFilename = BackgroundPictureEdit->text();
  EBackGndSaveInLabel = cbBackgroundSaveInLabel->isChecked();
  EHDotSize = EVDotSize = cbDoublePixSize->isChecked() ? 2 : 1;
  ERows = RowsCountEdit->value();
  EColumns = ColumnsCountEdit->value();
  // Back from millimetres to tenths, the reverse of the division by 10 in ShowFields: 2.5 in the
  // edit is stored as 25.
  ERowGap = GapTenths(RowsGapEdit);
  EColumnGap = GapTenths(ColumnsGapEdit);
  // A label under the program's print log is under its archive too; one kept out of the log
  // is kept out of both.
  ESaveToLog.FUseGlobalSettings = !ExcludeLabelFromGlobalSettingsChBox->isChecked();
  ESaveToLog.FUseGlobalArchive = ESaveToLog.FUseGlobalSettings;
  EVerifying.Enabled = VerifyingEnabledChBox->isChecked();
  EVerifying.NumberOfCodesToVerify = NumberOfCodesToVerifyEdit->value();
  // Unlike the kit's file names, the trigger and end texts are not trimmed, so spaces at either
  // end are kept.
  EVerifying.VerifyTrigger = VerifyTriggerEdit->text();
  EVerifying.VerifyEnd = VerifyEndEdit->text();
  EVerifying.FullPageMode = FullPageModeCheckBox->isChecked();
  EVerifying.PrintPatternInCaseOfError = PrintPatternInCaseOfErrorCheckBox->isChecked();
}

// In QDialog both accepting and rejecting end in done, which makes it the one place where the
// added pages can be told to stop.
void TLabelOptionsDlg::done(int result) {
  // Every hide stops what the pages run, OK or not.
  for (const auto& page : FPages) page->Stop();
  // The base class comes last, so the pages have been stopped before it closes the dialog.
  TSetupDialog::done(result);
}
