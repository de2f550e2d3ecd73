/*
 * Builds the dialog for a TrueType text, plain or rich, and moves its settings between the
 * exchange fields and the controls. ShowFields loads the controls, and ApplyRichText switches
 * between the plain memo and a rich text editor that exists only while rich text is on, so a
 * non-null RTFEditor stands for that mode. Font and orientation handlers write to the exchange
 * fields at once. On OK, CheckFields parses position and angle, AskSizeQuestions the date, and
 * WriteFields stores them and ends with SizeToText, which fits the box to the stored text.
 */
#include "dialogs/text_tt_setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "app/date_scanner.h"
#include "app/language.h"
#include "app/ui/edit_checks.h"
#include "app/system_routines.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "dialogs/color_combo_box.h"
#include "dialogs/counter_form.h"
#include "dialogs/counter_frame.h"
#include "dialogs/font_charsets.h"
#include "dialogs/rtf_editor_frame.h"
#include "dialogs/setup_lengths.h"
#include "dialogs/special_symbols_form.h"
#include "model/truetype/text_tt_model.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// A text just drawn is never narrower or lower than this (tenths of a millimetre).
constexpr int MinimumTextExtent = 10;

QCheckBox* NewTtCheckBox(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QRadioButton* NewRadio(QWidget* parent, const char* name) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QPushButton* NewTtButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // one of these instead of OK.
  button->setAutoDefault(false);
  return button;
}

// Items 1 and 3 are the turns by 90 and 270 degrees. The free angle, item 4, counts as not upright
// whatever its value.
bool IsUpright(int orientationItem) { return orientationItem == 1 || orientationItem == 3; }

}  // namespace

TTextTTSetupDlg::TTextTTSetupDlg(QWidget* parent) : TTextValueDialog(parent) {
  setObjectName(QStringLiteral("TextTTSetupDlg"));
  DateFromStoredMoment = true;
  EFont = QFont(QStringLiteral("Arial"), 10);
  auto* layout = new QHBoxLayout(this);

  // The text and its font.
  auto* left = new QVBoxLayout;
  FTextLbl = new QLabel(this);
  left->addWidget(FTextLbl);
  // The text area has a layout of its own so that ApplyRichText can put the rich text editor in
  // the memo's place.
  FTextArea = new QVBoxLayout;
  TextEdit = new QPlainTextEdit(this);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  // Without wrapping, a line on screen is a line of the text, which is also how SizeToText counts
  // them.
  TextEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to the next control instead of entering a tab character.
  TextEdit->setTabChangesFocus(true);
  TextEdit->installEventFilter(this);
  FTextArea->addWidget(TextEdit, 1);
  left->addLayout(FTextArea, 1);
  FontGBox = new QGroupBox(this);
  FontGBox->setObjectName(QStringLiteral("FontGBox"));
  auto* font = new QGridLayout(FontGBox);
  FFontNameLbl = new QLabel(FontGBox);
  FontNameCBox = new QComboBox(FontGBox);
  FontNameCBox->setObjectName(QStringLiteral("FontNameCBox"));
  FontNameCBox->setMaxVisibleItems(15);
  // As wide as a usual face name, not as the longest one installed: the dialog stays within a
  // 1024-pixel screen.
  FontNameCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FontNameCBox->setMinimumContentsLength(16);
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  FontNameCBox->addItems(families);
  FFontStyleLbl = new QLabel(FontGBox);
  FontStyleCBox = new QComboBox(FontGBox);
  FontStyleCBox->setObjectName(QStringLiteral("FontStyleCBox"));
  FFontSizeLbl = new QLabel(FontGBox);
  FontSizeEdit = new QLineEdit(FontGBox);
  FontSizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
  FontSizeEdit->setMaxLength(5);
  // Five characters need no edit of the usual width (the dialog stays within a 1024-pixel screen).
  FontSizeEdit->setMaximumWidth(FontSizeEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
  FCharWidthLbl = new QLabel(FontGBox);
  CharWidthEdit = new QDoubleSpinBox(FontGBox);
  CharWidthEdit->setObjectName(QStringLiteral("CharWidthEdit"));
  CharWidthEdit->setDecimals(1);
  CharWidthEdit->setSingleStep(0.1);
  CharWidthEdit->setRange(0, 999.9);
  FontBtn = NewTtButton(FontGBox, "FontBtn");
  btnInsertSpecialChar = NewTtButton(FontGBox, "btnInsertSpecialChar");
  font->addWidget(FFontNameLbl, 0, 0);
  font->addWidget(FontNameCBox, 0, 1, 1, 3);
  font->addWidget(FFontStyleLbl, 1, 0);
  font->addWidget(FontStyleCBox, 1, 1);
  font->addWidget(FFontSizeLbl, 1, 2);
  font->addWidget(FontSizeEdit, 1, 3);
  font->addWidget(FCharWidthLbl, 2, 0);
  font->addWidget(CharWidthEdit, 2, 1);
  // The two buttons on a row of their own: beside the edits they made the dialog wider than a
  // 1024-pixel screen in German.
  auto* fontButtons = new QHBoxLayout;
  fontButtons->addWidget(FontBtn);
  fontButtons->addWidget(btnInsertSpecialChar);
  fontButtons->addStretch();
  font->addLayout(fontButtons, 3, 0, 1, 4);
  left->addWidget(FontGBox);
  auto* name = new QHBoxLayout;
  name->addWidget(NameLbl);
  name->addWidget(NameEdit, 1);
  left->addLayout(name);
  left->addLayout(NewPlaceGroups(QStringLiteral("LocationGBox"), QStringLiteral("SizeGBox")));
  auto* color = new QHBoxLayout;
  color->addWidget(ColorLbl);
  color->addWidget(ColorComboBox, 1);
  left->addLayout(color);
  layout->addLayout(left, 2);

  // The layout options.
  auto* middle = new QVBoxLayout;
  OrientationRGrp = new QGroupBox(this);
  OrientationRGrp->setObjectName(QStringLiteral("OrientationRGrp"));
  auto* turns = new QGridLayout(OrientationRGrp);
  // The four turns two by two, the free angle below them: the dialog stays within a 768-pixel
  // screen's height.
  for (int i = 0; i < 5; ++i) {
    OrientationBtns[i] = new QRadioButton(OrientationRGrp);
    // Items 0 to 3 fill two rows of two, so item 3 stands in row 1, column 1. Item 4 starts row 2,
    // with AngleEdit beside it in column 1.
    turns->addWidget(OrientationBtns[i], i / 2, i < 4 ? i % 2 : 0);
    // clicked comes from the user and not from setChecked, so showing a stored orientation does
    // not swap width and height.
    connect(OrientationBtns[i], &QRadioButton::clicked, this, [this, i] { OrientationClicked(i); });
  }
  const char* turnCaptions[] = {"&0 °", "&90 °", "&180 °", "&270 °"};
  for (int i = 0; i < 4; ++i) OrientationBtns[i]->setText(QString::fromUtf8(turnCaptions[i]));
  AngleEdit = new QLineEdit(QStringLiteral("45"), OrientationRGrp);
  AngleEdit->setObjectName(QStringLiteral("AngleEdit"));
  AngleEdit->setMaxLength(5);
  turns->addWidget(AngleEdit, 2, 1);
  FUnrotatedTextLbl = new QLabel(OrientationRGrp);
  FRotatedTextLbl = new QLabel(OrientationRGrp);
  RotatedWidthEdit = new QLineEdit(OrientationRGrp);
  RotatedWidthEdit->setObjectName(QStringLiteral("RotatedWidthEdit"));
  // Both rotated sizes are results that UpdateRotatedSize works out, so they cannot be typed.
  RotatedWidthEdit->setReadOnly(true);
  RotatedHeightEdit = new QLineEdit(OrientationRGrp);
  RotatedHeightEdit->setObjectName(QStringLiteral("RotatedHeightEdit"));
  RotatedHeightEdit->setReadOnly(true);
  turns->addWidget(FRotatedTextLbl, 3, 0);
  turns->addWidget(RotatedWidthEdit, 3, 1);
  turns->addWidget(RotatedHeightEdit, 3, 2);
  turns->addWidget(FUnrotatedTextLbl, 4, 0, 1, 3);
  middle->addWidget(OrientationRGrp);
  JustificationRGrp = new QGroupBox(this);
  JustificationRGrp->setObjectName(QStringLiteral("JustificationRGrp"));
  auto* justs = new QVBoxLayout(JustificationRGrp);
  JustLeftRBtn = NewRadio(JustificationRGrp, "JustLeftRBtn");
  JustCenterRBtn = NewRadio(JustificationRGrp, "JustCenterRBtn");
  JustRightRBtn = NewRadio(JustificationRGrp, "JustRightRBtn");
  JustVCenterChBox = NewTtCheckBox(JustificationRGrp, "JustVCenterChBox");
  for (QWidget* w : {static_cast<QWidget*>(JustLeftRBtn), static_cast<QWidget*>(JustCenterRBtn),
                     static_cast<QWidget*>(JustRightRBtn), static_cast<QWidget*>(JustVCenterChBox)})
    justs->addWidget(w);
  middle->addWidget(JustificationRGrp);
  WordBreakChBox = NewTtCheckBox(this, "WordBreakChBox");
  ReversedChBox = NewTtCheckBox(this, "ReversedChBox");
  MirrorChBox = NewTtCheckBox(this, "MirrorChBox");
  VerticalText = NewTtCheckBox(this, "VerticalText");
  for (QCheckBox* box : {WordBreakChBox, ReversedChBox, MirrorChBox, VerticalText}) middle->addWidget(box);
  ResizingGBox = new QGroupBox(this);
  ResizingGBox->setObjectName(QStringLiteral("ResizingGBox"));
  auto* resizing = new QVBoxLayout(ResizingGBox);
  ResizingNoneRBtn = NewRadio(ResizingGBox, "ResizingNoneRBtn");
  ResizingTextToFieldRBtn = NewRadio(ResizingGBox, "ResizingTextToFieldRBtn");
  PreserveRatioCheckBox = NewTtCheckBox(ResizingGBox, "PreserveRatioCheckBox");
  resizing->addWidget(ResizingNoneRBtn);
  resizing->addWidget(ResizingTextToFieldRBtn);
  resizing->addWidget(PreserveRatioCheckBox);
  middle->addWidget(ResizingGBox);
  LineSpacingGBox = new QGroupBox(this);
  LineSpacingGBox->setObjectName(QStringLiteral("LineSpacingGBox"));
  auto* spacing = new QHBoxLayout(LineSpacingGBox);
  LineSpacingEdit = new QSpinBox(LineSpacingGBox);
  LineSpacingEdit->setObjectName(QStringLiteral("LineSpacingEdit"));
  LineSpacingEdit->setRange(0, 1000);
  LineSpacingEdit->setSingleStep(10);
  LineSpacingEdit->setValue(100);
  LineSpacingEdit->setSuffix(QStringLiteral(" %"));
  spacing->addWidget(LineSpacingEdit);
  middle->addWidget(LineSpacingGBox);
  RTFChBox = NewTtCheckBox(this, "RTFChBox");
  RTFScaleByFontSizeChBox = NewTtCheckBox(this, "RTFScaleByFontSizeChBox");
  // The box is hidden here, yet ShowFields and WriteFields still carry its value through
  // unchanged.
  RTFScaleByFontSizeChBox->hide();
  middle->addWidget(RTFChBox);
  ConstantCheckBox = new QGroupBox(this);
  ConstantCheckBox->setObjectName(QStringLiteral("ConstantCheckBox"));
  ConstantCheckBox->setCheckable(true);
  auto* constant = new QVBoxLayout(ConstantCheckBox);
  ConstantBitmapNameFromComponentCheckBox = NewTtCheckBox(ConstantCheckBox, "ConstantBitmapNameFromComponentCheckBox");
  constant->addWidget(ConstantBitmapNameFromComponentCheckBox);
  middle->addStretch();
  layout->addLayout(middle, 1);

  // The value's sources and checks.
  auto* right = new QVBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(SimpleAskCheckBox), static_cast<QWidget*>(ValueCannotBeEmptyChBox),
                     static_cast<QWidget*>(MustHaveUniqueValueChBox), static_cast<QWidget*>(CheckLastValueChBox),
                     static_cast<QWidget*>(CheckLength), static_cast<QWidget*>(LinkChBox)})
    right->addWidget(w);
  CounterBtn = NewTtButton(this, "CounterBtn");
  for (QPushButton* button : {FieldBtn, CalculateBtn, DateTimeBtn, ValueDefinitionBtn, CounterBtn})
    right->addWidget(button);
  right->addWidget(SaveToComaFileChBox);
  right->addWidget(InvisibleChBox);
  // The constant picture stands here, not under the layout options: that column would be
  // taller than a 768-pixel screen.
  right->addWidget(ConstantCheckBox);
  FNoteLbl = new QLabel(this);
  right->addWidget(FNoteLbl);
  right->addStretch();
  right->addWidget(NewButtons());
  layout->addLayout(right, 1);

  // activated reports a user's pick alone, so the name may be taken into EFont.
  connect(FontNameCBox, &QComboBox::activated, this, [this] { FontNameChanged(true); });
  connect(FontStyleCBox, &QComboBox::activated, this, [this](int item) {
    // The item numbers follow the order in which LocalizeFromRes fills the list: normal, italic,
    // bold, bold italic. FontStyleItem maps the other way, and all three must change together.
    EFont.setItalic(item == 1 || item == 3);
    EFont.setBold(item == 2 || item == 3);
  });
  connect(ColorComboBox, &QComboBox::activated, this, [this] {
    // The colour is previewed through the memo's palette; EFont holds none.
    QPalette palette = TextEdit->palette();
    palette.setColor(QPalette::Text, ColorComboBox->Color());
    TextEdit->setPalette(palette);
  });
  connect(FontBtn, &QPushButton::clicked, this, &TTextTTSetupDlg::FontBtnClick);
  connect(btnInsertSpecialChar, &QPushButton::clicked, this, &TTextTTSetupDlg::SpecialCharClick);
  connect(CounterBtn, &QPushButton::clicked, this, &TTextTTSetupDlg::CounterBtnClick);
  connect(RTFChBox, &QCheckBox::clicked, this, &TTextTTSetupDlg::RTFChBoxClick);
  connect(AngleEdit, &QLineEdit::textChanged, this, [this] {
    // The typed angle counts while the free-angle button is checked. With a fixed turn FAngle
    // belongs to that turn and must not be overwritten.
    if (OrientationBtns[4]->isChecked()) {
      FAngle = StrToFloatAnySep(AngleEdit->text());
      ERotateAngle = FAngle;
    }
    UpdateRotatedSize();
  });
  connect(WidthEdit, &QLineEdit::textChanged, this, &TTextTTSetupDlg::UpdateRotatedSize);
  connect(HeightEdit, &QLineEdit::textChanged, this, &TTextTTSetupDlg::UpdateRotatedSize);
  connect(TextEdit, &QPlainTextEdit::textChanged, this, [this] {
    // While the length check is on, typing takes the memo to at most the maximum; a stored
    // longer text is kept until OK refuses it.
    const int max = CheckLength->isChecked() ? IntOf(MaxTextLengthEdit) : 0;
    const QString text = TextEdit->toPlainText();
    // textChanged also fires for setPlainText, so the focus test separates typing from a value
    // loaded while the focus is elsewhere.
    if (max > 0 && text.size() > max && TextEdit->hasFocus()) {
      QTextCursor cursor = TextEdit->textCursor();
      const int position = cursor.position();
      const int excess = text.size() - max;
      // Selects the surplus that ends at the cursor, where the new characters are. With a maximum
      // of 5 and abcXde, cursor at 4, the selection runs from 3 to 4 and the X goes. A surplus
      // larger than the cursor position starts at 0 and reaches past the cursor.
      cursor.setPosition(std::max(0, position - excess));
      cursor.setPosition(std::max(0, position - excess) + excess, QTextCursor::KeepAnchor);
      // The removal fires textChanged again, but the text is then exactly at the maximum, so the
      // second call does nothing.
      cursor.removeSelectedText();
    }
  });
  FinishCreate();
}

void TTextTTSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strTitleText") + QStringLiteral(" - True Type"));
  FTextLbl->setText(EditCaption("strText"));
  LocalizeValueControls();
  FontGBox->setTitle(GroupCaption("strFont"));
  FFontNameLbl->setText(EditCaption("strName"));
  FFontStyleLbl->setText(EditCaption("strFontStyle"));
  // Clearing the list loses the selection, so it is remembered and put back after the items are
  // renamed. On an empty list it is -1, which becomes the first item.
  const int style = FontStyleCBox->currentIndex();
  FontStyleCBox->clear();
  for (const char* key : {"strNormal", "strItalic", "strBold", "strBoldItalic"})
    FontStyleCBox->addItem(GetLangText(key));
  FontStyleCBox->setCurrentIndex(std::max(0, style));
  FFontSizeLbl->setText(GetLangText("strSize") + QStringLiteral(" (pt):"));
  FCharWidthLbl->setText(GetLangText("strLettersWidth") + QStringLiteral(" (mm):"));
  FontBtn->setText(GetLangText("strChangeFont"));
  btnInsertSpecialChar->setText(GetLangText("strSpecialChar"));
  OrientationRGrp->setTitle(GroupCaption("strOrientation"));
  OrientationBtns[4]->setText(GetLangText("strOther"));
  FUnrotatedTextLbl->setText(GetLangText("strText"));
  FRotatedTextLbl->setText(EditCaption("strRotated"));
  LocalizePlaceGroups();
  JustificationRGrp->setTitle(GroupCaption("strJustification"));
  JustLeftRBtn->setText(GetLangText("strLeftJustification"));
  JustCenterRBtn->setText(GetLangText("strCenterJustification"));
  JustRightRBtn->setText(GetLangText("strRightJustification"));
  JustVCenterChBox->setText(GetLangText("strVCenterJustification"));
  WordBreakChBox->setText(GetLangText("strAutoLineBreak"));
  ReversedChBox->setText(GetLangText("strInversion"));
  MirrorChBox->setText(GetLangText("strMirror"));
  VerticalText->setText(GetLangText("strVerticalText"));
  ResizingGBox->setTitle(u' ' + GetLangText("strResizing") + QStringLiteral(" * "));
  ResizingNoneRBtn->setText(GetLangText("strZadne"));
  ResizingTextToFieldRBtn->setText(GetLangText("strTextToField"));
  PreserveRatioCheckBox->setText(GetLangText("strPreserveRatio"));
  LineSpacingGBox->setTitle(GetLangText("strLineSpacing") + VlxOnlyMark);
  RTFChBox->setText(GetLangText("strIsRTF") + VlxOnlyMark);
  RTFScaleByFontSizeChBox->setText(GetLangText("strRTFFixCharSpacing"));
  ConstantCheckBox->setTitle(GetLangText("strConstantElement") + VlxOnlyMark);
  ConstantBitmapNameFromComponentCheckBox->setText(GetLangText("strConstantBitmapNameFromComponent") + VlxOnlyMark);
  CounterBtn->setText(GetLangText("strCounter"));
  FNoteLbl->setText(QStringLiteral("* - ") + GetLangText("strVLXOnly"));
  CancelBtn->setText(GetLangText("strCancel"));
  // The editor is created later and only for rich text, so it may not exist yet.
  if (RTFEditor) RTFEditor->LocalizeFromRes();
}

// ---- Show ----

void TTextTTSetupDlg::ShowFields() {
  ShowValueFields();
  ConstantCheckBox->setChecked(EConstant);
  ConstantBitmapNameFromComponentCheckBox->setChecked(EConstantBitmapNameFromComponent);
  TextEdit->setPlainText(EText);
  TextEdit->selectAll();
  ShowFontControls();
  CheckLength->setEnabled(true);
  ShowPlace(ELeftMM, ETopMM, EWidthMM, EHeightMM);
  // The field counts tenths of a millimetre and the edit shows millimetres: 25 appears as 2.5.
  // WriteFields multiplies back.
  CharWidthEdit->setValue(ECharWidth / 10.0);
  // Whatever is neither centred nor right shows as left, tjNone included.
  JustLeftRBtn->setChecked(EJust != tjCenter && EJust != tjRight);
  JustCenterRBtn->setChecked(EJust == tjCenter);
  JustRightRBtn->setChecked(EJust == tjRight);
  JustVCenterChBox->setChecked(EVJust == vjCenter);
  AngleEdit->setText(QString::number(Delphi::Round(ERotateAngle)));
  // Turns the enum into a button index, with out-of-range values landing on the first or last
  // button. OrientationClicked and WriteFields go back with fo0 + item, and the two directions
  // agree as long as fo0 is 1.
  FOrientationItem = std::clamp(static_cast<int>(EOrientation) - 1, 0, 4);
  OrientationBtns[FOrientationItem]->setChecked(true);
  FAngle = ERotateAngle;
  // Called directly, since the setters above emit nothing when a value does not change, and the
  // rotated size must be shown or hidden in either case.
  UpdateRotatedSize();
  ReversedChBox->setChecked(EReversed);
  MirrorChBox->setChecked(EMirror);
  WordBreakChBox->setChecked(EWordBreak);
  // A nonzero value of whatever size shows as vertical; WriteFields stores 900 for a ticked box
  // and 0 otherwise.
  VerticalText->setChecked(ECharOrientation != 0);
  LineSpacingEdit->setValue(ELineSpacing);
  ResizingTextToFieldRBtn->setChecked(EResizing == ttrTextToField);
  ResizingNoneRBtn->setChecked(EResizing != ttrTextToField);
  PreserveRatioCheckBox->setChecked(EPreserveRatio);
  RTFScaleByFontSizeChBox->setChecked(ERTFScaleByFontSize);
  RTFChBox->setChecked(EIsRTF);
  // setChecked emits no clicked, so RTFChBoxClick neither runs nor asks its question, and the mode
  // is applied here. Passing false keeps the memo's text out of the new editor, which LoadRtf
  // fills next.
  ApplyRichText(EIsRTF, false);
  if (RTFEditor) RTFEditor->LoadRtf(ERTF);
  MarkButtons();
  // ApplyRichText has hidden one of the two editors, so the focus goes to the one in view.
  if (RTFEditor) {
    RTFEditor->Editor->setFocus(Qt::OtherFocusReason);
    RTFEditor->Editor->selectAll();
  } else {
    TextEdit->setFocus(Qt::OtherFocusReason);
  }
}

void TTextTTSetupDlg::ShowFontControls() {
  // A face this system lacks (a label made elsewhere) shows the face it is drawn with and is
  // stored unchanged until the user picks another.
  int index = FontNameCBox->findText(EFont.family(), Qt::MatchFixedString);
  const bool installed = index >= 0;
  if (!installed) index = FontNameCBox->findText(TTextTTModel::InstalledFace(EFont.family()), Qt::MatchFixedString);
  // If neither the stored face nor its substitute is in the list, the first face is shown.
  FontNameCBox->setCurrentIndex(std::max(0, index));
  FontStyleCBox->setCurrentIndex(FontStyleItem());
  // A font sized in pixels reports a point size of -1, so 12 is shown for it.
  FontSizeEdit->setText(QString::number(EFont.pointSize() > 0 ? EFont.pointSize() : 12));
  // For a missing face this passes false: the memo and charset follow the substitute while EFont
  // keeps the stored name.
  FontNameChanged(installed);
}

// Both attributes are tested first, since a bold italic font would also pass either of the single
// tests.
int TTextTTSetupDlg::FontStyleItem() const {
  if (EFont.bold() && EFont.italic()) return 3;
  if (EFont.italic()) return 1;
  if (EFont.bold()) return 2;
  return 0;
}

// Brings the charset and the memo in line with the face selected. With takeName false the name in
// EFont stays as it is, which ShowFontControls uses for faces that are not installed.
void TTextTTSetupDlg::FontNameChanged(bool takeName) {
  const QString family = FontNameCBox->currentText();
  if (takeName && !family.isEmpty()) EFont.setFamily(family);
  ECharset = CharsetForFont(family.isEmpty() ? EFont.family() : family, ECharset);
  // The memo gets a copy of the font at a fixed 10 points, so the size meant for the label changes
  // neither the memo's look nor, in turn, EFont.
  QFont memo = EFont;
  memo.setFamily(family.isEmpty() ? EFont.family() : family);
  memo.setPointSize(10);
  TextEdit->setFont(memo);
  // Hebrew text is edited from right to left, everything else from left to right.
  TextEdit->setLayoutDirection(ECharset == HebrewCharset ? Qt::RightToLeft : Qt::LeftToRight);
}

void TTextTTSetupDlg::MarkButtons() {
  TTextValueDialog::MarkButtons();
  SetBold(CounterBtn, EIsCounter);
}

QString TTextTTSetupDlg::ValueText() const { return TextEdit->toPlainText(); }

// The rich text editor, when there is one, gets the value as plain text too, because the memo is
// hidden then. Formatting it held is replaced.
void TTextTTSetupDlg::SetValueText(const QString& value) {
  TextEdit->setPlainText(value);
  if (RTFEditor) RTFEditor->Editor->setPlainText(value);
}

void TTextTTSetupDlg::PreviewLink() {
  // A plain text leaves the whole job to the base class; the rest is for rich text.
  if (!RTFChBox->isChecked()) {
    TTextValueDialog::PreviewLink();
    return;
  }
  // Rich text takes the source's plain value: no calculation applies.
  const QString source = Source1CBox->currentText();
  // The first entry is replaced or, in an empty list, created; further entries stay as they were.
  if (ASources.isEmpty())
    ASources.append(source);
  else
    ASources[0] = source;
  CalculateBtn->setEnabled(false);
  // SourceValue is a function that may be unset, so it is tested before the call. Without it, or
  // with the link off or no source chosen, the text stays.
  if (LinkChBox->isChecked() && !IsNoneText(source) && SourceValue) SetValueText(SourceValue(source));
}

bool TTextTTSetupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextEdit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Escape in the memo closes the dialog as cancelled. Returning true ends the key's way here,
    // before the memo and the base filter.
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return TTextValueDialog::eventFilter(watched, event);
}

// ---- Font, symbol, counter ----

void TTextTTSetupDlg::FontBtnClick() {
  // The size is checked before it goes into EFont. A bad one is reported here and the font choice
  // does not open, so the edit can be corrected.
  try {
    CheckIntEdit(FontSizeEdit->text(), GetLangText("strSize"), FontSizeEdit, 2, 10000);
  } catch (const EMyException& error) {
    ShowExceptionMessage(error);
    return;
  }
  // The typed size enters EFont first, so the font choice opens with it. It stays there even if
  // that choice is cancelled.
  EFont.setPointSize(FontSizeEdit->text().trimmed().toInt());
  // ChooseFont replaces the standard font dialog when it is set. A cancelled choice comes back as
  // an empty optional and leaves the font alone.
  const auto choose = ChooseFont ? ChooseFont : [](const QFont& font, QWidget* owner) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, owner);
    if (!ok) return std::nullopt;
    return chosen;
  };
  if (const std::optional<QFont> chosen = choose(EFont, this)) {
    EFont = *chosen;
    ShowFontControls();
  }
}

// The choice returns both a character and a face name through its references. The character goes
// in at the cursor, and the face becomes that of the whole text, since a plain text has one font.
void TTextTTSetupDlg::SpecialCharClick() {
  QString fontName = FontNameCBox->currentText();
  QString character;
  const auto choose = ChooseSymbol ? ChooseSymbol : [](QString& name, QString& chosen, QWidget* owner) {
    return ChooseSpecialSymbol(owner, name, chosen);
  };
  if (!choose(fontName, character, this)) return;
  if (!character.isEmpty()) TextEdit->insertPlainText(character);
  const int index = FontNameCBox->findText(fontName, Qt::MatchFixedString);
  FontNameCBox->setCurrentIndex(std::max(0, index));
  // setCurrentIndex does not emit activated, so the change of face has to be applied by hand.
  FontNameChanged(true);
}

// Lends the counter settings to a separate dialog. The fields are copied into its controls and
// copied back on acceptance alone, so cancelling leaves them untouched.
void TTextTTSetupDlg::CounterBtnClick() {
  TCounterForm form(this);
  TCounterFrame& frame = *form.Frame;
  frame.CounterChBox->setChecked(EIsCounter);
  frame.StepEdit->setText(QString::number(EStep));
  frame.LeadingZeroEdit->setText(EFillingZero);
  frame.SaveValueChBox->setChecked(ESaveValue);
  frame.SaveBeforePrintChBox->setChecked(ECounterSaveBeforePrint);
  frame.HexCounter->setChecked(EHexCounter);
  frame.ASCIICounter->setChecked(EFullASCIICounter);
  frame.PrintReversedChBox->setChecked(EPrintReversed);
  frame.GlobalCounterChBox->setChecked(EGlobalCounter);
  frame.GlobalCounterEdit->setText(EGlobalCounterName);
  frame.Reset = EReset;
  // The counter dialog edits the first line; the other lines stay in the memo.
  form.TextEdit->setText(ValueText().section(u'\n', 0, 0));
  if (form.exec() == QDialog::Accepted) {
    EIsCounter = frame.CounterChBox->isChecked();
    // With counting off the previous step is kept and the edit is not read.
    if (EIsCounter) EStep = frame.StepEdit->text().trimmed().toInt();
    EFillingZero = frame.LeadingZeroEdit->text();
    ESaveValue = frame.SaveValueChBox->isChecked();
    ECounterSaveBeforePrint = frame.SaveBeforePrintChBox->isChecked();
    EHexCounter = frame.HexCounter->isChecked();
    EFullASCIICounter = frame.ASCIICounter->isChecked();
    EPrintReversed = frame.PrintReversedChBox->isChecked();
    EGlobalCounter = frame.GlobalCounterChBox->isChecked();
    EGlobalCounterName = frame.GlobalCounterEdit->text();
    EReset = frame.Reset;
    // The first line comes back from the counter dialog.
    QStringList lines = ValueText().split(u'\n');
    // split returns one empty string even for an empty text, so index 0 exists. If the memo holds
    // A1 and B on two lines and the form returns A2, the memo becomes A2 and B.
    lines[0] = form.TextEdit->text();
    TextEdit->setPlainText(lines.join(u'\n'));
  }
  MarkButtons();
}

// ---- Orientation ----

int TTextTTSetupDlg::CheckedOrientationItem() const {
  // The index found is the orientation item used throughout: 0 to 3 for the fixed turns, 4 for the
  // free angle, and 0 if no button is checked.
  for (int i = 0; i < 5; ++i)
    if (OrientationBtns[i]->isChecked()) return i;
  return 0;
}

void TTextTTSetupDlg::OrientationClicked(int item) {
  // Exactly one of the old and new turns upright: width and height change places.
  if (IsUpright(FOrientationItem) != IsUpright(item)) {
    // Going from 0 to 90 degrees, a box 50 wide and 20 high becomes 20 wide and 50 high. From 90
    // to 270 nothing is swapped, and from 90 to the free angle the sides change back.
    const QString width = WidthEdit->text();
    WidthEdit->setText(HeightEdit->text());
    HeightEdit->setText(width);
  }
  // FOrientationItem holds the turn before the click and is updated after the comparison. By then
  // the buttons themselves already show the new turn, so they could not tell the old one.
  FOrientationItem = item;
  EOrientation = static_cast<TFontOrientation>(fo0 + item);
  const double angles[] = {0, 90, 180, 270};
  FAngle = item < 4 ? angles[item] : StrToFloatAnySep(AngleEdit->text());
  ERotateAngle = FAngle;
  UpdateRotatedSize();
}

// Works out the upright rectangle that encloses the box turned by the free angle. It is for
// display alone; the stored width and height stay those of the unturned text.
void TTextTTSetupDlg::UpdateRotatedSize() {
  const bool other = OrientationBtns[4]->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(RotatedWidthEdit), static_cast<QWidget*>(RotatedHeightEdit),
                     static_cast<QWidget*>(FRotatedTextLbl), static_cast<QWidget*>(FUnrotatedTextLbl)})
    w->setVisible(other);
  if (!other) return;
  // An edit that cannot be read as a length counts as 0, so half-typed input does not interrupt
  // typing.
  const double width = TenthsOf(ReadMillimetres(WidthEdit->text()).value_or(0));
  const double height = TenthsOf(ReadMillimetres(HeightEdit->text()).value_or(0));
  const double angle = StrToFloatAnySep(AngleEdit->text()) * Pi / 180;
  // Absolute values are needed because beyond 90 degrees sine or cosine turns negative and would
  // shrink the enclosing box.
  const double c = std::fabs(std::cos(angle));
  const double s = std::fabs(std::sin(angle));
  // For 100 by 50 mm at 30 degrees the width is 1000 * 0.866 + 500 * 0.5 = 1116 tenths, or 111.6
  // mm, and the height 1000 * 0.5 + 500 * 0.866 = 933 tenths, or 93.3 mm.
  RotatedWidthEdit->setText(LengthText(Delphi::Round(width * c + height * s)));
  RotatedHeightEdit->setText(LengthText(Delphi::Round(width * s + height * c)));
}

// ---- Rich text ----

void TTextTTSetupDlg::RTFChBoxClick() {
  const bool on = RTFChBox->isChecked();
  bool ask = false;
  const char* question = nullptr;
  if (on) {
    // Turning rich text on asks if the value is calculated, a date, a counter, linked, or taken
    // from a field or a value definition.
    ask = EIsMultiplied() || EIsDate || EIsCounter || LinkChBox->isChecked() || !EField.isEmpty() ||
          !EValueDefinition.isEmpty();
    question = "strRTFDataLoss";
  } else {
    // Turning it off asks only when the editor holds text; an empty editor has no formatting to
    // lose.
    ask = RTFEditor && !RTFEditor->PlainText().isEmpty();
    question = "strRTFFormatingDiscard";
  }
  if (ask &&
      ShowMessageBox(GetLangText("strWarning"), GetLangText(question), TMsgIcon::Warning, mbYesNo, mrNo) != mrYes) {
    // The click has already changed the box, so a refusal puts it back. setChecked emits no
    // clicked, so the question is not asked again.
    RTFChBox->setChecked(!on);
    return;
  }
  ApplyRichText(on, true);
}

// Switches the controls between plain and rich text. With fromUser true the plain text moves to
// the editor that takes over; with false, as from ShowFields, neither editor gets the other's
// text.
void TTextTTSetupDlg::ApplyRichText(bool on, bool fromUser) {
  if (on) {
    // These two are unticked as well as disabled, so WriteFields does not meet a tick the user can
    // no longer remove. Turning rich text off does not bring the ticks back.
    SimpleAskCheckBox->setChecked(false);
    SaveToComaFileChBox->setChecked(false);
  }
  SimpleAskCheckBox->setEnabled(!on);
  SaveToComaFileChBox->setEnabled(!on);
  for (QWidget* w :
       {static_cast<QWidget*>(JustificationRGrp), static_cast<QWidget*>(WordBreakChBox),
        static_cast<QWidget*>(VerticalText), static_cast<QWidget*>(CheckLength),
        static_cast<QWidget*>(ValueDefinitionBtn), static_cast<QWidget*>(ResizingGBox),
        static_cast<QWidget*>(DateTimeBtn), static_cast<QWidget*>(FontBtn), static_cast<QWidget*>(CounterBtn)})
    w->setEnabled(!on);
  // The loop above has just enabled this button for plain text. It may stay enabled only if there
  // is a function for it to call.
  if (!on) ValueDefinitionBtn->setEnabled(static_cast<bool>(EditDefinition));
  for (QWidget* w : {static_cast<QWidget*>(TextEdit), static_cast<QWidget*>(FontGBox)}) {
    w->setVisible(!on);
    // Disabling FontGBox matters beyond its look: CheckFields and WriteFields test it and leave
    // the point size alone while it is disabled.
    w->setEnabled(!on);
  }
  CalculateBtn->setEnabled(!on && LinkChBox->isChecked() && !IsNoneText(Source1CBox->currentText()));
  FieldBtn->setEnabled(static_cast<bool>(EditFieldLink));
  if (on && !RTFEditor) {
    RTFEditor = new TRTFEditorFrame(this);
    RTFEditor->setObjectName(QStringLiteral("RTFEditor"));
    FTextArea->addWidget(RTFEditor, 1);
    RTFEditor->InitRTFEditor();
    if (fromUser) RTFEditor->Editor->setPlainText(TextEdit->toPlainText());
  } else if (!on && RTFEditor) {
    // The text is fetched before the editor is deleted; its formatting ends here.
    if (fromUser) TextEdit->setPlainText(RTFEditor->PlainText());
    RTFEditor->FinishRTFEditor();
    delete RTFEditor;
    // The pointer must be cleared, since other methods take a non-null RTFEditor as a live editor.
    RTFEditor = nullptr;
  }
}

// ---- OK ----

void TTextTTSetupDlg::CheckFields() {
  CheckTextLength(TextEdit->toPlainText().size(), TextEdit);
  // Left and top wait in private fields until WriteFields, while width and height go straight to
  // the exchange fields that AskSizeQuestions reads.
  FLeft = ReadLength(LeftEdit, 0);
  FTop = ReadLength(TopEdit, 0);
  EWidthMM = ReadLength(WidthEdit, 0);
  EHeightMM = ReadLength(HeightEdit, 0);
  // Every number the hide reads is checked here, so a bad one keeps the dialog and the edits.
  if (FontGBox->isEnabled()) CheckIntEdit(FontSizeEdit->text(), GetLangText("strSize"), FontSizeEdit, 2, 10000);
  if (OrientationBtns[4]->isChecked()) {
    CheckFloatEdit(AngleEdit->text(), GetLangText("strOrientation"), AngleEdit, -360, 360);
    // FAngle is read again from the text just checked, so WriteFields stores an angle within -360
    // to 360.
    FAngle = StrToFloatAnySep(AngleEdit->text());
  }
}

// The questions concern the sizes typed in the edits; SizeToText fits the box later, from
// WriteFields. A false result stands for a refusal.
bool TTextTTSetupDlg::AskSizeQuestions() {
  if (!FitToLabel(EWidthMM, WidthEdit, EHeightMM, HeightEdit)) return false;
  if (EIsDate && EDateDontUpdate) {
    try {
      // The parsed date is kept in FDate until WriteFields, which reads it under the same two
      // conditions. A text that does not match the format throws, and the focus returns to the
      // memo.
      FDate = ScanDateTime(EDateFormat, TextEdit->toPlainText());
    } catch (const EMyException&) {
      ShowMessageBox(GetLangText("strError"), GetLangText("strDateFormatError"), TMsgIcon::Error);
      TextEdit->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return true;
}

void TTextTTSetupDlg::WriteFields() {
  WriteValueFields();
  EConstant = ConstantCheckBox->isChecked();
  EConstantBitmapNameFromComponent = ConstantBitmapNameFromComponentCheckBox->isChecked();
  // An empty plain text becomes a single blank. In rich text mode the memo is hidden and left
  // alone.
  if (TextEdit->isVisible() && TextEdit->toPlainText().isEmpty()) TextEdit->setPlainText(QStringLiteral(" "));
  EText = TextEdit->toPlainText();
  // In rich text mode the group is disabled and the stored size is kept, matching the check that
  // CheckFields skips.
  if (FontGBox->isEnabled()) EFont.setPointSize(FontSizeEdit->text().trimmed().toInt());
  ELeftMM = FLeft;
  ETopMM = FTop;
  ECharWidth = static_cast<int>(Delphi::Round(CharWidthEdit->value() * 10));
  EJust = JustRightRBtn->isChecked() ? tjRight : JustCenterRBtn->isChecked() ? tjCenter : tjLeft;
  EVJust = JustVCenterChBox->isChecked() ? vjCenter : vjNone;
  const int item = CheckedOrientationItem();
  EOrientation = static_cast<TFontOrientation>(fo0 + item);
  // A fixed turn is fully described by EOrientation, so its angle is stored as 0, even though
  // OrientationClicked had put 90, 180 or 270 there in the meantime.
  ERotateAngle = item == 4 ? FAngle : 0;
  EReversed = ReversedChBox->isChecked();
  EMirror = MirrorChBox->isChecked();
  EWordBreak = WordBreakChBox->isChecked();
  ECharOrientation = VerticalText->isChecked() ? 900 : 0;
  ELineSpacing = LineSpacingEdit->value();
  EResizing = ResizingTextToFieldRBtn->isChecked() ? ttrTextToField : ttrNone;
  EPreserveRatio = PreserveRatioCheckBox->isChecked();
  ERTFScaleByFontSize = RTFScaleByFontSizeChBox->isChecked();
  EIsRTF = RTFChBox->isChecked();
  if (RTFEditor) {
    // The rich text and its plain form have to be taken before the editor is closed below. The
    // plain form replaces the EText read from the hidden memo above.
    ERTF = RTFEditor->SaveRtf();
    if (EIsRTF) {
      EText = RTFEditor->PlainText();
      TextEdit->setPlainText(EText);
      RTFEditor->FinishRTFEditor();
      delete RTFEditor;
      RTFEditor = nullptr;
    }
  }
  if (EIsDate && EDateDontUpdate) EDate = FDate;
  // This comes last because it reads the text, font, orientation, position and resizing mode
  // stored above.
  SizeToText();
}

// Fits the stored box to the text. The work is done along the line of writing and across it, so
// one calculation serves lying and upright texts; at 90 and 270 degrees the height is the side
// along the line. A free angle is treated as lying.
void TTextTTSetupDlg::SizeToText() {
  const bool upright = EOrientation == fo90 || EOrientation == fo270;
  // These are references, so assigning to them changes the stored width or height itself.
  int& along = upright ? EHeightMM : EWidthMM;
  int& across = upright ? EWidthMM : EHeightMM;
  // A side counts as new if the text was just drawn or the side is still 0. New sides are set to
  // what the text needs, others can only grow.
  const bool newAlong = NewlyCreated || along == 0;
  const bool newAcross = NewlyCreated || across == 0;
  // The room left on the label past the text's edge; a text at or past that edge still keeps
  // 1 mm.
  const int labelExtent = upright ? LabelFacts.HeightMM : LabelFacts.WidthMM;
  const int start = upright ? ETopMM : ELeftMM;
  if (EIsRTF) {
    // A rich text is drawn at its own sizes and wrapped at its box: the box grows to the text's
    // widest line up to that room, and to the height of its lines wrapped there; it never
    // shrinks.
    const int room = labelExtent > 0 ? std::max(labelExtent - start, MinimumTextExtent) : 0;
    const QSize wide = TTextTTModel::RichTextExtent(ERTF, EFont.family(), ELineSpacing, room);
    // A stored side of 300 with a widest line of 420 becomes 420, and one of 500 stays. A new side
    // starts from 0, so the drawn size has no say.
    along = std::max(newAlong ? 0 : along, std::max(wide.width(), MinimumTextExtent));
    // The height depends on where the lines wrap, so it is measured a second time at the width
    // just settled.
    const QSize wrapped = TTextTTModel::RichTextExtent(ERTF, EFont.family(), ELineSpacing, along);
    across = std::max(newAcross ? 0 : across, std::max(wrapped.height(), MinimumTextExtent));
    return;
  }
  // A text whose box does not scale it (plain text without resizing to its field) would be cut
  // when its font or text grew: its box grows with it, and never shrinks.
  const bool grows = EResizing != ttrTextToField;
  // A text scaled to its field keeps a size that is already set on both sides.
  if (!newAlong && !newAcross && !grows) return;
  double ppi = ScreenPixelsPerInch;
  // Without a given resolution the primary screen's is used, and 96 if there is no screen, so the
  // divisions below never see 0.
  if (ppi <= 0) ppi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
  QFont font = EFont;
  const QFontMetricsF metrics(font);
  // Even an empty text yields one line, so the height is at least that of one line.
  const QStringList lines = EText.split(u'\n');
  double widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // A widest line of 96 pixels at 96 pixels per inch gives 96 * 1.25 * 200 / 96 = 250 tenths of a
  // millimetre.
  int needAlong = static_cast<int>(Delphi::Round(widest * 1.25 * 200 / ppi));
  // Caps the length at the label's edge. For a text starting past that edge the value falls below
  // 0, which the std::max calls below absorb.
  if (labelExtent > 0) needAlong = std::min(needAlong, labelExtent - start);
  const int lineHeight = static_cast<int>(Delphi::Round(metrics.height() * 1.25 * 203.2 / ppi));
  // A metrics height of 16 pixels at 96 pixels per inch gives 42 tenths a line, so two lines need
  // 84. This side is not capped at the label's edge.
  const int needAcross = lineHeight * static_cast<int>(lines.size());
  // With a label length of 1000, a start at 800 and a need of 250, the cap leaves 200: a new side
  // becomes 200, a stored 150 grows to 200 and a stored 300 stays.
  if (newAlong)
    along = std::max(needAlong, MinimumTextExtent);
  else if (grows)
    along = std::max(along, needAlong);
  // The same rule across the lines. For a text scaled to its field neither branch applies to a
  // side that already has a size, so only the side still missing is set.
  if (newAcross)
    across = std::max(needAcross, MinimumTextExtent);
  else if (grows)
    across = std::max(across, needAcross);
}
