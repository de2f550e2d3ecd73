/*
 * Lets a user design the button panels of the operator window: a panel is chosen, its buttons are
 * laid out as a grid, and clicks, drags and a pop-up menu change them. The chosen name settles the
 * file, the file is held in FIni, and from FIni come the spin boxes, the description and the grid,
 * so FillPanelChoice, OpenPanel and ReadPanel have to run in that order. Button changes are saved
 * at once, while a new grid size stays in the spin boxes until OfferSizeSave asks about it. FIni
 * is null while a preview runs, and FFilling keeps the controls' own signals quiet while code
 * fills them.
 */
#include "production/ui/operator_config_form.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/modal_through_hiding.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "production/panels/button_clipboard.h"
#include "production/panels/desktop_shortcut.h"
#include "production/panels/panel_designer.h"
#include "production/panels/panel_files.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_upgrade.h"
#include "production/ui/operator_button_config.h"
#include "production/ui/operator_session.h"
#include "production/ui/operator_window_size_form.h"
#include "production/ui/panel_add_form.h"

namespace {

const QString kButtonMime = QLatin1String(PanelGridButtonMimeType);
// The section of the panel file that takes the grid size (OfferSizeSave) and the window place
// (EditWindowPosition).
const QString kDesignerPanelSection = QStringLiteral("Panel");

QString Text(const char* key) { return GetLangText(QLatin1String(key)); }

// A button of the designer's grid: a click configures it, the right button opens the pop-up
// menu, and dragging it onto another grid button exchanges the two.
class TPanelGridButton : public QPushButton {
 public:
  TPanelGridButton(TOperatorConfigForm* form, QWidget* parent) : QPushButton(parent), FForm(form) {
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The drag distance is measured from this point, in the button's own coordinates.
    if (event->button() == Qt::LeftButton) FPressedAt = event->position().toPoint();
    QPushButton::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Below the start distance the move still belongs to an ordinary click. With a distance of 10,
    // a press at (5, 5) moved to (9, 8) gives 4 + 3 = 7 and no drag; at (12, 8) it gives 7 + 3 =
    // 10 and the drag starts.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - FPressedAt).manhattanLength() < QApplication::startDragDistance()) {
      QPushButton::mouseMoveEvent(event);
      return;
    }
    // The drag takes the mouse release, so the button would stay drawn as pressed without this.
    setDown(false);
    auto* data = new QMimeData;
    // The object name travels, not a pointer: DropButton looks it up among the buttons that exist
    // at the time of the drop.
    data->setData(kButtonMime, objectName().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // Runs until the button is dropped or the drag is given up, so DropButton is called from
    // inside this line when the target is in this window.
    drag->exec(Qt::MoveAction);
  }
  // Only grid buttons carry this format; the designer finds both by name among its own buttons.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(kButtonMime)) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasFormat(kButtonMime)) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    if (!event->mimeData()->hasFormat(kButtonMime)) return;
    event->acceptProposedAction();
    FForm->DropButton(QString::fromUtf8(event->mimeData()->data(kButtonMime)), objectName());
  }

 private:
  TOperatorConfigForm* FForm;
  QPoint FPressedAt;
};

// Gives the button its name but no text; LocalizeFromRes sets the captions, so they follow the
// language.
QPushButton* CommandButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// A caption on a control and, for assistive tools and scripted checks, its accessible name.
void SetCaption(QWidget* widget, const QString& caption) {
  // A widget is a button or a label, so at most one of the two casts succeeds; other widgets get
  // the accessible name alone.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(caption);
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(caption);
  widget->setAccessibleName(caption);
}

// Questions that throw something away default to No; Save? defaults to Yes, so Return keeps
// the changes.
bool AskYesNo(const QString& caption, const QString& text, TModalResult defaultAnswer = mrNo) {
  // Any result other than mrYes counts as a No.
  return ShowMessageBox(caption, text, TMsgIcon::Question, mbYesNo, defaultAnswer) == mrYes;
}

}  // namespace

TOperatorConfigForm::TOperatorConfigForm(QWidget* parent, const QString& panelFolder, TMyIniFile* programIni)
    : TLocalizedForm(parent), FPanelFolder(panelFolder), FProgramIni(programIni) {
  setObjectName(QStringLiteral("OperatorConfigForm"));
  setProperty("Tag", 1);
  PanelCombo = new QComboBox(this);
  PanelCombo->setObjectName(QStringLiteral("cbOperatorName"));
  DescriptionLbl = new QLabel(this);
  DescriptionLbl->setObjectName(QStringLiteral("lblDescription"));
  DescriptionLbl->setWordWrap(true);
  ColumnsSpin = new QSpinBox(this);
  ColumnsSpin->setObjectName(QStringLiteral("seColumns"));
  // Set before the signals are connected below: raising the value from 0 to 1 emits valueChanged,
  // and BuildGrid must not run while FIni is still null.
  ColumnsSpin->setRange(1, 6);
  LinesSpin = new QSpinBox(this);
  LinesSpin->setObjectName(QStringLiteral("seLines"));
  LinesSpin->setRange(1, 15);
  PanelAddBtn = CommandButton(this, "btnPanelAdd");
  PanelEditBtn = CommandButton(this, "btnPanelEdit");
  PanelDelBtn = CommandButton(this, "btnPanelDel");
  WindowPositionBtn = CommandButton(this, "btnWindowPosition");
  ShortcutBtn = CommandButton(this, "btnShortcut");
  PreviewBtn = CommandButton(this, "btnPreview");
  CloseBtn = CommandButton(this, "btnClose");
  CloseBtn->setDefault(true);
  GridArea = new QWidget(this);
  GridArea->setObjectName(QStringLiteral("GridArea"));
  GridArea->setMinimumSize(520, 400);
  // The area's resize events reach eventFilter, which places the buttons anew.
  GridArea->installEventFilter(this);
  ButtonMenu = new QMenu(this);
  ButtonMenu->setObjectName(QStringLiteral("ButtonMenu"));
  // The object name of a menu item is also its language key: LocalizeFromRes looks the text up by
  // it, so renaming one means renaming the other.
  const auto menuItem = [this](const char* name, void (TOperatorConfigForm::*command)(QPushButton*)) {
    QAction* action = ButtonMenu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, command] {
      // FMenuButton is the button the menu was opened on. BuildGrid clears it, so a command that
      // comes after a rebuild does nothing instead of reaching a deleted button.
      if (FMenuButton) (this->*command)(FMenuButton);
    });
  };
  menuItem("mnuCopy", &TOperatorConfigForm::CopyButton);
  menuItem("mnuCut", &TOperatorConfigForm::CutButton);
  menuItem("mnuPaste", &TOperatorConfigForm::PasteButton);
  menuItem("mnuDelete", &TOperatorConfigForm::DeleteButton);

  auto* left = new QVBoxLayout;
  // Each label becomes the buddy of its field, and LocalizeFromRes relies on that to give the
  // field its accessible name.
  for (auto [name, field] : {std::pair{"lblOperatorName", static_cast<QWidget*>(PanelCombo)},
                             std::pair{"lblOperPanelDescription", static_cast<QWidget*>(DescriptionLbl)},
                             std::pair{"lblColumnCount", static_cast<QWidget*>(ColumnsSpin)},
                             std::pair{"lblLinesCount", static_cast<QWidget*>(LinesSpin)}}) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(field);
    left->addWidget(label);
    left->addWidget(field);
  }
  for (QPushButton* button : {PanelAddBtn, PanelEditBtn, PanelDelBtn, WindowPositionBtn, ShortcutBtn})
    left->addWidget(button);
  left->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(GridArea, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(PreviewBtn);
  bottom->addWidget(CloseBtn);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addLayout(bottom);

  connect(PanelCombo, &QComboBox::currentIndexChanged, this, [this] {
    if (!FFilling) ChoosePanel();
  });
  // A new size redraws the grid as a trial only; nothing is written before OfferSizeSave.
  for (QSpinBox* spin : {ColumnsSpin, LinesSpin})
    connect(spin, &QSpinBox::valueChanged, this, [this] {
      if (!FFilling) BuildGrid();
    });
  connect(PanelAddBtn, &QPushButton::clicked, this, &TOperatorConfigForm::AddPanel);
  connect(PanelEditBtn, &QPushButton::clicked, this, &TOperatorConfigForm::EditPanel);
  connect(PanelDelBtn, &QPushButton::clicked, this, &TOperatorConfigForm::DeletePanel);
  connect(WindowPositionBtn, &QPushButton::clicked, this, &TOperatorConfigForm::EditWindowPosition);
  connect(ShortcutBtn, &QPushButton::clicked, this, &TOperatorConfigForm::CreateDesktopShortcut);
  connect(PreviewBtn, &QPushButton::clicked, this, &TOperatorConfigForm::Preview);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

  // The oldest default panels are brought to the current names before the panels are listed.
  ConvertIni(FPanelFolder);
  const QString last =
      FProgramIni ? FProgramIni->ReadString(QStringLiteral("Operator"), QStringLiteral("LastOperator"), QString())
                  : QString();
  // Has to be set before Refresh, which looks this name up in the list and falls back to the
  // default panel.
  FActPanelName = last;
  FinishCreate();
  resize(900, 560);
  Refresh();
}

TOperatorConfigForm::~TOperatorConfigForm() = default;

void TOperatorConfigForm::LocalizeFromRes() {
  setWindowTitle(Text("strSettings"));
  for (auto [name, key] : {std::pair{"lblOperatorName", "strOperatorName"},
                           std::pair{"lblOperPanelDescription", "strOperPanelDescription"},
                           std::pair{"lblColumnCount", "strColumnCount"}, std::pair{"lblLinesCount", "strLinesCount"}})
    if (auto* label = findChild<QLabel*>(QLatin1String(name))) {
      // The colon belongs to the visible label; the field's accessible name goes without it.
      SetCaption(label, Text(key) + u':');
      label->buddy()->setAccessibleName(Text(key));
    }
  SetCaption(PanelAddBtn, Text("strPanelAdd"));
  SetCaption(PanelEditBtn, Text("strPanelEdit"));
  SetCaption(PanelDelBtn, Text("strPanelDel"));
  SetCaption(WindowPositionBtn, Text("strMainOperatorWindowPosition"));
  SetCaption(ShortcutBtn, Text("strPanelShortcut"));
  SetCaption(PreviewBtn, Text("strPreview"));
  SetCaption(CloseBtn, Text("strClose"));
  for (QAction* action : ButtonMenu->actions()) action->setText(GetLangText(action->objectName()));
}

QString TOperatorConfigForm::DefaultText() const { return Text("strDefault"); }

// Null when the place lies outside the grid as it is now shown.
QPushButton* TOperatorConfigForm::GridButton(int column, int line) const {
  const QString name = DesignerButtonName(column, line);
  for (QPushButton* button : FButtons)
    if (button->objectName() == name) return button;
  return nullptr;
}

// The section is derived from the button's object name alone, so that name must keep the form
// DesignerButtonName gives it. Null or a name that cannot be parsed gives an empty string.
QString TOperatorConfigForm::SectionOf(const QPushButton* button) const {
  int column = 0, line = 0;
  if (!button || !ParseDesignerButtonName(button->objectName(), column, line)) return QString();
  return PanelButtonSection(column, line);
}

void TOperatorConfigForm::FillPanelChoice() {
  // Clearing, filling and selecting all change the current index; without the flag each change
  // would run ChoosePanel and open a panel in the middle of the filling.
  FFilling = true;
  QStringList names = PanelNames(FPanelFolder, DefaultText());
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  PanelCombo->clear();
  PanelCombo->addItems(names);
  // The panel to show, as the list spells it; the default panel when it is not listed.
  int index = -1;
  if (!FActPanelName.isEmpty())
    for (int i = 0; i < names.size() && index < 0; ++i)
      if (names[i] != DefaultText() && names[i].compare(FActPanelName, Qt::CaseInsensitive) == 0) index = i;
  if (index < 0) index = int(names.indexOf(DefaultText()));
  PanelCombo->setCurrentIndex(index);
  // An empty FActPanelName means the default panel everywhere in this form; the translated default
  // text is for display and never kept as a name.
  FActPanelName = PanelCombo->currentText() == DefaultText() ? QString() : PanelCombo->currentText();
  FFilling = false;
}

void TOperatorConfigForm::OpenPanel() {
  // The old object goes first, so that whatever it may still write at its end is in the file
  // before the same file is read again.
  FIni.reset();
  try {
    // If this throws, FIni is still null, and the handler has to fill it because ReadPanel and
    // BuildGrid use it without a check.
    FIni = std::make_unique<TMyIniFile>(FindPanelFile(FPanelFolder, FActPanelName));
  } catch (const EMyException& e) {
    // A file that cannot be read is shown as an empty panel in memory and never written over.
    ShowMessageBox(Text("strWarning"), e.Message(), TMsgIcon::Warning);
    FIni = std::make_unique<TMyIniFile>(QString());
  }
}

void TOperatorConfigForm::ReadPanel() {
  // When reading fails, these initial values stand in, so the form still shows a grid.
  TPanelSettings settings;
  try {
    settings = ReadPanelSettings(*FIni);
  } catch (const EMyException& e) {
    ShowMessageBox(Text("strWarning"), e.Message(), TMsgIcon::Warning);
  }
  // The counts as stored in the panel; SizeChanged compares the spin boxes with them.
  FColumnsCount = settings.Columns;
  FRowsCount = settings.Lines;
  FPlace = {settings.PosX, settings.PosY, settings.Width, settings.Height};
  // Keeps the two spin boxes from building a grid each, the first of them with the new column
  // count and the old line count; the grid is built once at the end.
  FFilling = true;
  ColumnsSpin->setValue(FColumnsCount);
  LinesSpin->setValue(FRowsCount);
  FFilling = false;
  DescriptionLbl->setText(settings.Description);
  DescriptionLbl->setAccessibleDescription(settings.Description);
  BuildGrid();
}

// Also run after panels were added, renamed or deleted: FillPanelChoice may change FActPanelName,
// and OpenPanel then opens the file that belongs to the result.
void TOperatorConfigForm::Refresh() {
  FillPanelChoice();
  OpenPanel();
  ReadPanel();
}

void TOperatorConfigForm::BuildGrid() {
  // The buttons are deleted at once, not later, so this must not be reached from code that goes on
  // using one of them.
  qDeleteAll(FButtons);
  FButtons.clear();
  FMenuButton = nullptr;
  // The size comes from the spin boxes, not from the stored counts, so a size not yet saved is
  // shown too.
  const int columns = ColumnsSpin->value(), lines = LinesSpin->value();
  for (int line = 1; line <= lines; ++line)
    for (int column = 1; column <= columns; ++column) {
      auto* button = new TPanelGridButton(this, GridArea);
      button->setObjectName(DesignerButtonName(column, line));
      connect(button, &QPushButton::clicked, this, [this, button] { ClickButton(button); });
      connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint& at) {
        FMenuButton = button;
        ButtonMenu->popup(button->mapToGlobal(at));
      });
      FButtons.append(button);
      const QString section = PanelButtonSection(column, line);
      // The button has no real width yet. This call stores the full caption, and PlaceButtons
      // shortens it again once the width is known.
      ShowCaption(button, DesignerButtonCaption(*FIni, section, Text("strEmptyButton"), false));
      // A child added to a window that is already visible stays hidden until it is shown.
      button->show();
    }
  PlaceButtons();
}

void TOperatorConfigForm::PlaceButtons() {
  if (!FIni) return;  // between two panels, while a dialog works on the files
  const int columns = ColumnsSpin->value(), lines = LinesSpin->value();
  for (QPushButton* button : FButtons) {
    int column = 0, line = 0;
    ParseDesignerButtonName(button->objectName(), column, line);
    button->setGeometry(DesignerButtonRect(column, line, columns, lines, GridArea->size()));
    // The width may have changed, so shortening starts again from the full caption; starting from
    // the shown text would never bring back what was cut off.
    ShowCaption(button, button->property("FullCaption").toString());
  }
}

void TOperatorConfigForm::ShowCaption(QPushButton* button, const QString& caption) {
  QFont font = button->font();
  // Struck out: the operator window does not show it.
  font.setStrikeOut(!PanelButtonShown(ReadPanelButton(*FIni, SectionOf(button))));
  button->setFont(font);
  // The button's text may be a shortened one, so the whole caption is kept here for PlaceButtons.
  button->setProperty("FullCaption", caption);
  const QFontMetrics metrics(font);
  // This form of boundingRect honours line breaks, so a caption of several lines is measured by
  // its widest line; the huge rectangle leaves the text room.
  const auto width = [&metrics](const QString& text) {
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).width();
  };
  const QString shown = ShortenCaption(caption, button->width(), width);
  button->setText(shown);
  button->setAccessibleName(shown);
  button->setToolTip(caption);
}

void TOperatorConfigForm::RefreshCaption(QPushButton* button) {
  ShowCaption(button, DesignerButtonCaption(*FIni, SectionOf(button), Text("strEmptyButton"), true));
}

// False when the file could not be written; the changes then remain in FIni. Preview gives up on
// that result, the other callers carry on with what is in memory.
bool TOperatorConfigForm::SavePanel() {
  try {
    FIni->UpdateFile();
    return true;
  } catch (const EMyException& e) {
    ShowMessageBox(Text("strWarning"), e.Message(), TMsgIcon::Warning);
    return false;
  }
}

bool TOperatorConfigForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GridArea && event->type() == QEvent::Resize) PlaceButtons();
  return TLocalizedForm::eventFilter(watched, event);
}

// ---- The buttons of the grid ----

void TOperatorConfigForm::ClickButton(QPushButton* button) {
  // Taken as a string before the dialog opens, so it stays valid even if the grid is rebuilt
  // meanwhile. Without a ConfigureButton hook a click does nothing.
  const QString section = SectionOf(button);
  if (section.isEmpty() || !ConfigureButton) return;
  ConfigureButton(this, *FIni, section);
  // The button dialog saves through the same object; its button is shown as it now stands.
  if (FButtons.contains(button)) RefreshCaption(button);
}

void TOperatorConfigForm::CopyButton(QPushButton* button) {
  const QString text = ButtonClipboardText(*FIni, SectionOf(button));
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TOperatorConfigForm::CutButton(QPushButton* button) {
  const QString section = SectionOf(button);
  const QString text = ButtonClipboardText(*FIni, section);
  if (text.isEmpty()) return;  // an empty button: the clipboard keeps what it holds
  // The clipboard is filled before the section is erased, since erasing takes away the source of
  // the text.
  QGuiApplication::clipboard()->setText(text);
  FIni->EraseSection(section);
  SavePanel();
  RefreshCaption(button);
}

void TOperatorConfigForm::PasteButton(QPushButton* button) {
  // The order matters: the text is checked, then the program is asked about, and only then is the
  // panel changed. Text that yields no entries ends the paste silently, while an exception from
  // any of these steps shows the error box and skips the save.
  const QString text = QGuiApplication::clipboard()->text();
  try {
    // A button the panel file could not hold whole is refused before anything is asked.
    if (!ButtonClipboardEntries(text)) return;
    // A pasted button may name a program that the operator later starts by pressing it: the user
    // says whether it may come along, and on No the button stays as it was.
    const QString program = ClipboardButtonProgram(text);
    if (!program.isEmpty() && !AskYesNo(Text("strWarning"), FillPlaceholders(Text("strPastedProgram"), {program})))
      return;
    ApplyButtonClipboardText(*FIni, SectionOf(button), text);
  } catch (const EMyException& e) {
    ShowMessageBox(Text("strError"), e.Message(), TMsgIcon::Error);
    return;
  }
  SavePanel();
  RefreshCaption(button);
}

void TOperatorConfigForm::DeleteButton(QPushButton* button) {
  // Only the section goes; the button keeps its place in the grid and gets its caption anew.
  FIni->EraseSection(SectionOf(button));
  SavePanel();
  RefreshCaption(button);
}

void TOperatorConfigForm::DropButton(const QString& source, const QString& target) {
  QPushButton* from = nullptr;
  QPushButton* to = nullptr;
  // Both names are looked up in the present grid, so a name that is not in it ends the drop
  // without a change.
  for (QPushButton* button : FButtons) {
    if (button->objectName() == source) from = button;
    if (button->objectName() == target) to = button;
  }
  if (!from || !to) return;
  // A press that wandered past the drag distance and was let go on the same button was meant as a
  // click, and the drag has swallowed the normal one.
  if (from == to) {
    ClickButton(to);
    return;
  }
  try {
    // The contents change places in the file while the two widgets stay where they are, so both
    // captions are drawn anew below.
    SwapButtonSections(*FIni, SectionOf(from), SectionOf(to));
  } catch (const EMyException& e) {
    // Nothing was changed: both buttons stay where they were.
    ShowMessageBox(Text("strError"), e.Message(), TMsgIcon::Error);
    return;
  }
  SavePanel();
  ShowCaption(from, DesignerButtonCaption(*FIni, SectionOf(from), Text("strEmptyButton"), false));
  ShowCaption(to, DesignerButtonCaption(*FIni, SectionOf(to), Text("strEmptyButton"), false));
}

// ---- The panel ----

bool TOperatorConfigForm::SizeChanged() const {
  // Compares values, not edits: going from 3 columns to 4 and back to 3 is no change.
  return ColumnsSpin->value() != FColumnsCount || LinesSpin->value() != FRowsCount;
}

void TOperatorConfigForm::OfferSizeSave() {
  // FIni must still be the panel whose size the spin boxes show, so callers offer the save before
  // they release or replace it.
  if (!FIni || !SizeChanged()) return;
  if (!AskYesNo(Text("strWarning"), Text("strPanelSettingsChanged") + u'?', mrYes)) return;
  // Only these three values are written. Going from 4 columns to 3 erases no section of column 4.
  FIni->WriteInteger(kDesignerPanelSection, QStringLiteral("Version"), CurrentPanelVersion);
  FIni->WriteInteger(kDesignerPanelSection, QStringLiteral("Columns"), ColumnsSpin->value());
  FIni->WriteInteger(kDesignerPanelSection, QStringLiteral("Lines"), LinesSpin->value());
  SavePanel();
  // Takes the new counts over as the stored ones, so the same change is not asked about twice.
  ReadPanel();
}

void TOperatorConfigForm::ChoosePanel() {
  // The spin boxes still show the panel that was shown.
  const QString chosen = PanelCombo->currentText();
  // FIni is still the old panel here. If A was widened from 3 to 4 columns and B is chosen, a Yes
  // writes 4 to the file of A, and ReadPanel then sets the spin boxes from B.
  OfferSizeSave();
  FIni.reset();
  FActPanelName = chosen == DefaultText() ? QString() : chosen;
  OpenPanel();
  ReadPanel();
}

void TOperatorConfigForm::RunPanelDialog(bool edit) {
  if (!PanelDialog) return;
  if (!edit) OfferSizeSave();
  // What the object holds reaches the file before the dialog copies or renames it.
  SavePanel();
  const QString shown = PanelCombo->currentText();
  // The dialog borrows the object, which stays owned here. No value returned means that
  // FActPanelName is kept.
  const std::optional<QString> next = PanelDialog(this, edit, shown, FIni.get());
  if (next) {
    // Another panel: the old object's file may have been renamed away, and must not come back.
    if (*next != shown) FIni->SetAutoSave(false);
    FActPanelName = *next == DefaultText() ? QString() : *next;
  }
  // Released before Refresh lists the panels, so anything the object still writes is on disk by
  // then.
  FIni.reset();
  Refresh();
}

void TOperatorConfigForm::AddPanel() { RunPanelDialog(false); }

void TOperatorConfigForm::EditPanel() { RunPanelDialog(true); }

void TOperatorConfigForm::DeletePanel() {
  // An empty name is the default panel, which cannot be deleted.
  if (FActPanelName.isEmpty()) {
    ShowMessageBox(Text("strWarning"), Text("strDelDefaultPanel"), TMsgIcon::Information);
    return;
  }
  if (!AskYesNo(Text("strWarning"), FillPlaceholders(Text("strDelPanel"), {FActPanelName}) + u'?')) return;
  // Read now because the object is gone before the file is removed.
  const QString file = FIni->FileName();
  FIni->SetAutoSave(false);  // the file goes: nothing of it is written back
  FIni.reset();
  QFile panelFile(file);
  // A file that is already missing counts as deleted. After a failure FActPanelName is kept, so
  // Refresh shows the same panel again; otherwise it is cleared and the default panel appears.
  if (panelFile.exists() && !panelFile.remove()) {
    ShowMessageBox(
        Text("strWarning"),
        FillPlaceholders(Text("strPanelNotDeleted"), {QDir::toNativeSeparators(file), panelFile.errorString()}),
        TMsgIcon::Warning);
  } else {
    FActPanelName.clear();
  }
  Refresh();
}

void TOperatorConfigForm::EditWindowPosition() {
  if (!WindowPositionDialog) return;
  // The dialog works on a copy, so cancelling leaves FPlace as it was. Note the order of the
  // arguments: lines before columns.
  TWindowFractions place = FPlace;
  if (!WindowPositionDialog(this, place, LinesSpin->value(), ColumnsSpin->value())) return;
  FPlace = place;
  // These values go into FIni without a SavePanel here; Preview and RunPanelDialog save before
  // anyone else reads the file.
  FIni->WriteFloat(kDesignerPanelSection, QStringLiteral("PosX"), place.PosX);
  FIni->WriteFloat(kDesignerPanelSection, QStringLiteral("PosY"), place.PosY);
  FIni->WriteFloat(kDesignerPanelSection, QStringLiteral("Width"), place.Width);
  FIni->WriteFloat(kDesignerPanelSection, QStringLiteral("Height"), place.Height);
}

void TOperatorConfigForm::CreateDesktopShortcut() {
  // Empty Executable and DesktopFolder fields mean the running program and the user's own desktop.
  const QString executable = Executable.isEmpty() ? QCoreApplication::applicationFilePath() : Executable;
  const QString folder = DesktopFolder.isEmpty() ? UserDesktopFolder() : DesktopFolder;
  // Gets both the name, empty for the default panel, and the text shown in the list.
  const TDesktopShortcutResult result =
      WriteDesktopShortcut(folder, executable, FActPanelName, PanelCombo->currentText());
  if (!result.Error.isEmpty()) {
    ShowMessageBox(
        Text("strError"),
        FillPlaceholders(Text("strShortcutNotSaved"), {QDir::toNativeSeparators(result.FileName), result.Error}),
        TMsgIcon::Error);
    return;
  }
  ShowMessageBox(Text("strInformation"),
                 FillPlaceholders(Text("strShortcutCreated"), {QDir::toNativeSeparators(result.FileName)}),
                 TMsgIcon::Information);
}

void TOperatorConfigForm::Preview() {
  OfferSizeSave();
  // The operator window reads the file: what this object holds reaches it first.
  if (!SavePanel()) return;
  // Released so that this object cannot later overwrite what the operator window writes.
  // PlaceButtons copes with the null if the area is resized meanwhile.
  FIni.reset();
  hide();
  if (RunPreview) RunPreview(QStringLiteral("operator") + FActPanelName);
  show();
  // The operator window may have written to the file (workbook buttons).
  OpenPanel();
  // Also puts the spin boxes back to the stored size when the user declined to save a new one.
  ReadPanel();
}

void TOperatorConfigForm::done(int result) {
  // Accepting and rejecting both end here. The flag is set before the question, so a second call,
  // even one made while the question is open, neither asks nor writes again.
  if (!FClosed) {
    FClosed = true;
    OfferSizeSave();
    // The panel object is finished before the name is remembered; the constructor reads that name
    // back the next time, empty for the default panel.
    FIni.reset();
    if (FProgramIni)
      FProgramIni->WriteString(QStringLiteral("Operator"), QStringLiteral("LastOperator"), FActPanelName);
  }
  TLocalizedForm::done(result);
}

// Fills three of the form's hooks; RunPreview needs the main window and is set by
// ShowOperatorConfigForm.
void UseStandardPanelDialogs(TOperatorConfigForm& form) {
  // Copied into the function below, so that it does not depend on the form.
  const QString folder = form.PanelFolder();
  form.PanelDialog = [folder](QWidget* parent, bool edit, const QString& panelText, TMyIniFile* panel) {
    return ShowPanelAddForm(parent, edit ? TPanelAddMode::Edit : TPanelAddMode::Add, panelText, panel, folder,
                            GetLangText(QStringLiteral("strDefault")));
  };
  form.WindowPositionDialog = ShowOperatorSizeForm;
  form.ConfigureButton = ConfigureOperatorButton;
}

void ShowOperatorConfigForm(TMainForm& mainForm) {
  TMyApplication* settings = MyApplication();
  // The panels lie beside the program's settings file; without application settings or a path in
  // them, the program's own folder is used.
  const QString folder = settings && !settings->IniPath.isEmpty() ? QFileInfo(settings->IniPath).absolutePath()
                                                                  : QCoreApplication::applicationDirPath();
  TOperatorConfigForm form(&mainForm, folder, mainForm.GetIniFile());
  // Holding mainForm by reference is fine because the form is local to this function and ends
  // before it returns.
  form.RunPreview = [&mainForm](const QString& argument) { RunOperatorPanel(mainForm, argument, true); };
  UseStandardPanelDialogs(form);
  // Not exec(): hiding a dialog ends its exec, and the designer hides during a preview.
  ExecSurvivingHide(form);
}

void RegisterOperatorConfigForm(TMainForm& mainForm) {
  mainForm.Dialogs().Register(TDesignerDialog::OperatorSetup, [&mainForm](const TDesignerDialogContext&) {
    // With nobody there to answer, a modal window would wait forever; false reports that it was
    // not shown.
    if (IsNonInteractive()) return false;
    ShowOperatorConfigForm(mainForm);
    return true;
  });
}
