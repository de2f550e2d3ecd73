/*
 * Builds a ribbon label in a new window and lays it out again whenever a choice on the page
 * changes. Handlers raise change flags, CreateComponents adds or removes the objects those flags
 * concern, and CalcPositions sizes the label, places the objects and clears the flags. The objects
 * must exist before CalcPositions runs, since the automatic length is measured from the text
 * lines. Patterns and lines are found again by name in the window FWindow points to, which turns
 * null once that window is destroyed. Hiding the page stores its position, where the next page
 * opens.
 */
#include "designer/band_wizard_page1.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "app/ui/dialog_placement.h"
#include "base/delphi_rtl.h"
#include "designer/band_wizard_layout.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_factory.h"
#include "designer/object_tools.h"
#include "designer/thermal_object.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"

namespace {

const QString WizardSection = QStringLiteral("Wizard");
const QString UpperPattern = QStringLiteral("pat_upper");
const QString LowerPattern = QStringLiteral("pat_lower");

// Lines count from 1: text1 to text3. The name is the only link between the page and a line's
// object, so creating, placing, measuring and removing must all use this function.
QString LineName(int n) { return QStringLiteral("text%1").arg(n); }

// Only family, size, italic and bold are replaced; whatever else the base font carries is kept.
// Style 3 meets both tests and gives bold italic.
QFont WizardQFont(const TBandWizardFont& font, const QFont& base) {
  QFont result = base;
  result.setFamily(font.Face);
  result.setPointSize(font.Size);
  result.setItalic(font.Style == 1 || font.Style == 3);
  result.setBold(font.Style == 2 || font.Style == 3);
  return result;
}

}  // namespace

void PlaceBandWizardPage(QWidget& page, TMyIniFile* ini) {
  // The size of what the page now shows, before its place is worked out for it.
  if (QLayout* layout = page.layout()) layout->activate();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // First across the middle of the work area, at its bottom (the work area may start below a
  // panel along the screen's top).
  const int left = area.x() + (area.width() - page.width()) / 2;
  const int top = area.y() + area.height() - page.height();
  // The place is the page's own corner, inside the window manager's frame, both ways: a page
  // placed by its frame while it is first shown (its frame not yet known) took the place as its
  // own corner, and was remembered by its frame, a title bar higher each time.
  const QPoint corner = ini ? QPoint(ini->ReadInteger(WizardSection, "WindowLeft", left),
                                     ini->ReadInteger(WizardSection, "WindowTop", top))
                            : QPoint(left, top);
  // Wholly on the work area with its frame: a place remembered from a larger screen, or the
  // bottom of the work area, moves as far as it takes.
  const QMargins frame = ExpectedWindowFrame(page);
  // The frame is added so that the move keeps the title bar and borders on the work area too, then
  // taken off again because setGeometry expects the rectangle inside the frame.
  page.setGeometry(FrameMovedInto(QRect(corner, page.size()).marginsAdded(frame), area).marginsRemoved(frame));
}

// Stores geometry(), not pos(): the corner inside the frame is what PlaceBandWizardPage reads
// back. Storing the outer corner would shift the page by the frame's size at each showing.
void RememberBandWizardPage(const QWidget& page, TMyIniFile* ini) {
  if (!ini) return;
  ini->WriteInteger(WizardSection, "WindowLeft", page.geometry().x());
  ini->WriteInteger(WizardSection, "WindowTop", page.geometry().y());
}

// Creates the controls with their starting choices, then connects them. The handlers hang on
// clicked and textEdited, which Qt emits for the user's actions but not for setChecked or setText,
// so the code can set controls without starting a layout while no window exists.
TWizForm1::TWizForm1(TMainForm& mainForm, TMyIniFile* ini, QWidget* parent)
    : TLocalizedForm(parent), FMainForm(mainForm), FIni(ini) {
  setObjectName(QStringLiteral("WizForm1"));
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  layout->addLayout(groups);

  auto* widthBox = new QGroupBox(this);
  widthBox->setObjectName(QStringLiteral("WidthGroup"));
  auto* widthLayout = new QGridLayout(widthBox);
  auto* widthGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    WidthButtons[i] = new QRadioButton(QString::number(BandWizard::RibbonWidthsMM[i]), widthBox);
    WidthButtons[i]->setObjectName(QStringLiteral("Width%1").arg(i + 1));
    widthGroup->addButton(WidthButtons[i]);
    widthLayout->addWidget(WidthButtons[i], i, 0, 1, 2);
  }
  WidthFixed = new QRadioButton(widthBox);
  WidthFixed->setObjectName(QStringLiteral("WidthFixed"));
  widthGroup->addButton(WidthFixed);
  WidthEdit = new QLineEdit(QStringLiteral("100"), widthBox);
  WidthEdit->setObjectName(QStringLiteral("WidthEdit"));
  widthLayout->addWidget(WidthFixed, 3, 0);
  widthLayout->addWidget(WidthEdit, 3, 1);
  WidthButtons[0]->setChecked(true);
  groups->addWidget(widthBox);

  auto* lengthBox = new QGroupBox(this);
  lengthBox->setObjectName(QStringLiteral("LengthGroup"));
  auto* lengthLayout = new QGridLayout(lengthBox);
  auto* lengthGroup = new QButtonGroup(this);
  LengthAutoBtn = new QRadioButton(lengthBox);
  LengthAutoBtn->setObjectName(QStringLiteral("LengthAuto"));
  lengthGroup->addButton(LengthAutoBtn);
  lengthLayout->addWidget(LengthAutoBtn, 0, 0, 1, 2);
  for (int i = 0; i < 3; ++i) {
    LengthButtons[i] = new QRadioButton(QString::number(BandWizard::RibbonLengthsMM[i]), lengthBox);
    LengthButtons[i]->setObjectName(QStringLiteral("Length%1").arg(i + 1));
    lengthGroup->addButton(LengthButtons[i]);
    lengthLayout->addWidget(LengthButtons[i], i + 1, 0, 1, 2);
  }
  LengthFixed = new QRadioButton(lengthBox);
  LengthFixed->setObjectName(QStringLiteral("LengthFixed"));
  lengthGroup->addButton(LengthFixed);
  LengthEdit = new QLineEdit(QStringLiteral("1000"), lengthBox);
  LengthEdit->setObjectName(QStringLiteral("LengthEdit"));
  lengthLayout->addWidget(LengthFixed, 4, 0);
  lengthLayout->addWidget(LengthEdit, 4, 1);
  LengthAutoBtn->setChecked(true);
  groups->addWidget(lengthBox);

  auto* linesBox = new QGroupBox(this);
  linesBox->setObjectName(QStringLiteral("LinesRGrp"));
  auto* linesLayout = new QVBoxLayout(linesBox);
  auto* linesGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    LinesButtons[i] = new QRadioButton(QString::number(i + 1), linesBox);
    LinesButtons[i]->setObjectName(QStringLiteral("Lines%1").arg(i + 1));
    linesGroup->addButton(LinesButtons[i]);
    linesLayout->addWidget(LinesButtons[i]);
  }
  LinesButtons[0]->setChecked(true);
  groups->addWidget(linesBox);

  auto* patternBox = new QGroupBox(this);
  patternBox->setObjectName(QStringLiteral("PatternGroup"));
  auto* patternLayout = new QVBoxLayout(patternBox);
  auto* patternGroup = new QButtonGroup(this);
  WithoutPatternBtn = new QRadioButton(patternBox);
  WithoutPatternBtn->setObjectName(QStringLiteral("WithoutPatternBtn"));
  Pattern1Btn = new QRadioButton(patternBox);
  Pattern1Btn->setObjectName(QStringLiteral("Pattern1Btn"));
  patternGroup->addButton(WithoutPatternBtn);
  patternGroup->addButton(Pattern1Btn);
  OpenPatternBtn = new QPushButton(patternBox);
  OpenPatternBtn->setObjectName(QStringLiteral("OpenPatternBtn"));
  PatternImage = new QLabel(patternBox);
  PatternImage->setObjectName(QStringLiteral("PatternImage"));
  PatternImage->setScaledContents(true);
  PatternImage->setFixedHeight(24);
  PatternImage->hide();
  patternLayout->addWidget(WithoutPatternBtn);
  patternLayout->addWidget(Pattern1Btn);
  patternLayout->addWidget(OpenPatternBtn);
  patternLayout->addWidget(PatternImage);
  WithoutPatternBtn->setChecked(true);
  groups->addWidget(patternBox);

  auto* buttons = new QHBoxLayout;
  ZoomBtn = new QPushButton(this);
  ZoomBtn->setObjectName(QStringLiteral("ZoomBtn"));
  NextBtn = new QPushButton(this);
  NextBtn->setObjectName(QStringLiteral("NextBtn"));
  NextBtn->setDefault(true);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  buttons->addWidget(ZoomBtn);
  Setup = AddBandWizardSetupButtons(*this, *buttons, FMainForm, *this, {});
  buttons->addStretch();
  buttons->addWidget(NextBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  for (QRadioButton* button : WidthButtons)
    connect(button, &QRadioButton::clicked, this, [this] {
      LabelWidthChanged = true;
      CalcPositions();
    });
  // Runs at each keystroke. Typing "120" passes through "1", which is refused and leaves the label
  // as it is, then "12", which already makes the ribbon 120 tenths wide, then "120", which makes
  // it 1200. The radio button is checked first because RibbonWidth reads the edit only while
  // WidthFixed is chosen.
  const auto widthTyped = [this] {
    WidthFixed->setChecked(true);
    if (!BandWizard::TypedRibbonSize(WidthEdit->text())) return;
    LabelWidthChanged = true;
    CalcPositions();
  };
  connect(WidthFixed, &QRadioButton::clicked, this, [this, widthTyped] {
    WidthEdit->setFocus();
    widthTyped();
  });
  connect(WidthEdit, &QLineEdit::textEdited, this, widthTyped);
  // A new length adds or removes no object, so CalcPositions alone is enough here; the same holds
  // for the width handlers.
  const auto lengthChosen = [this] {
    LabelLengthChanged = true;
    CalcPositions();
  };
  connect(LengthAutoBtn, &QRadioButton::clicked, this, lengthChosen);
  for (QRadioButton* button : LengthButtons) connect(button, &QRadioButton::clicked, this, lengthChosen);
  const auto lengthTyped = [this] {
    LengthFixed->setChecked(true);
    if (!BandWizard::TypedRibbonSize(LengthEdit->text())) return;
    LabelLengthChanged = true;
    CalcPositions();
  };
  connect(LengthFixed, &QRadioButton::clicked, this, [this, lengthTyped] {
    LengthEdit->setFocus();
    lengthTyped();
  });
  connect(LengthEdit, &QLineEdit::textEdited, this, lengthTyped);
  for (QRadioButton* button : LinesButtons) connect(button, &QRadioButton::clicked, this, [this] { LinesChanged(); });
  connect(WithoutPatternBtn, &QRadioButton::clicked, this, [this] { PatternChange(); });
  // The file is asked for only when this run has none yet. If the user cancels that, PatternFile
  // is still empty and the label is not laid out again.
  connect(Pattern1Btn, &QRadioButton::clicked, this, [this] {
    if (PatternFile.isEmpty()) AskForPattern();
    if (!PatternFile.isEmpty()) PatternChange();
  });
  // AskForPattern leaves PatternFile unchanged when cancelled, so comparing the names tells a new
  // choice from none. Picking the same file again counts as no change.
  connect(OpenPatternBtn, &QPushButton::clicked, this, [this] {
    const QString before = PatternFile;
    AskForPattern();
    if (PatternFile == before || PatternFile.isEmpty()) return;
    Pattern1Btn->setChecked(true);
    PatternChange();
  });
  connect(ZoomBtn, &QPushButton::clicked, this, [this] { ApplyZoom(true); });
  // The results must match those TBandWizard::Run tests: 1 leads to the next page, while the 2 of
  // Cancel is neither Next nor Back and ends the run.
  connect(NextBtn, &QPushButton::clicked, this, [this] {
    if (CheckTypedSizes()) done(1);
  });
  // The label window stays open after a cancel, so it is taken back to the zoom it was created
  // with. FWindow is null if the user has closed it meanwhile.
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    if (FWindow) FWindow->DoZoom(0.25);
    done(2);
  });
  FinishCreate();
  resize(632, 203);
}

// The group boxes have no members and are looked up by the object names given in the constructor.
// findChild returns null for an unknown name, so both places must be changed together.
void TWizForm1::LocalizeFromRes() {
  setWindowTitle(GetLangText("strBandWizard"));
  findChild<QGroupBox*>(QStringLiteral("WidthGroup"))->setTitle(GetLangText("strWizRibbonWidth"));
  findChild<QGroupBox*>(QStringLiteral("LengthGroup"))->setTitle(GetLangText("strWizRibbonLength"));
  findChild<QGroupBox*>(QStringLiteral("LinesRGrp"))->setTitle(GetLangText("strWizTextLines"));
  findChild<QGroupBox*>(QStringLiteral("PatternGroup"))->setTitle(GetLangText("strPatternNames"));
  LengthAutoBtn->setText(GetLangText("strWizAutoLength"));
  WithoutPatternBtn->setText(GetLangText("strWizNoPattern"));
  Pattern1Btn->setText(GetLangText("strPatternNames"));
  OpenPatternBtn->setText(GetLangText("strOpen"));
  // The caption depends on the zoom state, so a change of language must choose it by Zoomed just
  // as ApplyZoom does.
  ZoomBtn->setText(GetLangText(Zoomed ? "strWizUnzoom" : "strWizZoom"));
  LocalizeBandWizardSetupButtons(Setup);
  NextBtn->setText(GetLangText("strNext"));
  CancelBtn->setText(GetLangText("strCancel"));
}

int TWizForm1::Lines() const {
  for (int i = 0; i < 3; ++i)
    if (LinesButtons[i]->isChecked()) return i + 1;
  return 1;
}

bool TWizForm1::LengthAuto() const { return LengthAutoBtn->isChecked(); }

TMDIChild* TWizForm1::Window() const { return FWindow.data(); }

TThermalObject* TWizForm1::LineObject(int n) const { return FWindow ? FWindow->GetObject(LineName(n)) : nullptr; }

// FLastWidth keeps the last valid width in tenths. With 70 chosen it becomes 700; switching to the
// edit while it holds "5" still gives 700, so the label never takes an invalid size.
int TWizForm1::RibbonWidth() {
  for (int i = 0; i < 3; ++i)
    if (WidthButtons[i]->isChecked()) FLastWidth = BandWizard::RibbonWidthsMM[i] * 10;
  if (WidthFixed->isChecked())
    if (const auto typed = BandWizard::TypedRibbonSize(WidthEdit->text())) FLastWidth = *typed;
  return FLastWidth;
}

// The automatic length is worked out anew at each call and not stored in FLastLength, which keeps
// the last valid fixed length. A widest line of 3200 gives 3200 + 80 = 3280.
int TWizForm1::RibbonLength() {
  if (LengthAuto()) return BandWizard::AutoLength(GetMaxLineWidth());
  for (int i = 0; i < 3; ++i)
    if (LengthButtons[i]->isChecked()) FLastLength = BandWizard::RibbonLengthsMM[i] * 10;
  if (LengthFixed->isChecked())
    if (const auto typed = BandWizard::TypedRibbonSize(LengthEdit->text())) FLastLength = *typed;
  return FLastLength;
}

// Only the edit whose radio button is checked is tested, so a leftover invalid text beside another
// choice does not block Next.
bool TWizForm1::CheckTypedSizes() {
  const auto refuse = [this](QLineEdit* edit, const char* text) {
    FMainForm.Dialogs().MessageBox(this, {GetLangText("strWarning"), GetLangText(text), TMsgIcon::Warning, mbOK, mrOk});
    edit->setFocus();
    edit->selectAll();
    return false;
  };
  if (WidthFixed->isChecked() && !BandWizard::TypedRibbonSize(WidthEdit->text()))
    return refuse(WidthEdit, "strWizBadWidth");
  if (LengthFixed->isChecked() && !BandWizard::TypedRibbonSize(LengthEdit->text()))
    return refuse(LengthEdit, "strWizBadLength");
  return true;
}

// A run's first showing makes a new label, while a showing after Back reuses the one already
// built. If that window was closed in between, FWindow is null and a new label is built even
// though Backed is set.
void TWizForm1::showEvent(QShowEvent* event) {
  FMainForm.Guarded([this] {
    if (Backed && FWindow) {
      // Back from the texts page: the same window, laid out again from this page.
      LabelWidthChanged = LabelLengthChanged = TextLinesChanged = true;
      CreateComponents();
      CalcPositions();
      // Leaves only the lambda: the page is still placed and the base class still gets the event.
      return;
    }
    Zoomed = false;
    ZoomBtn->setText(GetLangText("strWizZoom"));
    LabelWidthChanged = LabelLengthChanged = TextLinesChanged = PatternChanged = false;
    WithoutPatternBtn->setChecked(true);
    PatternImage->hide();
    // This order is needed for the automatic length. CreateLabel sizes the label while it has no
    // text lines, which gives only the two margins, 80 tenths; CreateComponents adds the lines,
    // and CalcPositions can then measure them and set the real length.
    CreateLabel();
    CreateComponents();
    CalcPositions();
  });
  // Placed once filled: its size is that of the lines and lists it now shows.
  PlaceBandWizardPage(*this, FIni);
  TLocalizedForm::showEvent(event);
  WidthButtons[0]->setFocus();
}

// Runs however the page is left, by Next, Cancel or closing, so each way out keeps the position.
void TWizForm1::hideEvent(QHideEvent* event) {
  RememberBandWizardPage(*this, FIni);
  TLocalizedForm::hideEvent(event);
}

// Makes a window for this run and points FWindow at it; the window of an earlier run is neither
// closed nor changed. The objects are left to CreateComponents, for which the flags are raised at
// the end.
void TWizForm1::CreateLabel() {
  TMDIChild* window = FMainForm.AddNewLabelWindow();
  FWindow = window;
  // The label goes to the defined printer of the settings, else the first defined one;
  // without any it keeps the printer every new label gets.
  TPrinterInfo* printer = nullptr;
  if (TMyApplication* settings = MyApplication(); settings && !settings->DefinedPrintersList.empty()) {
    // The index may be missing or point past a list that has since become shorter; both fall back
    // to the first entry, which exists because the list was tested for being empty.
    const int index = FIni ? FIni->ReadInteger("Settings", "PrinterDefinedIdx", -1) : -1;
    const auto& defined = settings->DefinedPrintersList;
    printer = index >= 0 && index < static_cast<int>(defined.size()) ? defined[static_cast<size_t>(index)].get()
                                                                     : defined.front().get();
  }
  // The ribbon runs across the label: its length is the label's width and its width the label's
  // height.
  window->SetSize(RibbonLength(), RibbonWidth());
  window->SetNative(true);
  if (printer)
    PutLabelOnPrinter(*printer);
  else if (const auto offset = BandWizard::RibbonOffsetY(window->Printer()))
    window->SetOffsetY(*offset);
  // The window is the wizard's label from now on: cancelling its label setup keeps it.
  window->NewLabel = false;
  // The temporary name lies in the folder a new label is saved to.
  const QString caption = GetLangText("strTempLabel") + QString::number(FMainForm.LabelNumber) + QStringLiteral(".vlt");
  const QString folder = MyApplication() ? MyApplication()->GetDefaultLabelsPath() : QString();
  window->SetName(folder.isEmpty() ? caption : QFileInfo(folder + QLatin1Char('/') + caption).absoluteFilePath());
  window->RefreshCaption();
  window->SetModified(true);
  window->SetPaperKind(1);  // continuous ribbon
  window->SetPaintMode(pmOR);
  window->SetLReadOnly(false);
  window->DoZoom(0.25);
  LabelWidthChanged = LabelLengthChanged = TextLinesChanged = true;
  // A pattern belongs to one run. Without clearing the name, choosing the pattern in the next run
  // would reuse the old file without asking.
  PatternFile.clear();
  FPrevTextLinesNo = 0;
}

void TWizForm1::PutLabelOnPrinter(TPrinterInfo& printer) {
  if (!FWindow) return;
  // The printer change comes first because it brings an offset of its own; set earlier, the ribbon
  // offset of the model would be overwritten.
  FWindow->ThermalPrinterChange(printer, true);
  if (TMyApplication* settings = MyApplication()) settings->LastPrinter = printer.Model;
  if (const auto offset = BandWizard::RibbonOffsetY(FWindow->Printer())) FWindow->SetOffsetY(*offset);
}

// Expects FWindow to be set, which CreateComponents has tested. The loop removes every object of
// the name and ends only because a removed object is no longer found by GetObject.
void TWizForm1::RemovePatternObjects() {
  for (const QString& name : {UpperPattern, LowerPattern})
    while (TThermalObject* object = FWindow->GetObject(name)) FWindow->RemoveObject(object);
}

// Brings the set of objects in line with the page's choices without placing them. The flags stay
// raised on purpose: CalcPositions needs them afterwards and clears them.
void TWizForm1::CreateComponents() {
  if (!FWindow) return;
  TMDIChild& window = *FWindow;
  TThermalLabel& label = window.ThermalLabel();
  if (PatternChanged) {
    // The old pictures go in any case. Choosing no pattern therefore only removes them, and
    // choosing another file replaces both.
    RemovePatternObjects();
    if (Pattern1Btn->isChecked() && !PatternFile.isEmpty()) {
      for (const QString& name : {UpperPattern, LowerPattern}) {
        std::unique_ptr<IThObjectModel> model = NewToolModel(dtBitmap, &label, PatternFile);
        auto* picture = ModelAs<IObModelBitmapPicture>(model.get());
        // A file that gives no bitmap ends the loop at the first picture, leaving the label
        // without any pattern.
        if (!picture || picture->GetOrgBitmap().isNull()) break;
        // CalcPositions will give the picture the label's width but leave its height, which
        // changes its proportions, so neither size nor scale is held.
        picture->SetKeepSize(false);
        picture->SetKeepScale(false);
        model->SetSide(label.Side());
        TThermalObject* object = TObiektFabryka::ObFactory(model.get(), &window, window.PaintBoxPanel());
        if (!object) break;
        object->SetObjectName(name);
        // The model needs its ID before the insertion: std::move hands it over, and the pointer is
        // null afterwards.
        label.SetObjectID(*model);
        window.InsertObject(object, std::move(model));
        object->show();
      }
    }
  }
  if (TextLinesChanged) {
    const int lines = Lines();
    // Going from three lines to one removes text2 and text3. The bound is at least 3, so surplus
    // lines are found even when FPrevTextLinesNo is still 0.
    for (int n = lines + 1; n <= std::max(FPrevTextLinesNo, 3); ++n)
      while (TThermalObject* object = window.GetObject(LineName(n))) window.RemoveObject(object);
    for (int n = 1; n <= lines; ++n) {
      // An existing line is kept with its text and font, so raising the number of lines, or coming
      // back from the next page, does not reset what was entered.
      if (window.GetObject(LineName(n))) continue;
      std::unique_ptr<IThObjectModel> model = NewToolModel(dtTextTT, &label);
      auto* text = ModelAs<IObModelTextTT>(model.get());
      if (!text) return;
      text->SetFont(WizardQFont(Font, text->GetFont()));
      text->SetJust(Font.Just);
      model->SetSide(label.Side());
      model->SetText(GetLangText("strLine") + QStringLiteral(" %1").arg(n));
      TThermalObject* object = TObiektFabryka::ObFactory(model.get(), &window, window.PaintBoxPanel());
      if (!object) return;
      object->SetObjectName(LineName(n));
      label.SetObjectID(*model);
      window.InsertObject(object, std::move(model));
      object->show();
    }
    FPrevTextLinesNo = lines;
  }
}

// Works from the outside in: label height, label width, patterns, then text lines. Each step
// raises the flags of the steps that depend on it, so the order must stay as it is.
void TWizForm1::CalcPositions() {
  if (!FWindow) return;
  TMDIChild& window = *FWindow;
  if (LabelWidthChanged) {
    window.SetModified(true);
    // Only the height changes here; the current width is passed back unchanged. The length step
    // below does the reverse.
    window.SetSize(window.WidthMM(), RibbonWidth());
    TextLinesChanged = PatternChanged = true;
  }
  if (LabelLengthChanged) {
    window.SetModified(true);
    PatternChanged = true;
    window.SetSize(RibbonLength(), window.HeightMM());
    TextLinesChanged = true;
  }
  // Looked up after CreateComponents has run, so it is null once the pattern was removed, and the
  // lines then get the full height between the margins.
  TThermalObject* upper = window.GetObject(UpperPattern);
  if (PatternChanged && Pattern1Btn->isChecked()) {
    if (upper)
      upper->SetBoundsMM(BandWizard::Margin, BandWizard::Margin, window.WidthMM() - 2 * BandWizard::Margin,
                         upper->GetHeightMM());
    if (TThermalObject* lower = window.GetObject(LowerPattern)) {
      // A label 500 high with a pattern of 60 puts the lower picture at 500 - 60 - 40 = 400, so it
      // ends at 460, one margin above the edge.
      const QRect r = BandWizard::LowerPatternBounds(window.WidthMM(), window.HeightMM(), lower->GetHeightMM());
      lower->SetBoundsMM(r.left(), r.top(), r.width(), r.height());
    }
    TextLinesChanged = true;
  }
  if (TextLinesChanged || PatternChanged) {
    // With an upper pattern of 60 the text starts at 60 + 50 = 110. One line on a label 500 high
    // then gets 500 - 220 = 280, which leaves the same space for the lower pattern.
    const std::optional<int> upperHeight = upper ? std::optional<int>(upper->GetHeightMM()) : std::nullopt;
    const std::vector<QRect> bands = BandWizard::LineBands(window.WidthMM(), window.HeightMM(), Lines(), upperHeight);
    for (int n = 1; n <= static_cast<int>(bands.size()); ++n)
      if (TThermalObject* line = window.GetObject(LineName(n))) {
        const QRect& r = bands[static_cast<size_t>(n - 1)];
        line->SetBoundsMM(r.left(), r.top(), r.width(), r.height());
      }
  }
  // Cleared before the zoom is applied, so the next change starts from a clean state. The zoom is
  // applied again because a zoomed label of a new size needs a new factor to fit.
  LabelWidthChanged = LabelLengthChanged = TextLinesChanged = PatternChanged = false;
  ApplyZoom(false);
}

// Measures every line with the font of text1, at the window's current zoom, and converts the
// pixels to tenths of a millimetre. Without a window or a first line the result is 0, and the
// automatic length shrinks to the margins.
int TWizForm1::GetMaxLineWidth() const {
  if (!FWindow) return 0;
  TThermalObject* first = FWindow->GetObject(LineName(1));
  auto* firstText = first ? ModelAs<IObModelTextTT>(first->ObiektModel()) : nullptr;
  if (!firstText) return 0;
  // The measure of the surface: points at this zoom, on a screen of 96 pixels an inch.
  QFont font = firstText->GetFont();
  const double zoom = FWindow->Zoom();
  const auto points = Delphi::Round(font.pointSizeF() * zoom * 200 / 105);
  // At 36 points and zoom 0.25, points is 36 * 0.25 * 200 / 105 = 17.1, rounded to 17, and the
  // pixel size 17 * 96 / 72 = 22.7, rounded to 23. The lower bound of 1 is needed because Qt
  // accepts no pixel size of 0.
  font.setPixelSize(std::max<int>(1, static_cast<int>(Delphi::Round(points * 96.0 / 72.0))));
  const QFontMetrics metrics(font);
  int widest = 0;
  for (int n = 1; n <= 3; ++n)
    if (TThermalObject* line = FWindow->GetObject(LineName(n)))
      widest = std::max(widest, static_cast<int>(Delphi::Round(FWindow->PixelSizeInTenthMM() *
                                                               metrics.horizontalAdvance(line->GetText()))));
  return widest;
}

// Called with false after each layout to fit the new size under the same state, and with true by
// the zoom button to switch the state first.
void TWizForm1::ApplyZoom(bool toggle) {
  if (!FWindow) return;
  if (toggle) Zoomed = !Zoomed;
  TMDIChild& window = *FWindow;
  if (!Zoomed) {
    window.DoZoom(0.25);
  } else {
    const double zoom = window.Zoom();
    const QWidget* frame = window.parentWidget() ? window.parentWidget() : &window;
    // Scales the current zoom by usable space over current size. A frame of 1035 by 645 and a
    // label of 500 by 100 pixels at zoom 0.25 give 600 * 0.25 / 100 = 1.5 by height and 1000 *
    // 0.25 / 500 = 0.5 by width; the smaller, 0.5, lets both fit.
    const double byHeight = (frame->height() - 45) * zoom / std::max(1, window.HeightPix());
    const double byWidth = (frame->width() - 35) * zoom / std::max(1, window.WidthPix());
    window.DoZoom(std::clamp(std::min(byHeight, byWidth), 0.25, 4.0));
  }
  ZoomBtn->setText(GetLangText(Zoomed ? "strWizUnzoom" : "strWizZoom"));
}

// Sets only the file name and the preview; the caller decides whether the label changes.
// Cancelling the dialog leaves the earlier file and its preview in place.
void TWizForm1::AskForPattern() {
  TFileDialogRequest request;
  request.Caption = GetLangText("strOpen");
  request.Filters = {QStringLiteral("Bitmaps (*.bmp)")};
  const QStringList files = FMainForm.Dialogs().ChooseFilesToOpen(this, request);
  if (files.isEmpty()) return;
  PatternFile = files.front();
  PatternImage->setPixmap(QPixmap::fromImage(QImage(PatternFile)));
  PatternImage->show();
}

// The pictures must be replaced before the layout, because the height of the upper one decides
// where the text lines start.
void TWizForm1::PatternChange() {
  PatternChanged = true;
  CreateComponents();
  CalcPositions();
}

void TWizForm1::LinesChanged() {
  TextLinesChanged = true;
  CreateComponents();
  // Another line may be wider than the present ones, or the widest may be gone, so an automatic
  // length is measured again. A fixed length stays, and only the bands are divided anew.
  if (LengthAuto()) LabelLengthChanged = true;
  CalcPositions();
}
