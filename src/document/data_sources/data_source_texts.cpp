/*
 * Looks a message up by its key and puts one argument in its "%s" place; the error for unread
 * kinds and the text for an absent data file are both built on that lookup.
 */
#include "document/data_sources/data_source_texts.h"

#include "app/language.h"
#include "base/credential_mask.h"
#include "base/my_exception.h"

#include <QFileInfo>
#include <sys/stat.h>

QString DataSourceText(const QString& key, const QString& argument) {
  QString text = GetLangText(key);
  // A key without a text still gives a usable message: the key itself, then the argument.
  if (text.isEmpty()) text = key + QStringLiteral(": %s");
  return text.replace(QStringLiteral("%s"), argument);
}

void ThrowNotSupportedYet(const QString& what) {
  throw EMyException(DataSourceText(QStringLiteral("strDataSourceNotSupportedYet"), what));
}

QString MissingDataFileText(const QString& name) {
  struct stat status {};
  // stat looks without opening, so a named pipe cannot block here.
  if (!name.isEmpty() && ::stat(QFile::encodeName(name).constData(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return DataSourceText(QStringLiteral("strDataFileIsFolder"), name);
    if (S_ISFIFO(status.st_mode)) return DataSourceText(QStringLiteral("strDataFileIsPipe"), name);
    if (!S_ISREG(status.st_mode)) return DataSourceText(QStringLiteral("strDataFileNotRegular"), name);
  }
  return DataSourceText(QStringLiteral("strFileNotFound"), MaskCredentials(name));
}
