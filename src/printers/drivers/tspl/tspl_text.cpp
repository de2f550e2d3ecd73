#include "printers/drivers/tspl/tspl_text.h"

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

// A prompt or a file name in printer memory: no quote and no control character.
QString QuoteAndControlCharacters() {
  QString refused = QStringLiteral("\"");
  for (char16_t c = 0; c < 32; ++c) refused += QChar(c);
  refused += QChar(127);
  return refused;
}

const TFieldValueTable& PromptTable() {
  static const TFieldValueTable table{
      {}, QuoteAndControlCharacters(), QStringLiteral("strTsplPromptRefused"), QStringLiteral("strTsplPromptRefused")};
  return table;
}

const TFieldValueTable& StoreNameTable() {
  static const TFieldValueTable table{{},
                                      QuoteAndControlCharacters(),
                                      QStringLiteral("strTsplStoreNameRefused"),
                                      QStringLiteral("strTsplStoreNameRefused")};
  return table;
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
  return u'"' + EscapeFieldValue(prompt, objectName, PromptTable()) + u'"';
}

QString TsplFileName(const QString& name) { return u'"' + EscapeFieldValue(name, name, StoreNameTable()) + u'"'; }
