#include "app/ui/single_instance.h"

#include "app/language.h"
#include "app/registry_settings.h"
#include "app/user_messages.h"
#include "platform/instance_presence.h"
#include "platform/process_list.h"
#include "platform/registry.h"

QString InstancePresenceFile() { return TRegistry::Folder() + QStringLiteral("running.lock"); }

QString InstanceRefusalText(const TProcess& running) {
  QString text = GetLangText("strProgramInstanceAlreadyRunning");
  if (!running.Domain.isEmpty() && !running.User.isEmpty()) text += ": " + running.Domain + "\\" + running.User;
  return text + ".";
}

bool CheckSingleInstance(const TInstancePresence& presence) {
  TRegistryItems items;
  if (!GetCurrentAppRegistrySettings(items) || !items.OnlyOneInstance) return true;
  const std::uint32_t other = presence.OtherHolder();
  if (other == 0) return true;
  ShowMessageBox(GetLangText("strWarning"), InstanceRefusalText(TProcess(other, QString::fromLatin1(kExecutableName))),
                 TMsgIcon::Warning);
  return false;
}
