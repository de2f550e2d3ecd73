#include "printers/drivers/field_value.h"

#include "app/language.h"
#include "base/control_mnemonics.h"
#include "base/my_exception.h"

namespace {

QString CharacterName(QChar c) {
  const QString name = ControlCharName(c.unicode());
  return name.isEmpty() ? QString(c) : QStringLiteral("<#%1>").arg(name);
}

// Whether the value holds none of the characters the table refuses or escapes (and the table
// allows every character): it then goes as it is. Both lists are a few characters long, so they
// are compared in line rather than searched character by character.
bool PlainFieldValue(const QString& value, const TFieldValueTable& table) {
  if (!table.Allowed.isEmpty()) return false;
  const QChar* const refused = table.Refused.constData();
  const qsizetype refusedCount = table.Refused.size();
  for (const QChar c : value) {
    for (qsizetype i = 0; i < refusedCount; ++i)
      if (refused[i] == c) return false;
    for (const auto& escape : table.Escapes)
      if (escape.first == c) return false;
  }
  return true;
}

}  // namespace

QString EscapeFieldValue(const QString& value, const QString& objectName, const TFieldValueTable& table) {
  // Most values hold nothing the table speaks of and are shared as they are, without a copy.
  if (PlainFieldValue(value, table)) return value;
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
