#include "printers/drivers/zpl/zpl_field_data.h"

#include "printers/drivers/field_value.h"

QString EscapeZPLFieldData(const QString& data, QString& fieldCommand) {
  if (!data.contains(u'^') && !data.contains(u'~')) return data;
  const QString prefix = QStringLiteral("^FH_");
  const bool escapesUnderscore = !fieldCommand.contains(prefix);
  if (escapesUnderscore) fieldCommand.prepend(prefix);
  TFieldValueTable table;
  table.Escapes = {{u'^', QStringLiteral("_5E")}, {u'~', QStringLiteral("_7E")}};
  if (escapesUnderscore) table.Escapes.append({u'_', QStringLiteral("_5F")});
  return EscapeFieldValue(data, QString(), table);
}
