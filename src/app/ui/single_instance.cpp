#include "app/ui/single_instance.h"

#include "app/language.h"
#include "app/registry_settings.h"
#include "app/user_messages.h"
#include "platform/instance_presence.h"
#include "platform/process_list.h"
#include "platform/registry.h"

#include <QDir>
#include <cstring>

QString InstancePresenceFile() { return TRegistry::Folder() + QStringLiteral("running.lock"); }

QString InstanceRefusalText(const TProcess& running) {
  QString text = GetLangText("strProgramInstanceAlreadyRunning");
  if (!running.Domain.isEmpty() && !running.User.isEmpty()) text += ": " + running.Domain + "\\" + running.User;
  return text + ".";
}

namespace {

// Says on err that this copy starts without knowing whether another one runs, and why.
void WarnCheckImpossible(std::FILE* err, const QString& why) {
  const QString reason =
      FillPlaceholders(GetLangText("strInstanceCheckImpossible"), {QDir::toNativeSeparators(TRegistry::Folder()), why});
  std::fprintf(err, "verolant: %s\n",
               FillPlaceholders(GetLangText("strCmdPrintWarning"), {reason}).toLocal8Bit().constData());
  std::fflush(err);
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The copy a refusal names. Its account is told only when its process id names a copy of this
// program here: the id of a copy in another process-id namespace may be an unrelated process's.
TProcess RunningCopy(std::uint32_t pid) {
  TProcess running(pid, QString::fromLatin1(kExecutableName));
  if (pid == 0 || TProcesses::NameOf(pid).compare(QLatin1String(kExecutableName), Qt::CaseInsensitive) != 0) {
    running.User.clear();
    running.Domain.clear();
  }
  return running;
}

}  // namespace

TInstanceCheck CheckSingleInstance(TInstancePresence& presence, std::FILE* err) {
  if (presence.LockFileNotRegular()) {
    ShowMessageBox(
        GetLangText("strError"),
        FillPlaceholders(GetLangText("strInstanceLockNotRegular"), {QDir::toNativeSeparators(InstancePresenceFile())}),
        TMsgIcon::Error);
    return TInstanceCheck::LockNotUsable;
  }
  TRegistryItems items;
  const bool switchRead = GetCurrentAppRegistrySettings(items);
  if (!switchRead || !items.OnlyOneInstance) {
    // Seen by the copies that start later, without looking for the others.
    presence.Announce();
    // A copy that may not enter its settings folder reads no switch there either: the switch may
    // be on, and this copy can neither be seen nor look, so it says so.
    if (!switchRead && !presence.Held()) WarnCheckImpossible(err, ErrorText(presence.Error()));
    return TInstanceCheck::Start;
  }
  const std::optional<std::uint32_t> other = presence.Claim();
  // Starting silently would let two copies run where the installation asked for one.
  if (!presence.Held()) {
    WarnCheckImpossible(err, ErrorText(presence.Error()));
    return TInstanceCheck::Start;
  }
  if (presence.Blind()) {
    WarnCheckImpossible(err, GetLangText("strInstanceCheckHiddenByLocks"));
    return TInstanceCheck::Start;
  }
  if (!other) return TInstanceCheck::Start;
  ShowMessageBox(GetLangText("strWarning"), InstanceRefusalText(RunningCopy(*other)), TMsgIcon::Warning);
  return TInstanceCheck::Refused;
}
