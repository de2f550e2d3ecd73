#include "production/panels/panel_files.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kPrefix = QStringLiteral("operator");
const QString kSuffix = QStringLiteral(".ini");

QString WithSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}
}  // namespace

QString PanelFileName(const QString& folder, const QString& name) {
  return WithSlash(folder) + kPrefix + name + kSuffix;
}

QString PanelNameOfFile(const QString& fileName) {
  const QString base = QFileInfo(fileName).fileName();
  if (base.size() < kPrefix.size() + kSuffix.size()) return QString();
  if (!base.startsWith(kPrefix, Qt::CaseInsensitive) || !base.endsWith(kSuffix, Qt::CaseInsensitive)) return QString();
  return base.mid(kPrefix.size(), base.size() - kPrefix.size() - kSuffix.size());
}

QStringList PanelNames(const QString& folder, const QString& defaultPanelText) {
  QStringList names{defaultPanelText};
  const QStringList files = QDir(folder).entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Unsorted);
  for (const QString& file : files) {
    const QString name = PanelNameOfFile(file);
    if (!name.isEmpty()) names << name;
  }
  return names;
}

bool IsSafePanelName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QStringLiteral(".."));
}

QString FindPanelFile(const QString& folder, const QString& name) {
  const QString exact = PanelFileName(folder, name);
  if (QFileInfo::exists(exact)) return exact;
  const QString wanted = QFileInfo(exact).fileName();
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& file : files)
    if (file.compare(wanted, Qt::CaseInsensitive) == 0) return WithSlash(folder) + file;
  return exact;
}

QString SubPanelFile(const QString& folder, const QString& panelName, const QString& defaultPanelText) {
  if (panelName == defaultPanelText) return FindPanelFile(folder, QString());
  if (!IsSafePanelName(panelName)) return QString();
  return FindPanelFile(folder, panelName);
}
