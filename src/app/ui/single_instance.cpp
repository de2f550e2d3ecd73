#include "app/ui/single_instance.h"

#include "app/language.h"
#include "app/registry_settings.h"
#include "app/user_messages.h"
#include "platform/process_list.h"

QString InstanceRefusalText(const TProcesses& processes, const QString& executableName) {
  const TProcess* first = nullptr;
  for (int i = 0; i < processes.Count(); ++i) {
    const TProcess& process = processes.Items(i);
    if (process.Name != executableName) continue;
    if (!first) {
      first = &process;  // possibly this very program
      continue;
    }
    QString text = GetLangText("strProgramInstanceAlreadyRunning");
    if (!first->Domain.isEmpty() && !first->User.isEmpty()) text += ": " + first->Domain + "\\" + first->User;
    return text + ".";
  }
  return {};
}

bool CheckSingleInstance() {
  TRegistryItems items;
  if (!GetCurrentAppRegistrySettings(items) || !items.OnlyOneInstance) return true;
  TProcesses processes;
  processes.ReadSystem();
  const QString refusal = InstanceRefusalText(processes, QString::fromLatin1(kExecutableName));
  if (refusal.isEmpty()) return true;
  ShowMessageBox(GetLangText("strWarning"), refusal, TMsgIcon::Warning);
  return false;
}
