/*
 * Starts and stops one on-screen keyboard process, held in a single static pointer that all the
 * functions share. ShowOnScreenKeyboard checks the setting, its own process, the command and the
 * system's process list before it starts anything. HideOnScreenKeyboard works from the stored
 * pointer alone, so a keyboard started elsewhere is not touched.
 */
#include "app/ui/on_screen_keyboard.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "app/my_ini_file.h"
#include "platform/process_list.h"

namespace {

const QString kKeyboardSettingsSection = QStringLiteral("Settings");

// The one keyboard process this program started; it lives while the program does unless a
// dialog stops it.
QPointer<QProcess>& OwnKeyboard() {
  // The pointer turns null by itself when the process object is deleted, so no caller has to reset
  // it.
  static QPointer<QProcess> keyboard;
  return keyboard;
}

bool KeyboardWanted(const TMyIniFile* ini) {
  return ini && ini->ReadBool(kKeyboardSettingsSection, QStringLiteral("OnScreenKeyboard"), false);
}

// The keyboard's command line split into program and arguments; empty when none is found.
QStringList KeyboardCommand(const TMyIniFile* ini) {
  // The INI is used here without a null test; KeyboardWanted must have accepted it first.
  const QString configured =
      ini->ReadString(kKeyboardSettingsSection, QStringLiteral("OnScreenKeyboardProgram"), QString());
  if (!configured.trimmed().isEmpty()) {
    QStringList command = QProcess::splitCommand(configured);
    if (command.isEmpty()) return {};
    const QString found = QStandardPaths::findExecutable(command.first());
    // A configured program that cannot be found ends the search; the built-in names are tried only
    // when the setting is blank.
    if (found.isEmpty() && !QFileInfo(command.first()).isExecutable()) return {};
    if (!found.isEmpty()) command[0] = found;
    return command;
  }
  for (const char* name : {"onboard", "florence"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return {found};
  }
  return {};
}

// True when any process of the keyboard's executable name runs (the user may run one).
bool KeyboardProcessRunning(const QString& program) {
  TProcesses processes;
  processes.ReadSystem();
  // Compares the bare file name: /usr/bin/onboard is looked up as "onboard".
  return processes.IndexOf(QFileInfo(program).fileName()) >= 0;
}

}  // namespace

bool OwnOnScreenKeyboardRunning() {
  const QProcess* keyboard = OwnKeyboard();
  return keyboard && keyboard->state() != QProcess::NotRunning;
}

long long OwnOnScreenKeyboardId() { return OwnOnScreenKeyboardRunning() ? OwnKeyboard()->processId() : 0; }

bool ShowOnScreenKeyboard(const TMyIniFile* ini) {
  if (!KeyboardWanted(ini) || OwnOnScreenKeyboardRunning()) return false;
  const QStringList command = KeyboardCommand(ini);
  if (command.isEmpty() || KeyboardProcessRunning(command.first())) return false;
  // Frees the object of an earlier keyboard that has ended by itself; a running one has already
  // led to a return above.
  delete OwnKeyboard().data();
  auto* keyboard = new QProcess;
  keyboard->setProgram(command.first());
  keyboard->setArguments(command.mid(1));
  keyboard->setStandardOutputFile(QProcess::nullDevice());
  keyboard->setStandardErrorFile(QProcess::nullDevice());
  keyboard->start();
  // Blocks for up to three seconds. The pointer is stored only after a successful start, so a
  // failed attempt leaves no trace.
  if (!keyboard->waitForStarted(3000)) {
    delete keyboard;
    return false;
  }
  OwnKeyboard() = keyboard;
  return true;
}

void HideOnScreenKeyboard(const TMyIniFile* ini) {
  if (!KeyboardWanted(ini)) return;
  QProcess* keyboard = OwnKeyboard();
  if (!keyboard) return;
  if (keyboard->state() != QProcess::NotRunning) {
    // Asks politely first and kills after two seconds without an exit, then waits again so that
    // the object is not deleted under a live process.
    keyboard->terminate();
    if (!keyboard->waitForFinished(2000)) {
      keyboard->kill();
      keyboard->waitForFinished(2000);
    }
  }
  delete keyboard;
}
