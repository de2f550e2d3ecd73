#pragma once
// Operator mode on the main window: the operator cycle (production/operator/operator_cycle.h)
// with the operator window as its panel, the main window's printing as its print buttons and
// the main window's message boxes for its warnings. A termination signal ends it from any panel
// or question.

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "production/operator/operator_cycle.h"

class TMainForm;
class TOperatorMainForm;

// The record window of a button that chooses records from its database (methods 0, 1 and 3);
// true when operator mode must end after it. place is where the window goes (RecordWindowRect
// of the operator window's place; empty: the system places it). Until one is given such a
// button says the record window is not available.
using TOperatorRecordWindow = std::function<bool(TMainForm& mainForm, TMyIniFile& panel, const QString& section,
                                                 const QString& panelName, bool autostarted, const QRect& place)>;

class TOperatorSession : public IOperatorPanelHost {
 public:
  TOperatorSession(TMainForm& mainForm, const QString& programFolder);
  ~TOperatorSession() override;

  void SetRecordWindow(TOperatorRecordWindow window) { FRecordWindow = std::move(window); }
  // The first panel shown moves the main window to the panel's place (see
  // OperatorMainWindowRect); off for the panel designer's preview.
  void SetPlaceMainWindow(bool on) { FPlaceMainWindow = on; }
  TOperatorMainForm& Window() const { return *FForm; }

  QString ShowPanel(TMyIniFile& panel, const TOperatorPlace& place, const QString& autostartButton) override;
  void ShowWarning(const QString& text) override;
  void RunProgram(const TMyIniFile& panel, const QString& section) override;
  bool PrintButton(TMyIniFile& panel, const QString& section, TPrintButtonRoute route, const QString& panelArgument,
                   bool autostarted) override;
  QString DefaultPanelText() const override;
  bool StopRequested() const override;
  QString FindDataFile(const QString& storedPath) const override;

 private:
  TMainForm& FMainForm;
  QString FProgramFolder;
  std::unique_ptr<TOperatorMainForm> FForm;
  TOperatorRecordWindow FRecordWindow;
  TOperatorPlace FPlace;  // the operator window's place, as the last panel shown had it
  bool FPlaceMainWindow = false;
};

// Runs operator mode from the argument ("operatorLine1;Button2x3"); preview (the panel
// designer's) leaves the main window as it is afterwards. Otherwise the main window is hidden
// while the panels run; when the program was started in operator mode it closes at the end,
// unless a printing user's after-print action (log out, close) is already under way, and it
// shows again in every other case. False when not even the first panel could be shown.
bool RunOperatorPanel(TMainForm& mainForm, const QString& argument, bool preview,
                      const TOperatorRecordWindow& recordWindow = {});

// The main window's operator command (F8): operator mode on "operator" + [Operator]
// LastOperator of the program INI.
void RegisterOperatorPanelCommand(TMainForm& mainForm);
