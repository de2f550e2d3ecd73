/*
 * Builds the dialog for a text in a printer's resident font and moves its settings between the
 * exchange fields and the controls. ShowFields fills the controls: LayOutSizeInputs settles what
 * the printer family shows, then FontChanged what the chosen font allows. On OK, CheckFields
 * parses the position into FLeft and FTop, AskSizeQuestions settles the size and a typed date, and
 * WriteFields stores the result, so they have to run in that order. AskSizeQuestions and
 * WriteFields both take the look from ChosenLook, so the size measured belongs to the look stored.
 */
#include "dialogs/text_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/date_codes.h"
#include "app/customer_counters.h"
#include "app/date_scanner.h"
#include "app/language.h"
#include "app/ui/edit_checks.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "dialogs/color_combo_box.h"
#include "dialogs/counter_frame.h"
#include "dialogs/date_time_form.h"
#include "dialogs/multiplier_form.h"
#include "dialogs/setup_lengths.h"
#include "designer/qv_counter_typing.h"

namespace {

// The text of a size list as a number, 0 when empty or not one.
int SizeOf(const QComboBox* list) { return list->currentText().trimmed().toInt(); }

// The candidates are tried in order and the first one in the list wins; with none found, or none
// given, the list goes to 12. A list without a 12 would end with nothing selected, as findText
// then returns -1.
void SelectSize(QComboBox* list, const QStringList& candidates) {
  for (const QString& text : candidates) {
    const int index = list->findText(text);
    if (index >= 0) {
      list->setCurrentIndex(index);
      return;
    }
  }
  list->setCurrentIndex(list->findText(QStringLiteral("12")));
}

}  // namespace

// Controls such as NameEdit, CheckLength and LinkChBox are placed here without being created, so
// the base constructor must already have made them.
TTextSetupDlg::TTextSetupDlg(QWidget* parent) : TTextValueDialog(parent) {
  setObjectName(QStringLiteral("TextSetupDlg"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* rows = new QGridLayout;
  // The last widget of a grid row is added with row++, so whatever follows lands on the next row.
  // The size row fills columns 0 to 5, which is why single edits span five columns.
  int row = 0;
  FTextLbl = new QLabel(this);
  TextEdit = new QLineEdit(this);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  rows->addWidget(FTextLbl, row, 0);
  rows->addWidget(TextEdit, row++, 1, 1, 5);
  rows->addWidget(NameLbl, row, 0);
  rows->addWidget(NameEdit, row++, 1, 1, 5);
  FFontLbl = new QLabel(this);
  FontCBox = new QComboBox(this);
  FontCBox->setObjectName(QStringLiteral("FontCBox"));
  FontCBox->setMaxVisibleItems(12);
  rows->addWidget(FFontLbl, row, 0);
  rows->addWidget(FontCBox, row++, 1, 1, 5);
  FontHeightLbl = new QLabel(this);
  FontHeightEdit = new QLineEdit(this);
  FontHeightEdit->setObjectName(QStringLiteral("FontHeightEdit"));
  PtLbl = new QLabel(this);
  FontSizeCBox = new QComboBox(this);
  FontSizeCBox->setObjectName(QStringLiteral("FontSizeCBox"));
  FontWidthEdit = new QLineEdit(this);
  FontWidthEdit->setObjectName(QStringLiteral("FontWidthEdit"));
  FontWidthLbl = new QLabel(this);
  rows->addWidget(FontHeightLbl, row, 0);
  rows->addWidget(FontHeightEdit, row, 1);
  rows->addWidget(PtLbl, row, 2);
  rows->addWidget(FontSizeCBox, row, 3);
  rows->addWidget(FontWidthEdit, row, 4);
  rows->addWidget(FontWidthLbl, row++, 5);
  GapLbl = new QLabel(this);
  GapEdit = new QLineEdit(this);
  GapEdit->setObjectName(QStringLiteral("GapEdit"));
  SlashZeroChBox = new QCheckBox(this);
  SlashZeroChBox->setObjectName(QStringLiteral("SlashZeroChBox"));
  rows->addWidget(GapLbl, row, 0);
  rows->addWidget(GapEdit, row, 1);
  rows->addWidget(SlashZeroChBox, row++, 2, 1, 4);
  CitizenFontNumberLbl = new QLabel(this);
  CitizenFontNumberEdit = new QLineEdit(this);
  CitizenFontNumberEdit->setObjectName(QStringLiteral("CitizenFontNumberEdit"));
  rows->addWidget(CitizenFontNumberLbl, row, 0);
  rows->addWidget(CitizenFontNumberEdit, row++, 1, 1, 5);
  left->addLayout(rows);

  FOrientationGrp = new QGroupBox(this);
  FOrientationGrp->setObjectName(QStringLiteral("OrientationRGrp"));
  auto* turns = new QGridLayout(FOrientationGrp);
  const char* turnCaptions[] = {"&0 °", "&90 °", "&180 °", "&270 °"};
  for (int i = 0; i < 4; ++i) {
    // The degree sign lies outside ASCII, so the captions need fromUtf8. The ampersand makes the
    // digit after it the shortcut key.
    OrientationBtns[i] = new QRadioButton(QString::fromUtf8(turnCaptions[i]), FOrientationGrp);
    turns->addWidget(OrientationBtns[i], i / 2, i % 2);
  }
  left->addWidget(FOrientationGrp);
  left->addLayout(NewPlaceGroups(QStringLiteral("LocationGBox"), QStringLiteral("SizeGBox")));
  auto* color = new QHBoxLayout;
  color->addWidget(ColorLbl);
  color->addWidget(ColorComboBox, 1);
  left->addLayout(color);
  left->addWidget(InvisibleChBox);
  layout->addLayout(left);

  auto* middle = new QVBoxLayout;
  for (QCheckBox* box : {SimpleAskCheckBox, ValueCannotBeEmptyChBox, MustHaveUniqueValueChBox, CheckLastValueChBox})
    middle->addWidget(box);
  middle->addWidget(CheckLength);
  JustificationChBox = new QCheckBox(this);
  JustificationChBox->setObjectName(QStringLiteral("JustificationChBox"));
  JustificationRGrp = new QGroupBox(this);
  JustificationRGrp->setObjectName(QStringLiteral("JustificationRGrp"));
  auto* justs = new QVBoxLayout(JustificationRGrp);
  // The order of these buttons is fixed: ChosenLook casts a button's index to TJust, ShowFields
  // goes the other way, and LocalizeFromRes names them left, centre, right.
  for (QRadioButton*& button : JustificationBtns) {
    button = new QRadioButton(JustificationRGrp);
    justs->addWidget(button);
  }
  middle->addWidget(JustificationChBox);
  middle->addWidget(JustificationRGrp);
  middle->addWidget(LinkChBox);
  for (QPushButton* button : {FieldBtn, CalculateBtn, DateTimeBtn, ValueDefinitionBtn}) middle->addWidget(button);
  middle->addWidget(SaveToComaFileChBox);
  middle->addStretch();
  layout->addLayout(middle);

  // A function is passed instead of a string, so the text is read when it is needed and not as it
  // stood during construction.
  const TCounterColumn right = NewCounterColumn([this] { return TextEdit->text(); });
  CounterFrame = right.Frame;
  FNoteLbl = right.Note;
  layout->addLayout(right.Layout);

  // activated comes from a user's choice and not from setCurrentIndex, so filling the list in
  // ShowFields does not mark the font as touched.
  connect(FontCBox, &QComboBox::activated, this, [this] {
    FFontTouched = true;
    FontChanged();
  });
  connect(TextEdit, &QLineEdit::textChanged, CounterFrame, &TCounterFrame::FillExample);
  connect(CounterFrame->CounterChBox, &QCheckBox::toggled, this, &TTextSetupDlg::CounterChanged);
  // The length limit holds for typing; a stored longer text is kept until OK refuses it.
  connect(TextEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    const int max = TextLimit();
    if (max > 0 && text.size() > max) {
      const int cursor = TextEdit->cursorPosition();
      QString kept = text;
      // Cuts the surplus that ends at the cursor, which is where typing or pasting left it. With a
      // limit of 5, an X typed into abcde after the c gives abcXde with the cursor at 4, so one
      // character goes from index 3 and abcde is back.
      kept.remove(std::max(0, cursor - int(text.size() - max)), text.size() - max);
      // setText emits textChanged but not textEdited, so this handler does not call itself.
      if (kept.size() <= max || kept.size() < text.size()) TextEdit->setText(kept);
    }
  });
  TextEdit->installEventFilter(this);
  // Installed after the dialog's own filter, so it sees the keys first.
  new TQVCounterTyping(TextEdit, [this] { return QVInForce(); });
  // The name decides whether a customer counter is in force, so editing it can shorten the text.
  connect(NameEdit, &QLineEdit::textEdited, this, &TTextSetupDlg::CustomerCounterChanged);
  // Together with the next handler this keeps one rule: justification is never on without the
  // length check. Clearing the check clears justification, and ticking justification ticks the
  // check. The pair cannot loop, because setChecked emits toggled just when the state changes.
  connect(CheckLength, &QGroupBox::toggled, this, [this](bool on) {
    if (!on) JustificationChBox->setChecked(false);
  });
  connect(JustificationChBox, &QCheckBox::toggled, this, [this](bool on) {
    JustificationRGrp->setEnabled(on);
    if (on) CheckLength->setChecked(true);
  });
  FinishCreate();
}

// The caption of FontWidthLbl is not set here, as it depends on the printer family;
// LayOutSizeInputs sets it. The window title follows the counter tick, and CounterChanged sets it
// again when that changes.
void TTextSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText(CounterFrame->CounterChBox->isChecked() ? "strCounter" : "strTitleText"));
  FTextLbl->setText(EditCaption("strText"));
  FFontLbl->setText(EditCaption("strFontName"));
  FontHeightLbl->setText(EditCaption("strSize"));
  PtLbl->setText(GetLangText("strPrinterFontUnits"));
  PtLbl->setToolTip(GetLangText("strPrinterFontUnitsHint"));
  FontHeightEdit->setToolTip(GetLangText("strPrinterFontUnitsHint"));
  GapLbl->setText(EditCaption("strGap"));
  SlashZeroChBox->setText(GetLangText("strSlashZero"));
  CitizenFontNumberLbl->setText(EditCaption("strCitizenFontNumber"));
  FOrientationGrp->setTitle(GroupCaption("strOrientation"));
  LocalizePlaceGroups();
  LocalizeValueControls();
  JustificationChBox->setText(GetLangText("strJustification") + VlxOnlyMark);
  const char* justKeys[] = {"strLeftJustification", "strCenterJustification", "strRightJustification"};
  for (int i = 0; i < 3; ++i) JustificationBtns[i]->setText(GetLangText(justKeys[i]));
  FNoteLbl->setText(QStringLiteral("* - ") + GetLangText("strVLXOnly"));
  CancelBtn->setText(GetLangText("strCancel"));
  CounterFrame->LocalizeFromRes();
}

TPrinterFamily TTextSetupDlg::Family() const { return PrinterFamilyOf(PrinterModel); }

bool TTextSetupDlg::IsEPL2() const { return Family() == pfAveryEltron; }

// The list's index is used directly on FFonts, so both must hold the same items in the same order,
// as ShowFields fills them. With nothing selected the stored EFont is the answer.
TPrinterFonts TTextSetupDlg::ChosenFont() const {
  const int index = FontCBox->currentIndex();
  return index >= 0 && index < FFonts.size() ? FFonts[index].Font : EFont;
}

bool TTextSetupDlg::ChosenTrueType() const { return ChosenFont() == pfTrueType; }

// Shows or hides the size inputs by printer family and refills the size list. For the families
// where byFont holds, the typed height starts hidden and FontChanged decides between it and the
// list, so FontChanged has to run afterwards.
void TTextSetupDlg::LayOutSizeInputs() {
  const TPrinterFamily family = Family();
  const bool epl2 = IsEPL2();
  const bool byFont = !epl2 && family != pfAstromed && family != pfAvery && family != pfSato && family != pfZebra &&
                      family != pfTec && family != pfTSC;
  const bool heightTyped = !epl2 && family != pfTec && !byFont;
  FontHeightLbl->setVisible(!epl2);
  FontHeightEdit->setVisible(heightTyped);
  PtLbl->setVisible(heightTyped);
  FontSizeCBox->setVisible(family == pfTec || byFont);
  const bool width = family == pfZebra || family == pfTec || family == pfTSC;
  FontWidthEdit->setVisible(width);
  FontWidthLbl->setVisible(width);
  // The numbers are the printer's own font sizes (a ZPL II height of 24 is 24 dots), not points.
  FontWidthLbl->setText(family == pfTec ? QStringLiteral("%*") : GetLangText("strPrinterFontUnits") + u'*');
  FontWidthLbl->setToolTip(family == pfTec ? QString() : GetLangText("strPrinterFontUnitsHint"));
  GapLbl->setVisible(family == pfZebra || byFont);
  GapEdit->setVisible(family == pfZebra || byFont);
  SlashZeroChBox->setVisible(byFont);
  const bool filling = !(family == pfAstromed || family == pfAvery || family == pfSato || family == pfTSC);
  CounterFrame->ShowLeadingZero(filling);
  const bool fontID = !(family == pfAstromed || family == pfAvery || family == pfSato || epl2);
  CitizenFontNumberLbl->setVisible(fontID);
  CitizenFontNumberEdit->setVisible(fontID);

  // Finer printers get smaller sizes in front: the list starts at 3 for 400 dpi, at 4 for 290 and
  // 300 dpi, and at 6 otherwise. Refilling drops the previous selection.
  FontSizeCBox->clear();
  if (family == pfTec) {
    FontSizeCBox->addItems({"8", "10", "12", "14"});
  } else {
    if (PrinterDPI == dpi400)
      FontSizeCBox->addItems({"3", "4", "5"});
    else if (PrinterDPI == dpi290 || PrinterDPI == dpi300)
      FontSizeCBox->addItems({"4", "5"});
    FontSizeCBox->addItems({"6", "8", "10", "12", "14", "18", "24", "30", "36", "48"});
    if (family == pfCitizen && !CitizenShortNameModels.Contains(PrinterModel))
      FontSizeCBox->addItem(QStringLiteral("72"));
  }
}

// Runs after a user's pick and at the end of the font setup in ShowFields. It enables the size
// inputs that fit the chosen font and, for the families with a size list by font, also swaps the
// typed height and the list.
void TTextSetupDlg::FontChanged() {
  const TPrinterFamily family = Family();
  const TPrinterFonts font = ChosenFont();
  const bool trueType = font == pfTrueType;
  const auto enableHeight = [this](bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(FontHeightLbl), static_cast<QWidget*>(FontHeightEdit), static_cast<QWidget*>(PtLbl),
          static_cast<QWidget*>(FontWidthEdit), static_cast<QWidget*>(FontWidthLbl)})
      w->setEnabled(on);
  };
  // EPL2 has all its size inputs hidden, so there is nothing to enable; ChosenLook gives it a
  // height of 12.
  if (IsEPL2()) {
  } else if (family == pfZebra || family == pfTSC) {
    enableHeight(font == pf0 || trueType);
  } else if (family == pfAvery) {
    enableHeight(font >= pfScalable100 && font <= pfScalable102);
  } else if (family == pfSato) {
    enableHeight(font == pfSansSerif || font == pfSerif);
  } else if (family == pfTec) {
    FontHeightLbl->setEnabled(true);
    FontSizeCBox->setEnabled(true);
    SelectSize(FontSizeCBox, {QString::number(EFontHeight)});
  } else if (family != pfAstromed) {
    // Citizen and the others: TrueType is typed, the CG Triumvirate fonts are chosen from
    // the list, the others have a fixed size.
    FontHeightEdit->setVisible(trueType);
    PtLbl->setVisible(trueType);
    FontWidthEdit->setVisible(trueType);
    FontWidthLbl->setVisible(trueType);
    FontSizeCBox->setVisible(!trueType);
    if (trueType) {
      enableHeight(true);
      SlashZeroChBox->setChecked(false);
      SlashZeroChBox->setEnabled(false);
      // Carries the size picked in the list over to the typed height. While ShowFields runs the
      // list has no selection, so the stored height already in the edit stays.
      if (FontSizeCBox->currentIndex() >= 0) FontHeightEdit->setText(FontSizeCBox->currentText());
    } else if (font == pfSansSerif || font == pfSerif) {
      FontHeightLbl->setEnabled(true);
      FontSizeCBox->setEnabled(true);
      // The typed height is tried first, then the stored one, then 12. With 13 typed and 24 stored
      // the list shows 24, as it has no 13.
      SelectSize(FontSizeCBox, {FontHeightEdit->text().trimmed(), QString::number(EFontHeight)});
      SlashZeroChBox->setEnabled(true);
    } else {
      FontHeightLbl->setEnabled(false);
      FontSizeCBox->setEnabled(false);
      // The list is disabled for a font of fixed size, yet ChosenLook still reads it, and an empty
      // selection would read as a height of 0. Hence the fallback to 12.
      if (FontSizeCBox->currentIndex() < 0) SelectSize(FontSizeCBox, {});
      SlashZeroChBox->setEnabled(true);
    }
  }
  // This goes by the item's displayed name and not by its font number, so the name in the font
  // list must stay exactly this.
  const bool idEnabled = FontCBox->currentText() == QLatin1String("True Type");
  CitizenFontNumberLbl->setEnabled(idEnabled);
  CitizenFontNumberEdit->setEnabled(idEnabled);
}

void TTextSetupDlg::ShowFields() {
  ShowValueFields();
  ShowPlace(FLeftMM, FTopMM, FWidthMM, FHeightMM);
  ShowTurn(OrientationBtns, Orientation);
  SlashZeroChBox->setChecked(ESlashZero);

  LayOutSizeInputs();
  FFonts = TextFontItems(PrinterModel);
  FontCBox->clear();
  for (const TPrinterFontItem& item : FFonts) FontCBox->addItem(item.Name);
  // The font the stored number names; a number the list lacks shows the family's default.
  int index = FontItemIndex(FFonts, EFont);
  if (index < 0) {
    const TPrinterFamily family = Family();
    if (family == pfAvery)
      index = 8;
    else if (IsEPL2())
      index = 3;
    else if (family == pfAstromed || family == pfTec)
      index = 0;
    else if (family == pfTSC)
      index = FFonts.size() - 2;
    else
      index = FFonts.size() - 1;
  }
  FontCBox->setCurrentIndex(index);
  FFontTouched = false;
  // The height has to be in the edit before FontChanged runs, since FontChanged offers it to the
  // size list.
  FontHeightEdit->setText(QString::number(EFontHeight));
  FontWidthEdit->setText(QString::number(Family() == pfTec ? EVerticalMagnification : EFontWidth));
  // Adding items to an empty combo box selects the first one. Without this reset FontChanged would
  // take that item for the user's choice and overwrite the stored height with it.
  FontSizeCBox->setCurrentIndex(-1);
  FontChanged();
  GapEdit->setText(QString::number(EGap));

  JustificationChBox->setChecked(EJust != tjNone);
  // Set by hand as well, because unticking a box that is already unticked emits no toggled signal
  // and the group would stay enabled.
  JustificationRGrp->setEnabled(EJust != tjNone);
  if (EJust != tjNone) {
    TextEdit->setText(TextEdit->text().trimmed());
    // The clamp keeps a stored value outside the enum's first three from indexing past the
    // buttons.
    JustificationBtns[std::clamp(static_cast<int>(EJust), 0, 2)]->setChecked(true);
  } else {
    JustificationBtns[0]->setChecked(true);
  }

  CounterFrame->CounterChBox->setChecked(EIsCounter);
  CounterFrame->StepEdit->setText(QString::number(FStep));
  CounterFrame->LeadingZeroEdit->setText(FFillingZero);
  CounterFrame->SaveValueChBox->setChecked(ESaveValue);
  // Called directly because setChecked emits nothing when the tick already had that state, and the
  // title, example and customer counter length must still follow the new values.
  CounterChanged();
  MarkButtons();
  TextEdit->setFocus(Qt::OtherFocusReason);
}

// A QV number needs both the name and the counter tick, while a Velka number needs the name alone.
// The isEmpty test matters: contains finds an empty string in any name, so without it an unset
// counter name would always match.
bool TTextSetupDlg::QVInForce() const {
  return !QVCounterName.isEmpty() && NameEdit->text().contains(QVCounterName, Qt::CaseInsensitive) &&
         CounterFrame->CounterChBox->isChecked();
}

bool TTextSetupDlg::VelkaInForce() const {
  return !VelkaCounterName.isEmpty() && NameEdit->text().contains(VelkaCounterName, Qt::CaseInsensitive);
}

// QV comes before Velka, and both before the length check. An unreadable maximum turns into 0 and
// so means no limit.
int TTextSetupDlg::TextLimit() const {
  if (QVInForce()) return TQVCounterTyping::Length;
  if (VelkaInForce()) return VelkaDigits;
  return CheckLength->isChecked() ? MaxTextLengthEdit->text().trimmed().toInt() : 0;
}

// Shortens the text for customer counters alone; an ordinary length check leaves it whole here.
// The left part survives: with 12 Velka digits, a text of 15 characters keeps its first 12.
void TTextSetupDlg::CustomerCounterChanged() {
  // Entering a customer counter cuts the text to its length.
  const int limit = QVInForce() || VelkaInForce() ? TextLimit() : 0;
  if (limit > 0 && TextEdit->text().size() > limit) TextEdit->setText(TextEdit->text().left(limit));
}

bool TTextSetupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextEdit && event->type() == QEvent::KeyPress && VelkaInForce()) {
    // A Velka number takes digits only (the QV number's typing has a filter of its own).
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Backspace and similar keys give no printable character and pass, as do combinations with
    // Ctrl.
    if (typed.size() == 1 && typed.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
        !typed.at(0).isDigit())
      return true;
  }
  return TSetupDialog::eventFilter(watched, event);
}

// The text is cut first, so the example is made from the shortened text.
void TTextSetupDlg::CounterChanged() {
  CustomerCounterChanged();
  CounterFrame->UpdateCounterFields();
  CounterFrame->FillExample();
  setWindowTitle(GetLangText(CounterFrame->CounterChBox->isChecked() ? "strCounter" : "strTitleText"));
}

QString TTextSetupDlg::ValueText() const { return TextEdit->text(); }

// Since setText emits no textEdited, a value set here is not cut to the length limit.
void TTextSetupDlg::SetValueText(const QString& value) { TextEdit->setText(value); }

bool* TTextSetupDlg::ZebraDateFormatOption() { return Family() == pfZebra ? &EZebraDateFormat : nullptr; }

void TTextSetupDlg::CheckFields() {
  TextEdit->setFocus(Qt::OtherFocusReason);
  if (QVInForce()) {
    if (!CheckQVCounterText(TextEdit->text(), false)) throw EMyException(QString());  // it said why
  } else if (VelkaInForce()) {
    // TextLimit caps the length while typing, but a Velka number must have exactly VelkaDigits
    // characters, so a shorter one is refused here.
    if (TextEdit->text().size() != VelkaDigits) {
      ShowMessageBox(GetLangText("strWarning"), GetLangText("strWrongNumberOfDigits") + u'!', TMsgIcon::Warning);
      throw EMyException(QString());
    }
  }
  // The length limits first: a text beyond them refuses the close before any size question.
  CheckTextLength(TextEdit->text().size(), TextEdit);
  // Left and top wait in private fields until WriteFields. Width and height go straight to the
  // exchange fields, where AskSizeQuestions reads them and may replace them.
  FLeft = ReadLength(LeftEdit, 0);
  FTop = ReadLength(TopEdit, 0);
  FWidthMM = ReadLength(WidthEdit, 1);
  FHeightMM = ReadLength(HeightEdit, 1);
  // Every number the hide reads is checked here, so a bad one keeps the dialog and the edits.
  if (FontHeightEdit->isVisibleTo(this) && FontHeightEdit->isEnabled())
    CheckIntEdit(FontHeightEdit->text(), GetLangText("strSize"), FontHeightEdit, 0, 9999);
  // isVisibleTo asks whether the control is shown within the dialog, whatever the state of the
  // dialog's own window. Hidden or disabled edits are skipped, so a leftover in them does not
  // block OK.
  if (FontWidthEdit->isVisibleTo(this) && FontWidthEdit->isEnabled())
    CheckIntEdit(FontWidthEdit->text(), GetLangText("strWidth"), FontWidthEdit, 0, 9999);
  if (GapEdit->isVisibleTo(this)) CheckIntEdit(GapEdit->text(), GetLangText("strGap"), GapEdit, 0, 9999);
  if (CounterFrame->CounterChBox->isChecked())
    CheckIntEdit(CounterFrame->StepEdit->text(), GetLangText("strStep"), CounterFrame->StepEdit, -999999999, 999999999);
}

bool TTextSetupDlg::AskSizeQuestions() {
  // The text takes the size its new value gives it: the edits still show the size of the
  // value the dialog opened with.
  if (MeasureText) {
    const QString value = TextEdit->text().isEmpty() ? QStringLiteral(" ") : TextEdit->text();
    const QSize size = MeasureText(value, ChosenLook());
    // A measurement without a positive width and height is ignored, and the sizes typed in the
    // edits stand.
    if (size.width() > 0 && size.height() > 0) {
      FWidthMM = size.width();
      FHeightMM = size.height();
    }
  }
  if (!FitToLabel(FWidthMM, WidthEdit, FHeightMM, HeightEdit)) return false;
  // A date kept as typed must read with its pattern.
  if (EIsDate && EDateDontUpdate) {
    try {
      // The parsed date waits in FDate for WriteFields, which stores it under the same two
      // conditions.
      FDate = ScanDateTime(EDateFormat, TextEdit->text());
    } catch (const EMyException&) {
      ShowMessageBox(GetLangText("strError"), GetLangText("strDateFormatError"), TMsgIcon::Warning);
      TextEdit->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return true;
}

TPrinterTextLook TTextSetupDlg::ChosenLook() const {
  // The initialisation goes by position, so it must follow the member order of TPrinterTextLook.
  // Starting from the stored values keeps those the family or font has no input for. Justification
  // and the slashed zero start cleared instead, so their controls alone decide them.
  TPrinterTextLook look{Orientation, EFont, EFontHeight, EFontWidth, EVerticalMagnification, EGap, tjNone, false};
  look.Orientation = CheckedTurn(OrientationBtns, Orientation);
  look.SlashZero = SlashZeroChBox->isVisibleTo(this) && SlashZeroChBox->isChecked();
  const TPrinterFamily family = Family();
  // A stored number the list lacks is kept unless the user picks a font; EPL2 texts take the
  // item shown, as their numbers 6 and up name no EPL2 font.
  if (FFontTouched || IsEPL2() || FontItemIndex(FFonts, EFont) >= 0) look.Font = ChosenFont();
  // This branch serves the fonts sized by a list or by magnification, and TSC's typed sizes; the
  // else branch serves TrueType and the families that type a height for all fonts. A Citizen font
  // with 18 picked stores height 18 and keeps its stored width.
  if (look.Font != pfTrueType && family != pfAvery && family != pfSato && family != pfAstromed && family != pfZebra) {
    if (family == pfTec) {
      look.VerticalMagnification = IntOf(FontWidthEdit);
      look.FontHeight = SizeOf(FontSizeCBox);
    } else if (family == pfTSC) {
      look.FontHeight = IntOf(FontHeightEdit);
      look.FontWidth = IntOf(FontWidthEdit);
    } else {
      look.FontHeight = IsEPL2() ? 12 : SizeOf(FontSizeCBox);
    }
  } else {
    if (family != pfTec) look.FontHeight = IntOf(FontHeightEdit);
    if (family == pfTec)
      look.VerticalMagnification = IntOf(FontWidthEdit);
    else if (look.Font == pfTrueType || (look.Font == pf0 && family == pfZebra))
      look.FontWidth = IntOf(FontWidthEdit);
  }
  if (GapEdit->isVisibleTo(this)) look.Gap = IntOf(GapEdit);
  if (JustificationChBox->isChecked())
    for (int i = 0; i < 3; ++i)
      if (JustificationBtns[i]->isChecked()) look.Just = static_cast<TJust>(i);
  return look;
}

void TTextSetupDlg::WriteFields() {
  // The same single blank that AskSizeQuestions measured for an empty text, so text and size
  // agree.
  if (TextEdit->text().isEmpty()) TextEdit->setText(QStringLiteral(" "));
  WriteValueFields();
  FLeftMM = FLeft;
  FTopMM = FTop;
  // Taken as a whole before the fields are overwritten, because ChosenLook falls back on those
  // same fields.
  const TPrinterTextLook look = ChosenLook();
  Orientation = look.Orientation;
  ESlashZero = look.SlashZero;
  EFont = look.Font;
  EFontHeight = look.FontHeight;
  EFontWidth = look.FontWidth;
  EVerticalMagnification = look.VerticalMagnification;
  EGap = look.Gap;
  EJust = look.Just;
  EIsCounter = CounterFrame->CounterChBox->isChecked();
  // With counting off the old step is kept, as CheckFields has not checked the edit then.
  if (EIsCounter) FStep = IntOf(CounterFrame->StepEdit);
  FFillingZero = CounterFrame->LeadingZeroEdit->text();
  ESaveValue = CounterFrame->SaveValueChBox->isChecked();
  if (EIsDate && EDateDontUpdate) EDate = FDate;
}
