#include "startup/startup.h"

#include "printers/ui/no_printer_connection_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/users/user.h"
#include "base/joined_clauses.h"
#include "base/my_exception.h"
#include "app/ui/deferred_style_icons.h"
#include "app/ui/guarded_application.h"
#include "app/ui/ini_choice_dialog.h"
#include "app/ui/login_dialog.h"
#include "app/users/login_throttle.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/msg_form.h"
#include "app/ui/program_icon.h"
#include "app/ui/qt_translations.h"
#include "app/ui/single_instance.h"
#include "app/ui/splash_window.h"
#include "app/ui/termination_signals.h"
#include "designer/grid_dialog.h"
#include "designer/object_command_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_order_list.h"
#include "designer/parameter_map_dialog.h"
#include "designer/band_wizard.h"
#include "designer/scale_shortcuts.h"
#include "designer/program_dialogs.h"
#include "designer/user_dialogs.h"
#include "designer/user_print_permission.h"
#include "dialogs/label_options_opener.h"
#include "dialogs/scales_page.h"
#include "platform/instance_presence.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/picture_setup_opener.h"
#include "dialogs/printer_options_opener.h"
#include "document/parameter_record.h"
#include "startup/command_line_login.h"
#include "startup/command_line_print.h"
#include "startup/display_platform.h"
#include "startup/information_arguments.h"
#include "startup/font_system_warm_up.h"
#include "model/barcode_model_kind.h"
#include "model/basic_model_kinds.h"
#include "model/truetype/text_tt_model_kind.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/pictogram_symbols.h"
#include "printers/factory_printers.h"
#include "printers/pcx/pcx_picture_format.h"
#include "printers/th_printer_info.h"
#include "printers/ui/wait_for_peel_off_form.h"
#include "production/ui/database_commands.h"
#include "production/ui/start_database_command.h"
#include "production/ui/database_field_dialog.h"
#include "production/ui/operator_config_form.h"
#include "production/ui/operator_session.h"
#include "production/ui/save_to_log_setup_form.h"

void InitializeModules() {
  // The settings object may ask questions while it is created, so the user interface's
  // answers are in place first.
  InstallMessageBoxHandler();
  InstallMessageFormHandler();
  InstallIniChoiceHandler();
  InstallRestartHandler();
  InstallPeelOffWaitHandler();
  InstallNoPrinterConnectionWindow();  // a stalled port write asks whether to keep trying
  RegisterBasicModelKinds();
  RegisterBarcodeModelKind();
  RegisterTextTTModelKind();
  RegisterBitmapPictureModelKind();
  // The settings object makes the shared pictogram set when it starts and frees it at the end.
  SetPictogramSetHooks(CreatePictogramSet, ReleasePictogramSet);
  RegisterPCXPictureFormat();  // picture objects read .pcx files
  RegisterPrinterDrivers();    // each language driver adds itself to the printer factory there
  RegisterPrinterTables();     // the shared tables below load the printer-model catalogue through it
  InitGlobalTables();
  CreateMyApplication();
}

void FinalizeModules() {
  // The program INI is written here, where a failure still reaches the user and the exit status;
  // the release of the settings object could only warn.
  std::exception_ptr notSaved;
  if (TMyApplication* settings = MyApplication()) {
    try {
      settings->SaveIniFile();
    } catch (...) {
      notSaved = std::current_exception();
    }
  }
  FreeMyApplication();
  if (notSaved) std::rethrow_exception(notSaved);
}

QChar DividingCharOf(const QString& setting) { return setting.isEmpty() ? QChar(';') : setting.at(0); }

QStringList SplitParameterRecord(const QString& record, QChar divider) {
  QStringList fields;
  QString field;
  bool quoted = false;
  const bool quotesGroup = divider != QChar('"');
  for (qsizetype i = 0; i < record.size(); ++i) {
    const QChar c = record.at(i);
    if (quotesGroup && c == QChar('"')) {
      if (quoted && i + 1 < record.size() && record.at(i + 1) == QChar('"')) {
        field += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == divider && !quoted) {
      fields.append(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.append(field);
  return fields;
}

TCommandLineFirstLook CommandLineFirstLook(const QStringList& arguments, QChar divider) {
  TCommandLineFirstLook look;
  if (arguments.isEmpty()) return look;
  look.Argument = arguments.first();
  look.Fields = SplitParameterRecord(arguments.first(), divider);
  look.HideMainWindow = look.Fields.size() >= 2 && look.Fields.at(1).toUpper() == QLatin1String("D");
  return look;
}

bool OpenCommandLineLabel(TMainForm& mainForm, const TCommandLineFirstLook& look) {
  if (look.HideMainWindow || look.Fields.isEmpty() || look.Fields.first().trimmed().isEmpty()) return false;
  if (!mainForm.OpenLabelShowingErrors(QFileInfo(look.Fields.first().trimmed()).absoluteFilePath())) return false;
  // The label, a flag that is not "D" and values: the values are shown, nothing prints.
  if (look.Fields.size() > 2) FillActiveLabelFromRecord(mainForm, look.Argument, parCommandLine);
  return true;
}

bool FillActiveLabelFromRecord(TMainForm& mainForm, const QString& record, TWhereParams where) {
  TMDIChild* window = mainForm.ActiveLabel();
  if (!window) return false;
  bool filled = false;
  try {
    const TParameterRecordSettings settings = TParameterRecordSettings::FromIni(mainForm.GetIniFile());
    const std::optional<TParameterRecord> decoded = DecodeParameterRecord(record, where, settings);
    if (!decoded || decoded->Print) return false;
    // Every value is read before the first object changes, so a bad one leaves the label as
    // it was loaded.
    for (const QStringList* values : {&decoded->Values, &decoded->PlainValues})
      for (const QString& value : *values) TextFromUnicode(value, settings);
    FillLabelFromRecord(window->ThermalLabel(), *decoded, settings);
    filled = true;
    // Values that fill nothing are said, as a print of the same record says them: the map of
    // value positions to object names is the program INI's, which may not be this label's.
    const TMyIniFile* ini = mainForm.GetIniFile();
    const QString warning = ValuesFillingNothingWarning(
        window->ThermalLabel(), *decoded, settings, window->ThermalLabel().FName, ini ? ini->FileName() : QString());
    if (!warning.isEmpty())
      mainForm.Dialogs().MessageBox(&mainForm, TMessageBoxRequest{GetLangText(QStringLiteral("strWarning")),
                                                                  AsSentence(warning), TMsgIcon::Warning, mbOK, mrOk});
  } catch (...) {
    mainForm.Dialogs().ShowCurrentError(&mainForm);
  }
  window->RefreshComponents();
  return filled;
}

bool StartDesigner(TMainForm& mainForm, const TCommandLineFirstLook& look, const QString& lineToShow,
                   const std::optional<TLoggedInUser>& loggedIn) {
  // Users: the login comes first (unless the print before took it); a cancelled login ends
  // the program.
  if (!mainForm.LoginAtStart(loggedIn)) return false;
  // The last label, unless it is gone since.
  const TMyApplication* settings = MyApplication();
  const QString last = settings ? settings->LastOpenedFiles[0] : QString();
  if (mainForm.OpenLastLabel && !last.isEmpty() && QFileInfo(last).isFile()) mainForm.OpenLabelShowingErrors(last);
  // Without a label to begin with, the start window offers the ways to begin, once the event
  // loop runs (so a run that ends as soon as the window shows is not held by it), and only
  // when someone is there to answer.
  if (look.Fields.isEmpty() && !IsNonInteractive())
    QTimer::singleShot(0, &mainForm, [&mainForm] {
      if (mainForm.LabelWindows().isEmpty())
        mainForm.Dialogs().Run(TDesignerDialog::StartWindow, {&mainForm, nullptr, nullptr});
    });
  // The label of the command line opens in the window that now stands, so its errors have an
  // owner.
  if (OpenCommandLineLabel(mainForm, look) && !lineToShow.isEmpty())
    FillActiveLabelFromRecord(mainForm, lineToShow, parWithLabel);
  // The printer monitor and the print button, as the settings ask.
  mainForm.StartDevices();
  return true;
}

std::optional<int> StartOperatorMode(TMainForm& mainForm, const QString& argument, bool noScreen, std::FILE* err) {
  // Nobody can log in on a platform that shows nothing: said, and the run fails rather than
  // ending as if the operator had left.
  const TMyIniFile* ini = mainForm.GetIniFile();
  if (noScreen && ini && UsersInUse(*ini)) {
    std::fprintf(err, "verolant: %s\n", GetLangText(QStringLiteral("strLoginNeedsScreen")).toLocal8Bit().constData());
    std::fflush(err);
    return 1;
  }
  if (!mainForm.LoginAtStart()) return 0;
  // Neither the printer monitor nor the print button starts here: the monitor's window would
  // cover the panel and poll the port, and the button would print whatever label window is
  // active. A first panel that cannot be shown (named in its warning) is a failed run.
  if (!RunOperatorPanel(mainForm, argument, false, {})) return 1;
  if (TerminationRequested() || !mainForm.isVisible()) return 0;
  return std::nullopt;
}

namespace {

// The separator of command-line records as the settings say now: the default one until the
// program INI file is open.
QChar CurrentDividingChar() {
  const TMyApplication* settings = MyApplication();
  const TMyIniFile* ini = settings ? settings->OpenIniFile() : nullptr;
  return DividingCharOf(ini ? ini->ReadString("Parameters", "DividingChar", ";") : QString());
}

// Whether the arguments ask for a print from the command line, as the settings read them.
bool AsksForPrint(const QStringList& arguments) {
  TMyApplication* settings = MyApplication();
  TMyIniFile* ini = settings ? settings->GetIniFile() : nullptr;
  return ini && CommandLineMode(arguments, TParameterRecordSettings::FromIni(ini)) == TCommandLineMode::Print;
}

// The login of a print from the command line when users are in use: the login dialog is the
// one box such a run shows, and only where a screen shows it. loggedIn receives the user who
// logged in, whom the designer takes over when the print ends in it.
std::optional<int> CommandLinePrintLogin(TMyApplication& settings, bool noScreen,
                                         std::optional<TLoggedInUser>& loggedIn) {
  const TCommandLineLoginDialog login = [&settings, &loggedIn]() -> std::optional<TLoggedInUser> {
    TMyIniFile* ini = settings.GetIniFile();
    if (!ini) return std::nullopt;
    TLoginThrottle throttle;
    loggedIn = RunLoginDialog(nullptr, *ini, throttle, false);
    return loggedIn;
  };
  // The print's own rule (no boxes) is set aside for the login: whether someone can answer is
  // then the screen's and VEROLANT_NONINTERACTIVE's to say.
  const TNoUserCheck unattended = SetNoUserCheck({});
  std::optional<int> refused;
  try {
    const TLoginScreen screen = noScreen             ? TLoginScreen::NoScreen
                                : IsNonInteractive() ? TLoginScreen::NotAsked
                                                     : TLoginScreen::Shown;
    refused = LoginForCommandLinePrint(settings, screen, login, stderr);
  } catch (...) {
    SetNoUserCheck(unattended);
    throw;
  }
  SetNoUserCheck(unattended);
  return refused;
}

// What the run has to show its windows on.
struct TScreen {
  bool None = false;             // a platform that shows nothing: no box waits for an answer
  bool OffscreenChosen = false;  // there was no display, so the program chose the offscreen platform
};

// The status of a print from the command line once the program INI is written: a settings file
// that cannot be written (a full disk) fails the run with a line of its own, as every failure of
// the print does.
int WithProgramIniSaved(int status) {
  try {
    MyApplication()->SaveIniFile();
  } catch (const EMyException& e) {
    WriteCommandLinePrintFailure(stderr, e.Message());
    return 1;
  }
  return status;
}

// Operator mode: its start, then the event loop while a printing user's after-print action
// (log out and in again) keeps the main window.
int RunOperatorMode(TGuardedApplication& app, TMainForm& mainForm, const QString& argument, TScreen screen) {
  if (const std::optional<int> status = StartOperatorMode(mainForm, argument, screen.None, stderr)) return *status;
  app.exec();
  return 0;
}

// From the single-instance test to the event loop, with the closing steps that run even when
// creating the windows failed; returns the exit code of the event loop.
int RunMainBlock(TGuardedApplication& app, const QStringList& arguments, TScreen screen, TFontSystemWarmUp& fonts) {
  QElapsedTimer startTicks;
  startTicks.start();
  // A termination signal while the modules started (a box was up, say) ends the run here; a
  // print it stopped before it began is a failed one, said as such.
  if (TerminationRequested()) return AsksForPrint(arguments) ? CommandLinePrintStoppedBeforeItBegan(stderr) : 0;
  // This copy is seen by the others of its settings folder from here to its end, whether the
  // switch is on now or turned on while it runs. A refused print is a failed one: the calling
  // script must not take it for a printed job.
  TInstancePresence presence(InstancePresenceFile());
  switch (CheckSingleInstance(presence, stderr)) {
    case TInstanceCheck::Start:
      break;
    case TInstanceCheck::Refused:
      return AsksForPrint(arguments) ? 1 : 0;
    case TInstanceCheck::LockNotUsable:
      return 1;
  }

  // Here the images data module will be created.
  if (arguments.isEmpty() || arguments.first().isEmpty()) {
    TWinietaForm* splash = CreateSplashWindow();
    splash->IniFile = MyApplication()->GetIniFile();
    splash->show();
  }

  // Declared before the main window, which asks it and must not outlive it.
  std::unique_ptr<TUserPrintPermission> printPermission;
  std::unique_ptr<TMainForm> mainForm;
  const auto createMainForm = [&] {
    fonts.WaitForConfiguration();  // the main window's menus and status bar are the first text
    mainForm = std::make_unique<TMainForm>();
    RegisterObjectOrderDialogs(mainForm->Dialogs());
    RegisterObjectCommandDialogs(mainForm->Dialogs());
    RegisterGridDialog(mainForm->Dialogs(), *mainForm);
    RegisterCallParameterMapDialog(mainForm->Dialogs(), *mainForm);
    RegisterObjectSetupDialogs(mainForm->Dialogs());
    RegisterLabelOptionsDialog(mainForm->Dialogs());
    InstallScalesPage(mainForm->Dialogs());
    RegisterPrinterOptionsDialog(mainForm->Dialogs(), *mainForm);
    RegisterPictureSetupDialogs(mainForm->Dialogs());
    InstallDatabaseFieldDialogs(mainForm->Dialogs());
    RegisterDatabaseCommands(mainForm->Dialogs());
    RegisterStartDatabaseCommand(mainForm->Dialogs());
    RegisterSaveToLogSetup(mainForm->Dialogs());
    RegisterOperatorPanelCommand(*mainForm);
    RegisterOperatorConfigForm(*mainForm);
    printPermission = std::make_unique<TUserPrintPermission>(MyApplication());
    mainForm->SetPrintPermission(printPermission.get());
    mainForm->UpdateMenuItems();
  };
  TCommandLineMode mode = TCommandLineMode::Window;
  TCommandLineFirstLook look;
  std::exception_ptr failure;
  try {
    if (TWinietaForm* splash = SplashWindow()) splash->repaint();
    TMyIniFile* ini = MyApplication()->GetIniFile();
    // There is no leak-reporting memory manager here; the setting is read and kept only.
    [[maybe_unused]] const bool reportLeaks = ini->ReadBool("Debugging", "ReportMemoryLeaksOnShutdown", false);
    MyApplication()->Debug = ini->ReadBool("Debugging", "Debug", false);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Verolant"));
    const QChar divider = DividingCharOf(ini->ReadString("Parameters", "DividingChar", ";"));
    look = CommandLineFirstLook(arguments, divider);
    mode = CommandLineMode(arguments, TParameterRecordSettings::FromIni(ini));
    // Settled for the rest of the run: a print from the command line shows no box, nor does
    // a run without a screen. Operator mode is a user's run like the designer's.
    const bool unattended = mode == TCommandLineMode::Print;
    SetNoUserCheck([unattended, screen] { return unattended || screen.None; });
    // A print from the command line owns the process and creates no window at all; nor is a
    // designer made that nobody could see.
    if (!unattended && !screen.OffscreenChosen) {
      // A label named here needs the printer-model catalogue as it opens: read now, while the
      // font thread is still at work, it adds nothing to the start.
      if (!look.HideMainWindow && !look.Fields.isEmpty()) PrinterModelList();
      createMainForm();
    }
    // Here the shared dialogs of the designer, the setup dialogs and the wizard will be created.
  } catch (...) {
    failure = std::current_exception();
  }

  // Closing steps, also after a failure.
  if (TWinietaForm* splash = SplashWindow()) splash->close();
  MyApplication()->SaveToErrorLog("Creating forms: " + QString::number(static_cast<quint64>(startTicks.elapsed())));
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      ShowCurrentException(mainForm.get());
    }
    // Without a main window an event loop would wait for nothing.
    if (!mainForm) return 1;
  }
  if (mode != TCommandLineMode::Print && screen.OffscreenChosen) return RefuseDesignerWithoutDisplay(stderr);

  QString lineToShow;
  std::optional<TLoggedInUser> loggedIn;  // the login of a print from the command line
  if (mode == TCommandLineMode::Print) {
    TMyApplication* settings = MyApplication();
    if (const std::optional<int> refused = CommandLinePrintLogin(*settings, screen.None, loggedIn)) return *refused;
    const TCommandLinePrintResult printed =
        RunCommandLinePrint(arguments.first(), settings->GetIniFile(), settings, settings->UserName, stderr);
    if (!printed.LineToShow) return WithProgramIniSaved(printed.ExitStatus);
    // The parameter file's last line only fills: the designer shows the label with it, and
    // from here on a user is there to answer (when there is a screen to show it on). Without
    // one, a script learns which line printed nothing and why: the run was a print, so that
    // line is all it is told; a record that only fills asked for the designer, which has no
    // display to show itself on.
    if (screen.OffscreenChosen) {
      if (printed.LineNotPrinted.isEmpty()) return RefuseDesignerWithoutDisplay(stderr);
      WriteCommandLinePrintFailure(stderr, printed.LineNotPrinted);
      return WithProgramIniSaved(1);
    }
    lineToShow = *printed.LineToShow;
    SetNoUserCheck([screen] { return screen.None; });
    try {
      createMainForm();
    } catch (...) {
      ShowCurrentException(nullptr);
      return 1;
    }
  }
  mainForm->show();
  InstallUserDialogs(*mainForm);
  InstallProgramDialogs(*mainForm);
  InstallBandWizard(*mainForm);
  InstallScaleShortcuts(*mainForm);
  if (mode == TCommandLineMode::Operator) return RunOperatorMode(app, *mainForm, arguments.first(), screen);
  // Before the event loop, so the first paint shows the label.
  if (!StartDesigner(*mainForm, look, lineToShow, loggedIn)) return 0;
  if (TerminationRequested()) return 0;
  return app.exec();
}

}  // namespace

int VerolantMain(int argc, char** argv) {
  if (const std::optional<int> status = AnswerInformationArgument(argc, argv, stdout)) return *status;
  TFontSystemWarmUp fonts;
  TScreen screen;
  screen.OffscreenChosen = ChooseOffscreenWithoutDisplay(argc, argv);
  TGuardedApplication app(argc, argv);
  fonts.ApplicationMade();
  QApplication::setWindowIcon(ProgramIcon());
  InstallDeferredIconStyle();  // the tool bars load no image plug-in before the window shows
  QuitOnTerminationSignals();
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  screen.None = RunsWithoutScreen();
  // A run that prints from the command line has nobody to answer a box, not even the notices
  // of the first start, and neither has a run without a screen. Until the main block reads the
  // separator for good, it is asked anew at each box, since the INI file that holds it opens
  // only while the modules start.
  SetNoUserCheck([arguments, screen] {
    return screen.None || CommandLineFirstLook(arguments, CurrentDividingChar()).HideMainWindow;
  });
  int exitCode = 0;
  try {
    InitializeModules();
    if (TMyApplication* settings = MyApplication()) LoadQtTranslations(settings->Language);
    WriteIgnoredArgumentsWarning(stderr, arguments);
    exitCode = RunMainBlock(app, arguments, screen, fonts);
  } catch (...) {
    ShowCurrentException(nullptr);
    exitCode = 1;
  }
  fonts.Wait();  // the thread lists Qt's fonts, which end with the application object
  try {
    FinalizeModules();
  } catch (...) {
    ShowCurrentException(nullptr);
    exitCode = 1;
  }
  if (RestartRequested() && !StartNewInstance())
    std::fprintf(stderr, "verolant: %s\n", GetLangText(QStringLiteral("strRestartFailed")).toLocal8Bit().constData());
  return exitCode;
}
