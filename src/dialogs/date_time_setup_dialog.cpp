#include "dialogs/date_time_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/date_codes.h"
#include "app/language.h"
#include "app/system_routines.h"
#include "app/ui/edit_checks.h"
#include "base/my_exception.h"
#include "dialogs/setup_lengths.h"
#include "printers/printer_clock.h"
#include "printers/printer_family.h"

namespace {

// The legend: what each code stands for, the ZPL II codes and the codes of the others.
struct TLegendRow {
  const char* Meaning;
  const char* Qualifier;  // a second key after a blank, or null
  const char* Zebra;
  const char* Other;
};
constexpr TLegendRow LegendRows[] = {
    {"strWeekDayNumber", nullptr, "%w", "A"},
    {"strWeekDayAbbrev", nullptr, "%a", "BCD"},
    {"strMonthNumber", nullptr, "%m", "EF"},
    {"strMonthName", nullptr, "%B", "G..O"},
    {"strDayOfMonth", nullptr, "%d", "PQ"},
    {"strYear", nullptr, "%Y", "RSTU"},
    {"strHour", "str24HourSystem", "%H", "VW"},
    {"strHour", "str12HourSystem", "%I", "XY"},
    {"strMinutes", nullptr, "%M", "Za"},
    {"strAM", nullptr, "%p", "bc"},
    {"strNumberOfDaysSinceYearBegin", nullptr, "%j", "def"},
};

constexpr double MaxMillimetres = 1500;

}  // namespace

TDateTimeSetupDlg::TDateTimeSetupDlg(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("DateTimeSetupDlg"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* rows = new QGridLayout;
  FFormatLbl = new QLabel(this);
  TextEdit = new QLineEdit(this);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  TextEdit->setMaxLength(255);
  rows->addWidget(FFormatLbl, 0, 0);
  rows->addWidget(TextEdit, 0, 1, 1, 3);
  FFontLbl = new QLabel(this);
  FontCBox = new QComboBox(this);
  FontCBox->setObjectName(QStringLiteral("FontCBox"));
  FontCBox->setMaxVisibleItems(12);
  SizeLbl = new QLabel(this);
  SizeLbl->setObjectName(QStringLiteral("SizeLbl"));
  FontSizeCBox = new QComboBox(this);
  FontSizeCBox->setObjectName(QStringLiteral("FontSizeCBox"));
  FontSizeCBox->setEditable(true);
  rows->addWidget(FFontLbl, 1, 0);
  rows->addWidget(FontCBox, 1, 1);
  rows->addWidget(SizeLbl, 1, 2);
  rows->addWidget(FontSizeCBox, 1, 3);
  SlashZeroChBox = new QCheckBox(this);
  SlashZeroChBox->setObjectName(QStringLiteral("SlashZeroChBox"));
  rows->addWidget(SlashZeroChBox, 2, 1, 1, 3);
  left->addLayout(rows);

  OrientationRGrp = new QGroupBox(this);
  OrientationRGrp->setObjectName(QStringLiteral("OrientationRGrp"));
  auto* turns = new QHBoxLayout(OrientationRGrp);
  const char* turnCaptions[] = {"  &0 °", "  &90 °", "  &180 °", "  &270 °"};
  for (int i = 0; i < 4; ++i) {
    OrientationBtns[i] = new QRadioButton(QString::fromUtf8(turnCaptions[i]), OrientationRGrp);
    turns->addWidget(OrientationBtns[i]);
  }
  left->addWidget(OrientationRGrp);

  left->addLayout(NewPlaceGroups(QString(), QString()));
  SetPrinterTimeBtn = new QPushButton(this);
  SetPrinterTimeBtn->setObjectName(QStringLiteral("SetPrinterTimeBtn"));
  SetPrinterTimeBtn->setAutoDefault(false);
  left->addWidget(SetPrinterTimeBtn);
  left->addWidget(NewButtons());
  layout->addLayout(left);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  FLegend = new QGridLayout(GroupBox2);
  int row = 0;
  for ([[maybe_unused]] const TLegendRow& legend : LegendRows) {
    auto* code = new QLabel(GroupBox2);
    auto* meaning = new QLabel(GroupBox2);
    FLegend->addWidget(code, row, 0);
    FLegend->addWidget(meaning, row++, 1);
    FLegendCodes.append(code);
    FLegendMeanings.append(meaning);
  }
  layout->addWidget(GroupBox2);

  connect(FontCBox, &QComboBox::activated, this, [this] {
    FFontTouched = true;
    FontChanged();
  });
  connect(SetPrinterTimeBtn, &QPushButton::clicked, this, &TDateTimeSetupDlg::SetPrinterTimeBtnClick);
  FinishCreate();
}

void TDateTimeSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strDateAndTime"));
  FFormatLbl->setText(EditCaption("strFormat"));
  FFontLbl->setText(EditCaption("strFontName"));
  SizeLbl->setText(EditCaption("strSize"));
  SlashZeroChBox->setText(GetLangText("strSlashZero"));
  OrientationRGrp->setTitle(GroupCaption("strOrientation"));
  LocalizePlaceGroups();
  SetPrinterTimeBtn->setText(GetLangText("strSynchronizeTime"));
  GroupBox2->setTitle(GroupCaption("strFormatSpecification"));
  for (int i = 0; i < FLegendMeanings.size(); ++i) {
    const TLegendRow& legend = LegendRows[i];
    QString meaning = GetLangText(legend.Meaning);
    if (legend.Qualifier) meaning += u' ' + GetLangText(legend.Qualifier);
    if (QLatin1String(legend.Meaning) == QLatin1String("strAM")) meaning += u'/' + GetLangText("strPM");
    FLegendMeanings[i]->setText(meaning);
  }
  CancelBtn->setText(GetLangText("strCancel"));
}

bool TDateTimeSetupDlg::IsZebra() const { return PrinterFamilyOf(PrinterModel) == pfZebra; }

TPrinterFonts TDateTimeSetupDlg::ChosenFont() const {
  const int index = FontCBox->currentIndex();
  return index >= 0 && index < FFonts.size() ? FFonts[index].Font : EFont;
}

void TDateTimeSetupDlg::FillLegend() {
  const bool zebra = IsZebra();
  for (int i = 0; i < FLegendCodes.size(); ++i)
    FLegendCodes[i]->setText(QString::fromLatin1(zebra ? LegendRows[i].Zebra : LegendRows[i].Other));
}

void TDateTimeSetupDlg::ShowFields() {
  ShowPlace(FLeftMM, FTopMM, FWidthMM, FHeightMM);
  ShowTurn(OrientationBtns, EOrientation);

  // The list shows the font the stored number names; a number the list lacks shows the first
  // item and is kept unless the user picks a font.
  FFonts = DateTimeFontItems(PrinterModel);
  FontCBox->clear();
  for (const TPrinterFontItem& item : FFonts) FontCBox->addItem(item.Name);
  FontCBox->setCurrentIndex(std::max(0, FontItemIndex(FFonts, EFont)));
  FFontTouched = false;

  const bool zebra = IsZebra();
  if (zebra) ESlashZero = false;
  SlashZeroChBox->setVisible(!zebra);
  SlashZeroChBox->setChecked(ESlashZero);

  FontSizeCBox->clear();
  if (PrinterDPI == dpi400)
    FontSizeCBox->addItems({"3", "4", "5"});
  else if (PrinterDPI == dpi290 || PrinterDPI == dpi300)
    FontSizeCBox->addItems({"4", "5"});
  FontSizeCBox->addItems({"6", "8", "10", "12", "14", "18", "24", "30", "36", "48"});
  const int size = FontSizeCBox->findText(QString::number(ESize));
  FontSizeCBox->setCurrentIndex(size >= 0 ? size : FontSizeCBox->findText(QStringLiteral("12")));

  FontChanged();
  FillLegend();
}

void TDateTimeSetupDlg::FontChanged() {
  const TPrinterFonts font = ChosenFont();
  if (IsZebra()) {
    // The scalable fonts and the first three take a size.
    const bool sized = font == pf0 || font == pf1 || font == pf2 || font == pf3 || font == pfTrueType;
    SizeLbl->setEnabled(sized);
    FontSizeCBox->setEnabled(sized);
  } else if (font == pfSansSerif || font == pfSerif) {
    SlashZeroChBox->setChecked(false);
    SlashZeroChBox->setEnabled(false);
    SizeLbl->setEnabled(true);
    FontSizeCBox->setEnabled(true);
    const int size = FontSizeCBox->findText(QString::number(ESize));
    FontSizeCBox->setCurrentIndex(size >= 0 ? size : FontSizeCBox->findText(QStringLiteral("12")));
  } else {
    SizeLbl->setEnabled(false);
    FontSizeCBox->setEnabled(false);
    FontSizeCBox->setCurrentIndex(-1);
    SlashZeroChBox->setEnabled(true);
  }
  TextEdit->setFocus(Qt::OtherFocusReason);
}

void TDateTimeSetupDlg::CheckFields() {
  // Either decimal separator; each check only after the one before passed.
  CheckFloatEdit(LeftEdit->text(), QStringLiteral("X"), LeftEdit, 0, MaxMillimetres);
  CheckFloatEdit(TopEdit->text(), QStringLiteral("Y"), TopEdit, 0, MaxMillimetres);
  CheckFloatEdit(WidthEdit->text(), GetLangText("strWidth"), WidthEdit, 0.5, MaxMillimetres);
  CheckFloatEdit(HeightEdit->text(), GetLangText("strHeight"), HeightEdit, 0.5, MaxMillimetres);
}

void TDateTimeSetupDlg::WriteFields() {
  const auto tenths = [](const QLineEdit* edit) { return TenthsOf(ReadMillimetres(edit->text()).value_or(0)); };
  FLeftMM = tenths(LeftEdit);
  FTopMM = tenths(TopEdit);
  FWidthMM = tenths(WidthEdit);
  FHeightMM = tenths(HeightEdit);
  EOrientation = CheckedTurn(OrientationBtns, EOrientation);
  if (FFontTouched) EFont = ChosenFont();
  bool ok = false;
  const int size = FontSizeCBox->currentText().trimmed().toInt(&ok);
  ESize = ok ? size : 12;
  ESlashZero = !IsZebra() && SlashZeroChBox->isChecked();  // ZPL II has no slashed-zero choice here
}

void TDateTimeSetupDlg::SetPrinterTimeBtnClick() {
  if (!Printer) return;
  try {
    SendPrinterClock(*Printer, CurrentDateTime());
  } catch (const EMyException& error) {
    ShowExceptionMessage(error);
  }
}
