// libFuzzer target: arbitrary bytes as the help-desk configuration (XML) the support e-mail
// fetches, read from memory into the mail settings, then the recipient lines split into names
// and addresses as the form shows them. A document that is refused leaves the settings as
// they were; a port taken from it is a valid one. Anything but a return is a fault.
#include "document/support/support_mail_settings.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSupportMailSettings settings;
  settings.Host = QStringLiteral("smtp.example.com");
  settings.Recipients = QStringLiteral("Desk|desk@example.com");
  const TSupportMailSettings before = settings;
  const bool applied = ApplyHelpDeskConfig(fuzz::Bytes(data, size), settings);
  if (!applied && (settings.Host != before.Host || settings.Port != before.Port ||
                   settings.Recipients != before.Recipients || settings.User != before.User))
    __builtin_trap();
  if (settings.Port <= 0 || settings.Port > 65535) __builtin_trap();
  SupportRecipients(settings.Recipients);
  return 0;
}
