#include "designer/main_form.h"

#include "document/scales/weight_thread.h"
#include "printers/ui/monitor_form.h"

#include <QActionGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "app/file_routines.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "app/ui/localized_form.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/true_type_screen_setting.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "designer/mdi_child.h"
#include "designer/object_commands.h"
#include "designer/print_command.h"
#include "designer/printer_buttons.h"
#include "designer/undo_list.h"
#include "designer/window_placement.h"
#include "printers/printer_family.h"
#include "printers/th_printer_info.h"

namespace {

// The printer models whose clock a date and time object can print from, besides the
// ZPL II family.
const TPrinterSet ClockModels{pmCitizen200, pmCitizen290, pmCLP1001, pmCLP2001, pmCLP6001, pmCLP6401, pmCLP7001,
                              pmCLP7002,    pmCLP7401,    pmCLP9001, pmCLP9301, pmCLP8301, pmCLS703,  pmCLS703R};

bool HasPrinterClock(int model) { return ClockModels.Contains(model) || PrinterFamilyOf(model) == pfZebra; }

}  // namespace

TMainForm::TMainForm(std::unique_ptr<TDesignerDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent),
      FDialogs(dialogs ? std::move(dialogs) : std::make_unique<TDesignerDialogs>()),
      FMdiArea(new QMdiArea(this)) {
  setObjectName(QStringLiteral("MainForm"));
  setCentralWidget(FMdiArea);
  FMdiArea->viewport()->installEventFilter(this);
  FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  resize(1024, 720);
  LabelSentToPrinter = false;
  setAcceptDrops(true);

  CreateActions();
  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  ConnectPrinting();

  // The program's name (the Title setting) is the application's display name, which the window
  // system puts after every title; the main window's own title stays empty, so the bar shows the
  // name alone, or a maximised label's title followed by it, never the name twice.
  const TMyIniFile* ini = GetIniFile();
  const QString title =
      ini ? ini->ReadString("Settings", "Title", QStringLiteral("Verolant")) : QStringLiteral("Verolant");
  QGuiApplication::setApplicationDisplayName(title);
  setWindowTitle(QString());
  ReadSettings();
  RefreshLastOpenedFiles();
  connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuItems(); });
  // F1 opens the user manual of the current language.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { Guarded([] { ShowUserManualForCurrentLanguage(); }); });
  LabelNumber = 0;
  DrawingTool = dtNone;
  LocalizeFromRes();
  UpdateMenuItems();

  if (MyApplication() && MyApplication()->IniPathChangedToDefault)
    QTimer::singleShot(0, this, [this] {
      Dialogs().MessageBox(
          this, {GetLangText("strWarning"), GetLangText("strChangeIniPathToDefault"), TMsgIcon::Warning, mbOK, mrOk});
    });
}

TMainForm::~TMainForm() {
  FClosing = true;
  // No press or poll reaches a window that is going.
  StopDevices();
  // The frame outlives this part of the window: it must not call back into it.
  FMdiArea->viewport()->removeEventFilter(this);
  disconnect(FMdiArea, nullptr, this, nullptr);
  // The label windows go first: each frees its document before the settings are written.
  for (QMdiSubWindow* sub : FMdiArea->subWindowList()) delete sub;
  try {
    WriteSettings();
  } catch (...) {
    // Writing the settings at the end never stops the program from closing.
  }
}

TMyIniFile* TMainForm::GetIniFile() const { return MyApplication() ? MyApplication()->GetIniFile() : nullptr; }

TMDIChild* TMainForm::ActiveLabel() const {
  QMdiSubWindow* sub = FMdiArea->activeSubWindow();
  if (!sub) sub = FMdiArea->currentSubWindow();
  return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}

QList<TMDIChild*> TMainForm::LabelWindows() const {
  QList<TMDIChild*> windows;
  for (QMdiSubWindow* sub : FMdiArea->subWindowList())
    if (auto* window = qobject_cast<TMDIChild*>(sub->widget())) windows.append(window);
  return windows;
}

QAction* TMainForm::Action(const QString& name) const { return FActions.value(name); }

void TMainForm::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    Dialogs().ShowCurrentError(this);
  }
}

void TMainForm::ReadSettings() {
  const TMyIniFile* ini = GetIniFile();
  if (!ini) return;
  OpenLastLabel = ini->ReadBool("Settings", "OpenLastLabel", false);
  Grid.Read(*ini);
  ScalesPort = ini->ReadInteger("Scales", "Port", 1);
  DividingChar = ini->ReadString("Parameters", "DividingChar", ";");
  DelimitingChar = ini->ReadString("Parameters", "DelimitingChar", "\"");
  BreakLineChar = ini->ReadString("Parameters", "BreakLineChar", ",");
  IndividualParNames = ini->ReadBool("Parameters", "IndividualNames", true);
  ParNamePrefix = ini->ReadString("Parameters", "ParNamePrefix", "Par");
  TrueAutoLineBreaksImage = ReadTrueAutoLineBreaksImage(*ini);
}

void TMainForm::WriteSettings() {
  TMyApplication* settings = MyApplication();
  TMyIniFile* ini = GetIniFile();
  if (!settings || !ini) return;
  ini->WriteInteger("Settings", "LastPrinter", static_cast<int>(settings->LastPrinter));
  static const char* const cuttingWords[] = {"Off", "After job", "After labels"};
  const int cutting = static_cast<int>(settings->FCutting);
  ini->WriteString("Label", "Cutting", QString::fromLatin1(cuttingWords[cutting >= 0 && cutting <= 2 ? cutting : 0]));
  ini->WriteInteger("Label", "CutNumber", settings->FCutNumber);
  Grid.Write(*ini);
  for (int i = 0; i < 4; ++i)
    ini->WriteString("LastFiles", QString::number(i + 1), settings->LastOpenedFiles[static_cast<size_t>(i)]);
}

// ---- Labels ----

TMDIChild* TMainForm::AddLabelWindow(std::unique_ptr<TMDIChild> window) {
  TMDIChild* child = window.release();
  QMdiSubWindow* sub = FMdiArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The frame's own menu would bind the platform's close keys (Ctrl+F4, Ctrl+W) a second
  // time, and a key bound twice reaches neither command: the main window's commands hold
  // every key, closing included.
  if (QMenu* frameMenu = sub->systemMenu())
    for (QAction* action : frameMenu->actions()) action->setShortcuts({});
  FitSubWindow(sub);
  connect(sub, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { UpdateMenuItems(); }); });
  sub->show();
  FMdiArea->setActiveSubWindow(sub);
  return child;
}

void TMainForm::FitSubWindow(QMdiSubWindow* sub) {
  auto* child = qobject_cast<TMDIChild*>(sub->widget());
  if (!child) return;
  // Large enough for the whole label where the frame allows it.
  const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
  const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
  // The surface, the rulers, the frames of the window and of the scroll box, and a margin.
  const QSize wanted = child->PaintBoxPanel()->size() + QSize(25, 25) + QSize(2 * frame, title + frame) + QSize(8, 8);
  const QSize room = FMdiArea->viewport()->size();
  const QSize size(std::clamp(wanted.width(), 400, std::max(400, room.width())),
                   std::clamp(wanted.height(), 300, std::max(300, room.height())));
  sub->resize(size);
  sub->setProperty("FittedSize", size);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // The frame grows after a label window was fitted into it (the window is maximized once
  // it is mapped): windows the user has not resized are fitted again.
  if (watched == FMdiArea->viewport() && event->type() == QEvent::Resize)
    for (QMdiSubWindow* sub : FMdiArea->subWindowList())
      if (!sub->isMaximized() && !sub->isMinimized() && sub->property("FittedSize").toSize() == sub->size())
        FitSubWindow(sub);
  return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::CheckLabelAndActivate(const QString& fileName) {
  bool found = false;
  for (QMdiSubWindow* sub : FMdiArea->subWindowList()) {
    auto* window = qobject_cast<TMDIChild*>(sub->widget());
    if (window && window->Name().toUpper() == fileName.toUpper()) {
      FMdiArea->setActiveSubWindow(sub);
      found = true;
    }
  }
  return found;
}

bool TMainForm::OpenLabel(const QString& fileName, bool isOld, bool asTemplate, bool dontStartWeighing,
                          bool dontOpenDatabase) {
  if (asTemplate)
    ++LabelNumber;
  else if (CheckLabelAndActivate(fileName))
    return false;
  if (!QFileInfo::exists(fileName))
    throw EMyException(QString(GetLangText("strFileNotFound")).replace(QStringLiteral("%s"), fileName));
  // The window joins the frame only once its label is loaded, so a file that fails opens
  // no window at all.
  auto window = std::make_unique<TMDIChild>(this);
  window->NewLabel = asTemplate;
  window->FromTemplate = asTemplate;
  if (!window->Load(fileName, isOld, asTemplate, dontStartWeighing, dontOpenDatabase)) return false;
  TMDIChild* child = AddLabelWindow(std::move(window));
  if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("VLXT")) AddToLastOpenedFiles(fileName);
  child->RefreshCaption();
  FillUserName(*child);
  UpdateMenuItems(child);
  return true;
}

bool TMainForm::OpenLabelShowingErrors(const QString& fileName, bool asTemplate) {
  bool opened = false;
  Guarded([&] { opened = OpenLabel(fileName, false, asTemplate, false, false); });
  return opened;
}

void TMainForm::LabelNewItemClick() {
  TMDIChild* child = AddLabelWindow(std::make_unique<TMDIChild>(this));
  ++LabelNumber;
  child->RefreshCaption();
  child->LabelOptionsClick();
  UpdateMenuItems();
}

TMDIChild* TMainForm::AddNewLabelWindow() {
  TMDIChild* child = AddLabelWindow(std::make_unique<TMDIChild>(this));
  ++LabelNumber;
  child->RefreshCaption();
  UpdateMenuItems();
  return child;
}

void TMainForm::ExecuteLabelOpenDialog(const QString& defaultFileName, bool isTemplate) {
  TMyApplication* settings = MyApplication();
  TFileDialogRequest request;
  request.Caption = GetLangText("strOpen");
  if (isTemplate) {
    request.Filters = {GetLangText("strTemplateFiles") + QStringLiteral(" (*.vlxt)")};
    if (settings) request.Folder = settings->GetDefaultTemplatePath();
  } else {
    // Every kind the program reads; a label in plain XML is of the present format, only not
    // compressed, so it is shown beside the .vlx files.
    request.Filters = {GetLangText("strAllLabelFiles") + QStringLiteral(" (*.vlx *.vlt *.xml)"),
                       GetLangText("strLabelFiles") + QStringLiteral(" (*.vlt)"),
                       GetLangText("strNewLabelFiles") + QStringLiteral(" (*.vlx *.xml)"),
                       GetLangText("strTemplateFiles") + QStringLiteral(" (*.vlxt)"),
                       GetLangText("strXMLFiles") + QStringLiteral(" (*.xml)")};
    request.FilterIndex = settings ? static_cast<int>(settings->DefaultLabelFileFormat) - 1 : 0;
    if (settings) request.Folder = settings->GetDefaultLabelsPath();
    request.FileName = defaultFileName;
  }
  for (const QString& file : Dialogs().ChooseFilesToOpen(this, request)) {
    try {
      OpenLabel(file, false, isTemplate, false, false);
    } catch (const EMyException&) {
      // The next file is still opened.
      Dialogs().ShowCurrentError(this);
    }
  }
}

void TMainForm::AddToLastOpenedFiles(const QString& fileName) {
  if (TMyApplication* settings = MyApplication()) settings->AddToLastOpenedFiles(fileName);
  RefreshLastOpenedFiles();
}

void TMainForm::RefreshLastOpenedFiles() {
  const TMyApplication* settings = MyApplication();
  for (int n = 1; n <= 4; ++n) {
    QAction* item = Action(QStringLiteral("OpenedFile%1Item").arg(n));
    const QString entry = settings ? settings->LastOpenedFiles[static_cast<size_t>(n - 1)] : QString();
    item->setVisible(!entry.isEmpty());
    item->setText(QStringLiteral("&%1 %2").arg(n).arg(entry));
    item->setData(entry);
  }
  FRecentSeparator->setVisible(settings && !settings->LastOpenedFiles[0].isEmpty());
}

void TMainForm::SetPosition(int x, int y, int height, int width) { setGeometry(x, y, width, height); }

// ---- Commands ----

void TMainForm::OnActiveLabel(const std::function<void(TMDIChild&)>& command) {
  Guarded([&] {
    if (TMDIChild* window = ActiveLabel()) command(*window);
  });
}

void TMainForm::RunDialog(TDesignerDialog kind) {
  Guarded([&] {
    TMDIChild* window = ActiveLabel();
    // The label's properties open through the window's own routine, which rests the label's
    // scale while they are open and restarts it on the port they name.
    if (kind == TDesignerDialog::LabelOptions && window)
      window->LabelOptionsClick();
    else
      Dialogs().Run(kind, {this, window, nullptr});
    UpdateMenuItems();
  });
}

void TMainForm::ConnectDialog(const QString& actionName, TDesignerDialog kind) {
  QAction* action = Action(actionName);
  FDialogActions.insert(action, kind);
  connect(action, &QAction::triggered, this, [this, kind] { RunDialog(kind); });
}

void TMainForm::DoZoom(int percent) {
  OnActiveLabel([&](TMDIChild& window) {
    window.DoZoom(percent / 100.0);
    MarkZoom(window.Zoom());
  });
}

void TMainForm::MarkZoom(double zoom) {
  for (QAction* item : FZoomGroup->actions())
    if (item->data().toInt() / 100.0 == zoom) {
      item->setChecked(true);
      ZoomPanel()->setText(QStringLiteral("%1%").arg(item->data().toInt()));
      return;
    }
}

namespace {

// The tool bar shows pressed the tool the next click on the surface uses, and none while
// drawing is blocked. The group's actions are in the order of the tools.
void ShowToolPressed(const QActionGroup& tools, TDrawingTool chosen) {
  const QList<QAction*> actions = tools.actions();
  for (int tool = 0; tool < actions.size(); ++tool) actions[tool]->setChecked(tool == chosen);
}

}  // namespace

void TMainForm::ChooseTool(TDrawingTool tool) {
  const TMyApplication* settings = MyApplication();
  const bool mayDraw = !settings || settings->UserLevel == ulAdmin || settings->UserLevel == ulDesigner;
  DrawingTool = mayDraw ? tool : dtBlocked;
  ShowToolPressed(*FToolGroup, DrawingTool);
}

void TMainForm::UpdateMenuItems(QObject*) {
  if (FClosing) return;
  TMDIChild* active = ActiveLabel();
  const bool withWindows = !FMdiArea->subWindowList().isEmpty();
  for (const char* name : {"ArrowTool", "RectangleTool", "LineTool", "TextTTTool", "TextTool", "CounterTool",
                           "BitmapTool", "BarCodeTool", "ZoomButton", "LabelSaveItem", "LabelSaveAsItem",
                           "LabelSaveAsTemplateItem", "LabelCloseItem", "LabelPropertiesItem", "LabelPrintItem"})
    Action(QString::fromLatin1(name))->setEnabled(withWindows);
  Action("LabelNewItem")->setEnabled(true);
  FMenus.value("ZoomMenu")->setEnabled(withWindows);
  const bool clock = active && active->ThPrinter() && HasPrinterClock(active->ThPrinter()->Model());
  Action("DateTimeTool")->setEnabled(withWindows && clock);
  for (const char* menu : {"WindowMenu", "EditMenu", "DatabaseMenu"}) {
    FMenus.value(QString::fromLatin1(menu))->menuAction()->setVisible(withWindows);
    FMenus.value(QString::fromLatin1(menu))->setEnabled(withWindows);
  }
  // The start database opens the labels it prints: its menu is there without a label window.
  if (Dialogs().Has(TDesignerDialog::StartDatabase)) {
    FMenus.value(QStringLiteral("DatabaseMenu"))->menuAction()->setVisible(true);
    FMenus.value(QStringLiteral("DatabaseMenu"))->setEnabled(true);
  }
  Action("EditSelectAllItem")->setEnabled(active != nullptr);
  Action("EditPropertiesItem")
      ->setEnabled(active && active->Selected().size() == 1 && Dialogs().HasObjectSetup(active->Selected().first()));
  DPIPanel()->clear();
  SidePanel()->clear();
  const TMyIniFile* ini = GetIniFile();
  // The resolution the label's driver prints at: a system printer takes its queue's, which
  // the catalogue of models cannot know.
  if (active && active->ThPrinter())
    DPIPanel()->setText(GetLangText("strCurrentResolution") +
                        QStringLiteral(": %1 dpi").arg(static_cast<int>(Delphi::Round(active->ThPrinter()->DPI()))));
  if (active) MarkZoom(active->Zoom());
  // Commands whose windows nobody provides stay disabled; the others need a label window
  // unless they are about the program.
  // clang-format off
  static const QList<TDesignerDialog> programDialogs = {
      TDesignerDialog::PrinterOptions,  TDesignerDialog::Users,
      TDesignerDialog::UserLogout,      TDesignerDialog::Parameters,
      TDesignerDialog::ProgramSettings, TDesignerDialog::OperatorSetup,
      TDesignerDialog::SaveToLogSetup,  TDesignerDialog::SaveToArchiveSetup,
      TDesignerDialog::Grid,            TDesignerDialog::ReportError,
      TDesignerDialog::About,           TDesignerDialog::StartDatabase,
      TDesignerDialog::OperatorPanel,   TDesignerDialog::BandWizard};
  // clang-format on
  for (auto it = FDialogActions.cbegin(); it != FDialogActions.cend(); ++it)
    it.key()->setEnabled(Dialogs().Has(it.value()) && (active || programDialogs.contains(it.value())));
  UpdatePrinterButtons(*this);
  // Weighing and the summary label work on the active label window.
  for (const char* name : {"WeighingAction", "PrintSummaryLabelAction"}) Action(name)->setEnabled(active != nullptr);
  Action("EditUndoItem")->setEnabled(active && active->UndoList().Count() > 0);
  for (const char* name : {"EditDeleteItem", "EditBringToFrontItem", "EditSendToBackItem"})
    Action(name)->setEnabled(active && !active->Selected().isEmpty());
  UpdateObjectCommands(*this);
  if (!ini || ini->ReadBool("Users", "DontAskAboutUsers", true)) Action("LabelUserLogoutItem")->setEnabled(false);
  UpdateAlignButtons();
  SetUserLevel();
  // A release on the surface or a login may have changed the tool without a click on the bar.
  ShowToolPressed(*FToolGroup, DrawingTool);
  if (!Printing().MayPrint()) Action("LabelPrintItem")->setEnabled(false);
}

void TMainForm::UpdateAlignButtons() {
  TMDIChild* active = ActiveLabel();
  // One object may still be centred in the label.
  Action("EditAlignItem")->setEnabled(active && !active->Selected().isEmpty() && Dialogs().Has(TDesignerDialog::Align));
  UpdateAlignCommands(*this);
}

// ---- Window ----

void TMainForm::RestorePlacement() {
  const TMyIniFile* ini = GetIniFile();
  if (!ini) return;
  const TWindowPlacement placement = ReadWindowPlacement(*ini);
  QList<QRect> monitors;
  for (QScreen* screen : QGuiApplication::screens()) monitors.append(screen->geometry());
  int monitor = 0;
  const QRect geometry = GeometryOf(placement, monitors, &monitor);
  setGeometry(geometry);
  if (placement.Maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
  else
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TMainForm::SavePlacement() {
  TMyIniFile* ini = GetIniFile();
  if (!ini || FLentToOperatorMode) return;
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* current = screen();
  const int index = std::max(0, static_cast<int>(screens.indexOf(current)));
  const QRect monitor = current ? current->geometry() : QRect(0, 0, 1024, 768);
  const QRect window = isMaximized() ? normalGeometry() : geometry();
  WriteWindowPlacement(*ini, PlacementOf(window, isMaximized(), index, monitor));
}

void TMainForm::LendToOperatorMode() {
  if (FLentToOperatorMode) return;
  // Only a window the designer has shown holds a placement of the designer's.
  if (FPlacementRestored && isVisible()) Guarded([this] { SavePlacement(); });
  FLentToOperatorMode = true;
}

void TMainForm::TakeBackFromOperatorMode() {
  if (!FLentToOperatorMode) return;
  FLentToOperatorMode = false;
  Guarded([this] { RestorePlacement(); });
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!FPlacementRestored) {
    FPlacementRestored = true;
    RestorePlacement();
    if (MyApplication() && MyApplication()->Debug) {
      // The resolutions the screen reports, for reports from the field.
      const QScreen* current = screen();
      StatusPanel(5)->setText(
          QStringLiteral("AppliedDPI: %1, Screen.DPI: %2, Monitor.PixelsPerInch: %3")
              .arg(MyApplication()->GetAppliedDPI())
              .arg(QGuiApplication::primaryScreen()
                       ? static_cast<int>(Delphi::Round(QGuiApplication::primaryScreen()->logicalDotsPerInch()))
                       : 96)
              .arg(current ? static_cast<int>(Delphi::Round(current->logicalDotsPerInch())) : 96));
    }
  }
  // A measuring hook, not a feature: the start-up benchmark (bench/startup_ratio.py) times the
  // process from exec to the main window shown, so it ends the run on the next event-loop turn.
  if (qEnvironmentVariableIsSet("VEROLANT_QUIT_WHEN_SHOWN")) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The program counts as minimised while its main window is: a button that presses itself
  // then opens its record window minimised too.
  if (event->type() == QEvent::WindowStateChange) {
    if (TMyApplication* settings = MyApplication()) settings->Minimized = isMinimized();
    return;
  }
  if (event->type() != QEvent::LanguageChange) return;
  LocalizeFromRes();
  // The status bar's texts are written when the active window changes; a new language
  // rewrites them at once.
  UpdateMenuItems();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  // Label files open, in the order given; anything else is left alone.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() && HasExtensionIn(url.toLocalFile(), LabelExtensions))
      OpenLabelShowingErrors(url.toLocalFile());
  event->acceptProposedAction();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Every label window asks about its own changes; one that stays open keeps the program.
  for (QMdiSubWindow* sub : FMdiArea->subWindowList()) {
    if (!sub->close()) {
      event->ignore();
      return;
    }
  }
  Guarded([this] { SavePlacement(); });
  StopDevices();
  event->accept();
}

// ---- Printing ----

void TMainForm::ConnectPrinting() {
  FPrinting = std::make_unique<TDesignerPrinting>(*this);
  Dialogs().Register(TDesignerDialog::Print, [this](const TDesignerDialogContext& context) {
    return context.Window && Printing().Print(*context.Window) == TPrintOutcome::Printed;
  });
}

void TMainForm::SetPrintPermission(const IPrintPermission* permission) {
  Printing().SetPermission(permission);
  UpdateMenuItems();
}
