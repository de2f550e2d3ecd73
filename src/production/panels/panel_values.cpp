#include "production/panels/panel_values.h"

#include "app/my_ini_file.h"

#include <QCollator>
#include <algorithm>

QString UnquoteColumnDefault(const QString& stored) {
  const QChar quote = QLatin1Char('"');
  if (stored.startsWith(quote) && stored.endsWith(quote))
    return stored.size() < 2 ? QString() : stored.mid(1, stored.size() - 2);
  return stored;
}

QString QuoteColumnDefault(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

QString CleanPanelFileName(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
    return trimmed.mid(1, trimmed.size() - 2);
  return trimmed;
}

QString CaptionFromStored(const QString& stored) {
  QString caption = stored;
  return caption.replace(QStringLiteral("#13"), QStringLiteral("\n"));
}

QString CaptionToStored(const QString& caption) {
  QString stored = caption;
  stored.replace(QStringLiteral("\r\n"), QStringLiteral("#13"));
  stored.replace(QLatin1Char('\r'), QStringLiteral("#13"));
  return stored.replace(QLatin1Char('\n'), QStringLiteral("#13"));
}

QString SanitizeLabelKey(const QString& labelFileName) {
  QString key = labelFileName.trimmed();
  for (QChar& ch : key)
    if (QStringLiteral("\"'/\\.:;*").contains(ch)) ch = QLatin1Char('_');
  return QStringLiteral("Label") + key;
}

QString ExpandCaptionKeys(const QString& caption, const TMyIniFile& ini, const QString& section) {
  QStringList keys = ini.ReadSection(section);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(keys.begin(), keys.end(),
                   [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  QString result = caption;
  for (const QString& key : keys) {
    const QString reference = QLatin1Char('%') + key + QLatin1Char('%');
    const QString value = ini.ReadString(section, key, QString());
    qsizetype from = 0;
    while (true) {
      const qsizetype at = result.indexOf(reference, from, Qt::CaseSensitive);
      if (at < 0) break;
      if (result.size() - reference.size() + value.size() > MaxExpandedCaptionLength) break;
      result.replace(at, reference.size(), value);
      from = at + value.size();
    }
  }
  return result;
}
