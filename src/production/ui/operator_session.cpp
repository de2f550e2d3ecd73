/*
 * Runs the operator cycle on a single operator window that is reused for each panel.
 * RunOperatorPanel hides the main window, builds a session and hands it to RunOperatorCycle, which
 * works through the session's overrides: ShowPanel blocks until a button is pressed or the window
 * closes, and the print, program and warning methods carry out what follows. ShowPanel also
 * remembers the panel's place, which PrintButton later uses to position the record window, so a
 * panel has to be shown before such a button is handled. Once the cycle ends, the main window is
 * either closed or given back to the designer.
 */
#include "production/ui/operator_session.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/termination_signals.h"
#include "app/users/user.h"
#include "base/delphi_rtl.h"
#include "designer/main_form.h"
#include "production/operator/after_print_program.h"
#include "production/operator_grid.h"
#include "production/ui/operator_choose_records_form.h"
#include "production/ui/operator_main_form.h"
#include "production/ui/operator_printing.h"

namespace {

// The available geometry leaves out task bars and docks. With no screen at all a 1024 x 768 area
// stands in, so callers always have a size to multiply their fractions by.
QRect WorkAreaOf(const QWidget& widget) {
  const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

TOperatorSession::TOperatorSession(TMainForm& mainForm, const QString& programFolder)
    : FMainForm(mainForm), FProgramFolder(programFolder) {
  const TMyApplication* settings = MyApplication();
  TMyApplication* writable = MyApplication();
  // Without application settings the window works at ulAdmin level and with no graphics folder.
  // The main form is the Qt parent, but the session's unique_ptr deletes the window first, which
  // also takes it off the parent's child list.
  FForm = std::make_unique<TOperatorMainForm>(settings ? settings->UserLevel : ulAdmin, programFolder,
                                              writable ? writable->GetDefaultGraphicsPath(QString()) : QString(),
                                              &mainForm);
}

// Defined here because the header only forward-declares TOperatorMainForm, and unique_ptr needs
// the complete type to delete it.
TOperatorSession::~TOperatorSession() = default;

// Returns the section of the pressed button, or an empty string when the window was closed without
// a press.
QString TOperatorSession::ShowPanel(TMyIniFile& panel, const TOperatorPlace& place, const QString& autostartButton) {
  if (FPlaceMainWindow) {
    // Cleared before the rectangle is known, so the main window is moved at most once per request,
    // even if the first panel yields an empty rectangle.
    FPlaceMainWindow = false;
    const QScreen* screen = FMainForm.screen() ? FMainForm.screen() : QGuiApplication::primaryScreen();
    const QRect rect = OperatorMainWindowRect(place.Left, place.Top, place.Width, place.Height,
                                              screen ? screen->size() : QSize(1024, 768));
    if (!rect.isEmpty()) {
      // Out of the maximised state without showing it: the main window stays hidden.
      FMainForm.setWindowState(FMainForm.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
      FMainForm.SetPosition(rect.x(), rect.y(), rect.height(), rect.width());
    }
  }
  // Kept for PrintButton, which runs after this call has returned and is not given the place.
  FPlace = place;
  FForm->SetPanel(&panel, autostartButton);
  FForm->ShowPanelAgain();
  FForm->SetPlace(place.Left, place.Top, place.Width, place.Height, WorkAreaOf(FMainForm));
  FForm->exec();
  const QString pressed = FForm->SelectButton;
  // The operator keeps seeing the panel behind what the button does and asks.
  if (!pressed.isEmpty()) FForm->StayBehindButtonWork();
  // The panel belongs to the caller, so the window must not keep a pointer to it between calls;
  // the pressed section was copied beforehand.
  FForm->SetPanel(nullptr, QString());
  return pressed;
}

void TOperatorSession::ShowWarning(const QString& text) {
  FMainForm.Dialogs().MessageBox(&FMainForm, {GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning});
}

void TOperatorSession::RunProgram(const TMyIniFile& panel, const QString& section) {
  QString failure;
  // A false result with an empty failure text stays silent; only a failure that has a text is
  // reported.
  if (!RunAfterPrintApplication(panel, section, FProgramFolder, &failure) && !failure.isEmpty()) ShowWarning(failure);
}

// True tells the caller that operator mode must end. Warnings about a missing record window or a
// bad definition return false, so the mode goes on.
bool TOperatorSession::PrintButton(TMyIniFile& panel, const QString& section, TPrintButtonRoute route,
                                   const QString& panelArgument, bool autostarted) {
  TOperatorPrintRequest request;
  request.Panel = &panel;
  request.Section = section;
  request.PanelName = panelArgument;
  request.ProgramFolder = FProgramFolder;
  switch (route) {
    case TPrintButtonRoute::OwnDatabase:
      return PrintDatabaseButtonLabel(FMainForm, request);
    case TPrintButtonRoute::RecordWindow:
      if (FRecordWindow) {
        const QScreen* screen = FMainForm.screen() ? FMainForm.screen() : QGuiApplication::primaryScreen();
        const QRect place = RecordWindowRect(FPlace.Left, FPlace.Top, FPlace.Width, FPlace.Height,
                                             screen ? screen->size() : QSize(1024, 768));
        return FRecordWindow(FMainForm, panel, section, panelArgument, autostarted, place);
      }
      ShowWarning(GetLangText(QStringLiteral("strRecordWindowNotAvailable")));
      return false;
    case TPrintButtonRoute::BadDefinition:
      ShowWarning(GetLangText(QStringLiteral("strDatabaseError")));
      return false;
    case TPrintButtonRoute::Plain:
    case TPrintButtonRoute::PrintDialog: {
      // Missing keys read as 0, 0, 1, 1, the whole work area, which leaves QuestionRect empty.
      // With a 1920 x 1040 area, PosX 0.5, PosY 0, Width 0.5 and Height 1 give x 960, y 0, 960
      // wide and 1040 high.
      const double left = panel.ReadFloat(QStringLiteral("Panel"), QStringLiteral("PosX"), 0);
      const double top = panel.ReadFloat(QStringLiteral("Panel"), QStringLiteral("PosY"), 0);
      const double width = panel.ReadFloat(QStringLiteral("Panel"), QStringLiteral("Width"), 1);
      const double height = panel.ReadFloat(QStringLiteral("Panel"), QStringLiteral("Height"), 1);
      const QRect area = WorkAreaOf(FMainForm);
      const QRect rect(int(Delphi::Trunc(area.width() * left)), int(Delphi::Trunc(area.height() * top)),
                       int(Delphi::Trunc(area.width() * width)), int(Delphi::Trunc(area.height() * height)));
      // The whole work area is no rectangle to keep to: the question goes to the screen's corner.
      if (!(rect.x() == 0 && rect.y() == 0 && width == 1 && height == 1)) request.QuestionRect = rect;
      return PrintButtonLabel(FMainForm, request, route == TPrintButtonRoute::PrintDialog);
    }
  }
  // Each route above returns by itself; this serves only a value outside the enumeration.
  return false;
}

QString TOperatorSession::DefaultPanelText() const { return GetLangText(QStringLiteral("strDefault")); }

bool TOperatorSession::StopRequested() const { return TerminationRequested(); }

QString TOperatorSession::FindDataFile(const QString& storedPath) const {
  // The search the record window's data file goes through (ShowOperatorChooseRecords).
  TMyApplication* settings = MyApplication();
  return settings ? settings->SearchLabelDatabasePath(storedPath, QString()) : QString();
}

bool RunOperatorPanel(TMainForm& mainForm, const QString& argument, bool preview,
                      const TOperatorRecordWindow& recordWindow) {
  TMyApplication* settings = MyApplication();
  // Panels are looked up from the folder of the program INI, or from the executable's folder when
  // no INI path is known.
  const QString iniFolder = settings && !settings->IniPath.isEmpty() ? QFileInfo(settings->IniPath).absolutePath()
                                                                     : QCoreApplication::applicationDirPath();
  // The operator sees the panels and their questions, never the designer's label windows
  // behind them: the main window stays hidden while operator mode lasts (the preview's
  // designer hides itself).
  const bool designerShown = !preview && mainForm.isVisible();
  // The panel moves the main window: what is saved of it stays the designer's placement.
  if (!preview) mainForm.LendToOperatorMode();
  if (designerShown) mainForm.hide();
  bool shown = false;
  {
    // The inner block destroys the session, and the operator window with it, before the main
    // window is closed or shown again.
    TOperatorSession session(mainForm, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // An empty function falls back to the standard record window, so a session started here always
    // has one.
    session.SetRecordWindow(recordWindow ? recordWindow : TOperatorRecordWindow(ShowOperatorChooseRecords));
    session.SetPlaceMainWindow(!preview);
    // The title is the part before the first semicolon: "operatorLine1;Button2x3" gives
    // "operatorLine1".
    const QString first = argument.section(QLatin1Char(';'), 0, 0);
    session.Window().setWindowTitle(first);
    shown = RunOperatorCycle(argument, iniFolder, session);
  }
  // A preview neither lent nor hid the main window, so there is nothing to undo.
  if (preview) return shown;
  TMyIniFile* ini = settings ? settings->GetIniFile() : nullptr;
  // The same condition by which a print button ends operator mode in operator_printing.cpp; keep
  // the two in step, or the window could be closed here while the log-out or close is already
  // running.
  const bool afterPrintActionUnderWay =
      settings && ini && settings->UserLevel == ulPrinter && GetAfterPrintingUserAction(*ini) > 0;
  const QStringList arguments = QCoreApplication::arguments();
  // Argument 0 is the program itself, so the first real argument is number 1; upper-casing makes
  // the match ignore case.
  const bool startedInOperatorMode =
      arguments.size() > 1 && arguments.at(1).toUpper().contains(QLatin1String("OPERATOR"));
  if (startedInOperatorMode && !afterPrintActionUnderWay) {
    mainForm.close();
    return shown;
  }
  mainForm.TakeBackFromOperatorMode();
  // Shown only if it was visible at the start; a main window that was hidden before stays hidden.
  if (designerShown) mainForm.show();
  return shown;
}

// The handler keeps a reference to mainForm, so the form must outlive the registration.
void RegisterOperatorPanelCommand(TMainForm& mainForm) {
  mainForm.Dialogs().Register(TDesignerDialog::OperatorPanel, [&mainForm](const TDesignerDialogContext&) {
    const TMyIniFile* ini = mainForm.GetIniFile();
    const QString last =
        ini ? ini->ReadString(QStringLiteral("Operator"), QStringLiteral("LastOperator"), QString()) : QString();
    // LastOperator "Line1" becomes "operatorLine1"; with no stored value the argument is just
    // "operator".
    RunOperatorPanel(mainForm, QStringLiteral("operator") + last, false);
    return true;
  });
}
