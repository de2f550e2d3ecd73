#include "production/panels/desktop_shortcut.h"

#include "platform/whole_file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A value of type string: backslash, line breaks and tabs as escapes.
QString EscapedValue(const QString& text) {
  QString out;
  for (const QChar ch : text) {
    if (ch == QLatin1Char('\\'))
      out += QStringLiteral("\\\\");
    else if (ch == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else if (ch == QLatin1Char('\r'))
      out += QStringLiteral("\\r");
    else if (ch == QLatin1Char('\t'))
      out += QStringLiteral("\\t");
    else
      out += ch;
  }
  return out;
}

// One argument of an Exec line: quoted when it holds a reserved character, with '"', '`', '$'
// and '\' escaped inside the quotes; '%' doubled, since a single one starts a field code.
QString ExecArgument(const QString& argument) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = argument.isEmpty();
  for (const QChar ch : argument) quote = quote || reserved.contains(ch);
  QString out;
  for (const QChar ch : argument) {
    if (ch == QLatin1Char('%'))
      out += QStringLiteral("%%");
    else if (quote && QStringLiteral("\"`$\\").contains(ch))
      out += QLatin1Char('\\') + ch;
    else
      out += ch;
  }
  return quote ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

}  // namespace

QString OperatorShortcutArgument(const QString& panelName) { return QStringLiteral("operator") + panelName; }

QString DesktopShortcutFileName(const QString& executable, const QString& panelText) {
  QString text = panelText;
  text.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QFileInfo(executable).completeBaseName() + QLatin1Char('-') + text + QStringLiteral(".desktop");
}

QString DesktopEntryText(const QString& executable, const QString& panelName, const QString& panelText) {
  const QString name = QFileInfo(executable).completeBaseName() + QLatin1Char('-') + panelText;
  const QString exec = ExecArgument(executable) + QLatin1Char(' ') + ExecArgument(OperatorShortcutArgument(panelName));
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Version=1.0\n"
             "Name=%1\n"
             "Comment=Verolant\n"
             "Exec=%2\n"
             "Path=%3\n"
             "Terminal=false\n")
      .arg(EscapedValue(name), EscapedValue(exec), EscapedValue(QFileInfo(executable).absolutePath()));
}

QString UserDesktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

TDesktopShortcutResult WriteDesktopShortcut(const QString& desktopFolder, const QString& executable,
                                            const QString& panelName, const QString& panelText) {
  TDesktopShortcutResult result;
  result.FileName = QDir(desktopFolder).filePath(DesktopShortcutFileName(executable, panelText));
  if (!QDir().mkpath(desktopFolder)) {
    result.Error = QStringLiteral("The folder %1 cannot be created").arg(QDir::toNativeSeparators(desktopFolder));
    return result;
  }
  const QByteArray text = DesktopEntryText(executable, panelName, panelText).toUtf8();
  if (const TFileWriteOutcome written = WriteFileWhole(result.FileName, text); !written.Ok()) {
    result.Error = written.Reason();
    return result;
  }
  const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                           QFileDevice::ExeOther;
  if (!QFile::setPermissions(result.FileName, permissions))
    result.Error = QStringLiteral("The shortcut cannot be made executable");
  return result;
}
