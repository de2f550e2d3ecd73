#include "startup/port_override_check.h"

#include "app/language.h"
#include "printers/ports/cups_queue.h"

QString PortOverrideRefusal(const QString& overridden, TPrinters model, const TQueueExists& queueExists) {
  if (overridden.isEmpty() || DriverModels.Contains(model)) return QString();
  if (overridden.contains(u'/')) return QString();
  const TPortAddress address = ClassifyPortName(overridden, queueExists);
  // A bare name is a queue or a file in the folder the script ran from: only a queue the
  // spooler knows is taken.
  const bool queue = address.Kind == TPortKind::Spooler && !address.Queue.isEmpty() &&
                     !address.Queue.startsWith(QStringLiteral("\\\\"));
  if (address.Kind != TPortKind::File && !queue) return QString();
  if (queue && (queueExists ? queueExists(address.Queue) == TQueueVerdict::Known : CupsQueueExists(address.Queue)))
    return QString();
  return FillPlaceholders(GetLangText(QStringLiteral("strPortOverrideNoQueue")), {overridden, overridden});
}
