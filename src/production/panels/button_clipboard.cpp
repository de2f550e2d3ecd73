#include "production/panels/button_clipboard.h"

#include "app/my_ini_file.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QString kOpen = QStringLiteral("<VloButton>");
const QString kClose = QStringLiteral("</VloButton>");
}  // namespace

QString ButtonClipboardText(const TMyIniFile& ini, const QString& section) {
  const QStringList entries = ini.ReadSectionValues(section);
  if (entries.isEmpty()) return QString();
  const QString eol = QStringLiteral("\r\n");
  QString text = kOpen + eol;
  for (const QString& entry : entries) text += entry + eol;
  return text + kClose + eol;
}

std::optional<QList<QPair<QString, QString>>> ButtonClipboardEntries(const QString& text) {
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A text ending in a line break has no last line after it.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() <= 2 || lines.first() != kOpen || lines.last() != kClose) return std::nullopt;
  QList<QPair<QString, QString>> entries;
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
    if (eq >= 0) entries.append({lines[i].left(eq), lines[i].mid(eq + 1)});
  }
  // The button comes whole or not at all: a key the panel file could not give back as this
  // button's key ("[x=y]" reads as a section header, ";x=1" as a comment) refuses the paste.
  CheckStorableIniEntries(entries);
  return entries;
}

bool ApplyButtonClipboardText(TMyIniFile& ini, const QString& section, const QString& text) {
  const auto entries = ButtonClipboardEntries(text);
  if (!entries) return false;
  ini.EraseSection(section);
  for (const auto& [key, value] : *entries) ini.WriteString(section, key, value);
  return true;
}
