#include "startup/port_override_check.h"

#include "app/language.h"

QString PortOverrideRefusal(const QString& overridden, TPrinters model, const TQueueExists& queueExists) {
  if (overridden.isEmpty() || DriverModels.Contains(model)) return QString();
  if (ClassifyPortName(overridden, queueExists).Kind != TPortKind::File) return QString();
  if (overridden.contains(u'/')) return QString();
  return FillPlaceholders(GetLangText(QStringLiteral("strPortOverrideNoQueue")), {overridden, overridden});
}
