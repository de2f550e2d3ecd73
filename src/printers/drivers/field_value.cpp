#include "printers/drivers/field_value.h"

#include "app/language.h"
#include "base/control_mnemonics.h"
#include "base/my_exception.h"

namespace {

QString CharacterName(QChar c) {
  const QString name = ControlCharName(c.unicode());
  return name.isEmpty() ? QString(c) : QStringLiteral("<#%1>").arg(name);
}

}  // namespace

QString EscapeFieldValue(const QString& value, const QString& objectName, const TFieldValueTable& table) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (table.Refused.contains(c) || (!table.Allowed.isEmpty() && !table.Allowed.contains(c))) {
      const bool control = c.unicode() < 32 || c.unicode() == 127;
      QString message = GetLangText(control ? table.RefusedTextKey : table.RefusedCharacterTextKey);
      message.replace(message.indexOf(QLatin1String("%s")), 2, objectName);
      message.replace(message.indexOf(QLatin1String("%s")), 2, CharacterName(c));
      throw EMyException(message);
    }
    bool escaped = false;
    for (const auto& [from, to] : table.Escapes) {
      if (c == from) {
        out += to;
        escaped = true;
        break;
      }
    }
    if (!escaped) out += c;
  }
  return out;
}
