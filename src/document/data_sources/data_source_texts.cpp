#include "document/data_sources/data_source_texts.h"

#include "app/language.h"
#include "base/my_exception.h"

QString DataSourceText(const QString& key, const QString& argument) {
  QString text = GetLangText(key);
  if (text.isEmpty()) text = key + QStringLiteral(": %s");
  return text.replace(QStringLiteral("%s"), argument);
}

void ThrowNotSupportedYet(const QString& what) {
  throw EMyException(DataSourceText(QStringLiteral("strDataSourceNotSupportedYet"), what));
}
