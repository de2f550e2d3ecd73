#include "production/panels/button_data_file.h"

#include <QFileInfo>

#include "document/data_sources/connection_string.h"

QString ButtonDataFilePath(QString path, const TDataFileResolver& resolve) {
  path = path.trimmed();
  if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
  if (!QFileInfo::exists(path) && resolve && !path.isEmpty()) {
    const QString found = resolve(path);
    if (!found.isEmpty()) path = QFileInfo(found).absolutePath() + u'/' + QFileInfo(path).fileName();
  }
  return path;
}

QString ButtonDataFileConnectionString(QString path, bool columnNamesInFirstRow, const TDataFileResolver& resolve,
                                       const TMyIniFile* ini) {
  return FileConnectionStringOf(ButtonDataFilePath(path, resolve), columnNamesInFirstRow, ini);
}
