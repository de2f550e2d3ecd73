/*
 * Shows up to three text lines of a label with one shared font, justification and fitting, and
 * writes changes into the line objects FPage1 hands out. Showing the page copies the label into
 * the controls while FFilling is set, so the signals this raises are ignored. After that, typing
 * goes through LineEdited and the other controls through UpdateTextFont, and both end in
 * FollowLength, which has FPage1 lay out the label again. The dialog ends through done() with 1
 * for Next, 4 for Back and 2 for Cancel.
 */
#include "designer/band_wizard_page2.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "designer/band_wizard_page1.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "model/ob_model_text_tt_intf.h"

namespace {

// A missing line gives null, so callers can pass LineObject's result straight in and test only the
// model.
IObModelTextTT* TextOf(TThermalObject* object) {
  return object ? ModelAs<IObModelTextTT>(object->ObiektModel()) : nullptr;
}

}  // namespace

TWizForm2::TWizForm2(TMainForm& mainForm, TMyIniFile* ini, TWizForm1& page1, QWidget* parent)
    : TLocalizedForm(parent), FMainForm(mainForm), FIni(ini), FPage1(page1) {
  setObjectName(QStringLiteral("WizForm2"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto* lines = new QGridLayout;
  top->addLayout(lines, 1);
  for (int i = 0; i < 3; ++i) {
    LineLabels[i] = new QLabel(this);
    LineEdits[i] = new QLineEdit(this);
    LineEdits[i]->setObjectName(QStringLiteral("Line%1Edit").arg(i + 1));
    FitBoxes[i] = new QCheckBox(this);
    FitBoxes[i]->setObjectName(QStringLiteral("ResizeTextToFieldCheckBox%1").arg(i + 1));
    lines->addWidget(LineLabels[i], i, 0);
    lines->addWidget(LineEdits[i], i, 1);
    lines->addWidget(FitBoxes[i], i, 2);
    // textEdited reports typing only, not setText, so filling the page does not come through here.
    // The row index is 0-based while LineEdited and LineObject count from 1.
    connect(LineEdits[i], &QLineEdit::textEdited, this, [this, i] { LineEdited(i + 1); });
    // toggled also fires for setChecked, which is why UpdateTextFont has to test FFilling.
    connect(FitBoxes[i], &QCheckBox::toggled, this, [this] { UpdateTextFont(); });
  }
  auto* justBox = new QGroupBox(this);
  justBox->setObjectName(QStringLiteral("Line1JustRGrp"));
  auto* justLayout = new QHBoxLayout(justBox);
  auto* justGroup = new QButtonGroup(this);
  // A button's index is the TJust value it stands for: showEvent picks the button by GetJust(),
  // and UpdateTextFont casts the index back.
  for (int i = 0; i < 3; ++i) {
    JustButtons[i] = new QRadioButton(justBox);
    justGroup->addButton(JustButtons[i], i);
    justLayout->addWidget(JustButtons[i]);
  }
  JustButtons[1]->setChecked(true);
  connect(justGroup, &QButtonGroup::idClicked, this, [this] { UpdateTextFont(); });
  lines->addWidget(justBox, 3, 0, 1, 3);

  auto* fontBox = new QGroupBox(this);
  fontBox->setObjectName(QStringLiteral("FontGroup"));
  auto* fontLayout = new QGridLayout(fontBox);
  FontNameCBox = new QComboBox(fontBox);
  FontNameCBox->setObjectName(QStringLiteral("FontNameCBox"));
  QStringList faces = QFontDatabase::families();
  // The list is not editable, so setCurrentText below can select Arial only if it is an entry.
  if (!faces.contains(QStringLiteral("Arial"))) faces.append(QStringLiteral("Arial"));
  faces.sort(Qt::CaseInsensitive);
  FontNameCBox->addItems(faces);
  FontNameCBox->setCurrentText(QStringLiteral("Arial"));
  FontStyleCBox = new QComboBox(fontBox);
  FontStyleCBox->setObjectName(QStringLiteral("FontStyleCBox"));
  // The four entries must exist before LocalizeFromRes, because setItemText only renames. Their
  // index is the style code used throughout the page: 0 normal, 1 italic, 2 bold, 3 both.
  FontStyleCBox->addItems({QString(), QString(), QString(), QString()});
  FontSizeEdit = new QLineEdit(QStringLiteral("36"), fontBox);
  FontSizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
  SizeDownBtn = new QToolButton(fontBox);
  SizeDownBtn->setObjectName(QStringLiteral("FontSizeDownBtn"));
  SizeDownBtn->setArrowType(Qt::DownArrow);
  SizeUpBtn = new QToolButton(fontBox);
  SizeUpBtn->setObjectName(QStringLiteral("FontSizeUpBtn"));
  SizeUpBtn->setArrowType(Qt::UpArrow);
  fontLayout->addWidget(FontNameCBox, 0, 0, 1, 3);
  fontLayout->addWidget(FontStyleCBox, 1, 0, 1, 3);
  fontLayout->addWidget(FontSizeEdit, 2, 0);
  fontLayout->addWidget(SizeDownBtn, 2, 1);
  fontLayout->addWidget(SizeUpBtn, 2, 2);
  top->addWidget(fontBox);
  // Connected after the start values are set, so building the page does not run UpdateTextFont.
  connect(FontNameCBox, &QComboBox::currentIndexChanged, this, [this] { UpdateTextFont(); });
  connect(FontStyleCBox, &QComboBox::currentIndexChanged, this, [this] { UpdateTextFont(); });
  // textChanged, unlike textEdited, also reports setText; this is how a size set by StepSize
  // reaches the label.
  connect(FontSizeEdit, &QLineEdit::textChanged, this, [this] { UpdateTextFont(); });
  connect(SizeDownBtn, &QToolButton::clicked, this, [this] { StepSize(-1); });
  connect(SizeUpBtn, &QToolButton::clicked, this, [this] { StepSize(1); });

  auto* buttons = new QHBoxLayout;
  ZoomBtn = new QPushButton(this);
  ZoomBtn->setObjectName(QStringLiteral("ZoomBtn"));
  BackBtn = new QPushButton(this);
  BackBtn->setObjectName(QStringLiteral("BackBtn"));
  NextBtn = new QPushButton(this);
  NextBtn->setObjectName(QStringLiteral("NextBtn"));
  NextBtn->setDefault(true);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  buttons->addWidget(ZoomBtn);
  // The empty callback is allowed: the click handler tests it before calling.
  Setup = AddBandWizardSetupButtons(*this, *buttons, FMainForm, FPage1, {});
  buttons->addStretch();
  buttons->addWidget(BackBtn);
  buttons->addWidget(NextBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  connect(ZoomBtn, &QPushButton::clicked, this, [this] {
    // Zoom first, then the caption, which is chosen from the Zoomed state that call leaves behind.
    FPage1.ApplyZoom(true);
    ZoomBtn->setText(GetLangText(FPage1.Zoomed ? "strWizUnzoom" : "strWizZoom"));
  });
  connect(BackBtn, &QPushButton::clicked, this, [this] { done(4); });
  connect(NextBtn, &QPushButton::clicked, this, [this] {
    for (int n = 1; n <= 3; ++n)
      if (TThermalObject* line = FPage1.LineObject(n)) line->SetText(LineEdits[n - 1]->text());
    done(1);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    if (TMDIChild* window = FPage1.Window()) window->DoZoom(0.25);
    done(2);
  });
  FinishCreate();
  resize(632, 203);
}

// Uses the controls without null checks, so it may run only once the constructor has created them
// all.
void TWizForm2::LocalizeFromRes() {
  setWindowTitle(GetLangText("strBandWizard"));
  for (int i = 0; i < 3; ++i) {
    LineLabels[i]->setText(GetLangText("strLine") + QStringLiteral(" %1").arg(i + 1));
    FitBoxes[i]->setText(GetLangText("strTextToField"));
  }
  findChild<QGroupBox*>(QStringLiteral("Line1JustRGrp"))->setTitle(GetLangText("strJustification"));
  findChild<QGroupBox*>(QStringLiteral("FontGroup"))->setTitle(GetLangText("strFont"));
  JustButtons[0]->setText(GetLangText("strLeftJustification"));
  JustButtons[1]->setText(GetLangText("strCenterJustification"));
  JustButtons[2]->setText(GetLangText("strRightJustification"));
  // Same order as the style codes; moving an entry would make the caption disagree with the font
  // applied.
  const char* styles[] = {"strNormal", "strItalic", "strBold", "strBoldItalic"};
  for (int i = 0; i < 4; ++i) FontStyleCBox->setItemText(i, GetLangText(styles[i]));
  ZoomBtn->setText(GetLangText(FPage1.Zoomed ? "strWizUnzoom" : "strWizZoom"));
  LocalizeBandWizardSetupButtons(Setup);
  BackBtn->setText(GetLangText("strBack"));
  NextBtn->setText(GetLangText("strNext"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TWizForm2::showEvent(QShowEvent* event) {
  // Held until UpdateFontCombos is done. Otherwise the first box or list to change would write the
  // page's old settings over the lines not yet read.
  FFilling = true;
  const int lines = FPage1.Lines();
  // With two lines, rows 0 and 1 are visible and row 2 is hidden. Hidden rows are still filled,
  // and a row without a line object gets an empty text.
  for (int i = 0; i < 3; ++i) {
    const bool shown = i < lines;
    LineLabels[i]->setVisible(shown);
    LineEdits[i]->setVisible(shown);
    FitBoxes[i]->setVisible(shown);
    TThermalObject* line = FPage1.LineObject(i + 1);
    LineEdits[i]->setText(line ? line->GetText() : QString());
    LineEdits[i]->selectAll();
    if (IObModelTextTT* text = TextOf(line)) {
      FitBoxes[i]->setChecked(text->GetTextResizing() == ttrTextToField);
      // The first line alone decides the justification shown. The range test keeps the value a
      // valid index into JustButtons.
      if (i == 0 && text->GetJust() >= tjLeft && text->GetJust() <= tjRight)
        JustButtons[text->GetJust()]->setChecked(true);
    }
  }
  UpdateFontCombos();
  FFilling = false;
  ZoomBtn->setText(GetLangText(FPage1.Zoomed ? "strWizUnzoom" : "strWizZoom"));
  // Placed once filled: its size is that of the lines and lists it now shows.
  PlaceBandWizardPage(*this, FIni);
  TLocalizedForm::showEvent(event);
  LineEdits[0]->setFocus();
}

void TWizForm2::hideEvent(QHideEvent* event) {
  RememberBandWizardPage(*this, FIni);
  TLocalizedForm::hideEvent(event);
}

void TWizForm2::UpdateFontCombos() {
  IObModelTextTT* text = TextOf(FPage1.LineObject(1));
  if (!text) return;
  const QFont font = text->GetFont();
  const int face = FontNameCBox->findText(font.family());
  // A family that is not in the list shows as the first entry.
  FontNameCBox->setCurrentIndex(face >= 0 ? face : 0);
  FontStyleCBox->setCurrentIndex(font.bold() && font.italic() ? 3 : font.italic() ? 1 : font.bold() ? 2 : 0);
  FontSizeEdit->setText(QString::number(font.pointSize()));
}

// Reads all the controls once, stores them as the font for later lines, then applies them to each
// line that has a text model. Any single change therefore makes the lines uniform in face, style
// and justification, while fitting stays separate for each line.
void TWizForm2::UpdateTextFont() {
  if (FFilling) return;
  const int just = JustButtons[0]->isChecked() ? 0 : JustButtons[2]->isChecked() ? 2 : 1;
  bool sizeOk = false;
  const int size = FontSizeEdit->text().trimmed().toInt(&sizeOk);
  // "36" with blanks around it passes; "0", "-5", "12.5" and an empty field do not, and then
  // neither the lines nor FPage1.Font change their size.
  sizeOk = sizeOk && size > 0;
  const int style = std::max(0, FontStyleCBox->currentIndex());
  // New lines take the same font.
  TBandWizardFont& wanted = FPage1.Font;
  if (FontNameCBox->currentIndex() >= 0) wanted.Face = FontNameCBox->currentText();
  if (sizeOk) wanted.Size = size;
  wanted.Style = style;
  wanted.Just = static_cast<TJust>(just);
  bool sizeReported = false;
  for (int n = 1; n <= 3; ++n) {
    TThermalObject* line = FPage1.LineObject(n);
    IObModelTextTT* text = TextOf(line);
    if (!text) continue;
    text->SetJust(static_cast<TJust>(just));
    text->SetTextResizing(FitBoxes[n - 1]->isChecked() ? ttrTextToField : ttrNone);
    // Starts from the line's own font, so attributes the page does not offer are kept.
    QFont font = text->GetFont();
    if (FontNameCBox->currentIndex() >= 0) font.setFamily(FontNameCBox->currentText());
    if (sizeOk) {
      font.setPointSize(size);
    } else if (!sizeReported) {
      // Once for the whole change: the lines keep their size.
      sizeReported = true;
      FMainForm.Dialogs().MessageBox(
          this, {GetLangText("strWarning"), GetLangText("strWizBadFontSize"), TMsgIcon::Warning, mbOK, mrOk});
    }
    font.setItalic(style == 1 || style == 3);
    font.setBold(style == 2 || style == 3);
    text->SetFont(font);
    line->update();
  }
  // After the loop, so the layout is calculated once, with every line already changed.
  FollowLength();
}

void TWizForm2::LineEdited(int n) {
  if (FFilling) return;
  if (TThermalObject* line = FPage1.LineObject(n)) {
    line->SetText(LineEdits[n - 1]->text());
    line->update();
  }
  FollowLength();
}

// Steps down stop at 3: 36 becomes 35, while 3 and 2 both give 3. Steps up have no limit, and a
// text that is not a whole number is left alone. The label follows through the field's textChanged
// signal, which stays silent when the text does not change.
void TWizForm2::StepSize(int step) {
  bool ok = false;
  const int size = FontSizeEdit->text().trimmed().toInt(&ok);
  if (!ok) return;
  FontSizeEdit->setText(QString::number(step < 0 ? (size <= 3 ? 3 : size - 1) : size + 1));
}

// A label whose length is not automatic keeps its layout. The flag is set first so that it is
// already in place when CalcPositions runs.
void TWizForm2::FollowLength() {
  if (!FPage1.LengthAuto()) return;
  FPage1.LabelLengthChanged = true;
  FPage1.CalcPositions();
}
