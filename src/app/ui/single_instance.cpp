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

TInstanceCheck CheckSingleInstance(TInstancePresence& presence, std::FILE* err) {
  if (presence.LockFileNotRegular()) {
    ShowMessageBox(
        GetLangText("strError"),
        FillPlaceholders(GetLangText("strInstanceLockNotRegular"), {QDir::toNativeSeparators(InstancePresenceFile())}),
        TMsgIcon::Error);
    return TInstanceCheck::LockNotUsable;
  }
  TRegistryItems items;
  if (!GetCurrentAppRegistrySettings(items) || !items.OnlyOneInstance) {
    // Seen by the copies that start later, without looking for the others.
    presence.Announce();
    return TInstanceCheck::Start;
  }
  const std::optional<std::uint32_t> other = presence.Claim();
  if (!presence.Held()) {
    // Starting silently would let two copies run where the installation asked for one.
    const QString reason = FillPlaceholders(
        GetLangText("strInstanceCheckImpossible"),
        {QDir::toNativeSeparators(TRegistry::Folder()), QString::fromLocal8Bit(std::strerror(presence.Error()))});
    std::fprintf(err, "verolant: %s\n",
                 FillPlaceholders(GetLangText("strCmdPrintWarning"), {reason}).toLocal8Bit().constData());
    std::fflush(err);
    return TInstanceCheck::Start;
  }
  if (!other) return TInstanceCheck::Start;
  ShowMessageBox(GetLangText("strWarning"), InstanceRefusalText(TProcess(*other, QString::fromLatin1(kExecutableName))),
                 TMsgIcon::Warning);
  return TInstanceCheck::Refused;
}
