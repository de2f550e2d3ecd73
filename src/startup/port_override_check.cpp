#include "startup/port_override_check.h"

QString PortOverrideRefusal(const QString& overridden, TPrinters model, const TQueueExists& queueExists) {
  if (overridden.isEmpty() || DriverModels.Contains(model)) return QString();
  if (ClassifyPortName(overridden, queueExists).Kind != TPortKind::File) return QString();
  if (overridden.contains(u'/')) return QString();
  return QStringLiteral(
             "VLOPORTNAME names \"%1\", but no print queue of that name exists and it is no path of a file; "
             "to print into a file of that name, write it as a path (./%1)")
      .arg(overridden);
}
