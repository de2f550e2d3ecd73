/*
 * Edits a picture element through exchange fields: ShowFields copies the E... members into the
 * controls, CheckFields validates the numbers into FChecked... members, and WriteFields copies
 * back, so it relies on a check having passed. In between, the size rules keep field and scale in
 * step: FieldFromScales derives millimetres from percentages and ScalesFromField does the reverse,
 * both using the pixel counts as turned by EOrientation. At most one of the two couplings is on at
 * a time, and it decides which edits are locked. File, dithering and database choices go through
 * callbacks supplied by the opener, and their results go into the exchange fields at once.
 */
#include "dialogs/bitmap_setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/language.h"
#include "app/file_routines.h"
#include "app/picture_files.h"
#include "app/system_routines.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "dialogs/setup_lengths.h"

namespace {

// Both bounds are inclusive percentages. Stored as hundredths of a percent they become 1 and
// 1000000, which fit an int.
constexpr double MinScale = 0.01;
constexpr double MaxScale = 10000.0;

// Returns the pointer with its own type, so a control can be created, named and assigned in one
// expression.
template <typename Widget>
Widget* NamedWidget(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* NewBitmapButton(QWidget* parent, const char* name) {
  auto* button = NamedWidget(new QPushButton(parent), QString::fromLatin1(name));
  // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of these
  // instead of OK.
  button->setAutoDefault(false);
  return button;
}

// The number of an edit as the size rules read it: either separator; not a number is none.
std::optional<double> NumberOf(const QLineEdit* edit) { return ReadMillimetres(edit->text()); }

}  // namespace

// Snapping hides the rounding of the field to tenths: 203 pixels at 8 dots per mm are 25.375 mm; a
// field of 25.4 mm gives 100.0985 %, shown as 100.00. A scale of 100.3 stays 100.30.
QString PictureScaleText(double scale) {
  // 100.3 is a hair below itself in binary: the bound is the decimal one.
  if (std::abs(scale - 100.0) < 0.3 - 1e-9) scale = 100.0;
  return QLocale().toString(scale, 'f', 2);
}

// For 50 %, 400 pixels and 8 dots per mm the result is 0.5 x 400 / 8 = 25 mm.
std::optional<double> FieldFromScale(double scale, int pixels, double dotsPerMM) {
  if (pixels <= 0 || dotsPerMM <= 0) return std::nullopt;
  return scale / 100.0 * pixels / dotsPerMM;
}

// Inverse of FieldFromScale: 25 mm at 8 dots per mm over 400 pixels gives 25 x 8 x 100 / 400 = 50
// %. The guard also keeps the pixel count from being a zero divisor.
std::optional<double> ScaleFromField(double millimetres, int pixels, double dotsPerMM) {
  if (pixels <= 0 || dotsPerMM <= 0) return std::nullopt;
  return millimetres * dotsPerMM * 100.0 / pixels;
}

TBitmapSetupDlg::TBitmapSetupDlg(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("BitmapSetupDlg"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  FNameLbl = new QLabel(this);
  NameEdit = NamedWidget(new QLineEdit(this), QStringLiteral("NameEdit"));
  NameEdit->setMaxLength(30);
  FFileLbl = new QLabel(this);
  BitmapFilenameEdit = NamedWidget(new QLineEdit(this), QStringLiteral("BitmapFilenameEdit"));
  BitmapFilenameEdit->setReadOnly(true);
  NewBtn = NewBitmapButton(this, "NewBtn");
  OrgSizeLbl = NamedWidget(new QLabel(this), QStringLiteral("OrgSizeLbl"));
  top->addWidget(FNameLbl, 0, 0);
  top->addWidget(NameEdit, 0, 1, 1, 2);
  top->addWidget(FFileLbl, 1, 0);
  top->addWidget(BitmapFilenameEdit, 1, 1);
  top->addWidget(NewBtn, 1, 2);
  top->addWidget(OrgSizeLbl, 2, 1, 1, 2);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  FOrientationGBox = NamedWidget(new QGroupBox(this), QStringLiteral("OrientationRGrp"));
  auto* turns = new QVBoxLayout(FOrientationGBox);
  static const char* const turnTexts[] = {"&0 °", "&90 °", "&180 °", "&270 °"};
  for (int i = 0; i < 4; ++i) {
    OrientationBtns[i] = NamedWidget(new QRadioButton(QString::fromUtf8(turnTexts[i]), FOrientationGBox),
                                     QStringLiteral("Orientation%1Btn").arg(i * 90));
    turns->addWidget(OrientationBtns[i]);
    // The clicked signal is not sent by setChecked, so showing a stored turn does not swap the
    // edits; only a user's click does.
    connect(OrientationBtns[i], &QRadioButton::clicked, this, [this, i] { OrientationClick(i); });
  }
  middle->addWidget(FOrientationGBox);
  QHBoxLayout* place = NewPlaceGroups(QStringLiteral("LocationGBox"), QStringLiteral("GraphicsFieldSizeGBox"));
  middle->addLayout(place);
  FitFieldToGraphicsChBox = NamedWidget(new QCheckBox(SizeGBox), QStringLiteral("FitFieldToGraphicsChBox"));
  // The cast is unchecked: SizeGBox must already be laid out by a QGridLayout at this point.
  static_cast<QGridLayout*>(SizeGBox->layout())->addWidget(FitFieldToGraphicsChBox, 2, 0, 1, 2);
  FScaleGBox = NamedWidget(new QGroupBox(this), QStringLiteral("GraphicsSizeGBox"));
  auto* scales = new QGridLayout(FScaleGBox);
  FScaleXLbl = new QLabel(FScaleGBox);
  FScaleYLbl = new QLabel(FScaleGBox);
  ScaleXEdit = NewLengthEdit(QStringLiteral("ScaleXEdit"));
  ScaleYEdit = NewLengthEdit(QStringLiteral("ScaleYEdit"));
  // Room for what the rules write ("1234.56"), not only for what is typed.
  ScaleXEdit->setMaxLength(8);
  ScaleYEdit->setMaxLength(8);
  FitGraphicsToFieldChBox = NamedWidget(new QCheckBox(FScaleGBox), QStringLiteral("FitGraphicsToFieldChBox"));
  scales->addWidget(FScaleXLbl, 0, 0);
  scales->addWidget(ScaleXEdit, 0, 1);
  scales->addWidget(new QLabel(QStringLiteral("%"), FScaleGBox), 0, 2);
  scales->addWidget(FScaleYLbl, 1, 0);
  scales->addWidget(ScaleYEdit, 1, 1);
  scales->addWidget(new QLabel(QStringLiteral("%"), FScaleGBox), 1, 2);
  scales->addWidget(FitGraphicsToFieldChBox, 2, 0, 1, 3);
  middle->addWidget(FScaleGBox);
  layout->addLayout(middle);

  auto* lower = new QHBoxLayout;
  auto* flags = new QVBoxLayout;
  KeepAspectRatioChBox = NamedWidget(new QCheckBox(this), QStringLiteral("KeepAspectRatioChBox"));
  OrgDimsBtn = NewBitmapButton(this, "OrgDimsBtn");
  ReversedChBox = NamedWidget(new QCheckBox(this), QStringLiteral("ReversedChBox"));
  MirrorChBox = NamedWidget(new QCheckBox(this), QStringLiteral("MirrorChBox"));
  InternalStoreChBox = NamedWidget(new QCheckBox(this), QStringLiteral("InternalStoreChBox"));
  ConstantCheckBox = NamedWidget(new QCheckBox(this), QStringLiteral("ConstantCheckBox"));
  ConstantBitmapNameFromComponentCheckBox =
      NamedWidget(new QCheckBox(this), QStringLiteral("ConstantBitmapNameFromComponentCheckBox"));
  InvisibleCBox = NamedWidget(new QCheckBox(this), QStringLiteral("InvisibleCBox"));
  for (QWidget* control :
       std::initializer_list<QWidget*>{KeepAspectRatioChBox, OrgDimsBtn, ReversedChBox, MirrorChBox, InternalStoreChBox,
                                       ConstantCheckBox, ConstantBitmapNameFromComponentCheckBox, InvisibleCBox})
    flags->addWidget(control);
  lower->addLayout(flags);
  AnchorGBox = NamedWidget(new QGroupBox(this), QStringLiteral("AnchorGBox"));
  auto* anchors = new QGridLayout(AnchorGBox);
  for (int i = 0; i < 9; ++i) {
    AnchorBtns[i] = NamedWidget(new QRadioButton(AnchorGBox), QStringLiteral("Anchor%1Btn").arg(i));
    // Fills the 3 x 3 grid row by row: button 5 lands in row 1, column 2. WriteFields casts the
    // same index to TGraphicsAnchor, so the numbering must match that enum.
    anchors->addWidget(AnchorBtns[i], i / 3, i % 3);
  }
  lower->addWidget(AnchorGBox);
  auto* buttons = new QVBoxLayout;
  DitheringBtn = NewBitmapButton(this, "DitheringBtn");
  FieldBtn = NewBitmapButton(this, "FieldBtn");
  buttons->addWidget(DitheringBtn);
  buttons->addWidget(FieldBtn);
  buttons->addStretch();
  lower->addLayout(buttons);
  layout->addLayout(lower);
  layout->addWidget(NewButtons());

  // Only what the user types reacts (textEdited); the rules' own writes do not.
  connect(ScaleXEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The text is copied before the field is worked out, because FieldFromScales reads both scale
    // edits. Since setText sends no textEdited, the two handlers cannot call each other in a loop.
    if (KeepAspectRatioChBox->isChecked()) ScaleYEdit->setText(text);
    if (FitFieldToGraphicsChBox->isChecked()) FieldFromScales();
  });
  connect(ScaleYEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (KeepAspectRatioChBox->isChecked()) ScaleXEdit->setText(text);
    if (FitFieldToGraphicsChBox->isChecked()) FieldFromScales();
  });
  for (QLineEdit* edit : {WidthEdit, HeightEdit})
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (FitGraphicsToFieldChBox->isChecked()) ScalesFromField();
    });
  connect(KeepAspectRatioChBox, &QCheckBox::clicked, this, [this] { KeepAspectClick(); });
  connect(FitFieldToGraphicsChBox, &QCheckBox::clicked, this, [this] { FitFieldToGraphicsClick(); });
  connect(FitGraphicsToFieldChBox, &QCheckBox::clicked, this, [this] { FitGraphicsToFieldClick(); });
  connect(OrgDimsBtn, &QPushButton::clicked, this, [this] {
    ScaleXEdit->setText(PictureScaleText(100));
    ScaleYEdit->setText(PictureScaleText(100));
    // The two setText calls above do not trigger the textEdited handlers, so a coupled field has
    // to be updated here.
    if (FitFieldToGraphicsChBox->isChecked()) FieldFromScales();
  });
  connect(ConstantCheckBox, &QCheckBox::toggled, ConstantBitmapNameFromComponentCheckBox, &QWidget::setEnabled);
  connect(NewBtn, &QPushButton::clicked, this, [this] {
    if (!ChooseFile) return;
    const QString file = ChooseFile(BitmapFilenameEdit->text());
    if (!file.isEmpty()) LoadNewFile(file);
  });
  connect(DitheringBtn, &QPushButton::clicked, this, [this] {
    // The chooser receives the loaded picture and the present mode; without a callback the mode
    // stays as it is.
    if (ChooseDithering) EDithering = ChooseDithering(EOrgBitmap, EDithering);
    OKBtn->setFocus(Qt::OtherFocusReason);
  });
  connect(FieldBtn, &QPushButton::clicked, this, [this] {
    if (!SelectField) return;
    // No value means cancelled and keeps the old field, whereas an empty string is a real answer
    // and clears it.
    if (const std::optional<QString> field = SelectField(EField)) EField = *field;
    ShowFieldButton();
  });
  FinishCreate();
}

void TBitmapSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strBitmap"));
  CancelBtn->setText(GetLangText("strCancel"));
  FNameLbl->setText(EditCaption("strName"));
  FFileLbl->setText(EditCaption("strFile"));
  NewBtn->setText(GetLangText("strNewBitmap"));
  FOrientationGBox->setTitle(GroupCaption("strOrientation"));
  LocalizePlaceGroups();
  SizeGBox->setTitle(GroupCaption("strGraphicsFieldSize"));
  FitFieldToGraphicsChBox->setText(GetLangText("strFieldAsGraphics"));
  FScaleGBox->setTitle(GroupCaption("strGraphicsSize"));
  FScaleXLbl->setText(EditCaption("strWidth"));
  FScaleYLbl->setText(EditCaption("strHeight"));
  FitGraphicsToFieldChBox->setText(GetLangText("strGraphicsAsField"));
  KeepAspectRatioChBox->setText(GetLangText("strKeepAspectRatio"));
  OrgDimsBtn->setText(GetLangText("strRestoreOrgSize"));
  AnchorGBox->setTitle(GroupCaption("strGraphicsAnchor"));
  ReversedChBox->setText(GetLangText("strInversion"));
  MirrorChBox->setText(GetLangText("strMirror"));
  InternalStoreChBox->setText(GetLangText("strSaveWithLabel"));
  ConstantCheckBox->setText(GetLangText("strConstantElement") + QStringLiteral(" *"));
  ConstantBitmapNameFromComponentCheckBox->setText(GetLangText("strConstantBitmapNameFromComponent") +
                                                   QStringLiteral(" *"));
  DitheringBtn->setText(GetLangText("strDithering") + QStringLiteral(" *"));
  FieldBtn->setText(GetLangText("strDatabase"));
  InvisibleCBox->setText(GetLangText("strDontPrint"));
  // The size line mixes a translated caption with the pixel counts, so it is rebuilt with the
  // other texts.
  ShowOrgSize();
}

// ---- Size rules ----

bool TBitmapSetupDlg::Sideways() const {
  // Counts quarter turns from fo0, so the four orientations must be consecutive enum values; 1 is
  // 90 degrees and 3 is 270.
  const int turn = static_cast<int>(EOrientation) - static_cast<int>(fo0);
  return turn == 1 || turn == 3;
}

// A 400 x 200 picture turned by 90 degrees is 200 pixels across and 400 down.
int TBitmapSetupDlg::PixelsAcross() const { return Sideways() ? EOrgHeight : EOrgWidth; }
int TBitmapSetupDlg::PixelsDown() const { return Sideways() ? EOrgWidth : EOrgHeight; }

// Text that is not a number counts as 0 % and gives a field side of 0, while missing pixels leave
// the edit untouched. For example, 25 % of 400 pixels at 8 dots per mm gives 12.5 mm, written as
// 125 tenths.
void TBitmapSetupDlg::FieldFromScales() {
  const auto width = FieldFromScale(NumberOf(ScaleXEdit).value_or(0), PixelsAcross(), DotsPerMM);
  const auto height = FieldFromScale(NumberOf(ScaleYEdit).value_or(0), PixelsDown(), DotsPerMM);
  if (width) WidthEdit->setText(LengthText(TenthsOf(*width)));
  if (height) HeightEdit->setText(LengthText(TenthsOf(*height)));
}

void TBitmapSetupDlg::ScalesFromField() {
  std::optional<double> x = ScaleFromField(NumberOf(WidthEdit).value_or(0), PixelsAcross(), DotsPerMM);
  std::optional<double> y = ScaleFromField(NumberOf(HeightEdit).value_or(0), PixelsDown(), DotsPerMM);
  // Without pixels there is no scale to work out: the scales stay.
  if (!x || !y) return;
  // The smaller scale lets the whole picture fit: a 50 x 50 mm field for 400 x 200 pixels at 8
  // dots per mm gives 100 % and 200 %, so both become 100 %.
  if (KeepAspectRatioChBox->isChecked()) x = y = std::min(*x, *y);
  ScaleXEdit->setText(PictureScaleText(*x));
  ScaleYEdit->setText(PictureScaleText(*y));
}

void TBitmapSetupDlg::KeepAspectClick() {
  // The horizontal scale wins when the two differ, and must be copied before the field is worked
  // out from both.
  if (KeepAspectRatioChBox->isChecked()) ScaleYEdit->setText(ScaleXEdit->text());
  FieldFromScales();
}

// Applies the coupling in which the scales determine the field, so width and height are locked
// while it is on. ShowFields calls it directly too, because setChecked sends no clicked signal.
void TBitmapSetupDlg::FitFieldToGraphicsClick() {
  const bool on = FitFieldToGraphicsChBox->isChecked();
  if (on) {
    // The other box's handler does not run on setChecked, so this method sets the enabled states
    // that depend on it.
    FitGraphicsToFieldChBox->setChecked(false);
    FieldFromScales();
  }
  FitGraphicsToFieldChBox->setEnabled(!on);
  WidthEdit->setEnabled(!on);
  HeightEdit->setEnabled(!on);
  if (!on) {
    ScaleXEdit->setEnabled(true);
    ScaleYEdit->setEnabled(true);
  }
  UpdateAnchorGroup();
}

// The reverse coupling: the field determines the scales, so the scale edits are locked and
// FitFieldToGraphicsChBox is cleared and disabled until this one is switched off.
void TBitmapSetupDlg::FitGraphicsToFieldClick() {
  const bool on = FitGraphicsToFieldChBox->isChecked();
  if (on) {
    FitFieldToGraphicsChBox->setChecked(false);
    ScalesFromField();
  }
  FitFieldToGraphicsChBox->setEnabled(!on);
  ScaleXEdit->setEnabled(!on);
  ScaleYEdit->setEnabled(!on);
  if (!on) {
    WidthEdit->setEnabled(true);
    HeightEdit->setEnabled(true);
  }
  UpdateAnchorGroup();
}

// Reads both coupling boxes, so the handlers call it last, once their check states are final.
void TBitmapSetupDlg::UpdateAnchorGroup() {
  AnchorGBox->setEnabled(!FitFieldToGraphicsChBox->isChecked() && !FitGraphicsToFieldChBox->isChecked());
}

void TBitmapSetupDlg::OrientationClick(int item) {
  const bool wasSideways = FShownTurn == 1 || FShownTurn == 3;
  const bool sideways = item == 1 || item == 3;
  // Only a change between upright and sideways swaps the axes; going from 0 to 180 degrees leaves
  // the edits alone. At 100 % and 8 dots per mm, a coupled 400 x 200 picture goes from 50 x 25 mm
  // to 25 x 50 mm. Swapping the texts avoids rounding the values again. An uncoupled field keeps
  // its size.
  if (wasSideways != sideways) {
    const QString x = ScaleXEdit->text();
    ScaleXEdit->setText(ScaleYEdit->text());
    ScaleYEdit->setText(x);
    if (FitFieldToGraphicsChBox->isChecked() || FitGraphicsToFieldChBox->isChecked()) {
      const QString width = WidthEdit->text();
      WidthEdit->setText(HeightEdit->text());
      HeightEdit->setText(width);
    }
  }
  // Updated after the comparison above, which needs the previous turn.
  FShownTurn = item;
  // Stored at once rather than in WriteFields, because PixelsAcross and PixelsDown read
  // EOrientation for the next size calculation.
  EOrientation = static_cast<TFontOrientation>(fo0 + item);
}

// ---- New file ----

bool TBitmapSetupDlg::LoadNewFile(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) {
    ShowMessageBox(GetLangText("strError"), FileNotFoundText(fileName), TMsgIcon::Warning, mbOK, mrOk);
    return false;
  }
  // Decoding goes into a local, so a file that fails leaves the previous picture, name and sizes
  // in place. A false return is turned into the same exception type, so both kinds of failure
  // share one message path.
  TDecodedPicture picture;
  try {
    if (!LoadBitmap32FromFile(fileName, picture))
      throw EMyException(GetLangText("strPictureUnreadable") + u' ' + fileName);
  } catch (const EMyException& error) {
    ShowExceptionMessage(error);
    return false;
  }
  EOrgBitmap = picture.Bitmap32;
  // Set before the OneBit() tests below, which look at this format.
  EPixelFormat = ImageFormatOf(picture.PixelFormat);
  // A new picture starts the choice from dmNearest, not from the mode of the previous one. A 1-bit
  // picture asks nothing and leaves EDithering unchanged.
  if (!OneBit() && ChooseDithering) EDithering = ChooseDithering(EOrgBitmap, dmNearest);
  DitheringBtn->setEnabled(!OneBit());
  // The pixel counts must be current before the size rules run further down, or the new picture
  // would be measured with the old dimensions.
  EOrgWidth = EOrgBitmap.width();
  EOrgHeight = EOrgBitmap.height();
  ShowOrgSize();
  EBitmapFilename = fileName;
  BitmapFilenameEdit->setText(fileName);
  if (FitFieldToGraphicsChBox->isChecked())
    FieldFromScales();
  else if (FitGraphicsToFieldChBox->isChecked())
    ScalesFromField();
  ENewBitmapLoaded = true;
  OKBtn->setFocus(Qt::OtherFocusReason);
  return true;
}

// ---- Show, check, hide ----

void TBitmapSetupDlg::ShowOrgSize() {
  if (OrgSizeLbl)
    OrgSizeLbl->setText(EditCaption("strOriginalSize") + u' ' + QString::number(EOrgWidth) + u'x' +
                        QString::number(EOrgHeight));
}

void TBitmapSetupDlg::ShowFieldButton() {
  QFont font = FieldBtn->font();
  // Bold type marks that a database field is chosen.
  font.setBold(!EField.isEmpty());
  FieldBtn->setFont(font);
}

void TBitmapSetupDlg::ShowFields() {
  ConstantCheckBox->setChecked(EConstant);
  ConstantBitmapNameFromComponentCheckBox->setChecked(EConstantBitmapNameFromComponent);
  // The toggled signal fires only on a change, so the enabled state is set explicitly for the case
  // where the box already had this value.
  ConstantBitmapNameFromComponentCheckBox->setEnabled(EConstant);
  ShowTurn(OrientationBtns, EOrientation);
  // Taken from the buttons rather than from EOrientation, so the next click is compared with the
  // turn actually shown.
  FShownTurn = static_cast<int>(CheckedTurn(OrientationBtns, fo0)) - static_cast<int>(fo0);
  NameEdit->setText(EObjectName);
  ShowPlace(ELeftMM, ETopMM, EWidthMM, EHeightMM);
  ReversedChBox->setChecked(EReversed);
  InternalStoreChBox->setChecked(EInternalStore);
  BitmapFilenameEdit->setText(EBitmapFilename);
  ENewBitmapLoaded = false;
  KeepAspectRatioChBox->setChecked(EKeepAspectRatio);
  // Formatted directly rather than with PictureScaleText, so a stored 9980 appears as 99.80 and is
  // not snapped to 100.00.
  ScaleXEdit->setText(QLocale().toString(EScaleX / 100.0, 'f', 2));
  ScaleYEdit->setText(QLocale().toString(EScaleY / 100.0, 'f', 2));
  // Both off first, so that each box takes the state its field gives it.
  for (QCheckBox* box : {FitFieldToGraphicsChBox, FitGraphicsToFieldChBox}) {
    box->setEnabled(true);
    box->setChecked(false);
  }
  for (QLineEdit* edit : {WidthEdit, HeightEdit, ScaleXEdit, ScaleYEdit}) edit->setEnabled(true);
  FitFieldToGraphicsChBox->setChecked(EFitFieldToGraphics);
  // Needs the scales and the turn shown above, since an active coupling recalculates the width and
  // height from them.
  FitFieldToGraphicsClick();
  // If both flags are set, fitting the field to the graphic wins and the other box stays off.
  if (!EFitFieldToGraphics) {
    FitGraphicsToFieldChBox->setChecked(EFitGraphicsToField);
    FitGraphicsToFieldClick();
  }
  ShowOrgSize();
  const int anchor = static_cast<int>(EGraphicsAnchor);
  // An anchor value outside 0 to 8 selects the first button instead of indexing past the array.
  AnchorBtns[anchor >= 0 && anchor < 9 ? anchor : 0]->setChecked(true);
  MirrorChBox->setChecked(EMirror);
  FieldBtn->setEnabled(TableActive);
  ShowFieldButton();
  DitheringBtn->setEnabled(!OneBit());
  OKBtn->setFocus(Qt::OtherFocusReason);
}

// Results go into the FChecked... members, so an exception at a later edit leaves the exchange
// fields unchanged.
void TBitmapSetupDlg::CheckFields() {
  FCheckedLeft = ReadLength(LeftEdit, 0);
  FCheckedTop = ReadLength(TopEdit, 0);
  FCheckedWidth = ReadLength(WidthEdit, 0);
  FCheckedHeight = ReadLength(HeightEdit, 0);
  const auto scale = [this](QLineEdit* edit) {
    const std::optional<double> value = NumberOf(edit);
    // NaN compares false against both bounds, so the finite test is what rejects it.
    if (!value || !std::isfinite(*value) || *value < MinScale || *value > MaxScale) {
      // A scale edit locked by a coupling cannot take the focus, but its value is checked all the
      // same.
      if (edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
      throw EMyException(
          FillPlaceholders(GetLangText("strValueOutsideOfRange") + QStringLiteral(": %s - %s."),
                           {QString(), QString::number(MinScale, 'f', 2), QString::number(MaxScale, 'f', 2)}));
    }
    return *value;
  };
  FCheckedScaleX = scale(ScaleXEdit);
  FCheckedScaleY = scale(ScaleYEdit);
}

void TBitmapSetupDlg::WriteFields() {
  EConstant = ConstantCheckBox->isChecked();
  EConstantBitmapNameFromComponent = ConstantBitmapNameFromComponentCheckBox->isChecked();
  ELeftMM = FCheckedLeft;
  ETopMM = FCheckedTop;
  EWidthMM = FCheckedWidth;
  EHeightMM = FCheckedHeight;
  EObjectName = NameEdit->text();
  EReversed = ReversedChBox->isChecked();
  EInternalStore = InternalStoreChBox->isChecked();
  // The present orientation is passed as the fallback for the case that no button is checked.
  EOrientation = CheckedTurn(OrientationBtns, EOrientation);
  EMirror = MirrorChBox->isChecked();
  // Rounding matters because 0.29 x 100 is 28.999999999999996 in binary, which a plain cast would
  // cut to 28 instead of 29.
  EScaleX = static_cast<int>(Delphi::Round(FCheckedScaleX * 100.0));
  EScaleY = static_cast<int>(Delphi::Round(FCheckedScaleY * 100.0));
  EKeepAspectRatio = KeepAspectRatioChBox->isChecked();
  EFitGraphicsToField = FitGraphicsToFieldChBox->isChecked();
  EFitFieldToGraphics = FitFieldToGraphicsChBox->isChecked();
  for (int i = 0; i < 9; ++i)
    if (AnchorBtns[i]->isChecked()) EGraphicsAnchor = static_cast<TGraphicsAnchor>(i);
}
