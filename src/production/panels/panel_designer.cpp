#include "production/panels/panel_designer.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "app/my_ini_file.h"
#include "production/panels/panel_values.h"

QRect DesignerButtonRect(int column, int line, int columns, int lines, QSize area) {
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  const int w = std::max((area.width() - 4 * columns - 16) / columns, 0);
  const int h = std::max((area.height() - 4 * lines - 11) / lines, 0);
  return QRect((column - 1) * w + 4 * column + 6, (line - 1) * h + 4 * line + 6, w, h);
}

QString DesignerButtonName(int column, int line) { return QStringLiteral("btn%1_%2").arg(column).arg(line); }

bool ParseDesignerButtonName(const QString& name, int& column, int& line) {
  static const QRegularExpression form(QStringLiteral("^btn(\\d+)_(\\d+)$"));
  const QRegularExpressionMatch match = form.match(name);
  if (!match.hasMatch()) return false;
  column = match.captured(1).toInt();
  line = match.captured(2).toInt();
  return true;
}

namespace {

// The file part of a stored picture name, which may come from another system's folders.
QString FileNameOnly(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

}  // namespace

QString DesignerButtonCaption(const TMyIniFile& ini, const QString& section, const QString& emptyText,
                              bool firstLineOnly) {
  QString caption = ini.ReadString(section, QStringLiteral("Caption"), section).trimmed();
  caption = ExpandCaptionKeys(caption, ini, section);
  if (caption.isEmpty()) {
    const QString picture = CleanPanelFileName(ini.ReadString(section, QStringLiteral("PictureName"), QString()));
    caption = ini.ReadBool(section, QStringLiteral("PictureEnabled"), false) && !picture.isEmpty()
                  ? FileNameOnly(picture)
                  : emptyText;
  }
  const qsizetype lineBreak = caption.indexOf(QStringLiteral("#13"));
  if (firstLineOnly && lineBreak >= 0) return caption.left(lineBreak) + QStringLiteral(" ...");
  return CaptionFromStored(caption);
}

QString ShortenCaption(const QString& caption, int buttonWidth, const std::function<int(const QString&)>& width) {
  if (width(caption) <= buttonWidth - 5) return caption;
  QString beginning = caption;
  for (qsizetype n = 1; n <= caption.size(); ++n)
    if (width(caption.left(n)) >= buttonWidth) {
      beginning = caption.left(n);
      break;
    }
  beginning.chop(3);
  return beginning + QStringLiteral(" ...");
}

void SwapButtonSections(TMyIniFile& ini, const QString& first, const QString& second) {
  if (first.compare(second, Qt::CaseInsensitive) == 0) return;
  const auto entries = [&ini](const QString& section) {
    QList<QPair<QString, QString>> all;
    for (const QString& key : ini.ReadSection(section)) all.append({key, ini.ReadString(section, key, QString())});
    return all;
  };
  const auto firstEntries = entries(first), secondEntries = entries(second);
  // Whole or not at all: a key that could not be written back stops the swap before either
  // section is touched.
  CheckStorableIniEntries(firstEntries + secondEntries);
  ini.EraseSection(first);
  ini.EraseSection(second);
  for (const auto& [key, value] : secondEntries) ini.WriteString(first, key, value);
  for (const auto& [key, value] : firstEntries) ini.WriteString(second, key, value);
}

QString ClipboardButtonProgram(const QString& text) {
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() <= 2 || lines.first() != QLatin1String("<VloButton>") ||
      lines.last() != QLatin1String("</VloButton>"))
    return QString();
  // The last entry of a key wins, as it does when the text is applied.
  QString program;
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
    if (eq > 0 && lines[i].left(eq).trimmed().compare(QLatin1String("ExecuteFile"), Qt::CaseInsensitive) == 0)
      program = lines[i].mid(eq + 1).trimmed();
  }
  return program;
}
