#pragma once
// The main window: the multiple-document frame that holds the label windows, with the
// designer's menus, tool bars and status bar. It opens and creates labels, keeps the list
// of the four most recent files and its own placement on screen across runs, reads its
// settings from the program INI when it is made and writes them back when it goes.
//
// Commands whose windows are not part of the designer (label options, printer setup,
// print dialog, arrangement dialogs...) run through TDesignerDialogs; a command whose
// dialog nobody registered stays visible and disabled.

#include <QMainWindow>
#include <QMap>
#include <memory>
#include <functional>

#include "app/users/login.h"
#include "designer/design_grid.h"
#include "designer/designer_dialogs.h"

class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TMDIChild;
class TMyIniFile;
class TWeightThread;
class TMonitorForm;
class IModemLines;
class IPrintPermission;
class TDesignerPrinting;

// The object tool chosen on the tool bar; dtNone is the selection arrow, dtBlocked forbids
// drawing.
enum TDrawingTool : int {
  dtNone,
  dtRect,
  dtLine,
  dtTextTT,
  dtText,
  dtNumerator,
  dtBitmap,
  dtBarCode,
  dtDateTime,
  dtBlocked
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // dialogs answers the questions of this window and its label windows; null gives the
  // standard dialogs.
  explicit TMainForm(std::unique_ptr<TDesignerDialogs> dialogs = nullptr, QWidget* parent = nullptr);
  ~TMainForm() override;

  QMdiArea* MdiArea() const { return FMdiArea; }
  TDesignerDialogs& Dialogs() const { return *FDialogs; }
  TMyIniFile* GetIniFile() const;
  // The active label window, or null.
  TMDIChild* ActiveLabel() const;
  QList<TMDIChild*> LabelWindows() const;
  // A command or menu item by its object name ("LabelSaveItem", "EditUndoItem"...).
  QAction* Action(const QString& name) const;

  TDrawingTool DrawingTool = dtNone;
  int LabelNumber = 0;  // labels created in this run, new and from templates
  bool LabelSentToPrinter = false;
  bool OpenLastLabel = false;
  bool TrueAutoLineBreaksImage = true;
  int ScalesPort = 1;
  QString MyIniDir;  // folder of the last label saved under a new name
  TDesignGrid Grid;
  // Parameter records of the command line.
  QString DividingChar = QStringLiteral(";");
  QString DelimitingChar = QStringLiteral("\"");
  QString BreakLineChar = QStringLiteral(",");
  bool IndividualParNames = true;
  QString ParNamePrefix = QStringLiteral("Par");
  // Set while the dialog of a just-drawn TrueType text runs: the dialog sizes the object to
  // its text.
  bool NewTextTTCreated = false;

  // The six status panels: [0] label side, [1] coordinates, [2] program and version,
  // [3] zoom, [4] resolution, [5] debug line.
  QLabel* StatusPanel(int index) const { return FStatusPanels.value(index); }
  QLabel* SidePanel() const { return StatusPanel(0); }
  QLabel* Coordinates() const { return StatusPanel(1); }
  QLabel* ZoomPanel() const { return StatusPanel(3); }
  QLabel* DPIPanel() const { return StatusPanel(4); }

  // Opens a label file in a new window. False when the file is open already (its window
  // comes to the front) or the document stopped the load. A missing file or one that is
  // not a label raises EMyException and opens no window.
  bool OpenLabel(const QString& fileName, bool isOld = false, bool asTemplate = false, bool dontStartWeighing = false,
                 bool dontOpenDatabase = false);
  // Opens a label and shows its error instead of raising it; true when a window opened.
  bool OpenLabelShowingErrors(const QString& fileName, bool asTemplate = false);
  // Brings the windows of this file to the front; true when there was one.
  bool CheckLabelAndActivate(const QString& fileName);
  // The enabled and visible state of the commands after any change.
  void UpdateMenuItems(QObject* sender = nullptr);
  void UpdateAlignButtons();
  // The file goes to the top of the recent files.
  void AddToLastOpenedFiles(const QString& fileName);
  void RefreshLastOpenedFiles();
  void SetPosition(int x, int y, int height, int width);
  // The commands of the Label menu.
  void LabelNewItemClick();
  // A new label window with the next temporary name and no options dialog (the band wizard
  // sets the label up itself).
  TMDIChild* AddNewLabelWindow();
  void ExecuteLabelOpenDialog(const QString& defaultFileName, bool isTemplate);
  // Captions and hints of the commands and of every label window's objects from the UI texts
  // of the current language; run at creation and after the language changed.
  void LocalizeFromRes();
  // Placement from [MainWindowSettings] on the monitors there are now.
  void RestorePlacement();
  void SavePlacement();
  // Operator mode borrows the main window and moves it to its panel's place: the designer's
  // placement is saved when it is lent, nothing is saved while it is lent, and taking it back
  // restores the designer's placement.
  void LendToOperatorMode();
  void TakeBackFromOperatorMode();

  // ---- Users (main_form_users.cpp) ----
  // Shows the login dialog (afterLogout: no automatic login); the user who logged in, or none
  // when cancelled. Setting it also makes the logout command available.
  using TLoginRunner = std::function<std::optional<TLoggedInUser>(QWidget* owner, bool afterLogout)>;
  void SetLoginRunner(TLoginRunner runner);
  // The logged-in user's level applied to the commands; UpdateMenuItems runs it last.
  void SetUserLevel();
  // The login of the start: with users in use the login dialog runs. False when it was
  // cancelled: the program ends. A user who already logged in during this run (for a print
  // from the command line) is taken as the login, and no dialog asks again.
  bool LoginAtStart(const std::optional<TLoggedInUser>& loggedIn = std::nullopt);
  // The print command calls this after a print: for a printing user the after-printing action
  // follows (log out and in again, or end the program).
  void UserPrinted();
  void CloseTimerTimer();
  // The logged-in user's name into the label and its user-name objects.
  void FillUserName(TMDIChild& window);

  // ---- Printing (print_command.h) ----
  // Whether the user logged in may print; null: everyone may. Not owned. The print command
  // and "repeat last label" ask it each time they run.
  void SetPrintPermission(const IPrintPermission* permission);
  TDesignerPrinting& Printing() const { return *FPrinting; }
  // Runs a command; an error it raises is shown (and logged) instead of going further.
  void Guarded(const std::function<void()>& command);

  // ---- Devices (main_form_devices.cpp) ----
  // The print-button watcher on a port (COMn or a device path): each press prints the active
  // label (ButtonPrint, designer/print_button.h). A port another program holds is told once,
  // a missing one only logged.
  // lines: the button's modem lines (tests); empty: the serial port's.
  void StartPrintButtonWatcher(const QString& port, std::function<std::unique_ptr<IModemLines>()> lines = nullptr);
  TWeightThread* PrintButtonWatcher() const { return FPrintButtonThread.get(); }
  void StopPrintButtonWatcher();
  // The printer status monitor's window, made and shown on first use; null before.
  TMonitorForm* ShowPrinterMonitor();
  TMonitorForm* PrinterMonitor() const { return FMonitorForm.get(); }
  // The start-up's devices: the printer monitor with [Monitoring] Active, the print-button
  // watcher with [PrintButton] Active on "COM" + [KestalonPrzycisk] Port when that section
  // exists, else [PrintButton] Port (default "1").
  void StartDevices();
  // Stops the watcher and the monitor (the main window going).
  void StopDevices();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();
  QAction* AddAction(const QString& name, const QString& captionKey, const QString& hintKey,
                     const QKeySequence& shortcut = QKeySequence());
  // A command of the active label window; nothing without one.
  void OnActiveLabel(const std::function<void(TMDIChild&)>& command);
  // A command that runs a registered dialog.
  void ConnectDialog(const QString& actionName, TDesignerDialog kind);
  void RunDialog(TDesignerDialog kind);
  void DoZoom(int percent);
  void MarkZoom(double zoom);
  void ChooseTool(TDrawingTool tool);
  TMDIChild* AddLabelWindow(std::unique_ptr<TMDIChild> window);
  // The label window's frame as large as its label, within the free room.
  void FitSubWindow(QMdiSubWindow* sub);

  std::unique_ptr<TDesignerDialogs> FDialogs;
  QMdiArea* FMdiArea;
  QMap<QString, QAction*> FActions;
  QMap<QString, QMenu*> FMenus;
  QList<QLabel*> FStatusPanels;
  QActionGroup* FToolGroup = nullptr;
  QActionGroup* FZoomGroup = nullptr;
  QAction* FRecentSeparator = nullptr;
  QMap<QAction*, TDesignerDialog> FDialogActions;
  bool FClosing = false;
  bool FPlacementRestored = false;
  bool FLentToOperatorMode = false;

  // Users.
  bool RunUsersLogin();
  void TakeLogin(const TLoggedInUser& user);
  TLoginRunner FLoginRunner;

  std::unique_ptr<TDesignerPrinting> FPrinting;
  void ConnectPrinting();

  std::unique_ptr<TWeightThread> FPrintButtonThread;
  std::unique_ptr<TMonitorForm> FMonitorForm;
};
