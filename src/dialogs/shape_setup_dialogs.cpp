/*
 * Serves rectangles and lines with one dialog: FRectangle decides in the constructor whether the
 * thickness row exists, and later methods go by whether its widgets are null. On OK the base runs
 * CheckFields, AskSizeQuestions and WriteFields in that order. Position and thickness wait in
 * private fields until WriteFields, while width and height enter the exchange fields already in
 * CheckFields, because the size questions work on them there.
 */
#include "dialogs/shape_setup_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "dialogs/color_combo_box.h"
#include "dialogs/setup_lengths.h"
#include "dialogs/spin_button.h"

TShapeSetupDlg::TShapeSetupDlg(bool rectangle, QWidget* parent) : TSetupDialog(parent), FRectangle(rectangle) {
  setObjectName(rectangle ? QStringLiteral("RectangleSetupDlg") : QStringLiteral("LineSetupDlg"));
  auto* layout = new QVBoxLayout(this);
  LocationLbl = new QLabel(this);
  LocationLbl->setObjectName(QStringLiteral("LocationLbl"));
  layout->addWidget(LocationLbl);

  layout->addLayout(NewPlaceGroups(QStringLiteral("GroupBox1"), QStringLiteral("GroupBox3")));
  // Second names for the boxes the base holds, so they are valid only after NewPlaceGroups has
  // run.
  GroupBox1 = LocationGBox;
  GroupBox3 = SizeGBox;

  auto* rows = new QGridLayout;
  int row = 0;
  // The row number moves on only when a row is added: the colour row is row 1 for a rectangle and
  // row 0 for a line, without a gap.
  if (FRectangle) {
    LineSizeLbl = new QLabel(this);
    LineSizeEdit = NewLengthEdit(QStringLiteral("LineSizeEdit"));
    LineSizeBtn = new TSpinButton(this);
    LineSizeBtn->setObjectName(QStringLiteral("LineSizeBtn"));
    connect(LineSizeBtn, &TSpinButton::Up, this, &TShapeSetupDlg::LineSizeUp);
    connect(LineSizeBtn, &TSpinButton::Down, this, &TShapeSetupDlg::LineSizeDown);
    auto* edit = new QHBoxLayout;
    edit->setSpacing(0);
    edit->addWidget(LineSizeEdit);
    edit->addWidget(LineSizeBtn);
    rows->addWidget(LineSizeLbl, row, 0);
    rows->addLayout(edit, row++, 1);
  }
  ColorLbl = new QLabel(this);
  ColorLbl->setObjectName(QStringLiteral("ColorLbl"));
  ColorComboBox = new TColorComboBox(this);
  ColorComboBox->setObjectName(QStringLiteral("ColorComboBox"));
  // The opener fills LabelFacts after construction, so ShowFields decides whether the colour
  // controls appear.
  ColorLbl->hide();
  ColorComboBox->hide();
  rows->addWidget(ColorLbl, row, 0);
  rows->addWidget(ColorComboBox, row++, 1);
  InvisibleCBox = new QCheckBox(this);
  InvisibleCBox->setObjectName(QStringLiteral("InvisibleCBox"));
  rows->addWidget(InvisibleCBox, row++, 0, 1, 2);
  layout->addLayout(rows);
  layout->addWidget(NewButtons());
  FinishCreate();
}

// Needs the finished widgets, CancelBtn of NewButtons included; only the thickness label may be
// null here.
void TShapeSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText(FRectangle ? "strRectangle" : "strLine"));
  LocationLbl->setText(GetLangText("strLocation"));
  LocalizePlaceGroups();
  if (LineSizeLbl) LineSizeLbl->setText(EditCaption("strLineThickness"));
  ColorLbl->setText(EditCaption("strColor"));
  ColorComboBox->Retranslate();
  InvisibleCBox->setText(GetLangText("strDontPrint"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TShapeSetupDlg::ShowFields() {
  ShowPlace(ELeftMM, ETopMM, EWidthMM, EHeightMM);
  if (LineSizeEdit) {
    LineSizeEdit->setText(LengthText(ELineSizeMM));
    LineSizeBtn->setFixedHeight(LineSizeEdit->sizeHint().height());
  }
  ColorComboBox->SetColor(EColor);
  ColorLbl->setVisible(LabelFacts.ColorSupport);
  ColorComboBox->setVisible(LabelFacts.ColorSupport);
  LeftEdit->setFocus(Qt::OtherFocusReason);
}

void TShapeSetupDlg::CheckFields() {
  // In the order of the controls, so the first bad edit is the one reported.
  FLeft = ReadLength(LeftEdit, 0);
  // A refused edit throws out of ReadLength, so the exchange fields change only once every read
  // has passed. A position may be 0, but a typed size or thickness of 0 becomes 1 tenth (0.1 mm).
  FTop = ReadLength(TopEdit, 0);
  const int width = ReadLength(WidthEdit, 1);
  const int height = ReadLength(HeightEdit, 1);
  if (LineSizeEdit) FLineSize = ReadLength(LineSizeEdit, 1);
  EWidthMM = width;
  EHeightMM = height;
}

// Both sizes go by reference, so a shrink the user accepts lands straight in the exchange fields.
bool TShapeSetupDlg::AskSizeQuestions() { return FitToLabel(EWidthMM, WidthEdit, EHeightMM, HeightEdit); }

void TShapeSetupDlg::WriteFields() {
  ELeftMM = FLeft;
  ETopMM = FTop;
  if (LineSizeEdit) ELineSizeMM = FLineSize;
  // Hidden colour controls pass the colour through.
  if (LabelFacts.ColorSupport) EColor = ColorComboBox->Color();
}

void TShapeSetupDlg::LineSizeUp() {
  // "0.5" becomes 0.6, 999.9 stays, and text that is no number counts as 0 and gives 0.1.
  LineSizeEdit->setText(SpinLengthText(LineSizeEdit->text(), 0.1, 0.1, 999.9));
  OKBtn->setFocus(Qt::OtherFocusReason);
}

void TShapeSetupDlg::LineSizeDown() {
  // At 0.1 the step would reach 0, and the lower limit brings it back to 0.1.
  LineSizeEdit->setText(SpinLengthText(LineSizeEdit->text(), -0.1, 0.1, 999.9));
  OKBtn->setFocus(Qt::OtherFocusReason);
}
