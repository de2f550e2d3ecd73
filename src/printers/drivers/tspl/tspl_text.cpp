#include "printers/drivers/tspl/tspl_text.h"

#include "app/language.h"
#include "base/control_mnemonics.h"
#include "base/my_exception.h"
#include "printers/drivers/field_value.h"

namespace {

const TFieldValueTable& CommandStringTable() {
  static const TFieldValueTable table{{{u'"', QStringLiteral("\\[\"]")}}, QStringLiteral("\r\n")};
  return table;
}

const TFieldValueTable& LineTable() {
  static const TFieldValueTable table{{}, QStringLiteral("\r\n")};
  return table;
}

// The first quote or control character of the text, or a null character.
QChar FirstUnfit(const QString& text) {
  for (const QChar c : text)
    if (c == u'"' || c.unicode() < 32 || c.unicode() == 127) return c;
  return QChar();
}

QString Shown(QChar c) {
  const QString name = ControlCharName(c.unicode());
  return name.isEmpty() ? QString(c) : QStringLiteral("<#%1>").arg(name);
}

[[noreturn]] void Refuse(const char* key, const QString& name, QChar c) {
  QString message = GetLangText(QString::fromLatin1(key));
  message.replace(message.indexOf(QLatin1String("%s")), 2, name);
  message.replace(message.indexOf(QLatin1String("%s")), 2, Shown(c));
  throw EMyException(message);
}

}  // namespace

QString TsplQuoted(const QString& value, const QString& objectName) {
  return u'"' + EscapeFieldValue(value, objectName, CommandStringTable()) + u'"';
}

QString TsplBasicString(const QString& value, const QString& objectName) {
  const QString checked = EscapeFieldValue(value, objectName, LineTable());
  return u'"' + QString(checked).replace(u'"', QLatin1String("\"+CHR$(34)+\"")) + u'"';
}

QString TsplPrompt(const QString& prompt, const QString& objectName) {
  if (const QChar c = FirstUnfit(prompt); !c.isNull()) Refuse("strTsplPromptRefused", objectName, c);
  return u'"' + prompt + u'"';
}

QString TsplFileName(const QString& name) {
  if (const QChar c = FirstUnfit(name); !c.isNull()) Refuse("strTsplStoreNameRefused", name, c);
  return u'"' + name + u'"';
}
