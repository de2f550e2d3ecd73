#include "production/panels/button_data_file.h"

#include <QFileInfo>

#include "document/data_sources/connection_string.h"

QString ButtonDataFileConnectionString(QString path, bool columnNamesInFirstRow,
                                       const std::function<QString(const QString&)>& resolve,
                                       const TMyIniFile* ini) {
  path = path.trimmed();
  if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
  if (!QFileInfo::exists(path) && resolve) {
    const QString found = resolve(path);
    if (!found.isEmpty()) path = QFileInfo(found).absolutePath() + u'/' + QFileInfo(path).fileName();
  }
  const QFileInfo info(path);
  const QString ext = u'.' + info.suffix().toUpper();
  if (ext == QLatin1String(".DB") || ext == QLatin1String(".SQLITE") || ext == QLatin1String(".SQLITE3"))
    return QStringLiteral("Provider=QSQLITE;Data Source=") + info.absoluteFilePath();
  TFileConnectionRequest request;
  request.Extension = ext == QLatin1String(".ACCDB") ? QStringLiteral(".MDB") : ext;
  if (!HasFileConnectionTemplate(request.Extension)) return QString();
  request.Folder = info.absolutePath() + u'/';
  request.FileName = info.fileName();
  request.ColumnNamesInFirstRow = columnNamesInFirstRow;
  return BuildFileConnectionString(request, ini);
}
