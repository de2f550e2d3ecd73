#include "printers/drivers/zpl/zpl_field_data.h"

QString EscapeZPLFieldData(const QString& data, QString& fieldCommand) {
  if (!data.contains(u'^') && !data.contains(u'~')) return data;
  const QString prefix = QStringLiteral("^FH_");
  const bool escapesUnderscore = !fieldCommand.contains(prefix);
  if (escapesUnderscore) fieldCommand.prepend(prefix);
  QString out;
  out.reserve(data.size() + 16);
  for (const QChar c : data) {
    if (c == u'^')
      out += QStringLiteral("_5E");
    else if (c == u'~')
      out += QStringLiteral("_7E");
    else if (c == u'_' && escapesUnderscore)
      out += QStringLiteral("_5F");
    else
      out += c;
  }
  return out;
}
