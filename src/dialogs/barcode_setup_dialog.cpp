#include "dialogs/barcode_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/date_codes.h"
#include "app/date_scanner.h"
#include "app/string_list.h"
#include "app/language.h"
#include "app/ui/edit_checks.h"
#include "app/user_messages.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/linear/linear_widths.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "designer/object_description.h"
#include "dialogs/barcode_sub_dialogs.h"
#include "dialogs/barcode_value_check.h"
#include "dialogs/color_combo_box.h"
#include "dialogs/counter_frame.h"
#include "dialogs/date_time_form.h"
#include "dialogs/setup_lengths.h"
#include "model/barcode_model_types.h"
#include "model/model_types.h"
#include "model/label_context.h"
#include "model/ob_model_barcode_intf.h"

namespace {

// The kinds the list offers, in list order.
constexpr std::array<TBarcodes, 20> OfferedKinds = {
    bc3of9, bc93,  bc2of5,   bc2of5Sum, bcCodabar, bcEAN13,  bcEAN13Var,   bcEAN8,   bcEAN2, bcEAN5,
    bcUPCA, bc128, bcEAN128, bcITF14,   bcHIBC,    bcPDF417, bcDatamatrix, bcQRCode, bcRFID, bcDatabar};

struct TKeyedValue {
  const char* Key;
  int Value;
};

constexpr TKeyedValue QRErrLevels[] = {{"strQRErrLevel_L", qrecLEVEL_L},
                                       {"strQRErrLevel_M", qrecLEVEL_M},
                                       {"strQRErrLevel_Q", qrecLEVEL_Q},
                                       {"strQRErrLevel_H", qrecLEVEL_H}};
constexpr TKeyedValue QREncodings[] = {{"strQREncTypeAuto", qreAUTO},
                                       {"strQREncTypeNumeric", qreNUMERIC},
                                       {"strQREncTypeAlpha", qreALPHA},
                                       {"strQREncTypeKanji", qreKANJI},
                                       {"strQREncTypeByte", qreBYTE}};
constexpr TKeyedValue DatabarTypes[] = {{"strRSS14Omnidirectional", dbtGS1Omnidir},
                                        {"strRSS14Stacked", dbtGS1Stacked},
                                        {"strRSS14Truncated", dbtGS1Truncated},
                                        {"strRSS14OmnidirStacked", dbtGS1OmnidirStacked},
                                        {"strRSS14Limited", dbtGS1Limited},
                                        {"strRSS14Expanded", dbtGS1Expanded},
                                        {"strRSS14ExpandedStacked", dbtGS1ExpandedStacked}};

bool IsExpanded(int type) { return type == dbtGS1Expanded || type == dbtGS1ExpandedStacked; }

// Two bar widths: only the widths whose wide bar is whole dots are offered.
bool IsTwoWidth(TBarcodes kind) {
  switch (kind) {
    case bc2of5:
    case bc2of5Sum:
    case bcQuenvale:
    case bcCodabar:
    case bcITF14:
    case bc2of5Morsk:
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
      return true;
    default:
      return false;
  }
}

// Two-dimensional and DataBar symbols: their height follows from the data.
bool HasDataHeight(TBarcodes kind) {
  return kind == bcPDF417 || kind == bcDatamatrix || kind == bcQRCode || kind == bcDatabar;
}

bool HasRatio(TBarcodes kind) {
  return kind == bc3of9 || kind == bc2of5 || kind == bc2of5Sum || kind == bcITF14 || kind == bcHIBC;
}

void FillKeyed(QComboBox* list, const TKeyedValue* table, int count) {
  const int index = list->currentIndex();
  list->clear();
  for (int i = 0; i < count; ++i) list->addItem(GetLangText(table[i].Key), table[i].Value);
  list->setCurrentIndex(index);
}

// Selects the item carrying value; the fallback's item when none does.
void SelectValue(QComboBox* list, int value, int fallback) {
  int index = list->findData(value);
  if (index < 0) index = list->findData(fallback);
  list->setCurrentIndex(index);
}

int SelectedValue(const QComboBox* list, int fallback) {
  return list->currentIndex() >= 0 ? list->currentData().toInt() : fallback;
}

QPushButton* NewButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QComboBox* NewList(QWidget* parent, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  return list;
}

// Tenths of a size edit: blanks removed, either decimal separator; not a number reads 0.
int TenthsOfEdit(const QLineEdit* edit) {
  const std::optional<double> mm = ReadMillimetres(edit->text());
  return mm ? TenthsOf(*mm) : 0;
}

int IntOf(const QLineEdit* edit) { return edit->text().trimmed().toInt(); }

constexpr int NoLimit = 32767;  // a line edit's own "no limit"

}  // namespace

TBarCodeSetupDlg::TBarCodeSetupDlg(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("BarCodeSetupDlg"));
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  auto* rows = new QGridLayout;
  int row = 0;
  FNameLbl = new QLabel(this);
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setMaxLength(30);
  rows->addWidget(FNameLbl, row, 0);
  rows->addWidget(NameEdit, row++, 1, 1, 2);
  FKindLbl = new QLabel(this);
  KindCBox = NewList(this, "KindCBox");
  KindCBox->setMaxVisibleItems(21);
  rows->addWidget(FKindLbl, row, 0);
  rows->addWidget(KindCBox, row++, 1, 1, 2);
  FValueLbl = new QLabel(this);
  ValueEdit = new QLineEdit(this);
  ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
  // The value button stands where the value edit stands.
  EAN128Btn = NewButton(this, "EAN128Btn");
  EAN13VarBtn = NewButton(this, "EAN13VarBtn");
  auto* value = new QHBoxLayout;
  value->addWidget(ValueEdit, 1);
  value->addWidget(EAN128Btn, 1);
  value->addWidget(EAN13VarBtn, 1);
  rows->addWidget(FValueLbl, row, 0);
  rows->addLayout(value, row++, 1, 1, 2);
  LineSizeLbl = new QLabel(this);
  LineSizeCBox = NewList(this, "LineSizeCBox");
  LineSizeCBox->setMaxVisibleItems(20);
  rows->addWidget(LineSizeLbl, row, 0);
  rows->addWidget(LineSizeCBox, row++, 1, 1, 2);
  RatioLbl = new QLabel(this);
  RatioCBox = NewList(this, "RatioCBox");
  RatioCBox->addItems({QString(), "1:2", "3:7", "2:5", "3:8", "1:3"});
  rows->addWidget(RatioLbl, row, 0);
  rows->addWidget(RatioCBox, row++, 1, 1, 2);
  QRErrLevelLbl = new QLabel(this);
  cbQRErrLevel = NewList(this, "cbQRErrLevel");
  rows->addWidget(QRErrLevelLbl, row, 0);
  rows->addWidget(cbQRErrLevel, row++, 1, 1, 2);
  QREncodingLbl = new QLabel(this);
  cbQREncoding = NewList(this, "cbQREncoding");
  rows->addWidget(QREncodingLbl, row, 0);
  rows->addWidget(cbQREncoding, row++, 1, 1, 2);
  DatabarTypeLbl = new QLabel(this);
  cboxDatabarType = NewList(this, "cboxDatabarType");
  rows->addWidget(DatabarTypeLbl, row, 0);
  rows->addWidget(cboxDatabarType, row++, 1, 1, 2);
  DatabarRowSizeLbl = new QLabel(this);
  cboxDatabarRowSize = NewList(this, "cboxDatabarRowSize");
  for (int n = 2; n <= 22; n += 2) cboxDatabarRowSize->addItem(QString::number(n));
  rows->addWidget(DatabarRowSizeLbl, row, 0);
  rows->addWidget(cboxDatabarRowSize, row++, 1, 1, 2);
  GS1_128ChBox = NewCheckBox(this, "GS1_128ChBox");
  rows->addWidget(GS1_128ChBox, row++, 1, 1, 2);
  FullASCII3of9ChBox = NewCheckBox(this, "FullASCII3of9ChBox");
  FullASCII3of9ChBox->setText(QStringLiteral("Full ASCII"));
  HumanReadableChBox = NewCheckBox(this, "HumanReadableChBox");
  rows->addWidget(FullASCII3of9ChBox, row, 1);
  rows->addWidget(HumanReadableChBox, row++, 2);
  left->addLayout(rows);

  SubsetGBox = new QGroupBox(this);
  SubsetGBox->setObjectName(QStringLiteral("SubsetGBox"));
  auto* subsets = new QHBoxLayout(SubsetGBox);
  SubsetARBtn = new QRadioButton(QStringLiteral("A"), SubsetGBox);
  SubsetBRBtn = new QRadioButton(QStringLiteral("B"), SubsetGBox);
  SubsetCRBtn = new QRadioButton(QStringLiteral("C"), SubsetGBox);
  SubsetAutoRBtn = new QRadioButton(QStringLiteral("Auto *"), SubsetGBox);
  for (QRadioButton* button : {SubsetARBtn, SubsetBRBtn, SubsetCRBtn, SubsetAutoRBtn}) subsets->addWidget(button);
  left->addWidget(SubsetGBox);

  FOrientationGrp = new QGroupBox(this);
  FOrientationGrp->setObjectName(QStringLiteral("OrientationRGrp"));
  auto* turns = new QGridLayout(FOrientationGrp);
  const char* turnCaptions[] = {"&0 °", "&90 °", "&180 °", "&270 °"};
  for (int i = 0; i < 4; ++i) {
    OrientationBtns[i] = new QRadioButton(QString::fromUtf8(turnCaptions[i]), FOrientationGrp);
    turns->addWidget(OrientationBtns[i], i / 2, i % 2);
  }
  left->addWidget(FOrientationGrp);
  left->addLayout(NewPlaceGroups(QStringLiteral("LeftTopCornerGBox"), QStringLiteral("SizeGBox")));
  FAlignmentGrp = new QGroupBox(this);
  FAlignmentGrp->setObjectName(QStringLiteral("AlignmentGBox"));
  auto* alignment = new QVBoxLayout(FAlignmentGrp);
  HCenterCBox = NewCheckBox(FAlignmentGrp, "HCenterCBox");
  VCenterCBox = NewCheckBox(FAlignmentGrp, "VCenterCBox");
  alignment->addWidget(HCenterCBox);
  alignment->addWidget(VCenterCBox);
  left->addWidget(FAlignmentGrp);
  ColorLbl = new QLabel(this);
  ColorComboBox = new TColorComboBox(this);
  ColorComboBox->setObjectName(QStringLiteral("ColorComboBox"));
  auto* color = new QHBoxLayout;
  color->addWidget(ColorLbl);
  color->addWidget(ColorComboBox, 1);
  left->addLayout(color);
  left->addStretch();
  layout->addLayout(left);

  auto* middle = new QVBoxLayout;
  LinkChBox = new QGroupBox(this);
  LinkChBox->setObjectName(QStringLiteral("LinkChBox"));
  LinkChBox->setCheckable(true);
  LinkChBox->setChecked(false);
  auto* link = new QVBoxLayout(LinkChBox);
  Source1CBox = NewList(LinkChBox, "Source1CBox");
  Source1CBox->setMaxVisibleItems(15);
  link->addWidget(Source1CBox);
  middle->addWidget(LinkChBox);
  AdvancedBtn = NewButton(this, "AdvancedBtn");
  FieldBtn = NewButton(this, "FieldBtn");
  DateTimeBtn = NewButton(this, "DateTimeBtn");
  ValueDefinitionBtn = NewButton(this, "ValueDefinitionBtn");
  for (QPushButton* button : {AdvancedBtn, FieldBtn, DateTimeBtn, ValueDefinitionBtn}) middle->addWidget(button);
  CheckLength = new QGroupBox(this);
  CheckLength->setObjectName(QStringLiteral("CheckLength"));
  CheckLength->setCheckable(true);
  CheckLength->setChecked(false);
  auto* lengths = new QGridLayout(CheckLength);
  FMaxLbl = new QLabel(CheckLength);
  MaxTextLengthEdit = new QLineEdit(CheckLength);
  MaxTextLengthEdit->setObjectName(QStringLiteral("MaxTextLengthEdit"));
  FMinLbl = new QLabel(CheckLength);
  MinTextLengthEdit = new QLineEdit(CheckLength);
  MinTextLengthEdit->setObjectName(QStringLiteral("MinTextLengthEdit"));
  lengths->addWidget(FMaxLbl, 0, 0);
  lengths->addWidget(MaxTextLengthEdit, 0, 1);
  lengths->addWidget(FMinLbl, 1, 0);
  lengths->addWidget(MinTextLengthEdit, 1, 1);
  middle->addWidget(CheckLength);
  SimpleAskCheckBox = NewCheckBox(this, "SimpleAskCheckBox");
  ValueCannotBeEmptyChBox = NewCheckBox(this, "ValueCannotBeEmptyChBox");
  MustHaveUniqueValueChBox = NewCheckBox(this, "MustHaveUniqueValueChBox");
  CheckLastValueChBox = NewCheckBox(this, "CheckLastValueChBox");
  SendAsBitmapCheckBox = NewCheckBox(this, "SendAsBitmapCheckBox");
  DontPrintIfEmptyCheckBox = NewCheckBox(this, "DontPrintIfEmptyCheckBox");
  InvisibleChBox = NewCheckBox(this, "InvisibleChBox");
  SaveToComaFileChBox = NewCheckBox(this, "SaveToComaFileChBox");
  for (QCheckBox* box : {SimpleAskCheckBox, ValueCannotBeEmptyChBox, MustHaveUniqueValueChBox, CheckLastValueChBox,
                         SendAsBitmapCheckBox, DontPrintIfEmptyCheckBox, InvisibleChBox, SaveToComaFileChBox})
    middle->addWidget(box);
  middle->addStretch();
  layout->addLayout(middle);

  const TCounterColumn right = NewCounterColumn([this] { return ValueEdit->text(); });
  CounterFrame = right.Frame;
  FNoteLbl = right.Note;
  layout->addLayout(right.Layout);

  connect(KindCBox, &QComboBox::activated, this, [this] { KindCBoxChange(); });
  for (QRadioButton* button : {SubsetARBtn, SubsetBRBtn, SubsetCRBtn, SubsetAutoRBtn})
    connect(button, &QRadioButton::clicked, this, [this] { KindCBoxChange(); });
  connect(LineSizeCBox, &QComboBox::activated, this, &TBarCodeSetupDlg::LineSizeCBoxChange);
  connect(ValueEdit, &QLineEdit::textChanged, this, &TBarCodeSetupDlg::ValueEditChange);
  connect(RatioCBox, &QComboBox::activated, this, &TBarCodeSetupDlg::RatioCBoxChange);
  for (int i = 0; i < 4; ++i)
    connect(OrientationBtns[i], &QRadioButton::clicked, this, [this, i] { OrientationRGrpClick(i); });
  connect(GS1_128ChBox, &QCheckBox::clicked, this, &TBarCodeSetupDlg::GS1_128ChBoxClick);
  connect(cboxDatabarType, &QComboBox::activated, this, &TBarCodeSetupDlg::cboxDatabarTypeChange);
  connect(cboxDatabarRowSize, &QComboBox::activated, this, &TBarCodeSetupDlg::cboxDatabarRowSizeChange);
  connect(cbQRErrLevel, &QComboBox::activated, this, &TBarCodeSetupDlg::cbQRErrLevelChange);
  connect(cbQREncoding, &QComboBox::activated, this, [this] { FQREncodingChosen = true; });
  connect(CheckLength, &QGroupBox::clicked, this, &TBarCodeSetupDlg::CheckLengthClick);
  connect(MaxTextLengthEdit, &QLineEdit::editingFinished, this, [this] {
    if (CheckLength->isChecked()) KindCBoxChange();
  });
  connect(MinTextLengthEdit, &QLineEdit::editingFinished, this, [this] {
    if (CheckLength->isChecked()) KindCBoxChange();
  });
  connect(NameEdit, &QLineEdit::textChanged, this, [this] {
    if (FShowing) return;
    ValueEdit->setMaxLength(CheckLength->isChecked() && IntOf(MaxTextLengthEdit) > 0 ? IntOf(MaxTextLengthEdit)
                                                                                     : NoLimit);
  });
  connect(Source1CBox, &QComboBox::activated, this, &TBarCodeSetupDlg::Source1CBoxChange);
  connect(EAN128Btn, &QPushButton::clicked, this, &TBarCodeSetupDlg::EAN128BtnClick);
  connect(EAN13VarBtn, &QPushButton::clicked, this, &TBarCodeSetupDlg::EAN13VarBtnClick);
  connect(DateTimeBtn, &QPushButton::clicked, this, &TBarCodeSetupDlg::DateTimeBtnClick);
  connect(FieldBtn, &QPushButton::clicked, this, &TBarCodeSetupDlg::FieldBtnClick);
  connect(ValueDefinitionBtn, &QPushButton::clicked, this, &TBarCodeSetupDlg::ValueDefinitionBtnClick);
  connect(AdvancedBtn, &QPushButton::clicked, this, &TBarCodeSetupDlg::AdvancedBtnClick);
  ValueEdit->installEventFilter(this);
  FinishCreate();
}

void TBarCodeSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strBarCode"));
  FNameLbl->setText(EditCaption("strName"));
  FKindLbl->setText(EditCaption("strBarCodeKind"));
  FValueLbl->setText(EditCaption("strBarCodeValue"));
  EAN128Btn->setText(GetLangText("strValue"));
  EAN13VarBtn->setText(GetLangText("strValue"));
  LineSizeLbl->setText(EditCaption("strModuleWidth"));
  RatioLbl->setText(GetLangText("strModulesRatio") + QStringLiteral(":*"));
  RatioCBox->setItemText(0, GetLangText("strDefaultF"));
  SubsetGBox->setTitle(GroupCaption("strSubset"));
  HumanReadableChBox->setText(GetLangText("strHumanReadable"));
  QRErrLevelLbl->setText(EditCaption("strQRCodeErrLevel"));
  QREncodingLbl->setText(EditCaption("strQREncoding"));
  FillKeyed(cbQRErrLevel, QRErrLevels, std::size(QRErrLevels));
  FillKeyed(cbQREncoding, QREncodings, std::size(QREncodings));
  DatabarTypeLbl->setText(EditCaption("strDatabarType"));
  DatabarRowSizeLbl->setText(EditCaption("strDatabarRowSize"));
  GS1_128ChBox->setText(GetLangText("strDatabarAsGS1128"));
  FOrientationGrp->setTitle(GroupCaption("strOrientation"));
  LocalizePlaceGroups();
  FAlignmentGrp->setTitle(GroupCaption("strAlignment"));
  HCenterCBox->setText(GetLangText("strHorizontalCenter"));
  VCenterCBox->setText(GetLangText("strVerticalCenter"));
  ColorLbl->setText(EditCaption("strColor"));
  ColorComboBox->Retranslate();
  LinkChBox->setTitle(GetLangText("strBoundComponent"));
  AdvancedBtn->setText(GetLangText("strAdvanced"));
  FieldBtn->setText(GetLangText("strDatabase"));
  DateTimeBtn->setText(GetLangText("strDateAndTime"));
  ValueDefinitionBtn->setText(GetLangText("strValueDefinition") + VlxOnlyMark);
  CheckLength->setTitle(GetLangText("strCheckCodeLength"));
  FMaxLbl->setText(EditCaption("strMaxCodeLength"));
  FMinLbl->setText(EditCaption("strMinCodeLength"));
  SimpleAskCheckBox->setText(GetLangText("strAskBeforePrint"));
  ValueCannotBeEmptyChBox->setText(GetLangText("strValueCannotBeEmpty") + VlxOnlyMark);
  MustHaveUniqueValueChBox->setText(GetLangText("strMustHaveUniqueValue") + VlxOnlyMark);
  CheckLastValueChBox->setText(GetLangText("strOnlyComponentNameInFilename") + VlxOnlyMark);
  SendAsBitmapCheckBox->setText(GetLangText("strSendAsBitmap") + VlxOnlyMark);
  DontPrintIfEmptyCheckBox->setText(GetLangText("strDontPrintIfEmpty"));
  InvisibleChBox->setText(GetLangText("strDontPrint"));
  SaveToComaFileChBox->setText(GetLangText("strSaveToComaFile") + VlxOnlyMark);
  FNoteLbl->setText(QStringLiteral("* - ") + GetLangText("strVLXOnly"));
  CancelBtn->setText(GetLangText("strCancel"));
  CounterFrame->LocalizeFromRes();
  // The kind names follow the language; the item data keeps each kind.
  for (int i = 0; i < KindCBox->count(); ++i) KindCBox->setItemText(i, BarcodeKindName(KindOfItem(KindCBox, i)));
}

TPrinterFamily TBarCodeSetupDlg::Family() const { return PrinterFamilyOf(PrinterModel); }

int TBarCodeSetupDlg::KindOfItem(const QComboBox* list, int index) {
  if (index < 0 || index >= list->count()) return -1;
  return list->itemData(index).toInt();
}

int TBarCodeSetupDlg::LeadingNumber(const QString& item) {
  bool ok = false;
  const int number = item.section(u' ', 0, 0).toInt(&ok);
  return ok ? number : -1;
}

bool TBarCodeSetupDlg::VelkaCounter() const {
  return !VelkaCounterName.isEmpty() && NameEdit->text().contains(VelkaCounterName, Qt::CaseInsensitive);
}

void TBarCodeSetupDlg::ShowFields() {
  FShowing = true;
  FQREncodingChosen = false;
  ClientChanges.clear();
  const QSignalBlocker valueQuiet(ValueEdit);
  NameEdit->setText(OrgObjName);

  // 2. The link sources and separators to work on.
  ASources.clear();
  for (int i = 0; i < EBarCode->Sources().Count(); ++i) ASources.append(EBarCode->Sources()[i]);
  ASeparators.clear();
  for (int i = 0; i < EBarCode->Separators().Count(); ++i) ASeparators.append(EBarCode->Separators()[i]);
  // 3. The sources the label offers.
  QStringList sources;
  EBarCode->FillSources(sources);
  Source1CBox->clear();
  Source1CBox->addItems(sources);
  const int source = ASources.isEmpty() ? -1 : Source1CBox->findText(ASources.first());
  Source1CBox->setCurrentIndex(source >= 0 ? source : 0);
  LinkChBox->setChecked(EBarCode->GetLink());

  const TPrinterFamily family = Family();
  SubsetAutoRBtn->setVisible(family == pfTSC || family == pfTec || family == pfDriver || family == pfAveryEltron ||
                             family == pfZebra || family == pfCitizen);
  CounterFrame->ShowLeadingZero(
      !(family == pfTSC || family == pfAveryEltron || family == pfAvery || family == pfAstromed || family == pfSato));

  SimpleAskCheckBox->setChecked(EBarCode->GetAsk());
  ValueCannotBeEmptyChBox->setChecked(EBarCode->GetCannotBeEmpty());
  MustHaveUniqueValueChBox->setChecked(EBarCode->GetMustHaveUniqueValue());
  CheckLastValueChBox->setChecked(EBarCode->GetCheckLastValue());
  InvisibleChBox->setChecked(EBarCode->GetInvisible());
  DontPrintIfEmptyCheckBox->setChecked(EBarCode->GetDontPrintIfEmpty());
  SendAsBitmapCheckBox->setChecked(EBarCode->GetSendAsBitmap());

  ShowPlace(EBarCode->GetLeftMM(), EBarCode->GetTopMM(), EBarCode->GetWidthMM(), EBarCode->GetHeightMM());
  ShowTurn(OrientationBtns, EBarCode->GetOrientation());
  const TFontOrientation turn = EBarCode->GetOrientation();
  const bool sideways = turn == fo90 || turn == fo270;
  WidthControl = sideways ? HeightEdit : WidthEdit;
  HeightControl = sideways ? WidthEdit : HeightEdit;
  RatioCBox->setCurrentIndex(std::clamp(static_cast<int>(EBarCode->GetRatio()), 0, RatioCBox->count() - 1));

  // 11. The kind; a kind off the list is shown for this code only.
  if (FOffListKind >= 0) {
    KindCBox->removeItem(KindCBox->findData(FOffListKind));
    FOffListKind = -1;
  }
  if (KindCBox->count() == 0)
    for (TBarcodes kind : OfferedKinds) KindCBox->addItem(BarcodeKindName(kind), static_cast<int>(kind));
  const int kind = EBarCode->GetKind();
  int kindIndex = KindCBox->findData(kind);
  if (kindIndex < 0) {
    FOffListKind = kind;
    KindCBox->addItem(BarcodeKindName(kind), kind);
    kindIndex = KindCBox->count() - 1;
  }
  KindCBox->setCurrentIndex(kindIndex);
  EKind = static_cast<TBarcodes>(kind);

  // 12. The module widths, the stored one selected.
  // The stored width is read first: filling the list selects an entry, which the copy takes.
  const int storedThin = EBarCode->GetThinBar();
  LineSizeCBox->clear();
  FillLineSize(EBarCode->GetRatio(), EKind);
  ShowStoredModuleWidth(storedThin);

  ValueEdit->setMaxLength(NoLimit);
  ValueEdit->setText(EKind == bc128 ? EBarCode->GetRawText() : EBarCode->GetText());
  const TSubset128 subset = EBarCode->GetSubset128();
  (subset == ssA      ? SubsetARBtn
   : subset == ssC    ? SubsetCRBtn
   : subset == ssAuto ? SubsetAutoRBtn
                      : SubsetBRBtn)
      ->setChecked(true);
  FullASCII3of9ChBox->setChecked(EBarCode->GetFullASCII3of9());
  HumanReadableChBox->setChecked(EBarCode->GetHumanReadable());

  CounterFrame->CounterChBox->setChecked(EBarCode->GetIsCounter());
  CounterFrame->StepEdit->setText(QString::number(EBarCode->GetStep()));
  CounterFrame->LeadingZeroEdit->setText(EBarCode->GetFillingZero());
  CounterFrame->SaveValueChBox->setChecked(EBarCode->GetSaveValue());
  CounterFrame->SaveBeforePrintChBox->setChecked(EBarCode->GetCounterSaveBeforePrint());
  CounterFrame->HexCounter->setChecked(EBarCode->GetHexCounter());
  CounterFrame->ASCIICounter->setChecked(EBarCode->GetFullASCIICounter());
  CounterFrame->PrintReversedChBox->setChecked(EBarCode->GetPrintReversed());
  CounterFrame->GlobalCounterChBox->setChecked(EBarCode->GetGlobalCounter());
  CounterFrame->GlobalCounterEdit->setText(EBarCode->GetGlobalCounterName());
  CounterFrame->Reset = {EBarCode->GetCounterResetActive(),    EBarCode->GetCounterResetWhen(),
                         EBarCode->GetCounterResetHow(),       EBarCode->GetCounterResetConditionValue(),
                         EBarCode->GetCounterResetValue(),     EBarCode->GetCounterResetFlag(),
                         EBarCode->GetCounterLastResetMoment()};
  CounterFrame->UpdateCounterFields();
  CounterFrame->FillExample();

  ColorComboBox->SetColor(EBarCode->GetColor());
  FieldBtn->setEnabled(TableActive && static_cast<bool>(EditFieldLink));
  ValueDefinitionBtn->setEnabled(static_cast<bool>(EditDefinition));
  HCenterCBox->setChecked(EBarCode->GetHAlignment() == haCenter);
  VCenterCBox->setChecked(EBarCode->GetVAlignment() == vaCenter);

  CheckLength->setChecked(EBarCode->GetLengthControl());
  MaxTextLengthEdit->setText(QString::number(EBarCode->GetMaxTextLength()));
  MinTextLengthEdit->setText(QString::number(EBarCode->GetMinTextLength()));
  KindCBoxChange(true);

  SaveToComaFileChBox->setChecked(EBarCode->GetSaveToComaFile());
  MarkButtons();
  ColorLbl->setVisible(LabelFacts.ColorSupport);
  ColorComboBox->setVisible(LabelFacts.ColorSupport);
  FShowing = false;
  if (ValueEdit->isVisibleTo(this)) ValueEdit->setFocus(Qt::OtherFocusReason);
}

int TBarCodeSetupDlg::MaxLengthFor(TBarcodes kind, int m) const {
  const auto upTo = [m](int most) { return m > 0 ? std::min(m, most) : most; };
  switch (kind) {
    case bcEAN13:
    case bcEAN13Var:
      return upTo(13);
    case bcEAN8:
      return upTo(8);
    case bcUPCA:
      return upTo(12);
    case bcEAN2:
      return upTo(2);
    case bcEAN5:
      return upTo(5);
    case bcITF14:
      return upTo(14);
    case bcCodabar:
      return ValueEdit->maxLength() == NoLimit ? 0 : ValueEdit->maxLength();
    case bcPDF417:
    case bcDatamatrix:
      return 0;
    default:
      return m;
  }
}

void TBarCodeSetupDlg::KindCBoxChange(bool fromShow) {
  const int kind = KindOfItem(KindCBox, KindCBox->currentIndex());
  if (kind < 0) return;
  EKind = static_cast<TBarcodes>(kind);
  // 2. Everything back to the plain value edit.
  EAN128Btn->hide();
  EAN13VarBtn->hide();
  SubsetGBox->hide();
  LineSizeCBox->setEnabled(true);
  HumanReadableChBox->setEnabled(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{ValueEdit, HumanReadableChBox, LineSizeLbl, LineSizeCBox, RatioLbl, RatioCBox})
    w->show();
  for (QWidget* w : std::initializer_list<QWidget*>{QRErrLevelLbl, cbQRErrLevel, QREncodingLbl, cbQREncoding,
                                                    DatabarTypeLbl, cboxDatabarType})
    w->hide();
  // 3. The value edit's limit and the value entry of the kind.
  const int m = CheckLength->isChecked() ? IntOf(MaxTextLengthEdit) : 0;
  const int most = MaxLengthFor(EKind, m);
  ValueEdit->setMaxLength(most > 0 ? most : NoLimit);
  const auto valueButton = [this] {
    ValueEdit->hide();
    EAN128Btn->show();
  };
  switch (EKind) {
    case bc128:
      SubsetGBox->show();
      break;
    case bcEAN13Var:
      if (Family() != pfTec) {
        ValueEdit->hide();
        EAN13VarBtn->show();
      }
      break;
    case bcPDF417:
      valueButton();
      LineSizeCBox->setEnabled(false);
      HumanReadableChBox->setEnabled(false);
      break;
    case bcEAN128:
      valueButton();
      break;
    case bcDatamatrix:
      valueButton();
      HumanReadableChBox->setEnabled(false);
      break;
    case bcQRCode:
      valueButton();
      HumanReadableChBox->setEnabled(false);
      for (QWidget* w : std::initializer_list<QWidget*>{QRErrLevelLbl, cbQRErrLevel, QREncodingLbl, cbQREncoding})
        w->show();
      break;
    case bcRFID:
      valueButton();
      for (QWidget* w :
           std::initializer_list<QWidget*>{HumanReadableChBox, LineSizeLbl, LineSizeCBox, RatioLbl, RatioCBox})
        w->hide();
      break;
    case bcDatabar:
      HumanReadableChBox->setEnabled(false);
      DatabarTypeLbl->show();
      cboxDatabarType->show();
      break;
    default:
      break;
  }
  // 4-5. The kind into the copy (the printer's largest width is the kind's), its widths, and
  // the subset.
  EBarCode->SetKind(EKind);
  if (!fromShow) FillLineSize(EBarCode->GetRatio(), EKind);
  EBarCode->SetSubset128(SubsetARBtn->isChecked()      ? ssA
                         : SubsetCRBtn->isChecked()    ? ssC
                         : SubsetAutoRBtn->isChecked() ? ssAuto
                                                       : ssB);
  // 6. A ratio only where two widths are chosen by it.
  const bool ratio = HasRatio(EKind);
  RatioLbl->setEnabled(ratio);
  RatioCBox->setEnabled(ratio);
  if (!ratio && (RatioCBox->currentIndex() != 0 || EBarCode->GetRatio() != bcrDefault)) {
    RatioCBox->setCurrentIndex(0);
    RatioCBoxChange();
  }
  FullASCII3of9ChBox->setVisible(EKind == bc3of9);
  EnableSizeEdits();
  SelectValue(cbQRErrLevel, EBarCode->GetQRCodeErrCorrectionLevel(), qrecLEVEL_Q);
  SelectValue(cbQREncoding, EBarCode->GetQRCodeEncoding(), qreAUTO);
  GS1_128ChBox->setChecked(EKind == bcDatamatrix ? EBarCode->GetDatamatrix_GS1_128() : EBarCode->GetDatabar_GS1_128());
  GS1ValueUpdate();
  DatabarUpdate();
  LineSizeCBoxChange();
}

void TBarCodeSetupDlg::EnableSizeEdits() {
  if (EKind == bcPDF417 || EKind == bcQRCode || EKind == bcDatabar) {
    WidthEdit->setEnabled(false);
    HeightEdit->setEnabled(false);
  } else {
    WidthControl->setEnabled(false);
    HeightControl->setEnabled(true);
  }
}

void TBarCodeSetupDlg::FillLineSize(TBarCodeRatio ratio, TBarcodes kind) {
  const int remembered = LineSizeCBox->currentIndex() >= 0 ? LeadingNumber(LineSizeCBox->currentText()) : -1;
  LineSizeCBox->clear();
  const int max = EBarCode->GetBarModuleWidthMax();
  const int step = IsTwoWidth(kind) ? std::max(1, MinNarrowBarWidth(ratio, kind)) : 1;
  for (int n = step; n <= max; n += step) LineSizeCBox->addItem(ModuleWidthItemText(n));
  if (LineSizeCBox->count() == 0) return;
  const auto select = [this](int number) {
    const int index = LineSizeCBox->findText(QString::number(number) + u' ', Qt::MatchStartsWith);
    if (index >= 0) LineSizeCBox->setCurrentIndex(index);
    return index >= 0;
  };
  if (remembered > 0) {
    if (select(remembered) || select(remembered / step * step)) return;
    LineSizeCBox->setCurrentIndex(std::min(LineSizeCBox->count() - 1, remembered));
  } else {
    LineSizeCBox->setCurrentIndex(0);
  }
}

QString TBarCodeSetupDlg::ModuleWidthItemText(int dots) const {
  return QStringLiteral("%1 (%2 mm)")
      .arg(dots)
      .arg(QLocale().toString(dots * EBarCode->GetDotSizeInTenthMM() / 10, 'f', 2));
}

void TBarCodeSetupDlg::ShowStoredModuleWidth(int dots) {
  int index = LineSizeCBox->findText(QString::number(dots) + u' ', Qt::MatchStartsWith);
  if (index < 0 && dots > 0) {
    // A width the list does not offer (set for another printer, or in the file) is shown as it
    // is, in its place among the others, so an untouched list writes it back unchanged.
    index = 0;
    while (index < LineSizeCBox->count() && LeadingNumber(LineSizeCBox->itemText(index)) < dots) ++index;
    LineSizeCBox->insertItem(index, ModuleWidthItemText(dots));
  }
  if (index >= 0) LineSizeCBox->setCurrentIndex(index);
}

void TBarCodeSetupDlg::ShowSizes() {
  // A symbol without a value yet has no size: it shows 0, never the model's negative
  // placeholder (a QR Code showed "-0.2" before a value was typed).
  WidthControl->setText(LengthText(std::max(0, EBarCode->GetBarCodeWidthMM())));
  if (HasDataHeight(EKind)) HeightControl->setText(LengthText(std::max(0, EBarCode->FixHeight(0))));
}

void TBarCodeSetupDlg::LineSizeCBoxChange() {
  const int thin = LeadingNumber(LineSizeCBox->currentText());
  if (thin > 0 && LineSizeCBox->isVisibleTo(this)) EBarCode->SetThinBar(thin);
  ShowSizes();
  if (!FShowing && ValueEdit->isVisibleTo(this) && ValueEdit->isEnabled()) ValueEdit->setFocus(Qt::OtherFocusReason);
}

void TBarCodeSetupDlg::SetValueText(const QString& text) {
  ValueEdit->setText(text);
  ValueEditChange();  // also when the text did not change: the copy takes it
}

void TBarCodeSetupDlg::ValueEditChange() {
  try {
    EBarCode->SetText(ValueEdit->text());
  } catch (const EMyException&) {
    // A date pattern that does not format: the copy keeps the pattern; OK says why.
  }
  if (KindCBox->currentIndex() >= 0) ShowSizes();
  CounterFrame->FillExample();
}

void TBarCodeSetupDlg::RatioCBoxChange() {
  const int index = RatioCBox->currentIndex();
  const TBarCodeRatio ratio = index >= 1 && index <= 5 ? static_cast<TBarCodeRatio>(index) : bcrDefault;
  FillLineSize(ratio, EBarCode->GetKind());
  EBarCode->SetRatio(ratio);
  LineSizeCBoxChange();
}

void TBarCodeSetupDlg::OrientationRGrpClick(int index) {
  const auto upright = [](TFontOrientation turn) { return turn == fo0 || turn == fo180; };
  const TFontOrientation chosen = static_cast<TFontOrientation>(fo0 + index);
  if (upright(chosen) != upright(EBarCode->GetOrientation())) {
    const QString width = WidthEdit->text();
    WidthEdit->setText(HeightEdit->text());
    HeightEdit->setText(width);
    std::swap(WidthControl, HeightControl);
    EnableSizeEdits();
  }
  EBarCode->SetOrientation(chosen);
  if (ValueEdit->isVisibleTo(this) && ValueEdit->isEnabled()) ValueEdit->setFocus(Qt::OtherFocusReason);
}

void TBarCodeSetupDlg::FillDatabarTypes(bool gs1Only) {
  const QSignalBlocker quiet(cboxDatabarType);
  cboxDatabarType->clear();
  for (const TKeyedValue& type : DatabarTypes)
    if (!gs1Only || IsExpanded(type.Value)) cboxDatabarType->addItem(GetLangText(type.Key), type.Value);
  SelectValue(cboxDatabarType, EBarCode->GetDatabarCodeType(), dbtGS1Omnidir);
}

void TBarCodeSetupDlg::GS1ValueUpdate() {
  if (EKind == bcDatabar) {
    if (!IsExpanded(EBarCode->GetDatabarCodeType())) GS1_128ChBox->setChecked(false);
    const bool gs1 = GS1_128ChBox->isChecked();
    ValueEdit->setVisible(!gs1);
    EAN128Btn->setVisible(gs1);
    FillDatabarTypes(gs1);
    EBarCode->SetDatabar_GS1_128(gs1);
  } else if (EKind == bcDatamatrix) {
    EBarCode->SetDatamatrix_GS1_128(GS1_128ChBox->isChecked());
  }
}

void TBarCodeSetupDlg::DatabarUpdate() {
  if (EKind == bcDatabar && cboxDatabarType->currentIndex() >= 0) {
    const int chosen = cboxDatabarType->currentData().toInt();
    if (GS1_128ChBox->isChecked() && !IsExpanded(chosen)) {
      SelectValue(cboxDatabarType, EBarCode->GetDatabarCodeType(), dbtGS1Expanded);
      return;
    }
    EBarCode->SetDatabarCodeType(static_cast<TDataBarType>(chosen));
    const bool stacked = chosen == dbtGS1ExpandedStacked;
    DatabarRowSizeLbl->setVisible(stacked);
    cboxDatabarRowSize->setVisible(stacked);
    if (stacked) {
      int index = cboxDatabarRowSize->findText(QString::number(EBarCode->GetDatabarRowSize()));
      if (index < 0) index = cboxDatabarRowSize->findText(QStringLiteral("4"));
      cboxDatabarRowSize->setCurrentIndex(index);
    }
    EBarCode->SetThinBar(EBarCode->GetThinBar());
    GS1_128ChBox->setVisible(IsExpanded(chosen));
    ShowSizes();
  } else {
    DatabarRowSizeLbl->hide();
    cboxDatabarRowSize->hide();
    GS1_128ChBox->setVisible(EKind == bcDatamatrix);
  }
}

void TBarCodeSetupDlg::GS1_128ChBoxClick() {
  if (!GS1_128ChBox->isChecked()) SetValueText(BuildEAN128Data(EBarCode->GetEAN128(), edmBracketed, 5));
  GS1ValueUpdate();
  DatabarUpdate();
}

void TBarCodeSetupDlg::cboxDatabarTypeChange() {
  DatabarUpdate();
  GS1ValueUpdate();
}

void TBarCodeSetupDlg::cboxDatabarRowSizeChange() {
  bool ok = false;
  const int size = cboxDatabarRowSize->currentText().toInt(&ok);
  EBarCode->SetDatabarRowSize(ok ? size : 4);
  EBarCode->SetThinBar(EBarCode->GetThinBar());
  ShowSizes();
}

void TBarCodeSetupDlg::cbQRErrLevelChange() {
  EBarCode->SetQRCodeErrCorrectionLevel(
      static_cast<TQRCodeECLevel>(SelectedValue(cbQRErrLevel, EBarCode->GetQRCodeErrCorrectionLevel())));
  EBarCode->SetThinBar(EBarCode->GetThinBar());
  ShowSizes();
}

void TBarCodeSetupDlg::CheckLengthClick() {
  if (CheckLength->isChecked()) {
    const int max = IntOf(MaxTextLengthEdit);
    ValueEdit->setMaxLength(max > 0 ? max : NoLimit);
  } else {
    ValueEdit->setMaxLength(NoLimit);
  }
  KindCBoxChange();
}

void TBarCodeSetupDlg::Source1CBoxChange() {
  const QString name = Source1CBox->currentText();
  SetValueText(EBarCode->SourceValue(name, QString()));
  if (ASources.isEmpty())
    ASources.append(name);
  else
    ASources[0] = name;
}

void TBarCodeSetupDlg::MarkButtons() {
  const auto bold = [](QPushButton* button, bool on) {
    QFont font = button->font();
    font.setBold(on);
    button->setFont(font);
  };
  bold(FieldBtn, !EBarCode->GetField().isEmpty());
  bold(DateTimeBtn, EBarCode->GetIsDate());
  bold(ValueDefinitionBtn, EBarCode->GetParser());
}

void TBarCodeSetupDlg::DateTimeBtnClick() {
  bool isDate = EBarCode->GetIsDate();
  bool dontUpdate = EBarCode->GetDateDontUpdate();
  bool sendAsPrinter = EBarCode->GetSendDateTimeAsPrinterFormat();
  bool zebra = EBarCode->GetZebraDateFormat();
  QString offsetField = EBarCode->GetDateOffsetField();
  QChar offsetKind = EBarCode->GetDateOffsetKind();
  int offset = EBarCode->GetDateOffset();
  QString format = EBarCode->GetDateFormat();
  TDateTimeForm form(this, isDate, dontUpdate, &sendAsPrinter, Family() == pfZebra ? &zebra : nullptr, offsetField,
                     offsetKind, offset, format);
  form.SelectField = SelectField;
  const bool ok = form.exec() == QDialog::Accepted;
  EBarCode->SetIsDate(isDate);
  EBarCode->SetDateDontUpdate(dontUpdate);
  EBarCode->SetSendDateTimeAsPrinterFormat(sendAsPrinter);
  EBarCode->SetZebraDateFormat(zebra);
  EBarCode->SetDateOffsetField(offsetField);
  EBarCode->SetDateOffsetKind(offsetKind);
  EBarCode->SetDateOffset(offset);
  EBarCode->SetDateFormat(format);
  if (ok && isDate) {
    const QString pattern = format.isEmpty() ? EBarCode->GetText() : format;
    try {
      QString text;
      const double moment =
          FormatDateWithOffset(pattern, offsetKind, text, offset, Delphi::DateTimeToDouble(CurrentDateTime()), zebra);
      EBarCode->SetDate(moment);
      ValueEdit->setText(text);
    } catch (const EMyException&) {
      ShowMessageBox(GetLangText("strError"), GetLangText("strDateFormatError"), TMsgIcon::Warning);
      ValueEdit->setText(format);
    }
  }
  MarkButtons();
}

void TBarCodeSetupDlg::FieldBtnClick() {
  if (!EditFieldLink) return;
  QString field = EBarCode->GetField();
  QString row = EBarCode->GetConstantExcelRow();
  bool rowEnabled = EBarCode->GetConstantExcelRowEnabled();
  bool save = EBarCode->GetSaveToDatabase();
  if (const std::optional<QString> value = EditFieldLink(field, row, rowEnabled, save)) {
    EBarCode->SetField(field);
    EBarCode->SetDatabaseFieldEnabled(!field.isEmpty());
    EBarCode->SetConstantExcelRow(row);
    EBarCode->SetConstantExcelRowEnabled(rowEnabled);
    EBarCode->SetSaveToDatabase(save);
    if (!field.isEmpty()) SetValueText(*value);
  }
  MarkButtons();
}

void TBarCodeSetupDlg::ValueDefinitionBtnClick() {
  if (!EditDefinition) return;
  QString definition = EBarCode->GetValueDefinition();
  bool parser = EBarCode->GetParser();
  const std::optional<QString> value = EditDefinition(definition, parser);
  // The editor writes only what its OK confirmed, so the definition is kept also when its
  // formula could not be computed now (the editor has said why); it may compute at print time.
  EBarCode->SetValueDefinition(definition);
  EBarCode->SetParser(parser);
  if (value) {
    if (parser) {
      // A computed value is not typed: its check digit is made, not checked.
      const TBarcodeValueCheck check = CheckBarCodeValue(EKind, *value, Family());
      if (check.Passed() || check.WrongCheckDigit())
        SetValueText(*value);
      else
        ShowMessageBox(GetLangText("strWarning"), BarcodeValueMessage(check), TMsgIcon::Warning);
    }
  }
  MarkButtons();
}

bool TBarCodeSetupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ValueEdit && event->type() == QEvent::KeyPress && VelkaCounter()) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    if (typed.size() == 1 && typed.at(0).unicode() >= 32 && !typed.at(0).isDigit()) return true;  // digits only
  }
  return TSetupDialog::eventFilter(watched, event);
}

bool TBarCodeSetupDlg::ValueIsTyped() const {
  const bool linked = LinkChBox->isChecked() && !IsNoneText(Source1CBox->currentText());
  return !linked && !CounterFrame->CounterChBox->isChecked() && EBarCode->GetField().isEmpty() &&
         !EBarCode->GetParser();
}

void TBarCodeSetupDlg::CheckFields() {
  const QString value = ValueEdit->text();
  const auto refuse = [this](const QString& caption, const QString& text, TMsgIcon icon = TMsgIcon::Warning) {
    ShowMessageBox(GetLangText(caption), text, icon);
    if (ValueEdit->isVisibleTo(this) && ValueEdit->isEnabled()) ValueEdit->setFocus(Qt::OtherFocusReason);
    throw EMyException(QString());  // already said
  };
  const TBarcodeValueCheck check = CheckBarCodeValue(EKind, value, Family());
  if (!check.Passed() && !(check.WrongCheckDigit() && !ValueIsTyped()))
    refuse(QStringLiteral("strWarning"), BarcodeValueMessage(check));
  if (VelkaCounter()) {
    if (value.size() != ValueEdit->maxLength())
      refuse(QStringLiteral("strWarning"), GetLangText("strWrongNumberOfDigits") + u'!');
  } else {
    if (CheckLength->isChecked()) {
      CheckIntEdit(MaxTextLengthEdit->text(), GetLangText("strMaxCodeLength"), MaxTextLengthEdit, 0, 9999);
      CheckIntEdit(MinTextLengthEdit->text(), GetLangText("strMinCodeLength"), MinTextLengthEdit, 0, 9999);
      if (const int max = IntOf(MaxTextLengthEdit); max > 0 && value.size() > max)
        refuse(QStringLiteral("strWarning"), GetLangText("strCodeLengthBeyondMaximum"));
      if (value.size() < IntOf(MinTextLengthEdit))
        refuse(QStringLiteral("strWarning"), GetLangText("strCodeLengthBelowMinimum"));
    }
    if (ValueEdit->isVisibleTo(this) && ValueEdit->isEnabled()) ValueEdit->setFocus(Qt::OtherFocusReason);
    if (EBarCode->GetIsDate() && EBarCode->GetDateDontUpdate()) {
      try {
        EBarCode->SetDate(ScanDateTime(EBarCode->GetDateFormat(), value));
      } catch (const EMyException&) {
        refuse(QStringLiteral("strError"), GetLangText("strDateFormatError"));
      }
    }
  }
  if (CounterFrame->CounterChBox->isChecked())
    CheckIntEdit(CounterFrame->StepEdit->text(), GetLangText("strStep"), CounterFrame->StepEdit, -999999999, 999999999);
}

void TBarCodeSetupDlg::WriteFields() {
  // 1-4. Position and size; the bar height of the unrotated symbol has a floor.
  int left = TenthsOfEdit(LeftEdit);
  int top = TenthsOfEdit(TopEdit);
  int width = TenthsOfEdit(WidthEdit);
  int height = TenthsOfEdit(HeightEdit);
  const TFontOrientation turn = CheckedTurn(OrientationBtns, EBarCode->GetOrientation());
  EBarCode->SetOrientation(turn);
  int& barHeight = turn == fo90 || turn == fo270 ? width : height;
  if (EKind != bcDatamatrix) {
    if (barHeight < 10) barHeight = 100;
    if (barHeight < 25) barHeight = 25;
  }
  if (barHeight < 1) barHeight = 100;
  EBarCode->SetBoundsMM(left, top, width, height);

  // 5. The value and the module width.
  try {
    EBarCode->SetText(ValueEdit->text());
  } catch (const EMyException&) {
    // The date was read by the close query; a pattern kept as the value stays.
  }
  if (EKind != bcPDF417 && LineSizeCBox->isVisibleTo(this)) {
    const int thin = LeadingNumber(LineSizeCBox->currentText());
    if (thin > 0) EBarCode->SetThinBar(thin);
  }

  // 6-10. The switches, the counter, colour, subset, alignment and length check.
  EBarCode->SetAsk(SimpleAskCheckBox->isChecked());
  EBarCode->SetCannotBeEmpty(ValueCannotBeEmptyChBox->isChecked());
  EBarCode->SetMustHaveUniqueValue(MustHaveUniqueValueChBox->isChecked());
  EBarCode->SetCheckLastValue(CheckLastValueChBox->isChecked());
  EBarCode->SetInvisible(InvisibleChBox->isChecked());
  EBarCode->SetDontPrintIfEmpty(DontPrintIfEmptyCheckBox->isChecked());
  EBarCode->SetSendAsBitmap(SendAsBitmapCheckBox->isChecked());
  EBarCode->SetHumanReadable(HumanReadableChBox->isChecked() && !HasDataHeight(EKind));
  TCounterFrame& frame = *CounterFrame;
  EBarCode->SetIsCounter(frame.CounterChBox->isChecked());
  EBarCode->SetHexCounter(frame.HexCounter->isChecked());
  EBarCode->SetFullASCIICounter(frame.ASCIICounter->isChecked());
  EBarCode->SetPrintReversed(frame.PrintReversedChBox->isChecked());
  EBarCode->SetGlobalCounter(frame.GlobalCounterChBox->isChecked());
  EBarCode->SetGlobalCounterName(frame.GlobalCounterEdit->text());
  EBarCode->SetCounterResetActive(frame.Reset.Active);
  EBarCode->SetCounterResetWhen(frame.Reset.When);
  EBarCode->SetCounterResetHow(frame.Reset.How);
  EBarCode->SetCounterResetConditionValue(frame.Reset.ConditionValue);
  EBarCode->SetCounterResetValue(frame.Reset.Value);
  EBarCode->SetCounterResetFlag(frame.Reset.Flag);
  EBarCode->SetCounterLastResetMoment(frame.Reset.LastTime);
  if (frame.CounterChBox->isChecked()) EBarCode->SetStep(IntOf(frame.StepEdit));
  EBarCode->SetFillingZero(frame.LeadingZeroEdit->text());
  EBarCode->SetSaveValue(frame.SaveValueChBox->isChecked());
  EBarCode->SetCounterSaveBeforePrint(frame.SaveBeforePrintChBox->isChecked());
  if (LabelFacts.ColorSupport) EBarCode->SetColor(ColorComboBox->Color());
  EBarCode->SetSubset128(SubsetARBtn->isChecked()      ? ssA
                         : SubsetCRBtn->isChecked()    ? ssC
                         : SubsetAutoRBtn->isChecked() ? ssAuto
                                                       : ssB);
  EBarCode->SetFullASCII3of9(FullASCII3of9ChBox->isChecked());
  EBarCode->SetHAlignment(HCenterCBox->isChecked() ? haCenter : haNone);
  EBarCode->SetVAlignment(VCenterCBox->isChecked() ? vaCenter : vaNone);
  EBarCode->SetLengthControl(CheckLength->isChecked());
  EBarCode->SetMaxTextLength(IntOf(MaxTextLengthEdit));
  EBarCode->SetMinTextLength(IntOf(MinTextLengthEdit));

  // 11. The link sources name the object in their client lists: the old name out of the
  // old sources, the new name into the new ones.
  IModelLabel* label = EBarCode->GetThLabel();
  const auto objectOf = [label](const QString& name) -> IThObjectModel* {
    return label && !IsNoneText(name) ? label->GetModel(name) : nullptr;
  };
  const QString oldName = EBarCode->GetObjectName();
  EObjectName = NameEdit->text();
  for (int i = 0; i < EBarCode->Sources().Count(); ++i)
    if (IThObjectModel* source = objectOf(EBarCode->Sources()[i])) {
      const int at = source->Clients().IndexOf(oldName);
      if (at >= 0) source->Clients().Delete(at);
    }
  EBarCode->SetObjectName(EObjectName);
  EBarCode->SetLink(LinkChBox->isChecked() && !ASources.isEmpty() && !IsNoneText(ASources.first()));
  EBarCode->Sources().Clear();
  for (const QString& name : ASources) {
    EBarCode->Sources().Add(name);
    if (IThObjectModel* source = objectOf(name))
      if (source->Clients().IndexOf(EObjectName) < 0) source->Clients().Add(EObjectName);
  }
  EBarCode->Separators().Clear();
  for (const QString& separator : ASeparators) EBarCode->Separators().Add(separator);
  // The GS1 value links collected by the identifier editor.
  for (const TClientChange& change : ClientChanges)
    if (IThObjectModel* source = objectOf(change.Object)) {
      const int at = source->Clients().IndexOf(change.Client);
      if (change.Add && at < 0) source->Clients().Add(change.Client);
      if (!change.Add && at >= 0) source->Clients().Delete(at);
    }
  ClientChanges.clear();

  // 12-13.
  EBarCode->SetSaveToComaFile(SaveToComaFileChBox->isChecked());
  EBarCode->SetQRCodeErrCorrectionLevel(static_cast<TQRCodeECLevel>(SelectedValue(cbQRErrLevel, qrecLEVEL_Q)));
  // A character set the list does not show (automatic with Shift JIS) stays unless one is picked.
  if (FQREncodingChosen || cbQREncoding->findData(EBarCode->GetQRCodeEncoding()) >= 0)
    EBarCode->SetQRCodeEncoding(static_cast<TQRCodeEncoding>(SelectedValue(cbQREncoding, qreAUTO)));
  if (EKind == bcDatabar) {
    EBarCode->SetDatabarCodeType(static_cast<TDataBarType>(SelectedValue(cboxDatabarType, dbtGS1Omnidir)));
    bool ok = false;
    const int rows = cboxDatabarRowSize->currentText().toInt(&ok);
    if (cboxDatabarRowSize->isVisibleTo(this)) EBarCode->SetDatabarRowSize(ok ? rows : 4);
  }
}

// ---- the value button and the other sub-dialogs ----

void TBarCodeSetupDlg::EAN128BtnClick() { RunValueSubDialog(*this); }

void TBarCodeSetupDlg::EAN13VarBtnClick() { RunEAN13VarDialog(*this); }

void TBarCodeSetupDlg::AdvancedBtnClick() { RunAdvancedValueDialog(*this); }
